// Unit info by name: templates, loops and unreadable descriptions.
#include <gtest/gtest.h>

#include "CatalogTestSupport.h"
#include "battle/mlUnitInfo.h"
#include "engine/Log.h"

namespace {

// Looks up unit records by name and checks what they hold when a template overrides the unit,
// loops back or cannot be read. Template values are applied over the unit's own, so the template
// wins where both set a field. Records stay in a shared object, so set-up clears it; otherwise a
// test could be handed a record read earlier, with nothing logged for it.
class UnitInfoCatalog : public CatalogFixture {
protected:
    void SetUp() override {
        CatalogFixture::SetUp();
        mlUnitInfo::shared().clear();
    }
    const mlUnitInfo::Info& info(const std::string& name) { return mlUnitInfo::shared().info(name); }
};

TEST_F(UnitInfoCatalog, TemplateValuesOverwriteTheUnitsOwn) {
    const auto& unit = info("templated");
    EXPECT_FLOAT_EQ(unit.radius, 80.f);             // the file says 60
    EXPECT_EQ(unit.type, UnitType::creep);          // from the template's template
    EXPECT_EQ(unit.layer, UnitLayer::earth);        // the file says sky
}

TEST_F(UnitInfoCatalog, TemplateLoopIsCutAndLogged) {
    bw::LogCapture log;
    const auto& unit = info("looping");
    EXPECT_TRUE(log.contains("[ini/units/templates/loop_b.xml]"));
    // Cutting the loop does not throw the record away: the values read from the chain are still in
    // it.
    EXPECT_EQ(unit.type, UnitType::creep);
    EXPECT_FLOAT_EQ(unit.radius, 30.f);
}

TEST_F(UnitInfoCatalog, UnreadableDescriptionGivesZeros) {
    bw::LogCapture log;
    const auto& unit = info("nosuchunit");
    EXPECT_EQ(unit.layer, UnitLayer::earth);
    EXPECT_EQ(unit.type, UnitType::none);
    EXPECT_FLOAT_EQ(unit.radius, 0.f);
    EXPECT_TRUE(log.contains("[ini/units/nosuchunit.xml]"));
}

TEST_F(UnitInfoCatalog, MissingTemplateKeepsTheUnitsValues) {
    bw::LogCapture log;
    const auto& unit = info("missingtemplate");
    EXPECT_EQ(unit.type, UnitType::hero);
    EXPECT_FLOAT_EQ(unit.radius, 7.f);
    EXPECT_TRUE(log.contains("[ini/units/templates/nothere.xml]"));
}

TEST_F(UnitInfoCatalog, EmptyLayerMeansAny) { EXPECT_EQ(info("anylayer").layer, UnitLayer::any); }

TEST_F(UnitInfoCatalog, RecordIsReadOnceAndKept) {
    const auto* first = &info("anylayer");
    // With no search path a second read would find no file and give a radius of 0. The same
    // address and the radius of 5 show that the kept record answers.
    bw::FileUtils::instance().setSearchPaths({});
    const auto& again = info("anylayer");
    EXPECT_EQ(&again, first);
    EXPECT_FLOAT_EQ(again.radius, 5.f);
}

}  // namespace

// Reading unit descriptions: defaults, properties, sections and bad values.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "UnitTestSupport.h"
#include "battle/UnitSkill.h"
#include "core/Macros.h"

namespace {

// Builds units from XML and reads the result back through getters, which pins down how a property
// or section is stored and what bad text does to it. Values reach a unit in three ways here: in
// its first description, through load() on a unit that already exists, as apply() does, and
// through setProperty() with one name and value. A further load adds to the unit and does not
// start it afresh: the allowed targets grow and the machine keeps its transitions. Where a
// complaint is expected, a LogCapture opened beforehand counts the lines that quote the bad text.
class UnitProperties : public UnitTest {
protected:
    // Applies extra description text on top of a built unit, as level files do.
    void apply(Unit& unit, const std::string& xml) {
        pugi::xml_document doc;
        // ASSERT leaves this helper, not the calling test, so after bad XML the test goes on with
        // the unit unchanged.
        ASSERT_TRUE(doc.load_string(xml.c_str())) << xml;
        unit.load(doc.document_element());
    }
};

TEST_F(UnitProperties, AnEmptyDescriptionGivesTheDefaults) {
    auto unit = unitFrom("<unit/>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getType(), UnitType::none);
    EXPECT_EQ(unit->getUnitLayer(), UnitLayer::earth);
    EXPECT_TRUE(unit->getAllowTargets().empty());
    EXPECT_EQ(unit->getMaxTargets(), 0);
    EXPECT_FLOAT_EQ(unit->getRadius(), 0);
    // Health starts at 1, not 0, so a unit without a health attribute does not count as dead.
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 1);
    EXPECT_FLOAT_EQ(unit->getHealth(), 1);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 1);
    EXPECT_FLOAT_EQ(unit->getRate(), 1);
    EXPECT_EQ(unit->getLevel(), 0u);
    EXPECT_EQ(unit->getMaxLevel(), 1u);
    EXPECT_EQ(unit->getCost(), 0u);
    EXPECT_EQ(unit->getLifeCost(), 0);
    EXPECT_EQ(unit->getAdditionalZ(), 0);
    EXPECT_EQ(unit->getBodyType(), BodyType::equipment);
    EXPECT_FALSE(unit->getDamageBySector());
    EXPECT_FLOAT_EQ(unit->getDamageBySectorAngle(), 0);
    EXPECT_TRUE(unit->getBullet().empty());
    EXPECT_TRUE(unit->getBulletParams().empty());
    EXPECT_TRUE(unit->getEffectOnShoot().empty());
    EXPECT_TRUE(unit->getSoundMove().empty());
    EXPECT_TRUE(unit->getPairUnitName().empty());
    EXPECT_EQ(unit->getFrags(), 0);
    // -1 stands for no facing taken yet; 0 would be a real direction.
    EXPECT_EQ(unit->getLastAngle(), -1);
    EXPECT_FALSE(unit->getMoveFinished());
    EXPECT_FALSE(unit->isDying());
    EXPECT_FLOAT_EQ(unit->extra().electroScale, 1.0f);
    EXPECT_FLOAT_EQ(unit->extra().fireScale, 1.0f);
    EXPECT_FLOAT_EQ(unit->extra().freezingScale, 0.5f);
    ASSERT_NE(unit->current_state(), nullptr);
    EXPECT_EQ(unit->current_state()->get_string_name(), "sleep");
    // No laboratory level stored for this name.
    EXPECT_EQ(unit->getMaxLevelForLevel(), 0u);
}

TEST_F(UnitProperties, AMissingDescriptionFailsWithOneLine) {
    bw::LogCapture log;
    // A missing file gives an empty pointer and one log line that names the path, not a half-built
    // unit.
    EXPECT_FALSE(build("nothing_here.xml"));
    EXPECT_EQ(log.count("[ini/units/nothing_here.xml]"), 1u) << (log.lines().empty() ? "" : log.lines().front());
}

TEST_F(UnitProperties, PlainPropertiesReachTheirFields) {
    // The macro has to exist before the unit is built, because the ##name## form is replaced while
    // the description is read.
    xmlLoader::macros::set("unittest_step", "sounds/step.ogg");
    auto unit = unitFrom(
        "<unit name=\"scout\" unittype=\"creep\" radius=\"120\" health=\"250\" velocity=\"40\" level=\"2\""
        " maxlevel=\"3\" damagebysector=\"yes\" sectorangle=\"30\" maxtargets=\"2\" unitlayer=\"sky\""
        " sound_onmove=\"##unittest_step##\" lifecost=\"3\" bullet=\"ini/units/arrow.xml\""
        " effect_on_shoot=\"spark\" additionalZorder=\"7\" pairunitname=\"twin\"/>");
    // Erased before the ASSERT, so that a failed build does not leave the macro behind for later
    // tests.
    xmlLoader::macros::erase("unittest_step");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getName(), "scout");
    EXPECT_EQ(unit->getType(), UnitType::creep);
    EXPECT_FLOAT_EQ(unit->getRadius(), 120);
    // One health attribute fills the values behind three getters: default, full and current
    // health.
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 250);
    EXPECT_FLOAT_EQ(unit->getHealth(), 250);
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 250);
    EXPECT_FLOAT_EQ(unit->getMover().getVelocity(), 40);
    EXPECT_FLOAT_EQ(unit->getMover().getDefaultVelocity(), 40);
    EXPECT_EQ(unit->getLevel(), 2u);
    EXPECT_EQ(unit->getMaxLevel(), 3u);
    EXPECT_TRUE(unit->getDamageBySector());
    EXPECT_FLOAT_EQ(unit->getDamageBySectorAngle(), 30);
    EXPECT_EQ(unit->getMaxTargets(), 2);
    EXPECT_EQ(unit->getUnitLayer(), UnitLayer::sky);
    EXPECT_EQ(unit->getSoundMove(), "sounds/step.ogg");
    EXPECT_EQ(unit->getLifeCost(), 3);
    EXPECT_EQ(unit->getBullet(), "ini/units/arrow.xml");
    EXPECT_EQ(unit->getEffectOnShoot(), "spark");
    EXPECT_EQ(unit->getAdditionalZ(), 7);
    EXPECT_EQ(unit->getPairUnitName(), "twin");
}

TEST_F(UnitProperties, UnitTypeNames) {
    // Names are matched by case. One unit is reused for the whole table, and Tower comes after
    // base, which shows that an unknown name sets none and does not keep the earlier type.
    const std::pair<const char*, UnitType> cases[] = {
        {"creep", UnitType::creep}, {"tower", UnitType::tower},   {"desant", UnitType::desant},
        {"hero", UnitType::hero},   {"bullet", UnitType::bullet}, {"base", UnitType::base},
        {"Tower", UnitType::none},  {"", UnitType::none},
    };
    auto unit = unitFrom("<unit/>");
    ASSERT_TRUE(unit);
    for (const auto& [text, type] : cases) {
        SCOPED_TRACE(text);
        unit->setProperty(std::string("unittype"), text);
        EXPECT_EQ(static_cast<int>(unit->getType()), static_cast<int>(type));
    }
}

TEST_F(UnitProperties, UnitLayerIsAnyWhenEmptyAndEarthWhenUnknown) {
    const std::pair<const char*, UnitLayer> cases[] = {
        {"earth", UnitLayer::earth}, {"sky", UnitLayer::sky},     {"sea", UnitLayer::sea},
        {"any", UnitLayer::any},     {"", UnitLayer::any},        {"cloud", UnitLayer::earth},
    };
    for (const auto& [text, layer] : cases) {
        SCOPED_TRACE(text);
        // Each layer gets a fresh unit under its own file name, so that a value left from the
        // previous case cannot pass for the right one.
        auto unit = unitFrom(std::string("<unit unitlayer=\"") + text + "\"/>", std::string("layer_") + text + ".xml");
        ASSERT_TRUE(unit);
        EXPECT_EQ(static_cast<int>(unit->getUnitLayer()), static_cast<int>(layer));
    }
}

TEST_F(UnitProperties, AllowTargetsAppendsEachLayerInOrder) {
    auto unit = unitFrom("<unit allowtargets=\"earth,sky\"/>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getAllowTargets(), (std::vector<UnitLayer>{UnitLayer::earth, UnitLayer::sky}));
    // A second load appends to the list, so two layers become four. The space after the comma is
    // ignored.
    apply(*unit, "<unit allowtargets=\"sea, any\"/>");
    EXPECT_EQ(unit->getAllowTargets(),
              (std::vector<UnitLayer>{UnitLayer::earth, UnitLayer::sky, UnitLayer::sea, UnitLayer::any}));
    bw::LogCapture log;
    apply(*unit, "<unit allowtargets=\"cloud\"/>");
    // The last entry was any, so earth at the end shows that the unknown layer was appended as
    // earth and not dropped.
    EXPECT_EQ(unit->getAllowTargets().back(), UnitLayer::earth);
    EXPECT_EQ(log.count("[cloud]"), 1u);
}

TEST_F(UnitProperties, BulletParamsAreKeyedByAngle) {
    // Entries are split at the vertical bar and read as angle, rotation, offset. For
    // 90,95.8,-4x-20 that gives the key 90, the rotation 95 and the offset (-4, -20).
    auto unit = unitFrom("<unit bullet_params=\"0,10,12x30|90,95.8,-4x-20|270,-45,0x0\"/>");
    ASSERT_TRUE(unit);
    const auto& params = unit->getBulletParams();
    ASSERT_EQ(params.size(), 3u);
    const Unit::BulletParams& right = params.at(0.f);
    EXPECT_FLOAT_EQ(right.rotation, 10);
    EXPECT_EQ(right.offset, bw::Vec2(12, 30));
    const Unit::BulletParams& down = params.at(90.f);
    EXPECT_FLOAT_EQ(down.angle, 90);
    EXPECT_FLOAT_EQ(down.rotation, 95);  // whole degrees
    EXPECT_EQ(down.offset, bw::Vec2(-4, -20));
    EXPECT_FLOAT_EQ(params.at(270.f).rotation, -45);
}

TEST_F(UnitProperties, MalformedBulletParamsEntriesAreSkipped) {
    auto unit = unitFrom("<unit/>");
    ASSERT_TRUE(unit);
    bw::LogCapture log;
    // Of the four entries, 45,3 has no offset and x,0,1x1 has no numeric angle. Both are skipped
    // with a log line of their own, and the entry after them is still read.
    unit->setProperty(std::string("bullet_params"), "0,0,1x1|45,3|x,0,1x1|180,5,2x2");
    const auto& params = unit->getBulletParams();
    ASSERT_EQ(params.size(), 2u);
    EXPECT_TRUE(params.count(0.f));
    EXPECT_TRUE(params.count(180.f));
    EXPECT_EQ(log.count("malformed bullet_params entry"), 2u);
    EXPECT_EQ(log.count("[45,3]"), 1u);
    EXPECT_EQ(log.count("[x,0,1x1]"), 1u);
}

TEST_F(UnitProperties, AMalformedNumberKeepsTheValueWithOneLine) {
    auto unit = unitFrom("<unit name=\"ogre\" radius=\"50\" level=\"2\"/>");
    ASSERT_TRUE(unit);
    bw::LogCapture log;
    // Three ways to be malformed: no number at all, a negative for an unsigned level, and a
    // fraction for a whole number. 2.5 is not cut to 2, as a bullet rotation would be; the value
    // stays at 0.
    apply(*unit, "<unit radius=\"wide\" level=\"-1\" maxtargets=\"2.5\"/>");
    EXPECT_FLOAT_EQ(unit->getRadius(), 50);
    EXPECT_EQ(unit->getLevel(), 2u);
    EXPECT_EQ(unit->getMaxTargets(), 0);
    EXPECT_EQ(log.count("[wide]"), 1u);
    EXPECT_EQ(log.count("[-1]"), 1u);
    EXPECT_EQ(log.count("[2.5]"), 1u);
}

TEST_F(UnitProperties, Name2RenamesTheNode) {
    auto unit = unitFrom("<unit name=\"first\" name2=\"second\"/>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->getName(), "second");
}

TEST_F(UnitProperties, SectionsReachMachineRecordMoverAndAnchors) {
    auto unit = unitFrom(
        "<unit>"
        "<machine_unit start_state=\"cocking\"><params><state_cocking duration=\"0.4\"/>"
        "<state_readyfire charge_volume=\"3\" delay=\"0.2\"/><state_death duration=\"1.5\"/></params>"
        "<transitions><cocking ready=\"readyfire\"/></transitions></machine_unit>"
        "<effects><positive damage=\"12\" armor=\"25\"/><negative velocityMoveRate=\"0.5\"/></effects>"
        "<mover><params><allowangles value=\"0,180\"/><thresold value=\"90\"/></params></mover>"
        "<extraproperties electro_pos=\"1x2\" electro_size=\"big\" electro_scale=\"2\" fire_pos=\"3x4\""
        " freezing_pos=\"5x6\" freezing_scale=\"0.75\"/>"
        "</unit>");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->current_state()->get_string_name(), "cocking");
    // The state was entered again after loading, so its timer uses the loaded duration.
    EXPECT_FLOAT_EQ(unit->getTimer(), 0.4f);
    EXPECT_EQ(unit->getChargeVolume(), 3);
    EXPECT_FLOAT_EQ(unit->getShotDelay(), 0.2f);
    EXPECT_FLOAT_EQ(unit->getDeathDuration(), 1.5f);
    // The positive and negative parts are read into the same effect.
    EXPECT_FLOAT_EQ(unit->getEffect().damage, 12);
    EXPECT_FLOAT_EQ(unit->getEffect().armor, 25);
    EXPECT_FLOAT_EQ(unit->getEffect().velocityMoveRate, 0.5f);
    EXPECT_EQ(unit->getMover().getAllowAngles(), (std::vector<unsigned>{0, 180}));
    EXPECT_EQ(unit->getMover().getAngleThresold(), 90u);
    EXPECT_EQ(unit->extra().electroPosition, bw::Vec2(1, 2));
    EXPECT_EQ(unit->extra().electroSize, "big");
    EXPECT_FLOAT_EQ(unit->extra().electroScale, 2);
    EXPECT_EQ(unit->extra().firePosition, bw::Vec2(3, 4));
    // The description leaves fire_scale out, so the default of 1 stays.
    EXPECT_FLOAT_EQ(unit->extra().fireScale, 1);
    EXPECT_EQ(unit->extra().freezingPosition, bw::Vec2(5, 6));
    EXPECT_FLOAT_EQ(unit->extra().freezingScale, 0.75f);
}

TEST_F(UnitProperties, MachinePropertiesPushAndAlwaysMove) {
    auto unit = unitFrom("<unit>" + machineSection(kCreepTransitions) + "</unit>");
    ASSERT_TRUE(unit);
    EXPECT_FALSE(unit->getAlwaysMove());
    apply(*unit, "<unit fsm.state_move.alwaysmove=\"yes\"/>");
    EXPECT_TRUE(unit->getAlwaysMove());
    // This attribute is an action and not a stored value: the event goes to the machine during the
    // load, and sleep turns into move at once.
    apply(*unit, "<unit fsm.push_event=\"move\"/>");
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
    bw::LogCapture log;
    apply(*unit, "<unit fsm.push_event=\"jump\"/>");
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
    EXPECT_EQ(log.count("[jump]"), 1u);
}

TEST_F(UnitProperties, SkillsAreCreatedInOrderAndUnknownOnesAreDropped) {
    bw::LogCapture log;
    auto unit = unitFrom(
        "<unit name=\"shaman\"><skills><medic radius=\"100\" frequence=\"5\" health=\"30\"/>"
        "<dance/><runeventsbytime frequence=\"1\"/></skills></unit>");
    ASSERT_TRUE(unit);
    ASSERT_EQ(unit->getSkills().size(), 2u);
    EXPECT_NE(dynamic_cast<UnitSkillMedic*>(unit->getSkills()[0].get()), nullptr);
    // Index 1 holds the third skill of the description: the unknown dance leaves no empty slot
    // behind.
    EXPECT_NE(dynamic_cast<UnitSkillRunTasksByTime*>(unit->getSkills()[1].get()), nullptr);
    EXPECT_EQ(log.count("[dance]"), 1u);
}

TEST_F(UnitProperties, PushEventCallbackDrivesTheMachineAndOutlivesTheUnit) {
    auto unit = unitFrom("<unit>" + machineSection(kCreepTransitions) + "</unit>");
    ASSERT_TRUE(unit);
    // The text after the colon is the event to push. The event goes to the unit that made the
    // callback, so the node argument can be null below.
    NodeCallback callback = unit->get_callback_by_description("push_event:move");
    ASSERT_TRUE(callback);
    callback(nullptr);
    EXPECT_EQ(unit->current_state()->get_string_name(), "move");
    // Gives up the test's reference to the unit while the callback is still held, so the callback
    // must find out for itself that its unit is gone.
    unit = nullptr;
    callback(nullptr);  // the unit is gone: nothing happens (the sanitizers watch this)
}

}  // namespace

// Balance database overrides and gear factors.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UnitTestSupport.h"
#include "storage/DataBase.h"

namespace {

// Checks how a small balance table and gear factors change values read from a unit's description.
// Tower tables are named after the tower and hold one entry per level, so damage "10 20 30" gives
// 20 at level 2. The creeps table maps a name to a row counted from 0, and its columns are read at
// that row. The fixture writes this text to a file, loads it and applies it to units by hand; the
// gear tests call applyEquipment on a tower of their own.
constexpr const char* kDatabase =
    "<database>"
    "<dbtower><fightdelay>0.5 0.4 0.3</fightdelay><charge_volume>1 2 3</charge_volume>"
    "<charging>2 1.5 1</charging><radius>100 120 140</radius><damage>10 20 30</damage>"
    "<fireRate>1 2 3</fireRate><fireTime>4 5 6</fireTime><iceRate>7 8 9</iceRate><iceTime>1 1 2</iceTime>"
    "<electroRate>3 3 4</electroRate><electroTime>2 2 2</electroTime>"
    "<velocityRate>0.9 0.8 0.7</velocityRate><velocityTime>1 2 3</velocityTime></dbtower>"
    "<halftower><damage>11 22</damage></halftower>"
    "<creeps><runner>1</runner><sneak>0</sneak><lost>7</lost>"
    "<health>50 80</health><armor>0 15</armor><electroResist>1 2</electroResist><velocity>40 55</velocity>"
    "<lifecost>1 3</lifecost></creeps>"
    "<hero><health>999</health></hero>"
    "</database>";

class UnitBalance : public UnitTest {
protected:
    void SetUp() override {
        UnitTest::SetUp();
        DataBase::shared();  // the package's table is opened before any log is watched
        // Written after the base SetUp and before the load, which looks the file up by this same
        // relative path.
        _dir.write("ini/unit_balance.xml", kDatabase);
        ASSERT_TRUE(base.load("ini/unit_balance.xml"));
    }
    // The description carries 77, 9 and 99, which differ from the table entries the tests look
    // for, so a result tells which source it came from.
    IntrusivePtr<Unit> tower(const std::string& name, int level) {
        auto unit = unitFrom("<unit name=\"" + name + "\" unittype=\"tower\" level=\"" + std::to_string(level) +
                                 "\" radius=\"77\">" +
                                 machineSection("", "<state_readyfire delay=\"9\" charge_volume=\"9\"/>"
                                                    "<state_charging duration=\"9\"/>") +
                                 "<effects><positive damage=\"99\" fireRate=\"99\"/></effects></unit>",
                             name + std::to_string(level) + ".xml");
        // Applied by hand with the test's own table, after the unit has been built from its
        // description.
        unit->applyParamsFromBase(base);
        return unit;
    }
    // The life cost is a parameter because it decides whether the table's life cost is taken: a
    // creep described with 0 keeps it.
    IntrusivePtr<Unit> creep(const std::string& name, int lifecost) {
        auto unit = unitFrom("<unit name=\"" + name + "\" unittype=\"creep\" health=\"10\" velocity=\"5\" lifecost=\"" +
                                 std::to_string(lifecost) +
                                 "\"><effects><positive armor=\"5\" electroResist=\"5\"/></effects></unit>",
                             name + ".xml");
        unit->applyParamsFromBase(base);
        return unit;
    }
    DataBase base;
};

TEST_F(UnitBalance, TowersReadTheRowOfTheirLevelInTheTableOfTheirName) {
    // Level 2 is the second entry of each column: levels count from 1, unlike the creeps' rows,
    // which count from 0.
    auto unit = tower("dbtower", 2);
    EXPECT_FLOAT_EQ(unit->getShotDelay(), 0.4f);
    EXPECT_EQ(unit->getChargeVolume(), 2);
    // The charges left follow the new volume. A tower that kept its 9 described charges would fire
    // more than its table allows before it reloads.
    EXPECT_EQ(unit->getChargesLeft(), 2);
    EXPECT_FLOAT_EQ(unit->getChargingDuration(), 1.5f);
    EXPECT_FLOAT_EQ(unit->getRadius(), 120);
    const mlEffect& e = unit->getEffect();
    EXPECT_FLOAT_EQ(e.damage, 20);
    EXPECT_FLOAT_EQ(e.fireRate, 2);
    EXPECT_FLOAT_EQ(e.fireTime, 5);
    EXPECT_FLOAT_EQ(e.iceRate, 8);
    EXPECT_FLOAT_EQ(e.iceTime, 1);
    EXPECT_FLOAT_EQ(e.electroRate, 3);
    EXPECT_FLOAT_EQ(e.electroTime, 2);
    EXPECT_FLOAT_EQ(e.velocityRate, 0.8f);
    EXPECT_FLOAT_EQ(e.velocityTime, 2);
}

TEST_F(UnitBalance, MissingEntriesKeepTheDescriptionsValues) {
    // The damage and radius that must come out; the other checks in the loop are the same for all
    // four cases.
    struct Case {
        const char* name;
        int level;
        float damage;
        float radius;
    };
    // The columns have three entries, so level 4 lies one past the end and level 0 one before the
    // start. In "halftower" damage comes from the table while the rest stays as described, so each
    // column is decided on its own.
    const Case cases[] = {
        {"dbtower", 4, 99, 77},    // no row for level 4
        {"dbtower", 0, 99, 77},    // level 0 has no row at all
        {"halftower", 2, 22, 77},  // only the damage column exists
        {"nosuchtower", 1, 99, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + std::to_string(c.level));
        // Opened before the unit is made, so that it sees any complaint from the lookups.
        bw::LogCapture log;
        auto unit = tower(c.name, c.level);
        EXPECT_FLOAT_EQ(unit->getEffect().damage, c.damage);
        EXPECT_FLOAT_EQ(unit->getEffect().fireRate, 99);
        EXPECT_FLOAT_EQ(unit->getRadius(), c.radius);
        EXPECT_FLOAT_EQ(unit->getShotDelay(), 9);
        EXPECT_EQ(log.count("DataBase"), 0u);  // nothing looked up that does not exist
    }
}

TEST_F(UnitBalance, CreepsReadTheRowNamedForThemInTheCreepsTable) {
    // The table gives "runner" row 1, which is the second entry of each column: health 80, armor
    // 15, velocity 55, life cost 3.
    auto unit = creep("runner", 2);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 80);
    EXPECT_FLOAT_EQ(unit->getHealth(), 80);
    // Full, default and current health move together, so the creep starts unhurt at 80 and not at
    // its described 10.
    EXPECT_FLOAT_EQ(unit->getCurrentHealth(), 80);
    EXPECT_FLOAT_EQ(unit->getEffect().armor, 15);
    EXPECT_FLOAT_EQ(unit->getEffect().electroResist, 2);
    EXPECT_FLOAT_EQ(unit->getMover().getVelocity(), 55);
    // The default velocity has to change as well, or the creep would fall back to its described
    // speed of 5 once a slowdown ends.
    EXPECT_FLOAT_EQ(unit->getMover().getDefaultVelocity(), 55);
    EXPECT_EQ(unit->getLifeCost(), 3);
}

TEST_F(UnitBalance, AHarmlessCreepStaysHarmless) {
    // "sneak" is row 0, so this also shows that 0 is a valid row and is not taken for a missing
    // one.
    auto unit = creep("sneak", 0);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 50);  // row 0 is read
    EXPECT_EQ(unit->getLifeCost(), 0);              // though the table says 1
}

TEST_F(UnitBalance, UnlistedCreepsAndMissingRowsKeepTheirValues) {
    // "stranger" has no entry in the table at all; "lost" has one, but it points to row 7 while
    // the columns hold two rows. Both must keep what their description says.
    for (const char* name : {"stranger", "lost"}) {
        SCOPED_TRACE(name);
        auto unit = creep(name, 2);
        EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 10);
        EXPECT_FLOAT_EQ(unit->getEffect().armor, 5);
        EXPECT_FLOAT_EQ(unit->getMover().getVelocity(), 5);
        EXPECT_EQ(unit->getLifeCost(), 2);
    }
}

TEST_F(UnitBalance, OtherKindsAreNotOverridden) {
    // The table does hold a <hero> section with health 999, so a lookup by name alone would show
    // up here.
    auto unit = unitFrom("<unit name=\"hero\" unittype=\"hero\" health=\"100\"/>", "hero.xml");
    unit->applyParamsFromBase(base);
    EXPECT_FLOAT_EQ(unit->getDefaultHealth(), 100);
}

class UnitEquipment : public UnitTest {
protected:
    IntrusivePtr<Unit> tower() {
        return unitFrom(
            "<unit name=\"geared\" unittype=\"tower\" radius=\"100\">" +
            machineSection("", "<state_readyfire delay=\"0.5\"/><state_charging duration=\"2\"/>") +
            "<effects><positive damage=\"10\" fireRate=\"2\" iceRate=\"3\" electroRate=\"4\" crit=\"0.1\""
            " critvalue=\"2\"/></effects></unit>");
    }
};

// Most factors multiply: damage 10 * 2, radius 100 * 1.5, critvalue 2 * 1.5. The rate multiplies
// the three elemental rates but divides the times, so the delay 0.5 becomes 0.25 and charging 2
// becomes 1. The crit chance is added: 0.1 + 0.05 = 0.15.
TEST_F(UnitEquipment, FactorsScaleTheTowersParameters) {
    auto unit = tower();
    EquipmentFactors f;
    f.damage = 2;
    f.radius = 1.5f;
    f.rate = 2;
    f.crit = 0.05f;
    f.critvalue = 1.5f;
    unit->applyEquipment(f);
    const mlEffect& e = unit->getEffect();
    EXPECT_FLOAT_EQ(e.damage, 20);
    EXPECT_FLOAT_EQ(e.fireRate, 4);
    EXPECT_FLOAT_EQ(e.iceRate, 6);
    EXPECT_FLOAT_EQ(e.electroRate, 8);
    EXPECT_FLOAT_EQ(unit->getRadius(), 150);
    EXPECT_FLOAT_EQ(unit->getShotDelay(), 0.25f);
    EXPECT_FLOAT_EQ(unit->getChargingDuration(), 1);
    EXPECT_FLOAT_EQ(e.crit, 0.15f);
    EXPECT_FLOAT_EQ(e.critvalue, 3);
}

TEST_F(UnitEquipment, FactorsThatAreNotPositiveCountAsNoGear) {
    // Zero would wipe out the damage and divide the delay by zero. NaN compares false with
    // everything, so a check written as "factor <= 0" would let it through.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(bad);
        auto unit = tower();
        EquipmentFactors f;
        // crit is not in this list: it is added and not multiplied, so zero is an ordinary value
        // for it.
        f.damage = f.radius = f.rate = f.critvalue = bad;
        bw::LogCapture log;
        unit->applyEquipment(f);
        EXPECT_FLOAT_EQ(unit->getEffect().damage, 10);
        EXPECT_FLOAT_EQ(unit->getRadius(), 100);
        EXPECT_FLOAT_EQ(unit->getShotDelay(), 0.5f);
        EXPECT_FLOAT_EQ(unit->getChargingDuration(), 2);
        EXPECT_TRUE(std::isfinite(unit->getShotDelay()));
        EXPECT_FLOAT_EQ(unit->getEffect().critvalue, 2);
        // The four bad factors are named together in a single line, not in one line each.
        EXPECT_EQ(log.count("[damage,radius,rate,critvalue]"), 1u);
    }
}

}  // namespace

// The shipped hero and the special creeps do what their descriptions promise.
#include <gtest/gtest.h>

#include "GuardTestSupport.h"
#include "battle/UnitDescriptionCheck.h"
#include "battle/UnitSkill.h"
#include "battle/UnitWithFadeEffects.h"
#include "battle/events/BoardEventHost.h"

namespace {

// Loads shipped unit descriptions from ini/units and drives single units by hand through move, die
// and update, checking the outcome rather than exact tuning values. CountingBoard stands in for
// the board's event side: it records the names of the creeps asked for and returns null, so
// nothing is really spawned. The fixture puts it in place for the length of each test, and the
// burner test swaps in a unit host of its own for area damage. The last test loads no shipped unit
// and runs the description checker on inline XML.
class CountingBoard : public BoardEventHost {
public:
    std::vector<std::string> created;
    IntrusivePtr<Unit> createCreep(const std::string& name, const RouteLane&, const bw::Vec2&, unsigned,
                                   float) override {
        created.push_back(name);
        return nullptr;
    }
    void onPlayerDamaged(int) override {}
};

class ShippedUnits : public GuardTest {
protected:
    static IntrusivePtr<Unit> creepNamed(const std::string& name) {
        IntrusivePtr<Unit> unit = UnitWithFadeEffects::create("ini/units", name + ".xml");
        EXPECT_TRUE(unit) << name;
        return unit;
    }
    CountingBoard board;
    // Must stay below board: members are built in order and destroyed in reverse, so the pointer
    // held here never outlives the board.
    ScopedBoardEventHost boardScope{&board};
};

TEST_F(ShippedUnits, TheHeroRevivesAndRegenerates) {
    IntrusivePtr<Hero> h = Hero::create("ini/units/hero/", "hero.xml");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->getType(), UnitType::hero);
    EXPECT_GT(h->getRegeneration(), 0);
    EXPECT_FALSE(h->getSkill().empty());
    EXPECT_GT(h->getDeathDuration(), 0);
    const float full = h->getHealth();
    h->stop();
    h->setCurrentHealth(0);
    h->die();
    // The limit of 1000 frames, 100 s of game time, makes a hero that never revives fail the next
    // check instead of hanging the test.
    for (int i = 0; i < 1000 && h->current_state()->get_string_name() == "death"; ++i) h->update(0.1f);
    EXPECT_EQ(h->current_state()->get_string_name(), "stop");
    EXPECT_FLOAT_EQ(h->getCurrentHealth(), full);
    // Half health leaves room to rise; at full health one second of regeneration could not show.
    h->setCurrentHealth(full / 2);
    h->update(1.0f);
    EXPECT_GT(h->getCurrentHealth(), full / 2);
}

TEST_F(ShippedUnits, TheSplitterBreaksIntoSmallerCreeps) {
    auto splitter = creepNamed("creep_splitter");
    splitter->move();
    splitter->die();
    ASSERT_EQ(board.created.size(), 3u);
    // The board handed back null for each request, so the spawn is loaded by its recorded name to
    // compare full health.
    auto spawn = creepNamed(board.created.front());
    EXPECT_LT(spawn->getHealth(), splitter->getHealth());
}

TEST_F(ShippedUnits, TheHealerHealsItsFellows) {
    auto healer = creepNamed("creep_healer");
    ASSERT_EQ(healer->getSkills().size(), 1u);
    auto wounded = creepNamed("creep_light");
    healer->setPosition({100, 100});
    wounded->setPosition({130, 100});
    wounded->setCurrentHealth(10);
    host.units = {healer, wounded};
    healer->move();
    // Only the healer is updated, so the wounded creep's gain cannot come from its own update.
    for (int i = 0; i < 100; ++i) healer->update(0.1f);
    EXPECT_GT(wounded->getCurrentHealth(), 10);
}

TEST_F(ShippedUnits, TheBurnerHurtsThePlayersUnitsAroundIt) {
    auto burner = creepNamed("creep_burner");
    auto g = guard();
    auto fellow = creepNamed("creep_light");
    burner->setPosition({100, 100});
    g->setPosition({140, 110});
    fellow->setPosition({120, 100});
    // The board's area damage: the other side within the radius takes the hit.
    class Sides : public FakeHost {
    public:
        void applyDamageBySector(Unit* attacker) override {
            // The type's bits above the lowest eight are compared as the side. That skips the
            // burner itself and its fellow, which stands 20 away, nearer than the guard.
            for (const auto& u : units)
                if ((static_cast<int>(u->getType()) >> 8) != (static_cast<int>(attacker->getType()) >> 8) &&
                    checkRadiusByEllipse(attacker->getPosition(), u->getPosition(), attacker->getRadius()))
                    u->applyDamage(attacker, 1.0f);
        }
    } sides;
    sides.units = {burner, g, fellow};
    ScopedUnitHost scope(&sides);
    burner->move();
    for (int i = 0; i < 40; ++i) burner->update(0.1f);
    EXPECT_LT(g->getCurrentHealth(), 100);
    EXPECT_FLOAT_EQ(fellow->getCurrentHealth(), fellow->getHealth());
}

TEST(HeroDescriptionCheck, OnlyTheHeroMayLeaveAStateOnLive) {
    const std::string machine =
        std::string("<machine_unit><transitions>") + kGuardTransitions + kHeroRevival + "</transitions></machine_unit>";
    for (const char* type : {"hero", "desant"}) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(
            ("<unit name=\"x\" unittype=\"" + std::string(type) + "\">" + machine + "</unit>").c_str()));
        const auto issues = checkUnitDescription(doc.document_element(), "ini/units/x.xml");
        // Matches on the message text, so other issues raised by this bare description do not
        // affect the result.
        const bool flagged = std::any_of(issues.begin(), issues.end(), [](const UnitDescriptionIssue& i) {
            return i.message.find("[live]") != std::string::npos;
        });
        EXPECT_EQ(flagged, std::string(type) != "hero") << type;
    }
}

}  // namespace

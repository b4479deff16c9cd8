#pragma once
// Guards, heroes and walking creeps written into the unit test folder, and a miniature
// battle frame that hands a guard its candidates the way the board does.
#include <string>
#include <vector>

#include "UnitTestSupport.h"
#include "battle/Hero.h"
#include "battle/RouteGeometry.h"
#include "battle/UnitDesant.h"

// Walk, fight (cocking, volley, reload, wait) and fall back to "stop" when the target is
// gone; "death" leads to "sleep", which the hero leaves on "live" for "stop".
inline const char* kGuardTransitions =
    "<sleep move=\"move\"/><sleep stop=\"stop\"/><sleep seetarget=\"cocking\"/><sleep die=\"death\"/>"
    "<move stop=\"stop\"/><move die=\"death\"/>"
    "<stop move=\"move\"/><stop seetarget=\"cocking\"/><stop die=\"death\"/>"
    "<cocking ready=\"readyfire\"/><cocking move=\"move\"/><cocking notarget=\"stop\"/><cocking die=\"death\"/>"
    "<readyfire charge=\"charging\"/><readyfire notarget=\"stop\"/><readyfire move=\"move\"/>"
    "<readyfire die=\"death\"/>"
    "<charging ready=\"waittarget\"/><charging move=\"move\"/><charging notarget=\"stop\"/>"
    "<charging die=\"death\"/>"
    "<waittarget seetarget=\"readyfire\"/><waittarget relax=\"stop\"/><waittarget notarget=\"stop\"/>"
    "<waittarget move=\"move\"/><waittarget die=\"death\"/>"
    "<death stop=\"sleep\"/>";
// The hero's way back from its death.
inline const char* kHeroRevival = "<sleep live=\"stop\"/>";

inline std::string guardParams(float deathDuration) {
    return "<state_cocking duration=\"0.1\"/><state_readyfire delay=\"0\" charge_volume=\"1\"/>"
           "<state_charging duration=\"0.4\"/><state_waittarget duration=\"0.2\"/>"
           "<state_death duration=\"" +
           std::to_string(deathDuration) + "\"/>";
}

class GuardTest : public UnitTest {
protected:
    IntrusivePtr<UnitDesant> guard(const std::string& attributes = "maxtargets=\"1\"") {
        describe("guard.xml",
                 "<unit name=\"guard\" unittype=\"desant\" health=\"100\" velocity=\"100\" radius=\"100\" " +
                     attributes + ">" + machineSection(kGuardTransitions, guardParams(1)) +
                     "<effects><positive damage=\"10\"/></effects></unit>");
        IntrusivePtr<UnitDesant> unit = UnitDesant::create("ini/units", "guard.xml");
        EXPECT_TRUE(unit);
        return unit;
    }

    IntrusivePtr<Hero> hero(const std::string& attributes, float deathDuration = 5) {
        describe("hero.xml",
                 "<unit name=\"hero\" unittype=\"hero\" health=\"200\" velocity=\"100\" radius=\"100\" "
                 "maxtargets=\"1\" " +
                     attributes + ">" +
                     machineSection(std::string(kGuardTransitions) + kHeroRevival, guardParams(deathDuration)) +
                     recordingEvents({"on_die", "on_die_finish"}) +
                     "<effects><positive damage=\"10\"/></effects></unit>");
        IntrusivePtr<Hero> unit = Hero::create("ini/units", "hero.xml");
        EXPECT_TRUE(unit);
        return unit;
    }

    // A creep walking `points` at `velocity`.
    IntrusivePtr<Unit> creep(const std::vector<bw::Vec2>& points, float velocity = 50, float health = 1000) {
        const std::string file = "creep" + std::to_string(++_creeps) + ".xml";
        describe(file, "<unit name=\"creep\" unittype=\"creep\" health=\"" + std::to_string(health) + "\" velocity=\"" +
                           std::to_string(velocity) + "\">" + machineSection(kCreepTransitions) + "</unit>");
        IntrusivePtr<Unit> unit = build(file);
        EXPECT_TRUE(unit);
        RouteLane lane;
        for (const bw::Vec2& p : points) lane.emplace_back(p);
        unit->getMover().setRoute(lane);
        unit->move();
        return unit;
    }

    // The board's offer to a guard: live enemies within its reach (from its post) and its
    // radius, its current target first, up to its target limit.
    static std::vector<IntrusivePtr<Unit>> candidatesFor(UnitDesant& guard,
                                                         const std::vector<IntrusivePtr<Unit>>& creeps) {
        std::vector<IntrusivePtr<Unit>> offer;
        auto valid = [&](const Unit* c) {
            return c->getCurrentHealth() > 0 && guard.checkTargetByRadius(c) &&
                   checkRadiusByEllipse(guard.getPosition(), c->getPosition(), guard.getRadius());
        };
        for (const auto& t : guard.getTargets())
            if (valid(t.get())) offer.push_back(t);
        for (const auto& c : creeps) {
            if (static_cast<int>(offer.size()) >= guard.getMaxTargets()) break;
            if (std::find(offer.begin(), offer.end(), c) == offer.end() && valid(c.get())) offer.push_back(c);
        }
        return offer;
    }

    // One battle frame: targets, then every unit's own frame.
    static void frame(UnitDesant& guard, const std::vector<IntrusivePtr<Unit>>& creeps, float dt) {
        if (guard.getCurrentHealth() > 0) guard.capture_targets(candidatesFor(guard, creeps));
        guard.update(dt);
        for (const auto& c : creeps) c->update(dt);
    }

    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }

    int _creeps = 0;
};

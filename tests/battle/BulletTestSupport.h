#pragma once
// Projectiles built from descriptions written by the test, a shooter and a target, and
// a way to fly them frame by frame.
#include <string>

#include "UnitTestSupport.h"
#include "battle/Bullet.h"

class BulletTest : public UnitTest {
protected:
    void TearDown() override {
        Unit::setProjectileFactory(nullptr);
        UnitTest::TearDown();
    }

    // A projectile description: flight in "readyfire" from the start, impact in "death".
    static std::string projectile(const std::string& attributes, float deathDuration = 0.3f,
                                  const std::string& extra = "") {
        return "<unit name=\"ball\" unittype=\"bullet\" " + attributes +
               "><machine_unit start_state=\"readyfire\"><params><state_readyfire havetarget=\"no\"/>"
               "<state_death duration=\"" +
               std::to_string(deathDuration) +
               "\"/></params><transitions><readyfire die=\"death\"/><death stop=\"stop\"/><stop die=\"death\"/>"
               "</transitions></machine_unit>" +
               recordingEvents({"on_die", "on_die_finish"}) + extra + "</unit>";
    }

    IntrusivePtr<Unit> shooterWith(const std::string& attributes, const std::string& effects = "damage=\"10\"") {
        return unitFrom("<unit name=\"gun\" unittype=\"tower\" level=\"2\" " + attributes + "><effects><positive " +
                            effects + "/></effects></unit>",
                        "gun" + std::to_string(++_descriptions) + ".xml");
    }
    IntrusivePtr<Unit> creepAt(const bw::Vec2& at, const std::string& file = "creep.xml", float health = 100) {
        auto unit = unitFrom("<unit name=\"creep\" unittype=\"creep\" health=\"" + std::to_string(health) + "\"/>",
                             file);
        if (unit) unit->setPosition(at);
        return unit;
    }

    // Writes the description under a new name (documents are cached by path) and fires it.
    IntrusivePtr<Bullet> fire(const std::string& description, Unit* shooter, Unit* target, const bw::Vec2& start,
                              float angle = 0) {
        const std::string file = "ball" + std::to_string(++_descriptions) + ".xml";
        describe(file, description);
        IntrusivePtr<Bullet> bullet = Bullet::create("ini/units/" + file, shooter, target, angle, start);
        EXPECT_TRUE(bullet) << description;
        return bullet;
    }

    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
    static bool flying(const Unit& unit) { return state(unit) == "readyfire"; }

private:
    int _descriptions = 0;
};

// Skills attached by descriptions, and the creep tint.
#include <gtest/gtest.h>

#include <algorithm>

#include "UnitTestSupport.h"
#include "battle/UnitWithFadeEffects.h"

namespace {

// Checks skills and the burn tint by building units from inline XML, stepping them with fixed time
// steps and reading the outcome from health, colour, state names and the journal of recorded
// events. Expected frame numbers follow from the step size, so changing a step means reworking the
// numbers below it. The medic test also needs its units placed in the host's list before the first
// update.
class UnitSkills : public UnitTest {
protected:
    // The description carries the full health and the current health is set afterwards, so a unit
    // can start wounded. The running number keeps file names apart when names repeat: the two
    // grunts below come from grunt1.xml and grunt4.xml.
    IntrusivePtr<Unit> patient(const std::string& name, float health, float current, const bw::Vec2& at) {
        auto unit = unitFrom("<unit name=\"" + name + "\" health=\"" + std::to_string(health) + "\"/>",
                             name + std::to_string(++_files) + ".xml");
        unit->setCurrentHealth(current);
        unit->setPosition(at);
        return unit;
    }
    static std::string state(const Unit& unit) { return unit.current_state()->get_string_name(); }
    int _files = 0;
};

TEST_F(UnitSkills, AMedicHealsListedUnitsAndPausesWhileItWorks) {
    auto medic = unitFrom("<unit name=\"shaman\" health=\"10\">" + machineSection(kCreepTransitions) +
                          "<skills><medic radius=\"100\" frequence=\"5\" duration=\"2\" health=\"30\""
                          " units=\"grunt,ogre\" effect_description=\"glow\"/></skills>" +
                          recordingEvents({"on_healing"}) + "</unit>");
    auto grunt = patient("grunt", 100, 50, {10, 0});
    auto ogre = patient("ogre", 100, 90, {0, 10});
    auto imp = patient("imp", 100, 10, {5, 5});     // not listed
    auto far = patient("grunt", 100, 10, {500, 0});  // out of reach
    // The near grunt and the ogre are both listed and within 100, so they alone should be healed;
    // the other two each fail one condition.
    host.units = {medic, grunt, ogre, imp, far};
    medic->move();

    std::vector<int> moveFrames;
    int healFrame = -1;
    // A step of 1/16 s is exact in binary, so 80 steps add up to 5 s without drift and frame 81 is
    // a firm expectation.
    for (int frame = 1; frame <= 160; ++frame) {  // 10 s of 1/16 s frames
        const std::string before = state(*medic);
        medic->update(0.0625f);
        if (healFrame < 0 && grunt->getCurrentHealth() > 50) healFrame = frame;
        // Comparing the state before and after the update catches the return to move; the move()
        // call ahead of the loop is not counted.
        if (before != "move" && state(*medic) == "move") moveFrames.push_back(frame);
    }
    EXPECT_EQ(healFrame, 81);  // the first frame after 5 s
    EXPECT_FLOAT_EQ(grunt->getCurrentHealth(), 80);  // one heal in 10 s: 5 s wait, 2 s pause, 5 s wait
    EXPECT_FLOAT_EQ(ogre->getCurrentHealth(), 100);   // 90 + 30 capped at 100
    EXPECT_FLOAT_EQ(imp->getCurrentHealth(), 10);
    EXPECT_FLOAT_EQ(far->getCurrentHealth(), 10);
    // One heal reaches two patients but sends one event.
    EXPECT_EQ(journalCount("on_healing"), 1u);
    ASSERT_FALSE(moveFrames.empty());
    // 2 s are 32 frames, and 81 + 32 = 113. Another 5 s wait from there would end after frame 160,
    // so no second heal falls into the loop.
    EXPECT_EQ(moveFrames, (std::vector<int>{113}));  // 2 s after the heal
    ASSERT_EQ(host.effects.size(), 2u);
    EXPECT_EQ(host.effects[0].name, "glow");
}

TEST_F(UnitSkills, TimedEventsRunTheirCountAndThenOnlySendTheOwnerOn) {
    auto unit = unitFrom("<unit name=\"drummer\">" + machineSection(kCreepTransitions) +
                         "<skills><runeventsbytime frequence=\"1\" count=\"2\"><eventlist>"
                         "<record mark=\"beat\"/></eventlist></runeventsbytime></skills></unit>");
    unit->move();
    // 50 steps of 0.1 s give about 5 s, room for more than two beats, so a count of 2 shows the
    // limit at work.
    for (int frame = 0; frame < 50; ++frame) unit->update(0.1f);
    EXPECT_EQ(journalCount("beat"), 2u);
    EXPECT_EQ(state(*unit), "move");
}

TEST_F(UnitSkills, ACreepPulsesInTheColourOfItsBurn) {
    describe("burning.xml", "<unit name=\"burning\" unittype=\"creep\" health=\"1000\"/>");
    // The same torch hits both creeps; this one must stay white on every frame.
    describe("resistant.xml",
             "<unit name=\"resistant\" unittype=\"creep\" health=\"1000\">"
             "<effects><positive fireResist=\"0.5\"/></effects></unit>");
    auto fire = unitFrom("<unit name=\"torch\"><effects><positive fireRate=\"1\" fireTime=\"5\"/></effects></unit>",
                         "torch.xml");
    auto burning = UnitWithFadeEffects::create("ini/units", "burning.xml");
    auto resistant = UnitWithFadeEffects::create("ini/units", "resistant.xml");
    ASSERT_TRUE(burning && resistant);
    EXPECT_TRUE(burning->isCascadeColorEnabled());
    burning->applyDamage(fire.get());
    resistant->applyDamage(fire.get());
    // Holds the green channel, despite the name. Index i belongs to frame i + 1, so index 4 is 0.5
    // s and index 9 is 1 s.
    std::vector<int> reds;
    for (int frame = 1; frame <= 20; ++frame) {
        burning->update(0.1f);
        resistant->update(0.1f);
        EXPECT_EQ(resistant->getColor(), bw::Color3B::white());
        reds.push_back(burning->getColor().g);
    }
    EXPECT_EQ(burning->getShownElement(), UnitWithFadeEffects::fire);
    // A triangle wave of one second: green and blue fall to 0 at the half second and
    // come back to white at the whole one.
    EXPECT_EQ(reds[4], 0);
    // On the falling half, 0.2 s gives about 153 and 0.4 s about 51.
    EXPECT_GT(reds[1], reds[3]);
    // The bound leaves room for rounding in the summed 0.1 s steps.
    EXPECT_GE(reds[9], 250);
    EXPECT_EQ(reds[14], 0);
    EXPECT_EQ(burning->getColor().r, 255);
}

// Between burns the tint rests: a colour set from outside is put back to white on the
// next frame, and a burn that begins makes the creep pulse again.
TEST_F(UnitSkills, ACreepAtRestTurnsWhiteAgainAndPulsesWhenABurnBegins) {
    describe("walker.xml", "<unit name=\"walker\" unittype=\"creep\" health=\"1000\"/>");
    auto fire = unitFrom("<unit name=\"torch\"><effects><positive fireRate=\"1\" fireTime=\"2\"/></effects></unit>",
                         "torch.xml");
    auto walker = UnitWithFadeEffects::create("ini/units", "walker.xml");
    ASSERT_TRUE(walker);
    for (int frame = 0; frame < 3; ++frame) walker->update(0.1f);
    walker->setColor(bw::Color3B(10, 20, 30));
    walker->update(0.1f);
    EXPECT_EQ(walker->getColor(), bw::Color3B::white());

    walker->applyDamage(fire.get());
    int lowestGreen = 255;
    // Ten frames cover one whole second of the wave, so its lowest point is met wherever the wave
    // starts.
    for (int frame = 0; frame < 10; ++frame) {
        walker->update(0.1f);
        lowestGreen = std::min<int>(lowestGreen, walker->getColor().g);
    }
    EXPECT_EQ(lowestGreen, 0);
    // With these frames 3 s have passed since the hit, beyond the 2 s burn.
    for (int frame = 0; frame < 20; ++frame) walker->update(0.1f);
    EXPECT_EQ(walker->getShownElement(), UnitWithFadeEffects::none);
    EXPECT_EQ(walker->getColor(), bw::Color3B::white());
}

}  // namespace

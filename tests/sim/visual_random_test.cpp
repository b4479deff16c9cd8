// Presentation draws come from the visual stream: a seeded battle makes the same
// gameplay draws whether or not its sounds are set up.
#include <gtest/gtest.h>

#include "engine/Random.h"
#include "scenes/EventPlaySound.h"

namespace {

TEST(VisualRandom, SoundTimingRangesLeaveTheGameplayStreamAlone) {
    for (const char* name : {"predelay", "duration", "panoram"}) {
        SCOPED_TRACE(name);
        bw::gameRandom().seed48(5);
        const uint64_t gameplay = bw::gameRandom().state();
        const uint64_t visual = bw::visualRandom().state();
        IntrusivePtr<EventPlaySound> sound = make_intrusive<EventPlaySound>();
        sound->setParam(name, "0.2..0.6");
        EXPECT_EQ(bw::gameRandom().state(), gameplay);
        EXPECT_NE(bw::visualRandom().state(), visual);
        const float value = std::stof(sound->getParam(name));
        EXPECT_GE(value, 0.2f);
        EXPECT_LE(value, 0.6f);
    }
}

}  // namespace

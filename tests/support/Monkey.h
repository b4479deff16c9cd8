#pragma once
// Random input for soak runs: taps, drags, wheel turns and back-key presses at random
// points of the design area, from a seed, one gesture after another through a screen
// driver. It keeps count of what it did and which screens it saw, and notices a screen
// that stays up however long it is poked while no input changes it.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Random.h"
#include "support/ScreenDriver.h"

namespace bw::testing {

class Monkey {
public:
    struct Counts {
        long taps = 0, drags = 0, wheels = 0, backs = 0;
        long total() const { return taps + drags + wheels + backs; }
    };

    // `screenName` names what is on screen now (the running scene and its top layer);
    // the monkey calls it after every gesture.
    Monkey(ScreenDriver& driver, uint64_t seed, std::function<std::string()> screenName);

    // One random gesture, then the screen is looked at again.
    void step();
    void run(long gestures);

    const Counts& counts() const { return _counts; }
    // Gestures made on each screen name.
    const std::map<std::string, long>& screens() const { return _visits; }
    // The longest run of gestures during which the screen stayed the same, and its name.
    long longestStay() const { return _longestStay; }
    const std::string& longestStayScreen() const { return _longestStayScreen; }

private:
    Vec2 randomPoint();

    ScreenDriver& _driver;
    Rand48 _random;
    std::function<std::string()> _screenName;
    Counts _counts;
    std::map<std::string, long> _visits;
    std::string _current;
    long _stay = 0;
    long _longestStay = 0;
    std::string _longestStayScreen;
};

}  // namespace bw::testing

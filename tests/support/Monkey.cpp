#include "support/Monkey.h"

#include "engine/Director.h"

namespace bw::testing {

Monkey::Monkey(ScreenDriver& driver, uint64_t seed, std::function<std::string()> screenName)
    : _driver(driver), _random(seed), _screenName(std::move(screenName)) {
    _current = _screenName();
}

Vec2 Monkey::randomPoint() {
    const Size size = Director::instance().getDesignResolutionSize();
    return {static_cast<float>(_random.next01() * size.width), static_cast<float>(_random.next01() * size.height)};
}

void Monkey::step() {
    // Mostly taps, as a player's hands are; some drags and wheel turns to scroll and zoom,
    // and now and then the back key.
    const int32_t pick = _random.next31() % 100;
    if (pick < 70) {
        _driver.tap(randomPoint());
        ++_counts.taps;
    } else if (pick < 85) {
        const Vec2 from = randomPoint();
        _driver.drag(from, randomPoint(), 1 + _random.next31() % 6);
        ++_counts.drags;
    } else if (pick < 95) {
        _driver.wheel(static_cast<float>(_random.next31() % 5) - 2.0f, randomPoint());
        ++_counts.wheels;
    } else {
        _driver.back();
        ++_counts.backs;
    }
    // A few idle frames now and then, so timed things (fades, loaders, waves) move on.
    if (_random.next31() % 8 == 0) _driver.frames(1 + _random.next31() % 30);

    const std::string now = _screenName();
    ++_visits[now];
    if (now == _current) {
        ++_stay;
    } else {
        _current = now;
        _stay = 1;
    }
    if (_stay > _longestStay) {
        _longestStay = _stay;
        _longestStayScreen = _current;
    }
}

void Monkey::run(long gestures) {
    for (long i = 0; i < gestures; ++i) step();
}

}  // namespace bw::testing

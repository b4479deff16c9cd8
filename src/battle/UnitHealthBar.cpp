/*
 * Hands out health bars from one shared, replaceable maker, falling back on a plain bar when no
 * maker is set or it returns null.
 */
#include "battle/UnitHealthBar.h"

namespace {
UnitHealthBar::Maker& maker() {
    static UnitHealthBar::Maker instance;
    return instance;
}
}  // namespace

IntrusivePtr<UnitHealthBar> UnitHealthBar::create() {
    if (maker()) {
        if (IntrusivePtr<UnitHealthBar> bar = maker()()) return bar;
    }
    return make_intrusive<UnitHealthBar>();
}

UnitHealthBar::Maker UnitHealthBar::setMaker(Maker next) {
    Maker previous = std::move(maker());
    maker() = std::move(next);
    return previous;
}

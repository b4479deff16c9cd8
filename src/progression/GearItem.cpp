/*
 * Keeps one gear item's timer on the wall clock and turns the item into a line of text and back.
 * extract and merge both go through startTimer, which records a duration and a start; update then
 * derives the remaining seconds from the clock, tells the observers and, at zero, returns the item
 * to Idle and informs InventoryGear. A duration of 0 means no timer, and a start of 0 means the
 * clock has not been read yet.
 */
#include "progression/GearItem.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>
#include <vector>

#include "core/Clock.h"
#include "core/Convert.h"
#include "engine/Log.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"

namespace {

// The whole text must be used up, so "12x" and an empty text are both refused.
template <class T>
bool parseInteger(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

// Start times are written as whole seconds; older saves wrote them as short floats
// ("1.7e+09"), which are still read, truncated.
bool parseStart(const std::string& text, int64_t& out) {
    if (parseInteger(text, out)) return true;
    double value = 0;
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, value);
    // The upper bound stays below the largest int64_t, about 9.22e18, since casting a larger
    // double is undefined.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0 || value > 9.2e18)
        return false;
    out = static_cast<int64_t>(value);
    return true;
}

// from_chars accepts "inf" and "nan", hence the finite test.
bool parseFloat(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(out);
}

bool refuse(const std::string& text, const char* what) {
    bw::logf("GearItem: damaged item text [%s] (%s), item skipped", text.c_str(), what);
    return false;
}

}  // namespace

// The level is stored unchecked here, unlike in deserialize, so the caller must pass a valid one.
GearItemPtr GearItem::create(const std::string& kind, int level, int id) {
    if (!gear::isKind(kind)) {
        bw::logf("GearItem: unknown gear kind [%s]", kind.c_str());
        return nullptr;
    }
    auto item = make_intrusive<GearItem>();
    item->name = kind;
    item->level = level;
    item->order = gear::kindOrder(kind);
    item->id = id;
    return item;
}

GearItemPtr GearItem::createFromText(const std::string& text) {
    auto item = make_intrusive<GearItem>();
    if (!item->deserialize(text)) return nullptr;
    return item;
}

void GearItem::startTimer(int seconds, State newState) {
    // A zero time in the tables would leave the item busy with no timer to end it.
    duration = std::max(1, seconds);
    remaining = duration;
    // With no readable clock the start stays 0, and the first update that can read the time sets
    // it.
    start = Clock::shared().now().value_or(0);
    state = newState;
}

// The holder stays set while the timer runs; update clears it at the end.
void GearItem::extract() { startTimer(GearsBase::shared().timeExtract(level), Extracting); }

// The timer must start before the level rises, as the time is looked up by the old level: going
// from 2 to 3 takes timeUpgrade(2).
void GearItem::merge() {
    startTimer(GearsBase::shared().timeUpgrade(level), Upgrading);
    level += 1;
}

void GearItem::rateTime() {
    if (duration <= 0) return;
    duration = 1;
    // The start is left alone, so if at least a second has already passed since then, the next
    // update ends the timer.
    remaining = std::min(remaining, duration);
    // Paid for by the caller: it must survive a restart.
    InventoryGear::shared().flush();
}

// Each level that `other` is below halves the result: equal levels give 100, two levels lower
// gives 25. Above, it grows in steps of 100, so two levels higher gives 200.
float GearItem::getPercentUpgrade(const GearItem& other) const {
    const int d = other.level - level;
    if (d <= 0) return 100.f / std::ldexp(1.f, -d);
    return d * 100.f;
}

std::string GearItem::serialize() const {
    std::string text;
    text += std::to_string(id) + " " + name + " " + std::to_string(level) + " " + std::to_string(state) + " ";
    // Fields are split on whitespace when read back, so an empty holder needs a placeholder to
    // keep the count at 9.
    text += (holder.empty() ? std::string("none") : holder) + " ";
    text += std::to_string(remaining) + " " + std::to_string(duration) + " ";
    // Whole seconds: a short float would move the start by up to minutes.
    text += std::to_string(start) + " ";
    text += toStr(spare);
    return text;
}

bool GearItem::deserialize(const std::string& text) {
    std::vector<std::string> fields;
    std::istringstream in(text);
    for (std::string field; in >> field;) fields.push_back(field);
    if (fields.size() != 9) {
        return refuse(text, "expected 9 fields");
    }
    // Everything is parsed into locals and checked first, so a refusal at any field leaves the
    // item as it was.
    int newId = 0, newLevel = 0, newState = 0, newRemaining = 0, newDuration = 0;
    int64_t newStart = 0;
    float newSpare = 0;
    if (!parseInteger(fields[0], newId) || newId <= 0) return refuse(text, "id");
    if (!gear::isKind(fields[1])) return refuse(text, "kind");
    if (!parseInteger(fields[2], newLevel) || !GearsBase::shared().isLevelValid(newLevel))
        return refuse(text, "level");
    if (!parseInteger(fields[3], newState) || newState < Idle || newState > Extracting)
        return refuse(text, "state");
    if (!parseInteger(fields[5], newRemaining) || newRemaining < 0) return refuse(text, "remaining");
    if (!parseInteger(fields[6], newDuration) || newDuration < 0) return refuse(text, "duration");
    if (!parseStart(fields[7], newStart)) return refuse(text, "start");
    if (!parseFloat(fields[8], newSpare)) return refuse(text, "spare value");

    id = newId;
    name = fields[1];
    order = gear::kindOrder(name);
    level = newLevel;
    state = newState;
    holder = fields[4] == "none" ? std::string() : fields[4];
    remaining = newRemaining;
    // A busy item with duration 0 would be skipped by update and stay busy for good; 1 lets it
    // finish.
    duration = newDuration == 0 ? 1 : newDuration;
    start = newStart;
    spare = newSpare;
    if (state == Idle && duration > 0) {
        duration = 1;
        remaining = 0;
        start = 0;
    }
    remaining = std::min(remaining, duration);
    return true;
}

void GearItem::update(float) {
    const std::optional<int64_t> now = Clock::shared().now();
    if (!now) return;
    if (duration <= 0) return;
    const bool fresh = start == 0;
    if (fresh) start = *now;
    int64_t elapsed = *now - start;
    // A clock set back must not undo the time already served: re-anchor the start so the
    // progress made stays and the timer never grows beyond its duration.
    const int64_t made = duration - std::clamp(remaining, 0, duration);
    // With duration 100 and remaining 40, 60 seconds are made; if the clock now gives 10, the
    // start moves to now - 60 and remaining stays 40.
    if (!fresh && elapsed < made) {
        start = *now - made;
        elapsed = made;
    }
    remaining = static_cast<int>(std::clamp<int64_t>(duration - elapsed, 0, duration));

    // Take a reference: a listener may drop the last other owner of this item.
    GearItemPtr self(this);
    // Observers hear the final 0 too, before the state and holder change below.
    timeObservers.pushevent(static_cast<float>(remaining));
    if (remaining == 0) {
        if (state == Extracting) holder.clear();
        // Clearing the duration makes later updates return early, so onItemFinished runs once per
        // timer, and it already sees the item idle.
        duration = 0;
        state = Idle;
        InventoryGear::shared().onItemFinished();
    }
}

// Items of equal kind, level and state rank as equivalent whatever their ids, so a sort may leave
// them in any order.
bool GearItem::operator<(const GearItem& other) const {
    if (order != other.order) return order < other.order;
    if (level != other.level) return level > other.level;
    return state < other.state;
}

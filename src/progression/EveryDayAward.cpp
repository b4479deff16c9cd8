/*
 * Decides whether a daily gift is due, shows it and pays it out. User data keeps two values
 * between sessions: the day of the last award and its number in the series. init reads them to
 * choose today's gift, and finish writes them only after the gift has been given or refused, so
 * closing the layer earlier leaves the day open. A full inventory puts the enlarge question
 * between the button and finish.
 */
#include "progression/EveryDayAward.h"

#include <algorithm>

#include "battle/ScoreCounter.h"
#include "core/Clock.h"
#include "core/Convert.h"
#include "engine/Actions.h"
#include "engine/Log.h"
#include "progression/GearKinds.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/InventoryLayer.h"
#include "progression/ScreenHelpers.h"
#include "storage/UserData.h"

namespace {
constexpr int64_t kSecondsPerDay = 86400;
// Day → gift when the description names none.
const char* const kDefaultGifts[] = {"", "power:4", "radius:5", "rate:6", "crit:7", "critvalue:8"};
}  // namespace

IntrusivePtr<EveryDayAward> EveryDayAward::create(bool forced) {
    auto layer = bw::make_intrusive<EveryDayAward>();
    if (!layer->init(forced)) return nullptr;
    return layer;
}

// Whole days by integer division: 90000 seconds give day 1. Negative times are refused because the
// division would round them towards zero.
std::optional<int64_t> EveryDayAward::today() {
    const std::optional<int64_t> now = Clock::shared().now();
    if (!now || *now < 0) return std::nullopt;
    return *now / kSecondsPerDay;
}

// 0 means nothing is due, 1 the next day in the series or the very first award, 2 a missed day.
// With the last award on day 20000, day 20000 gives 0, 20001 gives 1 and 20005 gives 2.
unsigned EveryDayAward::getDayNumber() {
    const int64_t last = UserData::shared().get<int64_t>(kKeyDay, 0);
    if (last == 0) return 1;
    const std::optional<int64_t> day = today();
    if (!day) return 0;
    if (*day < last) {
        bw::logf("daily award: today [%lld] lies before the last award day [%lld], nothing until then",
                 static_cast<long long>(*day), static_cast<long long>(last));
        return 0;
    }
    // More than two days apart only means "a day was missed".
    return static_cast<unsigned>(std::min<int64_t>(*day - last, 2));
}

bool EveryDayAward::init(bool forced) {
    if (!LayerExt::init()) return false;
    // Checked here as well because getDayNumber answers 1 without asking the clock when no award
    // was ever taken.
    if (!today()) {
        bw::logf("daily award: the clock cannot be read, no award [%s]", kDescription);
        return false;
    }
    load(kDescription);
    const unsigned n = getDayNumber();
    if (!forced && n == 0) return false;
    if (!forced && n >= 2) {
        awardDay = 1;
    } else {
        // The series goes on from the stored number: none stored gives day 1, and a stored kDays
        // wraps round to 1. A forced layer takes this path even after missed days.
        awardDay = UserData::shared().get<unsigned>(kKeyNumber, 0) % kDays + 1;
    }
    readGift();
    displayAward();
    return true;
}

void EveryDayAward::readGift() {
    gearKind.clear();
    gearLevel = 0;
    if (awardDay >= kDays) return;  // the last day pays gold
    std::string text = params.get("award_gear_" + std::to_string(awardDay));
    // Entry 0 of the defaults is only a filler, so the day number can be used as the index
    // directly.
    if (text.empty()) text = kDefaultGifts[awardDay];
    const auto colon = text.find(':');
    gearKind = text.substr(0, colon);
    // "power:4" gives the kind power at level 4; a text without a colon is taken whole as the
    // kind, at level 1.
    gearLevel = colon == std::string::npos ? 1 : std::atoi(text.c_str() + colon + 1);
    if (!gear::isKind(gearKind)) {
        bw::logf("daily award: unknown gear [%s] for day %u, power of level 1 given", text.c_str(), awardDay);
        gearKind = gear::kPower;
        gearLevel = 1;
    }
    // At least 1, so the clamp below has a valid range even if the gear base reports no levels.
    const int maxLevel = std::max(1, static_cast<int>(GearsBase::shared().maxLevel()));
    if (gearLevel < 1 || gearLevel > maxLevel) {
        bw::logf("daily award: gear level [%d] of day %u outside 1..%d, kept within", gearLevel, awardDay, maxLevel);
        gearLevel = std::clamp(gearLevel, 1, maxLevel);
    }
}

void EveryDayAward::displayAward() {
    bw::Node* item = getChildByPath("menuitems/" + std::to_string(awardDay));
    if (item) {
        const bw::Vec2 target = strToPoint(params.get("award_pos"));
        auto move = bw::EaseInOut::create(bw::EaseBackInOut::create(bw::MoveTo::create(2, target)), 2);
        auto scale = bw::EaseInOut::create(
            bw::Sequence::create({bw::ScaleTo::create(1, 1.5f), bw::ScaleTo::create(1, 1)}), 2);
        item->runAction(bw::Spawn::create({move, scale}));
        item->setLocalZOrder(999);
    }
    progression::setText(this, "award_caption",
                         progression::tr(params.get("award_caption_" + std::to_string(awardDay))));
}

// An equal stack can take the gift without a free place, so either is enough. On false nothing is
// added.
bool EveryDayAward::giveGear() {
    auto& inventory = InventoryGear::shared();
    if (!inventory.isExistEqual(gearKind, gearLevel) && !inventory.isFreeSpace()) return false;
    return static_cast<bool>(inventory.add(gearKind, gearLevel));
}

// Gold needs no room and finishes at once. Gear that does not fit leaves the layer open and the
// day unwritten until the question is answered.
void EveryDayAward::cb_get(bw::Ref*) {
    if (awardDay >= kDays) {
        ScoreCounter::shared().addMoney(ScoreCounter::kGold, kGoldOfLastDay, true);
    } else if (!giveGear()) {
        IntrusivePtr<DialogConfirm> dialog = InventoryLayer::expandInventory(true);
        if (dialog) {
            // The observer holds a reference to the layer, which keeps it alive for the answer.
            IntrusivePtr<EveryDayAward> self(this);
            dialog->observer.add(extensionId(), [self](int answer) { return self->expandInventoryAnswer(answer); });
        } else if (giveGear()) {
            finish();  // enlarged at once (the question is switched off)
        }
        return;
    }
    finish();
}

// False means the player agreed but the gear still does not fit, so the day is not yet used up.
// The answer is tested as a bit mask.
bool EveryDayAward::expandInventoryAnswer(int answer) {
    if (!(answer & DialogConfirm::No) && !giveGear()) return false;
    // Refused: the gift of today is forfeited.
    finish();
    return true;
}

// Stores the day and the series number together, since the next getDayNumber and init rely on
// both, and saves before the layer goes away.
void EveryDayAward::finish() {
    writeCurrentDay();
    UserData::shared().write(kKeyNumber, awardDay);
    UserData::shared().save();
    disappearance(false);
}

void EveryDayAward::writeCurrentDay() {
    if (const std::optional<int64_t> day = today()) UserData::shared().write(kKeyDay, *day);
}

// False when no gift is due or the layer could not be shown.
bool pushEveryDayAward(bool forced) {
    IntrusivePtr<EveryDayAward> award = EveryDayAward::create(forced);
    return award && progression::pushModal(award.get());
}

NodeCallback EveryDayAward::get_callback_by_description(const std::string& name) {
    if (name == "get") {
        const uint32_t id = extensionId();
        return [id](bw::Ref* sender) {
            if (auto* layer = dynamic_cast<EveryDayAward*>(NodeExt::findAlive(id))) layer->cb_get(sender);
        };
    }
    return LayerExt::get_callback_by_description(name);
}

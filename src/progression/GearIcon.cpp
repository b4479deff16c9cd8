/*
 * Builds the button from an XML layout filled in with one gear's values, then keeps it in step
 * with that gear while it is on screen. Time flows from GearItem::update through timeObservers to
 * onTimeChanged, subscribed in onEnter and dropped in onExit. A press is timed in update and
 * raises the description events once it has lasted long enough. Paying to finish the timer runs
 * from the "rate" callback to rate, then to rateAnswer, directly or through a dialog.
 */
#include "progression/GearIcon.h"

#include "battle/ScoreCounter.h"
#include "core/Convert.h"
#include "core/NodePath.h"
#include "engine/Label.h"
#include "scenes/xmlLoader.h"
#include "progression/GearsBase.h"
#include "progression/LackOfGold.h"
#include "progression/ScreenHelpers.h"

namespace {
constexpr float kHoldSeconds = 1;
}

IntrusivePtr<GearIcon> GearIcon::create(const GearItemPtr& gear, bool withCount, int count, bool opaque) {
    auto icon = bw::make_intrusive<GearIcon>();
    if (!icon->init(gear, withCount, count, opaque)) return nullptr;
    return icon;
}

// The observer lambda holds a raw pointer to this icon and the gear can outlive it, so the
// subscription must be gone before the icon is. The gear is null when init refused its item.
GearIcon::~GearIcon() {
    if (gear) gear->timeObservers.remove(extensionId());
}

bool GearIcon::init(const GearItemPtr& item, bool withCount, int stackSize, bool opaque) {
    if (!item || !initWithNormalImage("", "", "", "", "", nullptr)) return false;
    gear = item;
    count = stackSize;
    const float time = gear->getTime();
    // Both tests are needed: an idle item shows no timer even if it still reports some time.
    const bool running = gear->getState() != GearItem::Idle && time > 0;
    {
        // The layout is loaded inside this block, while the macros set for this gear are in force.
        progression::MacroScope macros;
        macros.set("image", "images::inventory/gear/" + gear->getName() + ".png");
        macros.set("level", std::to_string(gear->getLevel()));
        macros.set("gear_kind", gear->getName());
        macros.set("count", std::to_string(count));
        macros.set("count_visibled", toStr(count > 1));
        macros.set("bg_opacity", opaque ? "255" : "1");
        macros.set("time", running ? floatToTimeString(time) : "");
        macros.set("timevisibled", toStr(running));
        NodeExt::load(std::string("ini/inventory/") + (withCount ? "gearwithcount.xml" : "gear.xml"));
    }
    if (bw::Node* icon = getChildByPath("normal/icon"))
        xmlLoader::setProperty(icon, "image", "images::inventory/gear/" + gear->getName() + ".png");
    // One background fewer than the stack size is switched on: a count of 3 shows back1 and back2.
    // A stack larger than the layout provides for stops at the first missing node.
    for (int i = 1; i < count; ++i) {
        bw::Node* back = getChildByPath("normal/back" + std::to_string(i));
        if (!back) break;
        back->setVisible(true);
    }
    setSelection(false);
    onTimeChanged(running ? time : 0);
    return true;
}

void GearIcon::onEnter() {
    mlMenuItem::onEnter();
    if (gear) gear->timeObservers.add(extensionId(), [this](float seconds) { onTimeChanged(seconds); });
    scheduleUpdate();
}

void GearIcon::onExit() {
    if (gear) gear->timeObservers.remove(extensionId());
    unscheduleUpdate();
    mlMenuItem::onExit();
}

// Zero hides the timer and its background; GearItem::update sends that value when the timer ends.
void GearIcon::onTimeChanged(float seconds) {
    const bool running = seconds > 0;
    if (auto* timer = dynamic_cast<bw::Label*>(getChildByPath("normal/timer"))) {
        timer->setVisible(running);
        if (running) timer->setString(floatToTimeString(seconds));
    }
    if (bw::Node* back = getChildByPath("normal/bgtime")) back->setVisible(running);
}

void GearIcon::setSelection(bool on) {
    if (bw::Node* selection = getChildByPath("normal/selection")) selection->setVisible(on);
}

void GearIcon::selected() {
    mlMenuItem::selected();
    held = true;
    heldTime = 0;
}

// A short tap never showed the description, so it sends no hide event.
void GearIcon::unselected() {
    mlMenuItem::unselected();
    if (held && heldTime > kHoldSeconds) hideDescription();
    held = false;
    heldTime = 0;
}

void GearIcon::update(float dt) {
    if (!held) return;
    // Comparing before and after the step raises the event once per press, on the frame that
    // crosses the limit.
    const bool before = heldTime > kHoldSeconds;
    heldTime += dt;
    if (!before && heldTime > kHoldSeconds) showDescription();
}

void GearIcon::showDescription() { runEvent("show_desc"); }
void GearIcon::hideDescription() { runEvent("hide_desc"); }

// Checks the gold first, so a player who is short gets the lack-of-gold dialog with the missing
// amount instead of a question.
void GearIcon::rate() {
    if (!gear || gear->getTime() <= 0) return;
    const int price = GearsBase::shared().costRate(static_cast<int>(gear->getTime()));
    const int gold = ScoreCounter::shared().getMoney(ScoreCounter::kGold);
    if (gold < price) {
        showDialogOnLackCrystals(price - gold, ScoreCounter::kGold);
        return;
    }
    if (DialogConfirm::isDontAsk("dialog_ratetime")) {
        rateAnswer(DialogConfirm::Yes);
        return;
    }
    {
        progression::MacroScope macros;
        macros.set("cost", std::to_string(price));
        rateDialog = DialogConfirm::create("ini/inventory/dialog_ratetime.xml", "dialog_ratetime", true);
    }
    if (!rateDialog) return;
    // The lambda's own reference keeps the icon alive until the answer arrives, even if the list
    // drops it meanwhile.
    IntrusivePtr<GearIcon> self(this);
    rateDialog->observer.add(extensionId(), [self](int answer) { return self->rateAnswer(answer); });
    progression::pushModal(rateDialog.get());
}

bool GearIcon::rateAnswer(int answer) {
    rateDialog = nullptr;
    if (!(answer & DialogConfirm::Yes) || !gear) return true;
    // The price is worked out again because the timer ran on while the dialog was open, and before
    // rateTime, which cuts the remaining time. If the timer has ended, the price is 0, rateTime
    // returns at once and nothing is charged.
    const int price = GearsBase::shared().costRate(static_cast<int>(gear->getTime()));
    auto& counters = ScoreCounter::shared();
    if (counters.getMoney(ScoreCounter::kGold) < price) return true;  // spent meanwhile
    gear->rateTime();
    if (price >= 1) counters.subMoney(ScoreCounter::kGold, price, true);
    return true;
}

NodeCallback GearIcon::get_callback_by_description(const std::string& name) {
    if (name == "rate") {
        // The id is captured instead of the pointer, so a press after the icon is destroyed finds
        // nothing and does nothing.
        const uint32_t id = extensionId();
        return [id](bw::Ref*) {
            if (auto* icon = dynamic_cast<GearIcon*>(NodeExt::findAlive(id))) icon->rate();
        };
    }
    return mlMenuItem::get_callback_by_description(name);
}

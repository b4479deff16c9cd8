/*
 * Runs a button that must recharge between uses, by means of a four-state machine. Calls such as
 * run(), setEnabled() and on_click() queue events; update() then processes the queue and hands the
 * frame's time to the current state, which while filling counts the remaining time down and queues
 * the event that ends the charge. State callbacks swap the button's one normal picture and show or
 * hide the bar, using the names the picture setters saved. Setters therefore have to run before
 * the machine is started in its filling state.
 */
#include "scenes/MenuItemCooldown.h"

#include "core/Convert.h"
#include "media/ImageManager.h"
#include "scenes/xmlLoader.h"

MenuItemCooldown::MenuItemCooldown() { buildMachine(); }

void MenuItemCooldown::buildMachine() {
    using FiniteState::State;
    for (int e : {kDisable, kEnable, kRun, kFilled, kSelect, kUnselect}) add_event(e);

    // The base class is named explicitly here: this class's own setEnabled() would only queue
    // another event and leave the item as it is.
    State* disabled = add_state(kDisabled, [this] { mlMenuItem::setEnabled(false); });
    disabled->add_onDeactivateCallBack([this] { mlMenuItem::setEnabled(true); });
    // Each entry restarts the countdown from the whole duration, so a recharge does not resume an
    // earlier one.
    State* filling = add_state(kFilling, [this] {
        remaining = duration;
        if (fillBar) fillBar->setVisible(true);
        showNormal(imageNormalSaved);
    });
    // The pointer is the address of update()'s own dt, good only during that call.
    filling->set_updateCallback([this](void* dt) { fill(*static_cast<float*>(dt)); });
    State* idle = add_state(kIdle, [this] {
        if (fillBar) fillBar->setVisible(false);
        showNormal(imageFilled);
    });
    State* chosen = add_state(kSelected, [this] { showNormal(imageSelectedSaved); });
    // The disabled state sets no picture when entered, so leaving the selected state must put the
    // charged picture back.
    chosen->add_onDeactivateCallBack([this] { showNormal(imageFilled); });

    // Transitions name states by id, so every state exists first.
    disabled->add_transition(kEnable, kFilling);
    filling->add_transition(kFilled, kIdle);
    filling->add_transition(kDisable, kDisabled);
    idle->add_transition(kSelect, kSelected);
    idle->add_transition(kDisable, kDisabled);
    idle->add_transition(kRun, kFilling);
    chosen->add_transition(kUnselect, kIdle);
    chosen->add_transition(kRun, kFilling);
    chosen->add_transition(kDisable, kDisabled);

    start(kDisabled);
}

bool MenuItemCooldown::init() {
    if (!initWithNormalImage("", "", "", "", "", nullptr)) return false;
    scheduleUpdate();
    start(kFilling);
    return true;
}

bool MenuItemCooldown::init(const std::string& onFill, const std::string& filled, const std::string& normal,
                            const std::string& selectedImage, const std::string& disabledImage, float seconds,
                            const NodeCallback& cb) {
    if (!initWithNormalImage("", "", "", "", "", cb)) return false;
    setImageNormal(normal);
    setImageSelected(selectedImage);
    setImageDisabled(disabledImage);
    setImageNormalFilled(filled);
    setImageNormalOnFill(onFill);
    setDuration(seconds);
    scheduleUpdate();
    // Started last, because entering the filling state uses the duration, the saved normal picture
    // and the bar set above.
    start(kFilling);
    return true;
}

int MenuItemCooldown::getStateId() const { return current_state() ? current_state()->get_name() : -1; }

// Goes past the override of setImageNormal(), which would overwrite imageNormalSaved with a
// picture meant for one state. An empty name keeps the current picture.
void MenuItemCooldown::showNormal(const std::string& name) {
    if (!name.empty()) mlMenuItem::setImageNormal(name);
}

// An empty name or a picture that fails to load leaves no bar, so other uses of fillBar test it
// for null.
void MenuItemCooldown::setImageNormalOnFill(const std::string& name) {
    imageOnFill = name;
    if (fillBar) fillBar->removeFromParent();
    fillBar = nullptr;
    auto sprite = name.empty() ? nullptr : ImageManager::shared().sprite(name);
    if (!sprite) return;
    sprite->setOpacity(100);
    fillBar = bw::ProgressTimer::create(sprite.get());
    fillBar->setType(bw::ProgressTimer::Type::BAR);
    fillBar->setBarChangeRate({0, 1});
    fillBar->setMidpoint({0.5f, 0});
    fillBar->setPercentage(0);
    fillBar->setVisible(getStateId() == kFilling);
    addChild(fillBar.get(), 1);
    if (bw::Node* normal = getNormalImage()) fillBar->setPosition(normal->getPosition());
}

void MenuItemCooldown::setImageNormal(const std::string& name) {
    imageNormalSaved = name;
    mlMenuItem::setImageNormal(name);
}

void MenuItemCooldown::setImageSelected(const std::string& name) {
    imageSelectedSaved = name;
    if (getStateId() == kSelected) showNormal(name);
}

void MenuItemCooldown::setImageDisabled(const std::string& name) {
    imageDisabledSaved = name;
    mlMenuItem::setImageDisabled(name);
}

void MenuItemCooldown::setDuration(float seconds) { duration = remaining = seconds; }

void MenuItemCooldown::setProgressType(bw::ProgressTimer::Type type) {
    if (fillBar) fillBar->setType(type);
}

void MenuItemCooldown::setPercentage(float percent) {
    if (fillBar) fillBar->setPercentage(percent);
}

// With a duration of 4 and 3 left, a dt of 1 leaves 2 and shows 50 percent. A frame that
// overshoots is capped at 100.
void MenuItemCooldown::fill(float dt) {
    remaining -= dt;
    // A zero (or negative) duration is charged at once rather than dividing by it.
    const float done = duration > 0 ? 1 - remaining / duration : 1;
    setPercentage(std::min(done, 1.0f) * 100);
    if (remaining <= 0) push_event(kFilled);
}

void MenuItemCooldown::update(float dt) {
    // Queued events come first, so a kFilled pushed by fill() below is handled on the next update.
    process();
    if (FiniteState::State* current = current_state()) current->update(&dt);
}

void MenuItemCooldown::setEnabled(bool enabled) { push_event(enabled ? kEnable : kDisable); }

// From the disabled state kEnable starts the recharge; from idle or selected it is kRun that does.
void MenuItemCooldown::run() {
    push_event(kEnable);
    push_event(kRun);
}

void MenuItemCooldown::select() { push_event(kSelect); }

void MenuItemCooldown::unselect() { push_event(kUnselect); }

void MenuItemCooldown::on_click(bw::Ref* sender) {
    const int state = getStateId();
    if (state != kIdle && state != kSelected) return;
    push_event(state == kIdle ? kSelect : kUnselect);
    mlMenuItem::on_click(sender);
}

bool MenuItemCooldown::setProperty(int id, const std::string& value) {
    if (id == xmlLoader::kDuration) {
        setDuration(strToFloat(value));
        return true;
    }
    return mlMenuItem::setProperty(id, value);
}

bool MenuItemCooldown::setProperty(const std::string& name, const std::string& value) {
    if (name == "imageFill") {
        setImageNormalFilled(xmlLoader::macros::parse(value));
        return true;
    }
    if (name == "imageOnfill") {
        setImageNormalOnFill(xmlLoader::macros::parse(value));
        return true;
    }
    return mlMenuItem::setProperty(name, value);
}

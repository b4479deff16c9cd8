#pragma once
// A button of one gear stack (in the inventory list, "ini/inventory/gearwithcount.xml")
// or of one attached gear (on the tower, "ini/inventory/gear.xml"). It follows its gear's
// timer and offers "rate" to finish that timer for gold.
//
// Contract: nodes "normal/bg", "normal/icon", "normal/selection", "normal/timer" (label),
// "normal/bgtime", "normal/back1" … (stacked backgrounds); events "show_desc",
// "hide_desc".
#include "core/IntrusivePtr.h"
#include "progression/GearItem.h"
#include "scenes/DialogConfirm.h"
#include "scenes/mlMenuItem.h"

class GearIcon : public mlMenuItem {
public:
    static IntrusivePtr<GearIcon> create(const GearItemPtr& gear, bool withCount, int count, bool opaque);
    bool init(const GearItemPtr& gear, bool withCount, int count, bool opaque);
    using mlMenuItem::init;
    ~GearIcon() override;

    const GearItemPtr& getGear() const { return gear; }
    int getCount() const { return count; }
    void onTimeChanged(float seconds);
    void setSelection(bool on);

    void showDescription();
    void hideDescription();
    void rate();
    bool rateAnswer(int answer);

    void selected() override;
    void unselected() override;
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;
    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    GearItemPtr gear;
    int count = 1;
    float heldTime = 0;
    bool held = false;
    IntrusivePtr<DialogConfirm> rateDialog;
};

#pragma once
// A button that recharges after use: a small machine runs disabled -> filling -> idle
// (charged) <-> selected, and a bar over the button fills while it recharges.
#include <string>

#include "engine/ProgressTimer.h"
#include "fsm/FiniteState.h"
#include "scenes/mlMenuItem.h"

class MenuItemCooldown : public mlMenuItem, public FiniteState::Machine {
public:
    enum StateId { kDisabled = 0, kFilling = 1, kIdle = 2, kSelected = 3 };
    enum EventId { kDisable = 0, kEnable = 1, kRun = 2, kFilled = 3, kSelect = 4, kUnselect = 5 };

    MenuItemCooldown();
    // Factory form: an empty button that starts filling.
    bool init() override;
    bool init(const std::string& imageOnFill, const std::string& imageFilled, const std::string& imageNormal,
              const std::string& imageSelected, const std::string& imageDisabled, float duration,
              const NodeCallback& callback);

    void setImageNormalOnFill(const std::string& name);
    void setImageNormalFilled(const std::string& name) { imageFilled = name; }
    void setImageNormal(const std::string& name) override;
    void setImageSelected(const std::string& name) override;
    void setImageDisabled(const std::string& name) override;
    void setDuration(float seconds);
    float getDuration() const { return duration; }
    float getRemaining() const { return remaining; }
    void setProgressType(bw::ProgressTimer::Type type);
    void setPercentage(float percent);
    bw::ProgressTimer* getFillBar() const { return fillBar.get(); }
    // The current state's id (-1 before the machine is built).
    int getStateId() const;

    // Queue machine events: enable/disable, start recharging, toggle.
    void setEnabled(bool enabled) override;
    void run();
    void stop() {}
    void select();
    void unselect();
    // Only a charged button fires: it toggles between idle and selected and fires.
    void on_click(bw::Ref* sender) override;

    void update(float dt) override;
    bool setProperty(int id, const std::string& value) override;
    bool setProperty(const std::string& name, const std::string& value) override;

private:
    void buildMachine();
    void showNormal(const std::string& name);
    void fill(float dt);

    float remaining = 0;
    float duration = 0;
    IntrusivePtr<bw::ProgressTimer> fillBar;
    std::string imageOnFill, imageFilled, imageNormalSaved, imageSelectedSaved, imageDisabledSaved;
};

#pragma once
// Small timed actions used from descriptions and code: switching "enabled" and a label
// that counts from one number to another.
#include <string>

#include "core/IntrusivePtr.h"
#include "engine/Action.h"

// Sets the target's "enabled" property to "yes" through the node builder, so it reaches
// menu items, menus, scroll menus and any node extension that handles the property.
class ActionEnable : public bw::ActionInstant {
public:
    static IntrusivePtr<ActionEnable> create();
    IntrusivePtr<bw::Action> clone() const override;
    void update(float t) override;
};

// The same with "no".
class ActionDisable : public bw::ActionInstant {
public:
    static IntrusivePtr<ActionDisable> create();
    IntrusivePtr<bw::Action> clone() const override;
    void update(float t) override;
};

// Shows prefix + value + suffix on a label while the value runs from `from` to `to`.
// Without a given start the label's text at the start is read as the start value.
// Targets that are not labels are left unchanged.
class ActionText : public bw::ActionInterval {
public:
    static IntrusivePtr<ActionText> create(float duration, float to, bool integer = true,
                                           const std::string& prefix = "", const std::string& suffix = "");
    static IntrusivePtr<ActionText> create(float duration, float from, float to, bool integer = true,
                                           const std::string& prefix = "", const std::string& suffix = "");
    IntrusivePtr<bw::Action> clone() const override;
    void startWithTarget(bw::Node* target) override;
    void update(float t) override;

    ActionText(float duration, bool fromGiven, float from, float to, bool integer, std::string prefix,
               std::string suffix);

private:
    bool integer = true;
    bool fromGiven = false;
    float from = 0;
    float to = 0;
    std::string prefix;
    std::string suffix;
    float startValue = 0;  // `from`, or what the label showed at the start of this run
};

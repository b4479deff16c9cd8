#pragma once
// The launch layer of one level over the map: its stars and award, the game mode
// (hard only after three normal-mode stars), and the start of the battle.
// Contract ("ini/layers/gamemode.xml"): "stars/1".."stars/3", label "award", label
// "menu/mode/normal/text", item "menu/mode", action "disappearance" (all optional).
// Callbacks: "close", "gamemode", "game", "garage", "itemshop".
#include <string>

#include "battle/GameMode.h"
#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class LaunchGameLayer : public LayerExt {
public:
    static constexpr const char* kPath = "ini/layers/gamemode.xml";
    // Seconds before the launch when the layer has no "disappearance" action.
    static constexpr float kDefaultLaunchDelay = 0.1f;

    static IntrusivePtr<LaunchGameLayer> create(int levelIndex);
    bool init(int levelIndex);
    using LayerExt::init;
    void fetch();
    NodeCallback get_callback_by_description(const std::string& name) override;
    // The names above with the layer's own, as data for content checks ("ini/layers/gamemode.xml").
    static const CallbackNames& callbackNames();

    // Toggles between normal and hard.
    void toggleMode();
    // Hands over to the loading screen after the layer's own disappearance; the handover
    // does not depend on the layer, which leaves at once.
    void launch();

    int getLevelIndex() const { return levelIndex; }
    GameMode getMode() const { return mode; }
    bool isLaunching() const { return launching; }

private:
    int levelIndex = 0;
    GameMode mode = GameMode::normal;
    bool launching = false;
};

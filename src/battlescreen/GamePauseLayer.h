#pragma once
// The pause layer over a battle: resume, restart for the level's fuel, leave for the map,
// and the music and sound switches. Pushed as a modal layer, so the battle below stands
// still until it closes.
//
// Contract of "ini/gamescene/pause.xml": menu items "menu/music_on", "menu/music_off",
// "menu/sound_on", "menu/sound_off" (the _on item shows while the setting is on), optional
// texts "text_music_on", "text_music_off", "text_sound_on", "text_sound_off", and a label
// "menu/restart/cost". Callbacks: "resume", "restart", "quit", "music_on", "music_off",
// "sound_on", "sound_off".
#include <string>

#include "core/IntrusivePtr.h"
#include "scenes/NodeExtKinds.h"

class GamePauseLayer : public LayerExt {
public:
    static constexpr const char* kDescription = "ini/gamescene/pause.xml";

    static IntrusivePtr<GamePauseLayer> create(const std::string& path = kDescription);
    bool init(const std::string& path);
    using LayerExt::init;

    void gp_checkAudio();
    void cb_resume(bw::Ref* sender);
    // Short of fuel: nothing happens and the layer stays.
    void cb_restart(bw::Ref* sender);
    void cb_exit(bw::Ref* sender);
    void cb_music(bw::Ref* sender, bool on);
    void cb_sound(bw::Ref* sender, bool on);

    void onEnter() override;
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;
    NodeCallback get_callback_by_description(const std::string& name) override;

private:
    void gp_resume();
    void gp_restart();
    void gp_exit();

    IntrusivePtr<bw::Node> musicOnItem, musicOffItem, soundOnItem, soundOffItem;
    IntrusivePtr<bw::Node> musicOnText, musicOffText, soundOnText, soundOffText;
};

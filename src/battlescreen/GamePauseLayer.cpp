/*
 * Runs the pause menu over a battle: the nodes come from a loaded description, callback names are
 * turned into functions here, and those functions end in a change of the audio switches or in a
 * call to the current GameScene. The pointers to the switches are looked up once, and
 * gp_checkAudio then sets their visibility from the state of AudioEngine, so this layer keeps no
 * copy of the settings. Resume closes only this layer, while restart and quit act through
 * GameScene::getInstance().
 */
#include "battlescreen/GamePauseLayer.h"

#include "battlescreen/GameScene.h"
#include "battlescreen/RestartFuel.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "media/AudioEngine.h"
#include "media/AudioSwitches.h"

IntrusivePtr<GamePauseLayer> GamePauseLayer::create(const std::string& path) {
    auto layer = bw::make_intrusive<GamePauseLayer>();
    if (!layer->init(path)) return nullptr;
    return layer;
}

bool GamePauseLayer::init(const std::string& path) {
    if (!LayerExt::init()) return false;
    // Its switches must stick: without a start-up that wired them, they are wired here.
    wireAudioSwitchesToUserData();
    const bw::Size design = bw::Director::instance().getDesignResolutionSize();
    // With no size of its own and a position in the middle of the design area, the layer makes
    // child positions offsets from that middle point.
    setPosition(design.width / 2, design.height / 2);
    setContentSize(bw::Size());
    setKeyboardEnabled(true);
    // The lookups below search the loaded nodes, so the description has to be loaded first.
    // Pointers may stay null; gp_checkAudio tests them before use.
    load(path);
    musicOnItem = getNodeByPath(this, "menu/music_on");
    musicOffItem = getNodeByPath(this, "menu/music_off");
    soundOnItem = getNodeByPath(this, "menu/sound_on");
    soundOffItem = getNodeByPath(this, "menu/sound_off");
    musicOnText = getNodeByPath(this, "text_music_on");
    musicOffText = getNodeByPath(this, "text_music_off");
    soundOnText = getNodeByPath(this, "text_sound_on");
    soundOffText = getNodeByPath(this, "text_sound_off");
    // The price is written once, when the layer is built; cb_restart asks canPayRestart() anew at
    // each press.
    if (auto* cost = getNodeByPath<bw::Label>(this, "menu/restart/cost")) cost->setString(std::to_string(restartFuelCost()));
    gp_checkAudio();
    return true;
}

void GamePauseLayer::onEnter() {
    LayerExt::onEnter();
    setKeyboardEnabled(true);
}

NodeCallback GamePauseLayer::get_callback_by_description(const std::string& name) {
    // Callbacks keep the layer's id rather than a pointer and look it up at each press, so one
    // that runs after the layer is gone finds null and does nothing.
    const uint32_t id = extensionId();
    auto self = [id] { return dynamic_cast<GamePauseLayer*>(NodeExt::findAlive(id)); };
    auto bind = [self](auto call) {
        return [self, call](bw::Ref* sender) {
            if (GamePauseLayer* layer = self()) call(*layer, sender);
        };
    };
    if (name == "resume") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_resume(s); });
    if (name == "restart") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_restart(s); });
    if (name == "quit") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_exit(s); });
    // The _on item is visible while the setting is on, so pressing it passes false; the _off item
    // passes true.
    if (name == "music_on") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_music(s, false); });
    if (name == "music_off") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_music(s, true); });
    if (name == "sound_on") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_sound(s, false); });
    if (name == "sound_off") return bind([](GamePauseLayer& l, bw::Ref* s) { l.cb_sound(s, true); });
    return LayerExt::get_callback_by_description(name);
}

void GamePauseLayer::gp_checkAudio() {
    const AudioEngine& audio = AudioEngine::shared();
    const bool sound = audio.isSoundEnabled(), music = audio.isMusicEnabled();
    if (soundOffItem) soundOffItem->setVisible(!sound);
    if (soundOnItem) soundOnItem->setVisible(sound);
    if (musicOffItem) musicOffItem->setVisible(!music);
    if (musicOnItem) musicOnItem->setVisible(music);
    // Texts are switched only as a pair: if one of the two is missing, the other stays as it was
    // loaded.
    if (musicOnText && musicOffText) {
        musicOnText->setVisible(music);
        musicOffText->setVisible(!music);
    }
    if (soundOnText && soundOffText) {
        soundOnText->setVisible(sound);
        soundOffText->setVisible(!sound);
    }
}

void GamePauseLayer::cb_music(bw::Ref*, bool on) {
    AudioEngine::shared().musicEnabled(on);
    // The display is read back from the engine instead of being set from the argument, so it shows
    // the state the engine really holds.
    gp_checkAudio();
}

void GamePauseLayer::cb_sound(bw::Ref*, bool on) {
    AudioEngine::shared().soundEnabled(on);
    gp_checkAudio();
}

void GamePauseLayer::cb_resume(bw::Ref*) { gp_resume(); }

void GamePauseLayer::cb_restart(bw::Ref*) {
    if (!canPayRestart()) return;
    gp_restart();
}

void GamePauseLayer::cb_exit(bw::Ref*) { gp_exit(); }

void GamePauseLayer::gp_resume() {
    AudioEngine::shared().resumeAllEffects();
    LayerExt::disappearance(false);
}

void GamePauseLayer::gp_restart() {
    // Removal from the parent may drop the last reference to this layer, so keep holds it until
    // the method returns. The layer is off the scene before restartLevel exchanges the main layer.
    IntrusivePtr<bw::Node> keep(this);
    removeFromParent();
    if (GameScene* scene = GameScene::getInstance()) scene->restartLevel();
}

void GamePauseLayer::gp_exit() {
    if (GameScene* scene = GameScene::getInstance()) scene->exit();
}

void GamePauseLayer::onKeyReleased(bw::KeyCode key, bw::Event*) {
    // The null sender is fine here because cb_resume ignores its argument.
    if (key == bw::KeyCode::Back) cb_resume(nullptr);
}

/*
 * Wraps the running scene, labels, translations, sounds and macros in short calls. The lookups
 * report a missing scene or label by null or false instead of failing, so callers may try them
 * without checking first.
 */
#include "progression/ScreenHelpers.h"

#include "core/Macros.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "lang/Language.h"
#include "media/AudioEngine.h"
#include "scenes/SmartScene.h"

namespace progression {

SmartScene* runningSmartScene() { return dynamic_cast<SmartScene*>(bw::Director::instance().getRunningScene()); }

bool pushModal(bw::Layer* layer) {
    SmartScene* scene = runningSmartScene();
    if (!scene || !layer) return false;
    scene->pushLayer(layer, true, false);
    return true;
}

bool setText(bw::Node* root, const std::string& path, const std::string& text) {
    auto* label = getNodeByPath<bw::Label>(root, path);
    if (!label) return false;
    label->setString(text);
    return true;
}

std::string tr(const std::string& id) { return Language::shared().string(id, 10); }

void playSound(const std::string& name) { AudioEngine::shared().playEffect(name); }

// Only names are remembered, so a macro that existed before under the same name is erased too and
// its old value is not put back.
MacroScope::~MacroScope() {
    for (const std::string& name : names) xmlLoader::macros::erase(name);
}

void MacroScope::set(const std::string& name, const std::string& value) {
    xmlLoader::macros::set(name, value);
    names.push_back(name);
}

}  // namespace progression

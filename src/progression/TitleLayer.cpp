/*
 * Runs the title from its appearance to the map. init() loads the description, which fills the
 * lists of textures and atlases, and starts loadResource() after the appearance; the loader's
 * completion then leads through disappearance() to pushMap(). A profile button goes to pushMap()
 * directly, so mapPushed keeps the two paths from opening two maps. When the title is entered
 * again after a map, comeBack() clears that flag and restores the menu.
 */
#include "progression/TitleLayer.h"

#include <list>

#include "battle/LevelParams.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "engine/ActionInstants.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "lang/Language.h"
#include "media/AudioEngine.h"
#include "media/SoundNames.h"
#include "progression/MapScene.h"
#include "scenes/LayerLoader.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

constexpr const char* kFolder = "ini/titlescene/";
constexpr const char* kFile = "layer_short.xml";
constexpr const char* kProfilePrefix = "userprofile:";

}  // namespace

IntrusivePtr<TitleLayer> TitleLayer::create() {
    auto layer = bw::make_intrusive<TitleLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

std::string TitleLayer::descriptionPath() {
    const std::string& code = Language::shared().getCurrentLanguage();
    // No language chosen (tables missing): no "ini/titlescene//…" that would find the root copy.
    const std::string localised = std::string(kFolder) + code + "/" + kFile;
    if (!code.empty() && bw::FileUtils::instance().isFileExist(localised)) return localised;
    return std::string(kFolder) + kFile;
}

bool TitleLayer::init() {
    if (!LayerExt::init()) return false;
    // The title has nothing to go back to.
    setDispatchKeyBack(false);
    const std::string path = descriptionPath();
    // Checked before load() so that an unreadable description makes create() return null instead
    // of an empty title.
    if (!xmlLoader::getDoc(path)->document_element()) {
        bw::logf("TitleLayer: cannot read the title description [%s]", path.c_str());
        return false;
    }
    load(path);
    // The pictures start loading only once the appearance has had its time, so the loading does
    // not disturb it.
    runAction(bw::Sequence::create(bw::DelayTime::create(actionDuration("appearance")),
                                   bw::CallFunc::create(std::function<void()>([this] { loadResource(); })))
                  .get());
    appearancePending = false;
    runEvent("appearance");
    return true;
}

void TitleLayer::onEnter() {
    LayerExt::onEnter();
    if (mapPushed) comeBack();
    AudioEngine::shared().playMusic(kMusicMap, true);
}

// A profile button may have opened the map while the delayed push was still waiting. With
// mapPushed cleared, that push would open a second map on return, so it is stopped by its tag. The
// menu's own actions are stopped before the opacity is set, or a running fade would change it
// again.
void TitleLayer::comeBack() {
    mapPushed = false;
    stopActionByTag(kPushMapTag);
    bw::Node* menu = getChildByPath("menu");
    if (!menu) return;
    menu->stopAllActions();
    menu->setOpacity(255);
    for (bw::Node* child : menu->getChildren())
        if (auto* item = dynamic_cast<bw::MenuItem*>(child)) item->setEnabled(true);
}

// An action that exists but has no duration counts as missing and also gives 1 second.
float TitleLayer::actionDuration(const std::string& name) const {
    IntrusivePtr<bw::Action> action = getAction(name);
    auto* timed = dynamic_cast<bw::FiniteTimeAction*>(action.get());
    return timed ? timed->getDuration() : 1.0f;
}

// Called while load() reads the description, so both lists are full before loadResource() uses
// them. Nodes that are not elements, such as XML comments, are skipped, and macros in paths and
// names are expanded here.
bool TitleLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag != "resources") return LayerExt::loadXmlEntity(tag, element);
    for (pugi::xml_node texture : element.child("textures").children())
        if (texture.type() == pugi::node_element) textures.push_back(xmlLoader::macros::parse(texture.attribute("path").as_string()));
    for (pugi::xml_node atlas : element.child("atlases").children())
        if (atlas.type() == pugi::node_element)
            atlases.emplace_back(xmlLoader::macros::parse(atlas.attribute("path").as_string()),
                                 xmlLoader::macros::parse(atlas.attribute("name").as_string()));
    return true;
}

void TitleLayer::loadResource() {
    const uint32_t id = extensionId();
    // The loader reports through the id, so a completion that comes after the title is gone is
    // dropped.
    IntrusivePtr<LayerLoader> loader = LayerLoader::create(textures, [id] {
        if (auto* title = dynamic_cast<TitleLayer*>(NodeExt::findAlive(id))) title->disappearance();
    });
    loader->addPlists(atlases);
    addChild(loader.get(), 0, kLoaderTag);
    const std::string position = params.get("loadbar_pos");
    if (!position.empty()) loader->setPosition(strToPoint(position));
    loader->setName("loading");
    disappearance();
}

// The first call only counts. The second means that the loader is set up and its work is done, in
// whichever order the two calls came; it starts the delayed push and takes the loading bar away.
void TitleLayer::disappearance() {
    ++completions;
    if (completions < 2) return;
    auto push = bw::Sequence::create(bw::DelayTime::create(actionDuration("disappearance")),
                                     bw::CallFunc::create(std::function<void()>([this] { pushMap(); })));
    push->setTag(kPushMapTag);
    runAction(push.get());
    runEvent("disappearance");
    removeChildByTag(kLoaderTag);
}

void TitleLayer::pushMap() {
    // A profile button and the loader's completion both lead here: one map only.
    if (mapPushed) return;
    IntrusivePtr<MapScene> map = MapScene::create();
    if (!map) {
        bw::log("TitleLayer: the map cannot be set up");
        return;
    }
    // Set only after the map was created, so a failed attempt leaves the way open for another one.
    mapPushed = true;
    bw::Director::instance().pushScene(map.get());
}

const CallbackNames& TitleLayer::callbackNames() {
    static const CallbackNames names = callbackContracts::join({kProfilePrefix}, LayerExt::callbackNames());
    return names;
}

void TitleLayer::bookCallbackContracts() {
    callbackContracts::book(std::string(kFolder) + kFile, callbackNames());
    // The star stands for the language folder that descriptionPath() may put into the path.
    callbackContracts::book(std::string(kFolder) + "*/" + kFile, callbackNames());
}

NodeCallback TitleLayer::get_callback_by_description(const std::string& name) {
    // rfind() from position 0 matches only at the start, so this is a prefix test:
    // "userprofile:profile1" gives "profile1", and "userprofile:" alone gives the empty name of
    // the default profile.
    if (name.rfind(kProfilePrefix, 0) != 0) return LayerExt::get_callback_by_description(name);
    const std::string profile = name.substr(std::string(kProfilePrefix).size());
    const uint32_t id = extensionId();
    return [id, profile](bw::Ref* sender) {
        if (auto* item = dynamic_cast<bw::MenuItem*>(sender)) item->setEnabled(false);
        auto* title = dynamic_cast<TitleLayer*>(NodeExt::findAlive(id));
        if (!title) return;
        // The profile is switched first, so the map is created with the chosen profile already
        // current.
        title->setProfile(profile);
        title->pushMap();
    };
}

// The order matters: "activated" is written after the switch and so belongs to the new profile,
// where prepairProfiles() reads it. The name itself goes to the common data.
void TitleLayer::setProfile(const std::string& name) {
    UserData& user = UserData::shared();
    user.setProfile(name);
    user.commondata_write("current", name);
    user.write("activated", true);
}

void TitleLayer::prepairProfiles() {
    UserData& user = UserData::shared();
    LevelParams& levels = LevelParams::shared();
    std::list<unsigned> indexes;
    levels.fetch(indexes);
    // The default profile has an empty name, so its macros begin with the underscore:
    // "_stars_obtained" beside "profile1_stars_obtained".
    for (const char* profile : {"", "profile1", "profile2"}) {
        user.setProfile(profile);
        int obtained = 0, total = 0;
        for (unsigned level : indexes) {
            const int index = static_cast<int>(level);
            // Both modes of a level are added up: 2 stars in one and 1 in the other count as 3.
            obtained += user.level_getScoresByIndex(index, 0) + user.level_getScoresByIndex(index, 1);
            total += levels.getMaxStars(index, false) + levels.getMaxStars(index, true);
        }
        xmlLoader::macros::set(std::string(profile) + "_stars_obtained", toStr(obtained));
        xmlLoader::macros::set(std::string(profile) + "_stars_total", toStr(total));
        xmlLoader::macros::set(std::string(profile) + "_activated", toStr(user.get<bool>("activated", false)));
    }
}

#include "app/AppDelegate.h"

#include <cstdlib>
#include <ctime>

#include "app/AnalyticsLog.h"
#include "app/AppConstants.h"
#include "app/LaunchHooks.h"
#include "app/PlayServises.h"
#include "app/ServicePlugin.h"
#include "app/Statistic.h"
#include "battle/LevelParams.h"
#include "battle/ScoreCounter.h"
#include "battle/mlTowersInfo.h"
#include "core/Macros.h"
#include "core/ParamCollection.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "factory/Factory.h"
#include "lang/Language.h"
#include "media/AudioEngine.h"
#include "media/CurrencyGlyphs.h"
#include "media/CommonAtlases.h"
#include "media/ImageManager.h"
#include "progression/GearsBase.h"
#include "progression/InventoryGear.h"
#include "progression/ScreenHooks.h"
#include "progression/TitleLayer.h"
#include "progression/TowerEquipment.h"
#include "scenes/NodeExt.h"
#include "scenes/NodeKinds.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/DataBase.h"
#include "storage/UserData.h"

namespace {

constexpr const char* kSoundsPath = "ini/sounds.xml";
constexpr const char* kFullscreenKey = "use_fullscreen";
constexpr const char* kConnectedKey = "playServesesIsWasConnected";

AppDelegate* s_delegate = nullptr;

}  // namespace

void configurePath_wrap() {
    if (s_delegate) s_delegate->configurePath();
}

AppDelegate::AppDelegate(Roots r) : roots(std::move(r)) {
    s_delegate = this;
    const auto now = static_cast<uint64_t>(std::time(nullptr));
    srand48(static_cast<long>(now));
    bw::gameRandom().seed48(now);
}

AppDelegate::~AppDelegate() {
    Language::shared().observer.remove(0);
    if (s_delegate == this) s_delegate = nullptr;
}

AppDelegate* AppDelegate::getInstance() { return s_delegate; }

bool AppDelegate::applicationDidFinishLaunching() {
    UserData::shared();
    configurePath();
    loadXmlValues();
    Factory::shared().registration();
    prepare();
    initWindow();
    initDesignResolution();
    startScene();
    return true;
}

std::vector<std::string> AppDelegate::searchPathsFor(const std::string& code) const {
    std::vector<std::string> rootsInOrder{roots.package};
    if (!roots.generated.empty()) rootsInOrder.push_back(roots.generated);
    std::vector<std::string> entries{"mobile"};
    if (!code.empty()) entries.push_back(code);
    entries.push_back("");
    // Each entry under every root before the next entry: a language's picture that the
    // build draws still comes before the package's common one.
    std::vector<std::string> paths;
    for (const std::string& entry : entries) {
        for (const std::string& root : rootsInOrder) {
            std::string base = root;
            if (!base.empty() && base.back() != '/') base += '/';
            paths.push_back(entry.empty() ? base : base + entry + "/");
        }
    }
    return paths;
}

void AppDelegate::configurePath() {
    auto& files = bw::FileUtils::instance();
    if (!languageRead) {
        // The language tables live in the package: they are read through the root paths
        // first, and the language folder follows once the code is known. Read again here so
        // the saved choice (the store is open now) wins.
        languageRead = true;
        files.setSearchPaths(searchPathsFor(""));
        Language::reloadShared();
    }
    files.setSearchPaths(searchPathsFor(Language::shared().getCurrentLanguage()));
}

void AppDelegate::loadXmlValues() {
    // A missing file is reported by the reader itself; the fixed values below still come.
    ParamCollection values;
    xmlLoader::load(values, kSoundsPath);
    for (const auto& [name, value] : values) xmlLoader::macros::set(name, value);
    xmlLoader::macros::set("sound_dir", kPathSound);
    xmlLoader::macros::set("sound_ext", kSoundsEXT);
    xmlLoader::macros::set("music_dir", kPathMusic);
    xmlLoader::macros::set("music_ext", kMusicEXT);
    // The desktop build says it is the desktop.
    xmlLoader::macros::set("MOBILE_visible", "no");
    xmlLoader::macros::set("PLATFORM_PC", "yes");
    xmlLoader::macros::set("PLATFORM_MOBILE", "no");
    xmlLoader::macros::set("PLATFORM_ANDROID", "no");
    xmlLoader::macros::set("fullscreen", UserData::shared().get<bool>(kFullscreenKey, true) ? "on" : "off");
    defineItemShopMacros();
    installCurrencyGlyphs();
}

void AppDelegate::prepare() {
    UserData::shared();
    ScoreCounter::shared();
    LevelParams::shared();
    Language::shared();
    mlTowersInfo::shared();
    InventoryGear::shared();
    TowerEquipment::shared();
    GearsBase::shared();
    DataBase::shared();
    createQuestService();
    mlStatistic::shared();
    // The shipped analytics sink, unless a tool installed its own.
    if (!ServicePlugin::shared().getSink()) ServicePlugin::shared().setSink(AnalyticsLog::inSaveFolder());
    // Scene-changing events build their scenes through the factory's scene table (the
    // default of the event); nothing to install beyond the table itself.

    if (UserData::shared().get<bool>(kConnectedKey, false)) PlayServises::connect();

    AudioEngine::IsSoundEnabled = [] { return UserData::shared().get<bool>("sound_enabled", true); };
    AudioEngine::IsMusicEnabled = [] { return UserData::shared().get<bool>("music_enabled", true); };
    AudioEngine::SoundEnableChanged.add(0, [](bool on) { UserData::shared().write("sound_enabled", on); });
    AudioEngine::MusicEnableChanged.add(0, [](bool on) { UserData::shared().write("music_enabled", on); });
    AudioEngine::shared().onCreate();

    PlayServises::addConnectedCallback([] {
        UserData::shared().write(kConnectedKey, true);
        UserData::shared().save();
    });
    Language::shared().observer.add(0, [] { configurePath_wrap(); });
    // The screens' own reports and the settings' full-screen button.
    screenHooks().statistic = [](const std::string&, const ParamCollection& event) { mlStatistic::shared().send(event); };
    screenHooks().toggleFullscreen = [](bw::Ref* sender) {
        if (AppDelegate* app = AppDelegate::getInstance()) app->switchScreenMode(sender);
    };
}

void AppDelegate::initWindow() {
    const std::string title = Language::shared().string("Bulwarkia", 10);
    // The platform opened the view before launch (the window gives the frame size); the
    // desktop applies the full-screen preference here, which a phone's view ignores.
    if (bw::View* view = getView()) {
        view->setTitle(title);
        view->setFullscreen(UserData::shared().get<bool>(kFullscreenKey, true));
    }
}

void AppDelegate::initDesignResolution() { bw::Director::instance().initDesignResolutionForFrame(); }

void AppDelegate::startScene() {
    // The pictures of every screen; the title's own loader names them again behind its bar.
    const auto& director = bw::Director::instance();
    const int scale = pictureScaleForFrame(director.getFrameSize(), director.getDesignResolutionSize());
    const bool twice = scale == 2 && bw::FileUtils::instance().isFileExist(kCommonAtlas2xPath);
    loadCommonAtlases(scale);
    xmlLoader::macros::set("common_atlas", twice ? kCommonAtlas2xPath : kCommonAtlasPath);

    IntrusivePtr<TitleLayer> title = TitleLayer::create();
    if (!title) bw::log("AppDelegate: the title layer cannot be set up; the first scene has no main layer");
    auto scene = SmartScene::create(title.get());
    bw::Director::instance().runWithScene(scene.get());
}

void AppDelegate::applicationDidEnterBackground() {
    ServicePlugin::shared().applicationClosed();
    bw::Director::instance().stopAnimation();
    AudioEngine::shared().pauseAllEffects();
    bw::audio().pauseMusic();
}

void AppDelegate::applicationWillEnterForeground() {
    ServicePlugin::shared().applicationOpened();
    bw::Director::instance().startAnimation();
    AudioEngine::shared().resumeAllEffects();
    bw::audio().resumeMusic();
}

void AppDelegate::switchScreenMode(bw::Ref* item) {
    UserData& user = UserData::shared();
    const bool on = !user.get<bool>(kFullscreenKey, true);
    user.write(kFullscreenKey, on);
    user.save();
    xmlLoader::macros::set("fullscreen", on ? "on" : "off");
    if (auto* ext = dynamic_cast<NodeExt*>(item)) {
        const std::string picture = ext->getParamCollection().get(on ? "on" : "off");
        if (auto* target = dynamic_cast<MenuItemTarget*>(item)) target->setImageNormal(picture);
    }
    // A window switches at once: no restart to ask for.
    if (bw::View* view = getView()) view->setFullscreen(on);
}

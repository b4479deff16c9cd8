/*
 * Runs the map screen: a scrollable map with a flag for each level, dotted paths between them,
 * quest icons and the menu's commands. The description fills the location lists during load();
 * activateLocations() then combines them with the stored progress to build flags and paths, and
 * can be called again when progress changes. A pressed flag leads through cb_game() to the launch
 * layer, which blocks the flags by setLaunchPending() until the battle's loading screen takes
 * over. Other screens are reached through hooks that may be empty. Progress, scroll position and
 * animations already shown are kept in UserData.
 */
#include "progression/MapLayer.h"

#include <algorithm>

#include "battle/LevelParams.h"
#include "core/Convert.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "lang/Language.h"
#include "media/AudioEngine.h"
#include "media/ImageManager.h"
#include "progression/LaunchGameLayer.h"
#include "progression/MapPath.h"
#include "progression/MapScene.h"
#include "progression/QuestIcon.h"
#include "progression/QuestManager.h"
#include "progression/ScreenHooks.h"
#include "scenes/DialogConfirm.h"
#include "scenes/SmartScene.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

constexpr float kMaxScale = 2.0f;
// Scale and height used until a finished touch has stored the player's own view.
constexpr float kDefaultScale = 1.3f;
constexpr float kDefaultY = -200;
constexpr const char* kLevelLockedDialog = "ini/dialogs/dialog_level_locked.xml";
constexpr const char* kExitDialog = "ini/dialogs/gameexit.xml";
constexpr const char* kClearDialog = "ini/dialogs/clear_userdata.xml";
// This action is loaded anew for each dot, because its "predelay" macro differs from dot to dot.
constexpr const char* kPathAction = "ini/mapscene/actionpath.xml";
constexpr const char* kDotImage = "images::point.png";

UserData& store() { return UserData::shared(); }

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

// A missing attribute gives a default point, so a location may leave out its control points.
bw::Vec2 pointAttribute(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    return a ? strToPoint(a.as_string()) : bw::Vec2();
}

// Callbacks find the layer by its id: a button may outlive it.
template <class F>
NodeCallback forLayer(uint32_t id, F f) {
    return [id, f](bw::Ref* sender) {
        if (auto* layer = dynamic_cast<MapLayer*>(NodeExt::findAlive(id))) {
            // A command may replace the scene that owns the layer; the reference keeps the layer
            // valid until the command returns.
            IntrusivePtr<bw::Node> keep(layer);
            f(*layer, sender);
        }
    };
}

}  // namespace

IntrusivePtr<MapLayer> MapLayer::create() {
    auto layer = bw::make_intrusive<MapLayer>();
    if (!layer->init()) return nullptr;
    return layer;
}

// The quest observer and the touch listener hold a bare pointer to this layer, so both must be
// withdrawn before it is gone. The listener is still null when init() stopped early.
MapLayer::~MapLayer() {
    QuestManager::shared().observer.remove(extensionId());
    if (touchListener) bw::Director::instance().getEventDispatcher().removeEventListener(touchListener.get());
    scheduler().unscheduleAllForTarget(timerTarget);
}

// The order matters: the description supplies the locations and the map node, the scroller takes
// the map over, and the flag menu has to exist before activateLocations() fills it.
bool MapLayer::init() {
    if (!LayerExt::init()) return false;
    setName("maplayer");
    // Visible to the description only while it loads; erased right after, so other descriptions do
    // not see it.
    xmlLoader::macros::set("ratemebutton_visible", "yes");
    NodeExt::load(kFolder, kFile);
    xmlLoader::macros::erase("ratemebutton_visible");

    mapNode = getChildByName("map");
    if (!mapNode) {
        bw::logf("map screen [%s/%s] has no node [map]", kFolder, kFile);
        return false;
    }
    // Without an "availabled" attribute every ordinary level is open: 12 locations give 12.
    if (!availableGiven) availableCount = static_cast<unsigned>(locations.size());

    scroller = bw::make_intrusive<Scroller>();
    scroller->init();
    scroller->setVisibled(bw::Director::instance().getVisibleSize());
    scroller->setMaxScale(kMaxScale);
    scroller->setContent(mapNode->getContentSize());
    scroller->setAnchorPoint({0, 0});
    {
        // The map moves from the layer to the scroller. It has to leave its old parent first, and
        // this reference holds it while it has none.
        IntrusivePtr<bw::Node> keep(mapNode);
        mapNode->removeFromParent();
        scroller->addChild(mapNode.get());
    }
    scroller->setName("scroller");
    addChild(scroller.get(), -1);
    // On a first start this is x 0 and y -200, with a scale of 1.3 below.
    const bw::Vec2 saved(store().get<float>("map_position_x", 0), store().get<float>("map_position_y", kDefaultY));
    scroller->setScrollPosition(saved);
    scroller->setScroll(store().get<float>("map_position_scale", kDefaultScale), saved);
    scroller->update(0);

    flagsMenu = bw::make_intrusive<ScrollMenu>();
    flagsMenu->init();
    flagsMenu->setName("flags");
    flagsMenu->setPosition(0, 0);
    // A child of the map rather than of the layer, so the flags move and scale with the picture.
    mapNode->addChild(flagsMenu.get(), 1);

    questsMenu = getNodeByPath<ScrollMenu>(this, "questsmenu");
    QuestManager& quests = QuestManager::shared();
    // Runs before the observer is added, so a notice sent from here does not reach this layer; the
    // direct call below builds the icons instead.
    quests.dispatch();
    createQuestsIcons();
    quests.observer.add(extensionId(), [this] { createQuestsIcons(); });

    installTouches();
    activateLocations();
    AudioEngine::shared().playMusic(xmlLoader::macros::parse("##music_map##"), true);
    return true;
}

// The callbacks capture the bare layer and use the scroller, so they need init() to have created
// it and the destructor to remove the listener.
void MapLayer::installTouches() {
    touchListener = bw::EventListenerTouchAllAtOnce::create();
    touchListener->onTouchesBegan = [this](const std::vector<bw::Touch*>& t, bw::Event*) { scroller->touchesBegan(t); };
    touchListener->onTouchesMoved = [this](const std::vector<bw::Touch*>& t, bw::Event*) { scroller->touchesMoved(t); };
    touchListener->onTouchesEnded = [this](const std::vector<bw::Touch*>& t, bw::Event*) {
        scroller->touchesEnded(t);
        // The view is stored when touches end, not on every move; a cancelled touch stores
        // nothing.
        saveScroll();
    };
    touchListener->onTouchesCancelled = [this](const std::vector<bw::Touch*>& t, bw::Event*) {
        scroller->touchesCancelled(t);
    };
    bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touchListener.get(), this);
}

void MapLayer::saveScroll() {
    const bw::Vec2& p = scroller->getScrollPosition();
    store().write("map_position_x", p.x);
    store().write("map_position_y", p.y);
    // Stores the scale the scroller is heading for, so a zoom still in progress is restored at its
    // final value.
    store().write("map_position_scale", scroller->getTargetScale());
}

bool MapLayer::loadXmlEntity(const std::string& tag, const pugi::xml_node& element) {
    if (tag == "locations") {
        pugi::xml_attribute available = element.attribute("availabled");
        // Told apart from a count of 0: availabled="0" locks all ordinary levels, while a missing
        // attribute opens them all.
        availableGiven = bool(available);
        if (available) availableCount = available.as_uint();
        loadLocations(element, locations);
        return true;
    }
    if (tag == "locations_add") {
        loadLocations(element, additionalLocations);
        return true;
    }
    return LayerExt::loadXmlEntity(tag, element);
}

// Appends in document order, and the position in the list is the level's index, so inserting a
// location in the middle shifts the stored progress of those after it.
void MapLayer::loadLocations(const pugi::xml_node& element, std::vector<Location>& into) {
    for (pugi::xml_node child : element.children()) {
        if (child.type() != pugi::node_element) continue;
        Location location;
        location.pos = pointAttribute(child, "pos");
        location.controlA = pointAttribute(child, "controlA");
        location.controlB = pointAttribute(child, "controlB");
        pugi::xml_attribute dependence = child.attribute("dependence");
        // -1 means that no dependence was given; createFlag() then uses the level's own index.
        location.dependence = dependence ? dependence.as_int(-1) : -1;
        into.push_back(location);
    }
}

bool MapLayer::setProperty(int id, const std::string& value) {
    // Before init() has made the flag menu, the property falls through to the base layer.
    if (id == xmlLoader::kEnabled && flagsMenu) {
        flagsMenu->setEnabled(strToBool(value));
        return true;
    }
    return LayerExt::setProperty(id, value);
}

void MapLayer::onEnter() {
    LayerExt::onEnter();
    if (auto* menu = dynamic_cast<bw::Menu*>(getChildByName("menu"))) menu->setEnabled(true);
    // Brings back flags that cb_game() switched off, unless a launch is already counting down.
    if (flagsMenu) flagsMenu->setEnabled(!launchPending);
    // A zero delay hands the tutorial event to the scheduler instead of raising it in the middle
    // of entering.
    scheduler().scheduleOnce([](float) { screenHooks().tutorial("map_enter"); }, timerTarget, 0, "map_enter");
}

void MapLayer::onExit() {
    // Leaving before the timer has fired cancels the tutorial event; the next entry schedules it
    // again.
    scheduler().unschedule("map_enter", timerTarget);
    LayerExt::onExit();
}

void MapLayer::onKeyReleased(bw::KeyCode key, bw::Event* event) {
    bw::Layer::onKeyReleased(key, event);
    // Asks whether to leave the game, unlike the "back" button, which first tries to return to the
    // scene below.
    if (key == bw::KeyCode::Back) exit();
}

// --- flags and path ------------------------------------------------------------------------

void MapLayer::activateLocations() {
    // The old dots and flags go first, because this also runs on a map that already has them and
    // would otherwise double everything.
    for (const auto& dot : pathDots) dot->removeFromParent();
    pathDots.clear();
    flagsMenu->removeAllItems();

    const int passed = store().level_getCountPassed();
    // The key contains the number of passed levels, so the path animation plays once for each step
    // of progress: with 4 passed it is "map_level_4_pathshowed".
    const std::string pathKey = "map_level_" + std::to_string(passed) + "_pathshowed";
    const int pathShown = store().get<int>(pathKey, 0);
    for (int list = 0; list < 2; ++list) {
        const bool additional = list == 1;
        const std::vector<Location>& places = additional ? additionalLocations : locations;
        for (size_t i = 0; i < places.size(); ++i) {
            // Bonus levels are numbered from kBonusBase, so the third one has index kBonusBase + 2
            // and keeps its own stored results.
            const int index = static_cast<int>(i) + (additional ? kBonusBase : 0);
            // The flag's description may show the price, so the macro is renewed before each flag
            // is loaded.
            xmlLoader::macros::set("fuel_for_level", std::to_string(LevelParams::shared().getFuel(index, false)));
            IntrusivePtr<mlMenuItem> flag = createFlag(index, places[i].dependence, places[i].pos, additional);
            // With 4 levels passed, the paths to levels 1 to 4 are solid, the later ones are
            // faint, and only the path to level 4 may be animated. It is drawn even when the flag
            // itself could not be built.
            if (!additional) buildCurve(index, pathShown == 0 && index == passed, index <= passed);
            if (!flag) continue;
            flagsMenu->addItem(flag.get());
            if (static_cast<int>(i) == passed) {
                const std::string appearance = "map_level_appearance" + std::to_string(index);
                // Absent data reads as 1, so "appearance" runs the first time and is then switched
                // off, while "showself" runs at every rebuild.
                if (store().get<int>(appearance, 1) != 0) {
                    store().write(appearance, false);
                    flag->runEvent("appearance");
                }
                flag->runEvent("showself");
            } else if (static_cast<int>(i) == passed - 1) {
                // The flag of the level just passed, with its own one-time event; with 4 passed
                // this is index 3.
                const std::string appeared = "map_level_appearancepassed" + std::to_string(index);
                if (store().get<int>(appeared, 1) != 0) {
                    flag->runEvent("firstappearance");
                    store().write(appeared, false);
                }
            }
        }
    }
    xmlLoader::macros::erase("fuel_for_level");
    xmlLoader::macros::erase("flag_delay_appearance");
    // Written after the loop, so the next rebuild with the same progress draws the path without
    // animation.
    store().write(pathKey, 1);
}

IntrusivePtr<mlMenuItem> MapLayer::createFlag(int levelIndex, int dependence, const bw::Vec2& position,
                                              bool isAdditional) {
    // Picks the picture from the progress. Level 5 without a dependence is inactive at 4 passed
    // levels and open at 5. Once complete, the stars of both modes are added: 3 normal stars give
    // flag1, while 3 normal and 1 hard make 4 and give flag2.
    const bool complete = store().level_isComplite(levelIndex);
    const int stars = store().level_getScoresByIndex(levelIndex, 0) + store().level_getScoresByIndex(levelIndex, 1);
    const int required = dependence == -1 ? levelIndex : dependence;
    const int passed = store().level_getCountPassed();
    std::string path;
    if (!complete && passed < required) path = "ini/mapscene/flag0_nonactive.xml";
    else if (!complete) path = levelIndex < kBonusBase ? "ini/mapscene/flag0.xml" : "ini/mapscene/flag3_bonus.xml";
    else if (stars <= 3) path = "ini/mapscene/flag1.xml";
    else path = "ini/mapscene/flag2.xml";

    // Every macro set for this flag is remembered here and erased at the end, otherwise the next
    // flag would inherit its stars.
    std::vector<std::string> macros{"flag_position"};
    xmlLoader::macros::set("flag_position", toStr(position));
    // Runs over the sum of both modes, so 4 stars set "star_visible1" to "star_visible4".
    for (int k = 1; k <= stars; ++k) {
        macros.push_back("star_visible" + std::to_string(k));
        xmlLoader::macros::set(macros.back(), "yes");
    }
    IntrusivePtr<mlMenuItem> item;
    {
        xmlLoader::DirectoryScope provider(this);
        // The result is null when the description's root is not a menu item; the caller then
        // leaves this flag out.
        item = bw::dynamic_pointer_cast<mlMenuItem>(xmlLoader::load_node(path));
    }
    if (item) {
        item->setName("flag" + std::to_string(levelIndex));
        // Captures the index rather than the item, and reaches the map by id, so a press after the
        // map is gone does nothing.
        item->setCallback(forLayer(extensionId(), [levelIndex, isAdditional](MapLayer& map, bw::Ref* sender) {
            map.cb_game(sender, levelIndex, isAdditional);
        }));
        item->setPosition(position);
    } else {
        bw::logf("map: flag description [%s] gives no button", path.c_str());
    }
    for (const std::string& name : macros) xmlLoader::macros::erase(name);
    return item;
}

void MapLayer::buildCurve(int levelIndex, bool animate, bool reached) {
    // The first level has no predecessor to draw from, and an index past the end has no location.
    if (levelIndex <= 0 || static_cast<size_t>(levelIndex) >= locations.size()) return;
    const Location& a = locations[levelIndex - 1];
    const Location& b = locations[levelIndex];
    // The curve leaves the previous location and uses that location's control points; the control
    // points of the target belong to the next curve.
    const std::vector<bw::Vec2> points = buildPoints(a.pos, a.controlA, a.controlB, b.pos);
    const size_t n = points.size();
    for (size_t k = 0; k < n; ++k) {
        IntrusivePtr<bw::Sprite> dot = ImageManager::shared().sprite(kDotImage);
        // A missing picture is replaced by an empty sprite, so the steps below need no null check.
        if (!dot) dot = bw::Sprite::create();
        dot->setPosition(points[k]);
        // Paths to levels not yet reached stay visible but faint.
        dot->setOpacity(reached ? 255 : 48);
        mapNode->addChild(dot.get());
        pathDots.push_back(dot);
        if (animate) {
            // The dots start one after another, spread over two seconds after a wait of two: with
            // 20 points the first starts at 2.0, the eleventh at 3.0 and the last at 3.9.
            xmlLoader::macros::set("predelay", toStr(2.0f + static_cast<float>(k) * (2.0f / static_cast<float>(n))));
            IntrusivePtr<bw::Action> action = xmlLoader::load_action_from_file(kPathAction);
            xmlLoader::macros::erase("predelay");
            if (action) dot->runAction(action.get());
        }
    }
}

// Rebuilds the whole list, both at start and whenever the quest manager notifies; without a quest
// menu in the description there is nothing to do.
void MapLayer::createQuestsIcons() {
    if (!questsMenu) return;
    questsMenu->removeAllItems();
    std::list<QuestPtr> active;
    QuestManager::shared().getActiveQuests(active);
    for (const QuestPtr& quest : active)
        if (auto icon = QuestIcon::create(quest)) questsMenu->addItem(icon.get());
    questsMenu->align();
    // Measured after align(), since the arrows are shown only when the arranged icons are taller
    // than the visible window.
    const bw::Size content = questsMenu->getContentSize();
    const bool taller = content.height > questsMenu->getScissorRect().size.height;
    for (const char* arrow : {"menu/up", "menu/dw"})
        if (bw::Node* node = getNodeByPath(questsMenu.get(), arrow)) node->setVisible(taller);
}

// --- commands ------------------------------------------------------------------------------

void MapLayer::push(bw::Layer* layer) {
    // Accepts null, so callers can pass the result of a failed cast or load directly.
    if (!layer) return;
    if (auto* scene = dynamic_cast<SmartScene*>(getScene())) scene->pushLayer(layer, true, false);
}

// Called by the launch layer when its countdown begins. The flag is kept as well as applied,
// because onEnter() would otherwise enable the flags again.
void MapLayer::setLaunchPending(bool on) {
    launchPending = on;
    if (flagsMenu) flagsMenu->setEnabled(!on);
}

void MapLayer::cb_game(bw::Ref*, int levelIndex, bool isAdditional) {
    // Covers the "game" button too, which is not part of the flag menu.
    if (launchPending) return;
    // -1 asks for the next level. With 12 locations, 4 passed gives index 4 and 12 passed is held
    // at 11; an empty list gives 0.
    if (levelIndex == -1) {
        const int last = static_cast<int>(locations.size()) - 1;
        levelIndex = std::max(0, std::min(store().level_getCountPassed(), last));
    } else if (!isAdditional && levelIndex >= 0 && static_cast<unsigned>(levelIndex) >= availableCount) {
        if (auto dialog = DialogConfirm::create(kLevelLockedDialog, "noname", false)) push(dialog.get());
        return;
    }
    auto launch = LaunchGameLayer::create(levelIndex);
    if (!launch) return;
    // Done only once the launch layer exists; after a failed creation the flags must stay usable.
    flagsMenu->setEnabled(false);
    push(launch.get());
}

void MapLayer::cb_iteshop(bw::Ref*, const std::string& path) {
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (scene && screenHooks().openItemShop) screenHooks().openItemShop(*scene, path);
}

void MapLayer::cb_garage(bw::Ref*) {
    if (screenHooks().openInventory) screenHooks().openInventory();
}

void MapLayer::cb_shopgear(bw::Ref*) {
    // The hook needs a scene to put its layer on, so both the scene and the hook are checked.
    auto* scene = dynamic_cast<SmartScene*>(getScene());
    if (scene && screenHooks().openShopGear) screenHooks().openShopGear(*scene);
}

void MapLayer::cb_showUnitInfo(bw::Ref* sender) {
    // The pressed node's name selects the description, so a button named "x" opens
    // "ini/unitinfo/x.xml"; a result that is not a layer is ignored.
    auto* node = dynamic_cast<bw::Node*>(sender);
    if (!node) return;
    IntrusivePtr<bw::Node> info = xmlLoader::load_node("ini/unitinfo/" + node->getName() + ".xml");
    if (auto* layer = dynamic_cast<bw::Layer*>(info.get())) push(layer);
}

// Tells the description which units the player has created by setting one macro for each, then
// erases them all after the load. A stored "a,,b" gives "a_enabled" and "b_enabled"; empty parts
// are skipped.
void MapLayer::cb_wiki(bw::Ref*) {
    std::vector<std::string> names;
    const std::string created = store().get_str("createdunits");
    size_t start = 0;
    while (start < created.size()) {
        const size_t comma = created.find(',', start);
        const std::string name = created.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!name.empty()) {
            names.push_back(name + "_enabled");
            xmlLoader::macros::set(names.back(), "yes");
        }
        // Without this stop, adding 1 to npos would wrap to 0 and the loop would start over.
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    IntrusivePtr<bw::Node> wiki;
    {
        xmlLoader::DirectoryScope provider(this);
        wiki = xmlLoader::load_node("ini/layers/wiki_units.xml");
    }
    for (const std::string& name : names) xmlLoader::macros::erase(name);
    auto* layer = dynamic_cast<bw::Layer*>(wiki.get());
    if (!layer) return;
    if (auto* units = getNodeByPath<ScrollMenu>(layer, "units2")) {
        auto wheel = bw::EventListenerMouse::create();
        // Only the direction of the wheel counts: an amount of 3 or 0.5 scrolls one step, -2 one
        // step the other way, and 0 none.
        wheel->onMouseScroll = [units](bw::EventMouse* event) {
            units->scroll(0, event->getWheelAmount() > 0 ? 1 : event->getWheelAmount() < 0 ? -1 : 0);
        };
        bw::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(wheel.get(), units);
    }
    push(layer);
}

void MapLayer::cb_back(bw::Ref*) {
    // A map with nothing below it has nowhere to go back to: it asks before leaving.
    if (bw::Director::instance().getSceneStackSize() <= 1) {
        exit();
        return;
    }
    bw::Director::instance().popScene();
}

void MapLayer::exit() {
    auto dialog = DialogConfirm::create(kExitDialog, kExitDialog, false);
    if (!dialog) return;
    dialog->observer.add(extensionId(), [](int answer) {
        // Any answer without the Yes bit simply leaves the game running.
        if (answer & DialogConfirm::Yes) bw::Director::instance().end();
        return true;
    });
    push(dialog.get());
}

void MapLayer::clearUserData() {
    auto dialog = DialogConfirm::create(kClearDialog, "userdatadialog", false);
    if (!dialog) return;
    dialog->observer.add(extensionId(), [](int answer) {
        if (!(answer & DialogConfirm::Yes)) return true;
        // The cleared data is saved before a new map is built. The running map still shows flags
        // made from the old progress, so it is replaced rather than refreshed.
        UserData::shared().clear();
        UserData::shared().save();
        if (auto map = MapScene::create()) bw::Director::instance().replaceScene(map.get());
        return true;
    });
    push(dialog.get());
}

// One table answers the description's buttons and tells the content check what is offered.
const std::map<std::string, MapLayer::Command>& MapLayer::commandTable() {
    // Built once at the first use. The entries take the layer as an argument and capture nothing,
    // so one table serves every map layer.
    static const std::map<std::string, Command> commands{
        {"back", [](MapLayer& m, bw::Ref* s) { m.cb_back(s); }},
        {"garage", [](MapLayer& m, bw::Ref* s) { m.cb_garage(s); }},
        {"game", [](MapLayer& m, bw::Ref* s) { m.cb_game(s, -1, false); }},
        {"wiki", [](MapLayer& m, bw::Ref* s) { m.cb_wiki(s); }},
        {"shopgear", [](MapLayer& m, bw::Ref* s) { m.cb_shopgear(s); }},
        {"showunitinfo", [](MapLayer& m, bw::Ref* s) { m.cb_showUnitInfo(s); }},
        {"itemshop", [](MapLayer& m, bw::Ref* s) { m.cb_iteshop(s, "ini/layers/itemshop_upgrade.xml"); }},
        {"itemshop2", [](MapLayer& m, bw::Ref* s) { m.cb_iteshop(s, "ini/layers/itemshop.xml"); }},
        {"exit", [](MapLayer& m, bw::Ref*) { m.exit(); }},
        {"clearud", [](MapLayer& m, bw::Ref*) { m.clearUserData(); }},
        {"settings",
         [](MapLayer& m, bw::Ref*) {
             // Looked up at the press, since the layer may have been built before it had a scene.
             auto* scene = dynamic_cast<SmartScene*>(m.getScene());
             if (scene && screenHooks().openSettings) screenHooks().openSettings(*scene, "ini/layers/settings.xml");
         }},
        {"credits",
         [](MapLayer& m, bw::Ref*) {
             IntrusivePtr<bw::Node> credits = xmlLoader::load_node("ini/layers/credits.xml");
             m.push(dynamic_cast<bw::Layer*>(credits.get()));
         }},
        {"achievements",
         [](MapLayer& m, bw::Ref*) {
             auto* scene = dynamic_cast<SmartScene*>(m.getScene());
             if (scene && screenHooks().openAchievements) screenHooks().openAchievements(*scene);
         }},
        {"rateme",
         [](MapLayer& m, bw::Ref*) {
             auto* scene = dynamic_cast<SmartScene*>(m.getScene());
             if (scene && screenHooks().openRateMe) screenHooks().openRateMe(*scene, true);
         }},
        {"quest_up", [](MapLayer& m, bw::Ref*) { if (m.questsMenu) m.questsMenu->scroll(0, 1); }},
        {"quest_down", [](MapLayer& m, bw::Ref*) { if (m.questsMenu) m.questsMenu->scroll(0, -1); }},
        {"openalllevels",
         [](MapLayer& m, bw::Ref*) {
             UserData::shared().level_setCountPassed(30);
             // The flags do not follow the stored count by themselves and have to be rebuilt.
             m.activateLocations();
         }},
        {"screenmode", [](MapLayer&, bw::Ref* s) { if (screenHooks().toggleFullscreen) screenHooks().toggleFullscreen(s); }},
        {"records", [](MapLayer&, bw::Ref*) { if (screenHooks().openRecords) screenHooks().openRecords(); }},
    };
    return commands;
}

const CallbackNames& MapLayer::callbackNames() {
    static const CallbackNames names = [] {
        // The language buttons are matched by prefix and have no entry in the table, so their
        // pattern is added by hand.
        CallbackNames own{"lang_*"};
        for (const auto& entry : commandTable()) own.push_back(entry.first);
        return callbackContracts::join(own, LayerExt::callbackNames());
    }();
    return names;
}

void MapLayer::bookCallbackContracts() {
    // The dialogs this layer opens are booked along with its own description, each with the names
    // it can answer.
    callbackContracts::book(std::string(kFolder) + "/" + kFile, callbackNames());
    for (const char* dialog : {kLevelLockedDialog, kExitDialog, kClearDialog})
        callbackContracts::book(dialog, DialogConfirm::callbackNames());
}

NodeCallback MapLayer::get_callback_by_description(const std::string& name) {
    const uint32_t id = extensionId();
    const auto& commands = commandTable();
    auto found = commands.find(name);
    // The table comes first, then the language prefix, then the base layer, so an entry here
    // overrides a base callback of the same name.
    if (found != commands.end()) return forLayer(id, found->second);
    // A starts-with test; 5 is the length of the prefix, so "lang_en" gives the code "en".
    if (name.rfind("lang_", 0) == 0) {
        const std::string code = name.substr(5);
        // Needs no map layer, so it carries only the code and no id.
        return [code](bw::Ref*) {
            Language::shared().set(code);
            UserData::shared().save();
        };
    }
    return LayerExt::get_callback_by_description(name);
}

/*
 * Runs the battle screen: it shows the map, units and interface, and turns the board's reports and
 * the player's taps into nodes, menus, rewards and tutorial events. init builds the interface and
 * menus, loadLevel lays out the map and starts the board's game, and update moves the opening
 * camera flight and the board forward. Map objects live in objectsNode inside the scroller, so
 * they scroll and zoom with it, while menus and icons hang on interfaceNode outside it. The
 * interface menu stays disabled until the camera flight ends. The end of a battle is handled once,
 * and clear takes the screen apart once.
 */
#include "battlescreen/GameLayer.h"

#include "media/AudioEngine.h"

#include <algorithm>

#include "battle/CurrentBattle.h"
#include "battle/GameParams.h"
#include "battle/ScoreCounter.h"
#include "battle/Unit.h"
#include "battle/UnitType.h"
#include "battle/WaveGenerator.h"
#include "battlescreen/BoxMenu.h"
#include "battlescreen/ChestThresholds.h"
#include "progression/ChestIcon.h"
#include "battlescreen/Decoration.h"
#include "battlescreen/GamePauseLayer.h"
#include "battlescreen/GameScene.h"
#include "battlescreen/HeroIcon.h"
#include "battlescreen/ItemShop.h"
#include "battlescreen/MenuCreateTower.h"
#include "battlescreen/MenuDig.h"
#include "battlescreen/MenuTower.h"
#include "battlescreen/MetUnits.h"
#include "battlescreen/ShootsEffects.h"
#include "battlescreen/TowerPlace.h"
#include "battlescreen/TutorialManager.h"
#include "battlescreen/UnitInfo.h"
#include "battlescreen/WaveIcon.h"
#include "core/Macros.h"
#include "core/NodePath.h"
#include "engine/ActionComposite.h"
#include "engine/ActionEase.h"
#include "engine/ActionTransform.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "media/ImageManager.h"
#include "core/Convert.h"
#include "media/SoundNames.h"
#include "scenes/xmlLoader.h"
#include "storage/UserData.h"

namespace {

GameLayer* s_instance = nullptr;

// The director's scheduler is shared with the other screens, so a time scale set through it has to
// be put back to 1 when the battle is left.
bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

constexpr float kMaxZoom = 2.5f;

}  // namespace

GameLayer* GameLayer::getInstance() { return s_instance; }

// timerTarget is an id of its own for the delayed calls, which lets clear cancel them together
// without touching the node's frame update.
GameLayer::GameLayer() : timerTarget(bw::allocateTargetId()), board(*this) {
    scroller = bw::make_intrusive<Scroller>();
    scroller->init();
    scroller->setVisibled(bw::Director::instance().getVisibleSize());
    scroller->setMaxScale(kMaxZoom);
    scroller->setName("mainlayer");
    addChild(scroller.get());
    objectsNode = bw::Node::create();
    objectsNode->setName("objects");
    scroller->addChild(objectsNode.get(), 1);
    scroller->setContent(bw::Size(1024, 768));
    scroller->setPosition(0, 0);
    setName("gamelayer");
    s_instance = this;
    CurrentBattle::set(this, &board);
}

GameLayer::~GameLayer() {
    // Does nothing if the owner has already cleared the layer, because clear keeps a flag.
    clear();
    ShootsEffectsClear();
    // A newer battle layer may have taken the pointer before this one dies; its registration must
    // survive.
    if (s_instance == this) s_instance = nullptr;
}

bool GameLayer::init() {
    {
        xmlLoader::DirectoryScope scope(this);
        NodeExt::load(kDescription);
    }
    // Has to come before the menus: they are added to interfaceNode, which is set in here and used
    // below without a null check.
    createInterface();

    // The listeners are only built here, not handed to the dispatcher. A cancelled multi-touch
    // takes the same path as a lifted one, while the hero's listener tells the two apart.
    multiTouchListener = bw::EventListenerTouchAllAtOnce::create();
    multiTouchListener->onTouchesBegan = [this](const std::vector<bw::Touch*>& t, bw::Event*) { onTouchesBegan(t); };
    multiTouchListener->onTouchesMoved = [this](const std::vector<bw::Touch*>& t, bw::Event*) { onTouchesMoved(t); };
    multiTouchListener->onTouchesEnded = [this](const std::vector<bw::Touch*>& t, bw::Event*) { onTouchesEnded(t); };
    multiTouchListener->onTouchesCancelled = [this](const std::vector<bw::Touch*>& t, bw::Event*) { onTouchesEnded(t); };
    heroTouchListener = bw::EventListenerTouchOneByOne::create();
    heroTouchListener->onTouchBegan = [this](bw::Touch* t, bw::Event*) { return onTouchHeroBegan(t); };
    heroTouchListener->onTouchMoved = [this](bw::Touch* t, bw::Event*) { onTouchHeroMoved(t); };
    heroTouchListener->onTouchEnded = [this](bw::Touch* t, bw::Event*) { onTouchHeroEnded(t); };
    heroTouchListener->onTouchCancelled = [this](bw::Touch* t, bw::Event*) { onTouchHeroCanceled(t); };

    menuTower = bw::make_intrusive<MenuTower>();
    // A menu whose init fails is dropped and its pointer stays null, so the rest of the class must
    // test each menu before using it.
    if (menuTower->init(*this)) interfaceNode->addChild(menuTower.get(), 999999);
    else menuTower = nullptr;
    menuCreateTower = bw::make_intrusive<MenuCreateTower>();
    if (menuCreateTower->init(*this)) {
        // Hands over the towers that were excluded before the menu existed; from then on
        // excludeTower passes new ones on directly.
        menuCreateTower->setExcludedTowers(excludedTowers);
        interfaceNode->addChild(menuCreateTower.get(), 999999);
    } else {
        menuCreateTower = nullptr;
    }
    // Closed places can be dug open only where the package describes the dig menu.
    if (bw::FileUtils::instance().isFileExist(MenuDig::kDescription)) {
        menuDig = bw::make_intrusive<MenuDig>();
        if (menuDig->init(*this)) interfaceNode->addChild(menuDig.get(), 999999);
        else menuDig = nullptr;
    }
    // Named for the paths tests and tutorials reach them by, unless their description names them.
    auto name = [](bw::Node* menu, const char* path) {
        if (menu && menu->getName().empty()) menu->setName(path);
    };
    name(menuTower.get(), "menutower");
    name(menuCreateTower.get(), "menucreatetower");
    name(menuDig.get(), "menudig");
    createBoxMenu();
    runEvent("oncreate");
    // The value is 0 while a battle is unfinished; onFinishGame replaces it with 1 for a loss or 2
    // for a win.
    UserData::shared().write("lastgameresult", 0);
    return true;
}

// Finds the nodes the screen needs in the loaded description and puts empty ones in place of a
// missing "interface" or "interface/menu". Later code can then add children to them even when the
// description is incomplete.
void GameLayer::createInterface() {
    interfaceNode = getChildByName("interface");
    if (!interfaceNode) {
        bw::logf("battle screen [%s] has no node [interface]", kDescription);
        interfaceNode = bw::Node::create();
        interfaceNode->setName("interface");
        addChild(interfaceNode.get(), 9);
    } else {
        interfaceNode->setLocalZOrder(9);
    }
    interfaceMenu = dynamic_cast<bw::Menu*>(interfaceNode->getChildByName("menu"));
    if (!interfaceMenu) {
        bw::logf("battle screen [%s] has no node [interface/menu]", kDescription);
        auto menu = bw::Menu::create();
        menu->setName("menu");
        menu->setPosition(0, 0);
        interfaceNode->addChild(menu.get(), 99);
        interfaceMenu = menu.get();
    }
    // Buttons stay dead during the opening camera flight; updateFlight enables the menu when the
    // flight is over.
    interfaceMenu->setEnabled(false);
    // Matches normal speed, the starting state: the "timefast" button shows and "timenorm" is
    // hidden, as setGameTimeRate would leave them for a rate of 1.
    if (bw::Node* normal = getNodeByPath(this, "interface/menu/timenorm")) normal->setVisible(false);
    if (bw::Node* fast = getNodeByPath(this, "interface/menu/timefast")) fast->setVisible(true);
    // Shown once the battle has a hero.
    heroIcon = dynamic_cast<HeroIcon*>(getNodeByPath(this, "interface/menu/hero"));
    if (heroIcon) heroIcon->setVisible(false);
}

// Only where the package describes an item box.
void GameLayer::createBoxMenu() {
    if (!bw::FileUtils::instance().isFileExist(BoxMenu::kDescription)) return;
    IntrusivePtr<BoxMenu> box = BoxMenu::create();
    if (!box) return;
    // The key 0 is what clear uses to take this observer off again. That matters because the
    // lambda holds a bare pointer to the layer, and the box can outlive it.
    box->placeObservers.add(0, [this](BoxMenu* from, const std::string& item, const bw::Vec2& point) {
        // The landing callback keeps its own reference to the box, so itemWasCreated still has an
        // object to work on if boxMenus has let go of it by then.
        IntrusivePtr<BoxMenu> owner(from);
        createBonusItem([owner](const std::string& name) { owner->itemWasCreated(name); }, item, point);
    });
    boxMenus.push_back(box);
    addChild(box.get(), 10);
}

void GameLayer::itemShop() {
    auto* scene = dynamic_cast<GameScene*>(getScene());
    IntrusivePtr<ItemShop> shop = ItemShop::create();
    if (!scene || !shop) return;
    scene->pushLayer(shop.get(), true, false);
    scene->raiseAboveScores(shop.get());
}

// One table answers the descriptions and tells the content check what is offered.
const std::vector<GameLayer::NamedCallback>& GameLayer::callbackTable() {
    static const std::vector<NamedCallback> table = {
        {"timefast", &GameLayer::cb_timefast}, {"timenorm", &GameLayer::cb_timenorm},
        {"pause", &GameLayer::cb_pause},       {"hero", &GameLayer::menuHero},
        {"exit", &GameLayer::menuExit},        {"wiki", &GameLayer::showWiki},
        {"showunitinfo", &GameLayer::showUnitInfo}, {"itemshop", &GameLayer::cb_itemshop},
    };
    return table;
}

const CallbackNames& GameLayer::callbackNames() {
    static const CallbackNames names = [] {
        CallbackNames own;
        for (const NamedCallback& entry : callbackTable()) own.push_back(entry.name);
        return callbackContracts::join(own, NodeExt::callbackNames());
    }();
    return names;
}

NodeCallback GameLayer::get_callback_by_description(const std::string& name) {
    // Names from the table are tried before the base class's, so an entry here wins over a NodeExt
    // callback of the same name. The returned function holds a bare pointer to the layer and must
    // not be called after it is gone.
    for (const NamedCallback& entry : callbackTable())
        if (name == entry.name) return [this, call = entry.call](bw::Ref* sender) { (this->*call)(sender); };
    return NodeExt::get_callback_by_description(name);
}

void GameLayer::menuExit(bw::Ref*) {
    if (exitHook) exitHook();
}

// Lets the screen's description replace a built-in picture: a non-empty parameter wins, an absent
// or empty one gives the fallback.
std::string GameLayer::picture(const std::string& param, const std::string& fallback) const {
    const std::string name = getParamCollection().get(param);
    return name.empty() ? fallback : name;
}

// ---- speed ----------------------------------------------------------------------------------------

void GameLayer::setGameTimeRate(float rate) {
    gameTimeRate = rate;
    const bool fast = rate > 1.0f;
    if (bw::Node* normal = getNodeByPath(this, "interface/menu/timenorm")) normal->setVisible(fast);
    if (bw::Node* quick = getNodeByPath(this, "interface/menu/timefast")) quick->setVisible(!fast);
    scheduler().setTimeScale(gameTimeRate);
}

// Switching on goes through setGameTimeRate and so updates the buttons; switching off resets only
// the rate and the scheduler and leaves the buttons as they are.
void GameLayer::menuFastModeEnabled(bool on) {
    if (on) return setGameTimeRate(2.0f);
    gameTimeRate = 1.0f;
    scheduler().setTimeScale(1.0f);
}

void GameLayer::onEnter() {
    // The layer stack enters its layers too: a second call changes nothing.
    if (isRunning()) return;
    bw::Layer::onEnter();
    setKeyboardEnabled(true);
    scheduler().setTimeScale(gameTimeRate);
    AudioEngine::shared().resumeAllEffects();
    // Only the fires the leaving hid: one its unit keeps hidden (say until it shoots)
    // stays so.
    for (const IntrusivePtr<bw::Node>& fire : hiddenFires) fire->setVisible(true);
    hiddenFires.clear();
}

void GameLayer::menuPause() {
    // There is nothing to pause once the interface is hidden, the layer is cleared or the battle
    // is decided. Testing it here covers both the button and the back key.
    if (!interfaceMenu || !interfaceMenu->isVisible() || cleared || board.getIsGameFinished()) return;
    // A hook, when set, takes the place of the pause layer below, which needs a GameScene around
    // the battle.
    if (pauseHook) return pauseHook();
    auto* scene = dynamic_cast<GameScene*>(getScene());
    if (!scene) return;
    IntrusivePtr<GamePauseLayer> pause = GamePauseLayer::create();
    if (!pause) return;
    scene->pushLayer(pause.get(), true, false);
    scene->raiseAboveScores(pause.get());
}

// The back key pauses a running battle; the pause layer's own key handling resumes it.
void GameLayer::onKeyReleased(bw::KeyCode key, bw::Event* event) {
    bw::Layer::onKeyReleased(key, event);
    if (key == bw::KeyCode::Back && isRunning()) menuPause();
}

void GameLayer::onExit() {
    // Without this guard a second exit would empty hiddenFires while the fires are already
    // invisible, and the next onEnter would have nothing to show again.
    if (!isRunning()) return;
    // Layers shown over the battle share the scheduler and would otherwise run at the battle's
    // speed. gameTimeRate keeps its value for the return.
    scheduler().setTimeScale(1.0f);
    AudioEngine::shared().pauseAllEffects();
    setKeyboardEnabled(false);
    hiddenFires.clear();
    if (objectsNode)
        for (bw::Node* child : objectsNode->getChildren())
            if (dynamic_cast<Unit*>(child))
                for (bw::Node* part : child->getChildren())
                    if (part->getName() == "fire" && part->isVisible()) {
                        part->setVisible(false);
                        hiddenFires.emplace_back(part);
                    }
    // The tree's pause stops the shot effects, timed actions and particles where they are.
    bw::Layer::onExit();
}

// ---- geometry -----------------------------------------------------------------------------------

bw::Vec2 GameLayer::mapToScreen(const bw::Vec2& point) const { return objectsNode->convertToWorldSpace(point); }

// Map points are coordinates inside objectsNode, so this conversion and its inverse above take the
// scroller's current position and zoom into account. A result is out of date as soon as the map
// moves.
bw::Vec2 GameLayer::screenToMap(const bw::Vec2& point) const { return objectsNode->convertToNodeSpace(point); }

MenuPlacementArea GameLayer::placementArea() const {
    MenuPlacementArea area;
    area.visible = bw::Director::instance().getVisibleSize();
    area.topReserved = kHudHeight;
    return area;
}

bw::Size GameLayer::getGameArea() const {
    // The picture's size decides when there is one; the size from the level data serves only for a
    // map without a picture.
    if (mapSprite) return mapSprite->getContentSize();
    return board.level().mapSize;
}

void GameLayer::showRadius(const bw::Vec2& center, float radius) {
    // The sprite is built at the first use and then kept: hideRadius only detaches it, and the
    // next call scales and places the same one again.
    if (!radiusSprite) {
        radiusSprite = ImageManager::shared().sprite(picture("image_radius", "images/gamescene/circle.png"));
        if (!radiusSprite) return;
        radiusSprite->setName("radius");
    }
    const bw::Size s = radiusSprite->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    radiusSprite->setScaleX(radius / (s.width / 2));
    // The ring is drawn as an ellipse, 1.5 times as wide as it is high. For a picture of 200 by
    // 200 and a radius of 100, the scales are 1 across and about 0.67 down.
    radiusSprite->setScaleY(radius / (s.height / 2) / 1.5f);
    radiusSprite->setPosition(center);
    radiusSprite->setLocalZOrder(-100000);  // under every unit
    addObject(radiusSprite.get(), -100000);
}

void GameLayer::hideRadius() {
    if (radiusSprite && radiusSprite->getParent()) radiusSprite->removeFromParent();
}

// ---- level loading ------------------------------------------------------------------------------

void GameLayer::loadLevel(GameBoard& b, int index, const pugi::xml_node& root) {
    levelIndex = index;
    // Levels count from 0 and map files from 1, so level 0 uses "map1.jpg".
    mapSprite = ImageManager::shared().sprite("images/maps/map" + std::to_string(index + 1) + ".jpg");
    if (mapSprite) {
        mapSprite->setAnchorPoint({0, 0});
        mapSprite->setGlobalZOrder(-2.0f);
        scroller->addChild(mapSprite.get(), -1);
    }
    // Comes after the map sprite is set, because getGameArea takes its size from that sprite.
    scroller->setContent(getGameArea());
    scroller->setScroll(0.1f, {0, 0});
    scroller->update(0);
    for (pugi::xml_node element : root.child("decorations").children()) {
        if (element.type() != pugi::node_element) continue;
        IntrusivePtr<Decoration> decoration = createDecorFromXmlNode(element);
        if (!decoration) continue;
        const int z = decoration->getLocalZOrder();
        addObject(decoration.get(), z);
        if (z != 0) {
            decoration->setLocalZOrder(z);
            decoration->runEvent("onstart");
        }
    }
    // Both values must be in place before startGame: wave icons are created with waveCooldown, and
    // startWave works out its bonus from maxScoreForStartWave.
    waveCooldown = b.level().params.waveCooldown;
    maxScoreForStartWave = GameParams::load().maxScoreForStartWave;
    b.startGame();
}

// Builds one decoration from a level element whose tag names the description file. Returns null
// only when that file exists but describes nothing usable; the caller then skips the element.
IntrusivePtr<Decoration> GameLayer::createDecorFromXmlNode(const pugi::xml_node& element) {
    const std::string kind = element.name();
    const float x = element.attribute("x").as_float(0), y = element.attribute("y").as_float(0);
    const float z = element.attribute("z").as_float(0);
    const pugi::xml_attribute named = element.attribute("name");
    auto decoration = bw::make_intrusive<Decoration>();
    const std::string path = "ini/maps/animations/" + kind + ".xml";
    // Markers (the hero's base point) have no description: an empty node keeps their place.
    if (bw::FileUtils::instance().isFileExist(path)) {
        xmlLoader::XmlDoc doc = xmlLoader::getDoc(path);
        const pugi::xml_node description = Decoration::descriptionIn(*doc);
        if (!description) {
            bw::logf("decoration [%s] cannot be built from [%s], skipped", kind.c_str(), path.c_str());
            return nullptr;
        }
        xmlLoader::DirectoryScope scope(this);
        decoration->load(description);
    }
    // Set after the description is loaded, so the level's values win over those in the file. The
    // name falls back to the element's tag, and getDecorations finds decorations by it.
    decoration->setName(named ? named.as_string() : kind);
    decoration->setPosition(x, y);
    decoration->setStartPosition({x, y});
    // An explicit z wins; otherwise the depth comes from the height on the map. At y 300 the order
    // is -300 and at y 100 it is -100, so the lower one on screen is drawn in front.
    decoration->setLocalZOrder(z != 0 ? static_cast<int>(z) : static_cast<int>(-y));
    const std::string action = element.attribute("action").as_string("");
    decoration->setActionDescription(action);
    if (!action.empty())
        if (auto built = xmlLoader::load_action(action)) decoration->setAction(built.get());
    // Runs on the tap that clears the decoration, while the node still exists: pays its scores as
    // battle gold, shows the amount at the tapped point, adds one to the saved quest counter and
    // tells the tutorials.
    decoration->setClearedHandler([this](Decoration& cleared, const bw::Vec2& screenPoint) {
        ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, cleared.getScores(), false);
        createAddMoneyNodeForWave(cleared.getScores(), screenPoint);
        UserData& data = UserData::shared();
        data.write("questlumberjackcounter", data.get<int>("questlumberjackcounter", 0) + 1);
        TutorialManager::shared().dispatch(EventDecorationActivated);
    });
    return decoration;
}

std::vector<bw::Node*> GameLayer::getDecorations(const std::string& name) {
    std::vector<bw::Node*> found;
    for (bw::Node* child : objectsNode->getChildren())
        if (child->getName() == name && dynamic_cast<Decoration*>(child)) found.push_back(child);
    return found;
}

TowerPlaceBase* GameLayer::addTowerPlace(const TowerPlaseDef& definition) {
    // One place per location: a second definition for an occupied spot adds nothing and returns
    // null.
    if (getTowerPlaceInLocation(definition.position)) return nullptr;
    IntrusivePtr<TowerPlace> place;
    {
        xmlLoader::DirectoryScope scope(this);
        place = TowerPlace::create(definition);
    }
    if (!place) return nullptr;
    towerPlaces.push_back(place);
    addObject(place.get(), 0);
    // The pointer is borrowed. towerPlaces and the node tree own the place, and clear releases
    // both.
    return place.get();
}

void GameLayer::excludeTower(const std::string& name) {
    // Noted in the list as well, because levels may exclude towers before init has made the menu.
    excludedTowers.push_back(name);
    if (menuCreateTower) menuCreateTower->addExludedTower(name);
}

void GameLayer::unExcludeTower(const std::string& name) {
    if (menuCreateTower) menuCreateTower->removeExludedTower(name);
}

bool GameLayer::isTowerExcluded(const std::string& name) const {
    // The menu answers once it exists; the list stands in before init or when the menu could not
    // be built.
    if (menuCreateTower) return menuCreateTower->isExcluded(name);
    return std::find(excludedTowers.begin(), excludedTowers.end(), name) != excludedTowers.end();
}

// Puts a node on the map or re-sorts one that is already there. A z of 0 means "not given": the
// node's own order is tried next, then its height on the map, so a node at y 240 with no order
// gets -240.
void GameLayer::addObject(bw::Node* node, int z) {
    if (!node || !objectsNode) return;
    if (z == 0) z = node->getLocalZOrder();
    if (z == 0) z = static_cast<int>(-node->getPositionY());
    if (node->getParent() == objectsNode.get()) {
        objectsNode->reorderChild(node, z);
        return;
    }
    // A node can have only one parent. The old one gives up its reference here, so the caller must
    // hold one of its own for the node to survive the move.
    if (node->getParent()) node->removeFromParent();
    objectsNode->addChild(node, z);
}

void GameLayer::createEffect(Unit* source, Unit* target, const std::string& name) {
    for (const IntrusivePtr<bw::Node>& node : ShootsEffectsCreate(source, target, name))
        addObject(node.get(), node->getLocalZOrder());
}

void GameLayer::removeObject(bw::Node* node) {
    // A node that hangs anywhere else is left alone, so calling this for an object already taken
    // off the map does nothing.
    if (node && objectsNode && node->getParent() == objectsNode.get()) objectsNode->removeChild(node, true);
}

void GameLayer::buildTower(const std::string& name) { board.createTower(name); }

// ---- waves ----------------------------------------------------------------------------------------

void GameLayer::startGame() {
    setEnabled(true);
    scheduleUpdate();
}

void GameLayer::onStartGame() {
    killedCreeps = 0;
    // One or two chests per battle, taken from the visual random source.
    const int draws = 1 + static_cast<int>(bw::visualRandom().next31() % 2);
    // The leading colons pick the free function, which the member of the same name hides. With 40
    // creeps the range is 10 to 30; a first draw of 15 lies in the lower half, so a second one
    // comes from 15 to 30. Draws of 15 and 22 drop chests at the 15th and 22nd kill.
    // countUnitsOnLevel must be known by now.
    chestThresholds = ::chestThresholds(countUnitsOnLevel, draws, [](int lo, int hi) {
        return lo + static_cast<int>(bw::visualRandom().next31() % static_cast<int32_t>(hi - lo + 1));
    });
    // The player's guard joins every battle whose package has one.
    if (!board.getHero() && bw::FileUtils::instance().isFileExist("ini/units/hero/hero.xml")) board.createHero();
    // The level index is copied into the call, so the delayed events name the level that was
    // current when the game started.
    runDelayed(0.5f, [index = levelIndex] {
        TutorialManager& tutorial = TutorialManager::shared();
        tutorial.dispatch(EventLevelStart);
        tutorial.dispatch(EventLevelStartI(index));
    });
}

void GameLayer::createIconForWave(const RouteLane& lane, const WaveInfo& wave, UnitLayer, const std::vector<std::string>&,
                                  float delay) {
    // A lane without points puts the icon at the map's origin instead of reading a first point
    // that does not exist.
    const bw::Vec2 start = lane.empty() ? bw::Vec2() : lane.front().position;
    WaveIcon::Look look;
    look.icon = picture("image_waveicon", look.icon);
    look.arrow = picture("image_wavearrow", look.arrow);
    look.ring = picture("image_wavering", look.ring);
    auto icon = WaveIcon::create(
        start, delay, waveCooldown, [this](WaveIcon* i, float elapsed, float total) { startWave(i, elapsed, total); },
        [this](const bw::Vec2& p) { return mapToScreen(p); }, look);
    if (!icon) return;
    icon->setName("waveicon");
    waveIcons.push_back(icon);
    interfaceNode->addChild(icon.get(), 99);
    // Only the battle's first icon starts the camera flight. As the end of that flight enables the
    // interface menu, a battle whose icons never appear keeps the menu disabled.
    if (firstWaveIcon) {
        firstWaveIcon = false;
        flyCameraAboveMap(start);
        TutorialManager::shared().dispatch("level" + std::to_string(levelIndex) + "_enter");
    }
    TutorialManager::shared().dispatch("level_waveicon" + std::to_string(wave.index));
}

// Called by a wave icon with the time it has waited and its full time. Pays the early-start bonus,
// lets the wave generator go on and removes the icons of every lane, not just the one that called.
void GameLayer::startWave(WaveIcon* icon, float elapsed, float total) {
    const int bonus = WaveGenerator::earlyStartBonus(maxScoreForStartWave, elapsed, total);
    if (bonus > 0 && icon) {
        ScoreCounter::shared().addMoney(ScoreCounter::kBattleGold, bonus, false);
        const bw::Node* item = icon->getIconItem();
        createAddMoneyNodeForWave(bonus, item ? item->getPosition() : bw::Vec2());
    }
    WaveGenerator::shared().resume();
    // The calling icon is itself in this list. Moving the references to a local keeps it alive
    // until the function returns, and waveIcons is already empty if removing a node leads back
    // here.
    const std::vector<IntrusivePtr<WaveIcon>> shown = std::move(waveIcons);
    waveIcons.clear();
    for (const auto& i : shown) i->removeFromParent();
    TutorialManager::shared().dispatch("level" + std::to_string(levelIndex) + "_startwave");
}

void GameLayer::createAddMoneyNodeForWave(int amount, const bw::Vec2& point) {
    if (amount == 0 || !interfaceNode) return;
    // The amount and position reach the description as macros. They are erased straight after
    // loading, so that a later load does not pick up old values.
    xmlLoader::macros::set("scores", std::to_string(amount));
    xmlLoader::macros::set("position", toStr(point));
    IntrusivePtr<bw::Node> node = xmlLoader::load_node("ini/gamescene/gearforwave.xml");
    xmlLoader::macros::erase("scores");
    xmlLoader::macros::erase("position");
    if (node) interfaceNode->addChild(node.get(), 100);
}

void GameLayer::onStartWave(const WaveInfo& wave) {
    // Item boxes come to life with the first wave, not when the battle is loaded.
    if (wave.index == 0) {
        for (const auto& box : boxMenus) {
            box->activate();
            // The first level keeps the box shut until its lesson opens it.
            if (levelIndex != 0) box->openPanel();
        }
    }
    TutorialManager::shared().dispatch("level_startwave" + std::to_string(wave.index));
    AudioEngine::shared().playEffect(kSoundWaveStart);
}

void GameLayer::onWaveFinished() {
    for (const auto& icon : waveIcons) icon->setActive(true);
}

void GameLayer::flyCameraAboveMap(const bw::Vec2& point) {
    const bw::Size visible = bw::Director::instance().getVisibleSize();
    // A scale of 0 would make the division below fail, so it counts as 1.
    const float k = scroller->getScale() > 0 ? scroller->getScale() : 1.0f;
    const float mapHeight = getGameArea().height * k;
    const bw::Vec2 q = point * (1.0f / k);
    // The camera flies to the end of the map nearer the point, starting from the opposite end. At
    // scale 1, with 768 visible and a map 1536 high, a point at y 1000 gives a flight from 0 to
    // -768, and one at y 200 from -768 to 0. A map exactly as high as the screen gives no
    // movement.
    const bw::Vec2 target = q.y > visible.height / 2 ? bw::Vec2(0, visible.height - mapHeight) : bw::Vec2(0, 0);
    const bw::Vec2 from = target.y < 0 ? bw::Vec2(0, 0) : bw::Vec2(0, visible.height - mapHeight);
    flightFrom = scroller->fitPosition(from);
    flightTo = scroller->fitPosition(target);
    scroller->setScrollPosition(flightFrom);
    // Zero starts the clock; a negative value means that no flight is under way.
    flightTime = 0;
}

void GameLayer::updateFlight(float dt) {
    if (flightTime < 0) return;
    flightTime += dt;
    // Half the time at rest, then half in eased flight.
    const float half = kCameraFlightSeconds / 2;
    // Clamping holds t at 0 through the resting half. If the whole flight took 2 seconds, t would
    // be 0 up to 1 second, 0.25 at 1.25 seconds and 0.5 at 1.5 seconds.
    const float t = std::clamp((flightTime - half) / half, 0.0f, 1.0f);
    // Two parabolas that meet at one half: t of 0.25 gives 0.125 and 0.75 gives 0.875, so the
    // camera starts and stops gently.
    const float eased = t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    scroller->setScrollPosition(flightFrom + (flightTo - flightFrom) * eased);
    if (flightTime < kCameraFlightSeconds) return;
    flightTime = -1;
    // A battle that ended during the flight has already had its input switched off by
    // onFinishGame; going on would switch it back on.
    if (board.getIsGameFinished()) return;
    setTouchNormal();
    if (interfaceMenu) interfaceMenu->setEnabled(true);
}

// ---- units ----------------------------------------------------------------------------------------

void GameLayer::onCreateUnit(Unit* unit) {
    if (!unit) return;
    // Items dropped from the item box are towers to the board, but nothing the player built.
    if (unit->getType() == UnitType::tower && unit->getName().rfind("bonusitem_", 0) != 0)
        TutorialManager::shared().dispatch("level_buildtower");
    if (unit->getType() == UnitType::hero && heroIcon) {
        heroIcon->setHero(unit);
        heroIcon->setVisible(true);
        heroIcon->setEnabled(true);
    }
    // Each kind is looked at once a battle: creeps come by the hundred, pages are files.
    const std::string& name = unit->getName();
    // insert reports false for a kind already in the set, which ends the work here before any
    // lookup of pages.
    if (!unitKindsSeen.insert(name).second) return;
    if (metUnits::isMet(name) || !UnitInfo::hasPage(name)) return;
    showUnitInfoIcon(unit);
    metUnits::remember(name);
}

// Six slots down the right edge above the hero's button, then the next column to the
// left: a seventh icon in the same column would sit on the hero's button, a ninth below
// the screen where no finger could reach it.
bw::Vec2 GameLayer::unitInfoSlot(int index) {
    const int column = index / kUnitInfoSlotsPerColumn, row = index % kUnitInfoSlotsPerColumn;
    return {bw::Director::instance().getVisibleSize().width - 50 - 75.0f * static_cast<float>(column),
            550.0f - 75.0f * static_cast<float>(row)};
}

void GameLayer::showUnitInfoIcon(Unit* unit) {
    if (!interfaceNode) return;
    // The icons already shown give the index of the next free slot. This holds because
    // moveUnitInfoIcons closes the gap when one leaves.
    int shown = 0;
    for (bw::Node* child : interfaceNode->getChildren())
        if (child->getName() == UnitInfo::kName) ++shown;
    const bw::Vec2 slot = unitInfoSlot(shown);
    // The slot is passed to the description through macros, because the node's own position is
    // overwritten below with the place where its flight begins.
    xmlLoader::macros::set("infoicon_posx", toStr(slot.x));
    xmlLoader::macros::set("infoicon_posy", toStr(slot.y));
    IntrusivePtr<UnitInfo> icon = UnitInfo::create(unit->getName());
    xmlLoader::macros::erase("infoicon_posx");
    xmlLoader::macros::erase("infoicon_posy");
    if (!icon) return;
    // Where the unit stands on screen, kept inside the screen so the flight is seen.
    const bw::Size visible = bw::Director::instance().getVisibleSize();
    bw::Vec2 from = mapToScreen(unit->getPosition());
    from.x = std::clamp(from.x, 0.0f, visible.width);
    from.y = std::clamp(from.y, 0.0f, visible.height);
    icon->setPosition(from);
    interfaceNode->addChild(icon.get(), 98);
    icon->appearance();
}

void GameLayer::moveUnitInfoIcons(bw::Node* except) {
    if (!interfaceNode) return;
    int index = 0;
    for (bw::Node* child : interfaceNode->getChildren()) {
        // The excepted icon takes no index, so the others move up as if it were already gone. With
        // three icons and the first excepted, the remaining two go to slots 0 and 1.
        if (child == except || child->getName() != UnitInfo::kName) continue;
        auto move = bw::EaseBackOut::create(bw::MoveTo::create(0.5f, unitInfoSlot(index++)));
        child->runAction(bw::Sequence::create(bw::DelayTime::create(1.0f), move).get());
    }
}

// Shows a loaded page as a layer over the battle. A null node, a node that is no layer and a scene
// that is no layer stack all end in a log line and false, so callers can pass a load result on
// unchecked.
bool GameLayer::pushOnStack(bw::Node* node, const std::string& path) {
    auto* layer = dynamic_cast<bw::Layer*>(node);
    auto* stack = dynamic_cast<LayerStackTarget*>(getScene());
    if (!layer || !stack) {
        bw::logf("battle screen: [%s] is no layer that can be shown", path.c_str());
        return false;
    }
    stack->pushLayer(layer, true, false);
    // Over the counters bar, like every layer pushed over the battle.
    if (auto* battle = dynamic_cast<GameScene*>(getScene())) battle->raiseAboveScores(layer);
    return true;
}

void GameLayer::showUnitInfo(bw::Ref* sender) {
    auto* node = dynamic_cast<bw::Node*>(sender);
    // The sender's node name doubles as the unit's name, so a button or icon must be named after
    // the unit whose page it opens.
    if (!node || !UnitInfo::hasPage(node->getName())) return;
    const std::string path = UnitInfo::pagePath(node->getName());
    IntrusivePtr<bw::Node> page = xmlLoader::load_node(path);
    pushOnStack(page.get(), path);
}

void GameLayer::showWiki(bw::Ref*) {
    const std::string path = kWikiDescription;
    if (!bw::FileUtils::instance().isFileExist(path)) return;  // the encyclopaedia is not in this package
    const std::vector<std::string> met = metUnits::list();
    // Each kind met so far sets a macro of its own while the page loads, which lets the
    // description tell known units from unknown ones. The same list is used to erase them, so none
    // is left behind.
    for (const std::string& name : met) xmlLoader::macros::set(name + "_enabled", "yes");
    IntrusivePtr<bw::Node> page;
    {
        xmlLoader::DirectoryScope scope(this);
        page = xmlLoader::load_node(path);
    }
    for (const std::string& name : met) xmlLoader::macros::erase(name + "_enabled");
    if (dynamic_cast<LayerExt*>(page.get())) pushOnStack(page.get(), path);
}

void GameLayer::onDeathUnit(Unit* unit) {
    if (unit && heroIcon && unit == heroIcon->getHero()) heroIcon->showCancel(false);
    // Only creeps count towards chests, and the first level counts none, so it drops no chest.
    if (!unit || unit->getType() != UnitType::creep || levelIndex == 0) return;
    ++killedCreeps;
    dropChestIfDue(unit);
}

void GameLayer::dropChestIfDue(Unit* creep) {
    // The thresholds are in ascending order, so looking at the first is enough. One is used up per
    // call: two equal thresholds of 12 drop their chests at the 12th and 13th kill.
    if (chestThresholds.empty() || chestThresholds.front() > killedCreeps) return;
    chestThresholds.erase(chestThresholds.begin());
    ++chestsDropped;
    if (creep) dropChest(objectsNode.get(), creep->getPosition(), getGameArea());
}

// ---- the end --------------------------------------------------------------------------------------

void GameLayer::onFinishGame(const FinishLevelParams& params) {
    finishParams = params;
    const bool won = params.livesLeft > 0;
    if (menuCreateTower) {
        menuCreateTower->unlock();
        menuCreateTower->disappearance();
    }
    if (menuTower) menuTower->disappearance();
    if (menuDig) menuDig->disappearance();
    setTouchDisabled();
    menuFastModeEnabled(false);
    if (interfaceMenu) interfaceMenu->setEnabled(false);
    if (won && !finishScheduled) {
        TutorialManager& tutorial = TutorialManager::shared();
        tutorial.dispatch(EventLevelFinished);
        tutorial.dispatch(EventLevelFinishedI(levelIndex));
        // Index 29 is the thirtieth level. The saved choice picks which of the two ending events
        // is sent; with nothing saved it is the first, and a value other than 1 or 2 sends
        // neither.
        if (levelIndex == 29) {
            const int ending = UserData::shared().get<int>("selecthystoryend", 1);
            if (ending == 1) tutorial.dispatch(EventHystoryEnd1);
            if (ending == 2) tutorial.dispatch(EventHystoryEnd2);
        }
    }
    UserData::shared().write("lastgameresult", won ? 2 : 1);
    if (finishScheduled) return;
    finishScheduled = true;
    AudioEngine::shared().playEffect(won ? kSoundLevelWon : kSoundLevelLost);
    // The call holds a bare pointer to the layer; clear cancels it with the other delayed calls if
    // the battle is left within that second.
    runDelayed(1.0f, [this] { openStatisticWindow(); });
}

void GameLayer::openStatisticWindow() {
    // The board stops moving before the hook gets the result, so the battle behind the window
    // stays as it ended.
    unscheduleUpdate();
    if (finishHook) finishHook(finishParams);
    // On the layer's own timers, which keep running while the result layer covers it.
    runDelayed(4.9f, [] { TutorialManager::shared().dispatch(EventLevelStatisticDidShow); });
}

void GameLayer::runDelayed(float delay, std::function<void()> call) {
    // The serial number gives each call its own key, so several can wait at once on the same
    // target without being taken for one timer.
    const std::string key = "delayed_" + std::to_string(++timerSerial);
    scheduler().scheduleOnce([call = std::move(call)](float) { call(); }, timerTarget, delay, key);
}

void GameLayer::update(float dt) {
    // The frame's orders come first, as a tap does: before the camera flight's step too,
    // so input opened by this frame's flight is used from the next frame on.
    if (beforeFrame) beforeFrame(dt);
    updateFlight(dt);
    board.lock();
    board.update(dt);
    board.unlock();
}

void GameLayer::removeListeners() {
    auto& input = bw::Director::instance().getEventDispatcher();
    // The destructor comes through here even for a layer whose init never ran, when both listeners
    // are still null.
    if (multiTouchListener) input.removeEventListener(multiTouchListener.get());
    if (heroTouchListener) input.removeEventListener(heroTouchListener.get());
}

void GameLayer::clear() {
    if (cleared) return;
    // Set before the work begins, so a call that comes back in through a callback returns at once,
    // and menuPause refuses from here on.
    cleared = true;
    beforeFrame = nullptr;
    hiddenFires.clear();
    removeListeners();
    touches.clear();
    touchCount = 0;
    // Delayed calls may hold a bare pointer to this layer and must not fire after it is gone.
    scheduler().unscheduleAllForTarget(timerTarget);
    unscheduleUpdate();
    // Puts the shared scheduler back to normal speed, or the next screen would inherit the
    // battle's.
    menuFastModeEnabled(false);
    if (menuTower) {
        // The menus, the selection and the hero's icon let go of their units first; board.clear
        // below ends the battle those units belong to.
        menuTower->setUnit(nullptr);
        menuTower->disappearance();
    }
    if (menuCreateTower) {
        menuCreateTower->unlock();
        menuCreateTower->disappearance();
    }
    if (menuDig) menuDig->disappearance();
    selectedPlace = nullptr;
    selectedUnit = nullptr;
    hideRadius();
    if (heroIcon) heroIcon->setHero(nullptr);
    heroIcon = nullptr;
    board.clear();
    waveIcons.clear();
    towerPlaces.clear();
    if (objectsNode) objectsNode->removeAllChildren();
    if (mapSprite) mapSprite->removeFromParent();
    menuTower = nullptr;
    menuCreateTower = nullptr;
    menuDig = nullptr;
    // A pending landing callback may still hold the box, so the observer that points to this layer
    // is taken off before the list lets the box go.
    for (const auto& box : boxMenus) box->placeObservers.remove(0);
    boxMenus.clear();
    removeAllChildren();
    // Left to the end, so that CurrentBattle still names this battle while the board, units and
    // nodes are being taken down.
    CurrentBattle::release(this);
}

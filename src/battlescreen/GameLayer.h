#pragma once
// The battle layer: owns the board, shows the level map in a pan-and-zoom area
// ("mainlayer") whose "objects" node holds every unit, tower place and decoration,
// keeps screen-fixed pieces (wave icons, menus, floating gold) under "interface", turns
// touches into orders and answers the board's notifications. Its look comes from
// "ini/gamescene/scene.xml"; exactly one exists at a time (getInstance()).
//
// The menus sit under "interface" as "menucreatetower", "menutower" and "menudig".
// Contract of "scene.xml": nodes "interface", "interface/menu" (created when missing),
// optional buttons "interface/menu/timefast", "interface/menu/timenorm",
// "interface/menu/pause", "interface/menu/hero" (a "heroicon"); the callbacks offered
// are callbackNames(). Parameters (pictures): "image_radius", "image_emptytouch",
// "image_waveicon", "image_wavearrow", "image_wavering".
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/BattleHost.h"
#include "battle/GameBoard.h"
#include "battlescreen/MenuPlacement.h"
#include "engine/EventListener.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "scenes/NodeExt.h"
#include "scenes/Scroller.h"

class BoxMenu;
class Decoration;
class HeroIcon;
class MenuCreateTower;
class MenuDig;
class MenuTower;
class TowerPlace;
class WaveIcon;

class GameLayer : public bw::Layer, public NodeExt, public BattleHost {
public:
    static constexpr const char* kDescription = "ini/gamescene/scene.xml";
    // The unit encyclopaedia, built with the battle layer booked around it.
    static constexpr const char* kWikiDescription = "ini/layers/wiki_units.xml";
    static constexpr float kTapDistance = 50.0f;
    static constexpr float kHeroMoveDistance = 100.0f;
    // The HUD strip at the top that menus leave free.
    static constexpr float kHudHeight = 64.0f;

    struct touchInfo {
        IntrusivePtr<bw::Node> node;
        bw::Touch* touch = nullptr;
        int id = 0;
    };

    static GameLayer* getInstance();
    static bool instanceIsCreate() { return getInstance() != nullptr; }

    GameLayer();
    ~GameLayer() override;
    // Listeners, menus and the description; touch input starts after the camera flight.
    bool init() override;
    bw::Node* as_node_pointer() override { return this; }
    NodeCallback get_callback_by_description(const std::string& name) override;
    // The names the battle layer answers for "scene.xml" (its own and the node extension's).
    static const CallbackNames& callbackNames();

    GameBoard& getGameBoard() { return board; }
    const GameBoard& getGameBoard() const { return board; }
    float getGameTimeRate() const { return gameTimeRate; }
    void setGameTimeRate(float rate);
    bool getEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    unsigned getCountUnitsOnLevel() const { return countUnitsOnLevel; }
    void setCountUnitsOnLevel(unsigned count) { countUnitsOnLevel = count; }

    // ---- screen geometry ----
    bw::Vec2 mapToScreen(const bw::Vec2& point) const;
    bw::Vec2 screenToMap(const bw::Vec2& point) const;
    MenuPlacementArea placementArea() const;
    void showRadius(const bw::Vec2& center, float radius);
    void hideRadius();
    bw::Sprite* getRadiusSprite() const { return radiusSprite.get(); }

    // ---- orders from the menus ----
    void buildTower(const std::string& name);

    // ---- touches ----
    void setTouchNormal();
    void setTouchHero();
    void setTouchDisabled();
    void menuHero(bw::Ref* sender);
    // The pause layer, pushed over the battle while it runs.
    void menuPause();
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;
    bool isTouchNormal() const;
    bool isTouchHero() const;
    TowerPlace* getTowerPlaceInLocation(const bw::Vec2& point);
    Unit* getObjectInLocation(const bw::Vec2& point);
    void markTowerPlaceOnLocation(const bw::Vec2& point);
    void onClickByTowerPlace(TowerPlace* place);
    void onClickByObject(Unit* unit);
    void onEmptyTouch(const bw::Vec2& screenPoint);
    void onTouchesBegan(const std::vector<bw::Touch*>& touches);
    void onTouchesMoved(const std::vector<bw::Touch*>& touches);
    void onTouchesEnded(const std::vector<bw::Touch*>& touches);
    bool onTouchHeroBegan(bw::Touch* touch);
    void onTouchHeroMoved(bw::Touch* touch);
    void onTouchHeroEnded(bw::Touch* touch);
    void onTouchHeroCanceled(bw::Touch* touch);
    // A consumable item chosen in an item box waits for the next tap on the map; `box`
    // hears of it when the board has dropped it. A later choice replaces it; a scroll drops it.
    using ItemCreated = std::function<void(const std::string&)>;
    void createBonusItem(ItemCreated box, const std::string& itemName, const bw::Vec2& point);
    bool dispacthBonusItemsQueue();
    bool hasPendingItem() const { return pendingItemBox != nullptr; }
    TowerPlace* getSelectedPlace() const { return selectedPlace.get(); }
    void setSelectedTowerPlaces(TowerPlace* place);
    void resetSelectedPlace();
    Unit* getSelectedUnit() const { return selectedUnit.get(); }

    // ---- waves and speed ----
    void startWave(WaveIcon* icon, float elapsed, float total);
    void createAddMoneyNodeForWave(int amount, const bw::Vec2& point);
    void flyCameraAboveMap(const bw::Vec2& point);
    bool isCameraFlying() const { return flightTime >= 0; }
    void menuFastModeEnabled(bool on);
    const std::vector<IntrusivePtr<WaveIcon>>& getWaveIcons() const { return waveIcons; }
    const std::vector<IntrusivePtr<BoxMenu>>& getBoxMenus() const { return boxMenus; }
    // The consumable item shop, pushed over the battle.
    void itemShop();

    // Runs at the start of every battle frame, before the board's step, with the frame
    // time: a scripted player's orders and wave presses (ScreenDemo) come in here, where
    // the simulator gives them. clear() drops it.
    using FrameHook = std::function<void(float)>;
    void setBeforeFrame(FrameHook hook) { beforeFrame = std::move(hook); }

    // ---- new units ----
    // The kind's info icon, flying from the unit to the next free slot on the right.
    void showUnitInfoIcon(Unit* unit);
    // Every other info icon moves up into the slots left free.
    void moveUnitInfoIcons(bw::Node* except);
    // The info page of the unit the sender is named after, pushed on the layer stack.
    void showUnitInfo(bw::Ref* sender);
    // The unit encyclopaedia "ini/layers/wiki_units.xml", its met kinds enabled by macros.
    void showWiki(bw::Ref* sender);
    // Pushes a page over the battle (above the counters bar); false, logged with `path`,
    // when it is no layer.
    bool pushOnStack(bw::Node* node, const std::string& path);
    static constexpr int kUnitInfoSlotsPerColumn = 6;
    static bw::Vec2 unitInfoSlot(int index);

    // ---- the end and restarts ----
    // Lets go of everything of the battle: afterwards nothing of this layer or its board
    // is used and none of its listeners remains.
    void clear();
    bool isCleared() const { return cleared; }
    using Hook = std::function<void()>;
    void setPauseHook(Hook hook) { pauseHook = std::move(hook); }
    void setExitHook(Hook hook) { exitHook = std::move(hook); }
    // Called 1 s after the level ends, once: the scene shows the result layer.
    void setFinishHook(std::function<void(const FinishLevelParams&)> hook) { finishHook = std::move(hook); }

    // ---- inspection ----
    Scroller* getScroller() const { return scroller.get(); }
    bw::Node* getObjectsNode() const { return objectsNode.get(); }
    bw::Node* getInterfaceNode() const { return interfaceNode.get(); }
    bw::Menu* getInterfaceMenu() const { return interfaceMenu; }
    HeroIcon* getHeroIcon() const { return heroIcon; }
    MenuCreateTower* getMenuCreateTower() const { return menuCreateTower.get(); }
    MenuTower* getMenuTower() const { return menuTower.get(); }
    MenuDig* getMenuDig() const { return menuDig.get(); }
    const std::vector<IntrusivePtr<TowerPlace>>& getTowerPlaces() const { return towerPlaces; }
    const std::vector<int>& getChestThresholds() const { return chestThresholds; }
    int getKilledCreeps() const { return killedCreeps; }
    int getChestsDropped() const { return chestsDropped; }
    bool isFinishScheduled() const { return finishScheduled; }
    const std::list<std::string>& getExcludedTowers() const { return excludedTowers; }

    // ---- BattleHost ----
    void loadLevel(GameBoard& board, int levelIndex, const pugi::xml_node& root) override;
    TowerPlaceBase* addTowerPlace(const TowerPlaseDef& definition) override;
    void excludeTower(const std::string& name) override;
    void unExcludeTower(const std::string& name);
    bool isTowerExcluded(const std::string& name) const override;
    std::vector<bw::Node*> getDecorations(const std::string& name) override;
    int getTowerPlaceIndex(const bw::Vec2& position) override;
    void addObject(bw::Node* node, int z) override;
    void removeObject(bw::Node* node) override;
    void startGame() override;
    void onStartGame() override;
    void createRoutesMarkers(const RouteLane&, UnitLayer) override {}
    void createIconForWave(const RouteLane& lane, const WaveInfo& wave, UnitLayer layer,
                           const std::vector<std::string>& names, float delay) override;
    void onStartWave(const WaveInfo& wave) override;
    void onWaveFinished() override;
    bw::Size getGameArea() const override;
    void onCreateUnit(Unit* unit) override;
    void onDeathUnit(Unit* unit) override;
    void onDeathCanceled(Unit*) override {}
    void onPlayerDamaged() override {}
    bool isLevelFinishedAllowed() override { return true; }
    void onFinishGame(const FinishLevelParams& params) override;
    void createEffect(Unit* source, Unit* target, const std::string& name) override;
    TowerPlaceBase* getSelectedTowerPlaces() override;
    void eraseTowerPlace(TowerPlaceBase* place) override;
    void createSubMoneyNode(int, const bw::Vec2&) override {}
    void runDelayed(float delay, std::function<void()> call) override;

    void update(float dt) override;
    // Entering applies the game speed, resumes the sound effects and shows the units'
    // "fire" nodes again; leaving sets normal time, pauses the sound effects, hides those
    // nodes and (with the node tree) pauses the shot effects.
    void onEnter() override;
    void onExit() override;

private:
    struct NamedCallback {
        const char* name;
        void (GameLayer::*call)(bw::Ref*);
    };
    static const std::vector<NamedCallback>& callbackTable();
    void cb_timefast(bw::Ref*) { setGameTimeRate(2.0f); }
    void cb_timenorm(bw::Ref*) { setGameTimeRate(1.0f); }
    void cb_pause(bw::Ref*) { menuPause(); }
    void menuExit(bw::Ref*);
    void cb_itemshop(bw::Ref*) { itemShop(); }

    void createInterface();
    void createBoxMenu();
    IntrusivePtr<Decoration> createDecorFromXmlNode(const pugi::xml_node& element);
    void dropChestIfDue(Unit* creep);
    void updateFlight(float dt);
    void openStatisticWindow();
    std::string picture(const std::string& param, const std::string& fallback) const;
    void removeListeners();

    IntrusivePtr<Scroller> scroller;
    IntrusivePtr<bw::Sprite> mapSprite;
    IntrusivePtr<bw::Node> objectsNode;
    IntrusivePtr<bw::Node> interfaceNode;
    bw::Menu* interfaceMenu = nullptr;
    HeroIcon* heroIcon = nullptr;
    std::vector<IntrusivePtr<TowerPlace>> towerPlaces;
    IntrusivePtr<TowerPlace> selectedPlace;
    IntrusivePtr<Unit> selectedUnit;
    float gameTimeRate = 1.0f;
    float waveCooldown = 20.0f;
    int maxScoreForStartWave = 0;
    IntrusivePtr<MenuCreateTower> menuCreateTower;
    IntrusivePtr<MenuTower> menuTower;
    IntrusivePtr<MenuDig> menuDig;
    std::map<unsigned, touchInfo> touches;
    int touchCount = 0;
    bool enabled = false;
    std::vector<IntrusivePtr<WaveIcon>> waveIcons;
    std::vector<IntrusivePtr<BoxMenu>> boxMenus;
    bool firstWaveIcon = true;
    IntrusivePtr<bw::EventListenerTouchAllAtOnce> multiTouchListener;
    IntrusivePtr<bw::EventListenerTouchOneByOne> heroTouchListener;
    IntrusivePtr<bw::Sprite> radiusSprite;
    std::string pendingItemName;
    bw::Vec2 pendingItemPosition;
    ItemCreated pendingItemBox;
    FinishLevelParams finishParams;
    unsigned countUnitsOnLevel = 0;
    int killedCreeps = 0;
    int chestsDropped = 0;
    std::vector<int> chestThresholds;
    bool finishScheduled = false;
    std::list<std::string> excludedTowers;
    std::set<std::string> unitKindsSeen;  // kinds whose info icon has been decided on
    int levelIndex = -1;
    // The camera flight to the first wave: seconds since it began, -1 when none runs.
    float flightTime = -1;
    bw::Vec2 flightFrom, flightTo;
    bool cleared = false;
    uint32_t timerTarget;
    unsigned timerSerial = 0;
    Hook pauseHook, exitHook;
    FrameHook beforeFrame;
    // Units' "fire" nodes the scene's leaving hid; its entering shows them again.
    std::vector<IntrusivePtr<bw::Node>> hiddenFires;
    std::function<void(const FinishLevelParams&)> finishHook;
    // Declared last: destroyed first, while the places and nodes it refers to exist.
    GameBoard board;
};

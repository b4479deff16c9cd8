#pragma once
// The campaign map: a picture in a pan-and-zoom area with one flag per level, the dotted
// path between reached levels, the quest icons, and the menus to the other screens.
// Contract ("ini/mapscene/layer.xml"): "map" (required), "menu" and "questsmenu" with
// "menu/up", "menu/dw" (optional); entities "locations", "locations_add". Callbacks: "back",
// "garage", "game", "wiki", "shopgear", "showunitinfo", "itemshop", "itemshop2", "exit",
// "clearud", "settings", "credits", "rateme", "lang_" + code, "quest_up", "quest_down",
// "openalllevels", "screenmode", "records". Flags: "ini/mapscene/flag0.xml", "flag0_nonactive",
// "flag1", "flag2", "flag3_bonus", each with the events "appearance", "showself",
// "firstappearance" (optional).
#include <map>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/EventListener.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "scenes/NodeExtKinds.h"
#include "scenes/ScrollMenu.h"
#include "scenes/Scroller.h"

class MapLayer : public LayerExt {
public:
    struct Location {
        int dependence = -1;
        bw::Vec2 pos, controlA, controlB;
    };

    static constexpr const char* kFolder = "ini/mapscene";
    static constexpr const char* kFile = "layer.xml";
    static constexpr int kBonusBase = 100;

    // Empty when the description has no "map".
    static IntrusivePtr<MapLayer> create();
    MapLayer() = default;
    ~MapLayer() override;
    bool init() override;
    bool loadXmlEntity(const std::string& tag, const pugi::xml_node& element) override;
    bool setProperty(int id, const std::string& value) override;
    using LayerExt::setProperty;
    void onEnter() override;
    void onExit() override;
    void onKeyReleased(bw::KeyCode key, bw::Event* event) override;
    NodeCallback get_callback_by_description(const std::string& name) override;
    // The names above, with the layer's own (and "lang_CODE"), as data for content checks.
    static const CallbackNames& callbackNames();
    // Books the map's description and the dialogs it shows with the names they are offered.
    static void bookCallbackContracts();

    void activateLocations();
    IntrusivePtr<mlMenuItem> createFlag(int levelIndex, int dependence, const bw::Vec2& position, bool isAdditional);
    void buildCurve(int levelIndex, bool animate, bool reached);
    void createQuestsIcons();
    void cb_game(bw::Ref* sender, int levelIndex, bool isAdditional);
    void cb_iteshop(bw::Ref* sender, const std::string& path);
    void cb_garage(bw::Ref* sender);
    void cb_shopgear(bw::Ref* sender);
    void cb_showUnitInfo(bw::Ref* sender);
    void cb_wiki(bw::Ref* sender);
    void cb_back(bw::Ref* sender);
    // Asks whether to leave the game.
    void exit();
    // Set when a launch layer has started a level: the map is about to be replaced, so
    // its flags stay off even after the launch layer has gone.
    void setLaunchPending(bool on);
    bool isLaunchPending() const { return launchPending; }

    bw::Node* getMapNode() const { return mapNode.get(); }
    Scroller* getScroller() const { return scroller.get(); }
    ScrollMenu* getFlagsMenu() const { return flagsMenu.get(); }
    ScrollMenu* getQuestsMenu() const { return questsMenu.get(); }
    const std::vector<Location>& getLocations() const { return locations; }
    const std::vector<Location>& getAdditionalLocations() const { return additionalLocations; }
    unsigned getAvailableCount() const { return availableCount; }
    const std::vector<IntrusivePtr<bw::Sprite>>& getPathDots() const { return pathDots; }

private:
    using Command = void (*)(MapLayer&, bw::Ref*);
    static const std::map<std::string, Command>& commandTable();
    void loadLocations(const pugi::xml_node& element, std::vector<Location>& into);
    void installTouches();
    void saveScroll();
    // Layers and dialogs from the map go over it as exclusive layers.
    void push(bw::Layer* layer);
    void clearUserData();

    IntrusivePtr<bw::Node> mapNode;
    IntrusivePtr<Scroller> scroller;
    IntrusivePtr<ScrollMenu> flagsMenu;
    IntrusivePtr<ScrollMenu> questsMenu;
    std::vector<Location> locations;
    std::vector<Location> additionalLocations;
    unsigned availableCount = 0;
    bool launchPending = false;
    bool availableGiven = false;
    std::vector<IntrusivePtr<bw::Sprite>> pathDots;
    IntrusivePtr<bw::EventListenerTouchAllAtOnce> touchListener;
    uint32_t timerTarget = bw::allocateTargetId();
};

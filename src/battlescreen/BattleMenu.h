#pragma once
// What the build, tower and dig menus share: a description with its buttons under
// "content/menu", the battle layer they work for, the map point they belong to, their
// place on the screen (beside that point, never off screen, never over it) and the two
// gold counters they follow while open.
#include <string>

#include "engine/Geometry.h"
#include "engine/Menu.h"
#include "scenes/NodeExtKinds.h"
#include "scenes/mlMenuItem.h"

class GameLayer;

class BattleMenu : public NodeExt_ {
public:
    ~BattleMenu() override;

    bool isHidden() const { return hidden; }
    // The map point the menu belongs to; the menu sits beside it on the screen.
    void setClickPoint(const bw::Vec2& point);
    const bw::Vec2& getClickPoint() const { return clickPoint; }
    bw::Menu* getMenu() const { return menu; }
    // A button of the menu by name, or null.
    mlMenuItem* item(const std::string& name) const;
    // Puts the menu beside the current click point (screen coordinates).
    void place();
    // The screen area its visible buttons and texts covered when it was last placed.
    const bw::Rect& getScreenBounds() const { return screenBounds; }

    virtual void onChangeMoney() = 0;
    void update(float dt) override;

protected:
    // Loads the description and finds "content/menu" (logged once when it is missing).
    bool loadDescription(GameLayer& owner, const std::string& path);
    void listenMoney(bool on);
    // Shows `name` (when present) and hides its "_un" twin, or the other way round.
    static void showPair(mlMenuItem* normal, mlMenuItem* un, bool affordable);
    static void setVisible(bw::Node* node, bool on) {
        if (node) node->setVisible(on);
    }
    static void setCostLabel(bw::Node* button, int cost);

    GameLayer* layer = nullptr;
    bw::Menu* menu = nullptr;
    bool hidden = true;
    bw::Vec2 clickPoint;
    float clearance = 48;  // kept free around the click point
    bool listening = false;
    bw::Rect screenBounds;
};

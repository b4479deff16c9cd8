#pragma once
// The icon that announces the next wave at the screen edge nearest its route start and
// lets the player call it early. Its rules are WaveIconModel's, which the headless host
// plays by too: it shows itself after the smaller of its countdown and the level's wave
// cooldown (at once when the previous wave has emitted its last creep), fills its ring
// over the countdown and, once full, starts the wave by itself.
#include <functional>
#include <string>

#include "battle/WaveIconModel.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "scenes/mlMenuItem.h"

class WaveIcon : public bw::Menu {
public:
    // (icon, elapsed, total): the battle layer pays the early-start bonus and starts the wave.
    using Callback = std::function<void(WaveIcon*, float, float)>;
    // Pictures of the button, the arrow and the ring.
    struct Look {
        std::string icon = "images/gamescene/wave_direction1.png";
        std::string arrow = "images/gamescene/wave_direction2.png";
        std::string ring = "images/gamescene/wave_direction3.png";
    };
    // Maps the route start to the screen.
    using ToScreen = std::function<bw::Vec2(const bw::Vec2&)>;

    static IntrusivePtr<WaveIcon> create(const bw::Vec2& routePoint, float total, float cooldown, Callback callback,
                                         ToScreen toScreen, const Look& look);
    bool init(const bw::Vec2& routePoint, float total, float cooldown, Callback callback, ToScreen toScreen,
              const Look& look);

    // Shows the icon at once (the previous wave has emitted its last creep).
    void setActive(bool on);
    void on_click(bw::Ref* sender);
    void update(float dt) override;

    const WaveIconModel& clock() const { return timer; }
    mlMenuItem* getIconItem() const { return iconItem.get(); }
    const bw::Vec2& getRoutePoint() const { return routePoint; }

private:
    void follow();

    IntrusivePtr<bw::Node> arrowNode;
    IntrusivePtr<mlMenuItem> iconItem;
    IntrusivePtr<bw::ProgressTimer> ring;
    Callback callback;
    ToScreen toScreen;
    bw::Vec2 routePoint;
    WaveIconModel timer{0, 0};
    bool clicked = false;
};

/*
 * Holds a wave's button within the screen margins and turns its arrow towards the route start.
 * Each update advances the timer model, redraws from it through follow and, when the countdown is
 * full, triggers the same on_click as a tap. The callback gets the elapsed and total time and runs
 * at most once.
 */
#include "battlescreen/WaveIcon.h"

#include <algorithm>

#include "core/GeometryUtils.h"
#include "engine/Director.h"
#include "media/ImageManager.h"

namespace {

// The icon keeps this far from the screen's sides and from its top and bottom.
constexpr float kMarginX = 150, kMarginY = 100;

}  // namespace

IntrusivePtr<WaveIcon> WaveIcon::create(const bw::Vec2& routePoint, float total, float cooldown, Callback callback,
                                        ToScreen toScreen, const Look& look) {
    auto icon = bw::make_intrusive<WaveIcon>();
    if (!icon->init(routePoint, total, cooldown, std::move(callback), std::move(toScreen), look)) return nullptr;
    return icon;
}

bool WaveIcon::init(const bw::Vec2& point, float total, float cooldown, Callback cb, ToScreen mapToScreen,
                    const Look& look) {
    setPosition(0, 0);
    callback = std::move(cb);
    toScreen = std::move(mapToScreen);
    routePoint = point;
    timer = WaveIconModel(total, cooldown);
    iconItem = mlMenuItem::create(look.icon, [this](bw::Ref* sender) { on_click(sender); });
    iconItem->setName("icon");
    addChild(iconItem.get());
    const bw::Size area = iconItem->getContentSize();
    arrowNode = bw::Node::create();
    arrowNode->setPosition(area.width / 2, area.height / 2);
    iconItem->addChild(arrowNode.get(), -1);
    if (auto arrow = ImageManager::shared().sprite(look.arrow)) {
        // The offset from arrowNode's origin makes the arrow circle the button's centre when that
        // node is rotated.
        arrow->setPosition(35, 0);
        arrowNode->addChild(arrow.get());
    }
    if (auto ringSprite = ImageManager::shared().sprite(look.ring)) {
        ring = bw::ProgressTimer::create(ringSprite.get());
        ring->setType(bw::ProgressTimer::Type::RADIAL);
        ring->setPosition(area.width / 2, area.height / 2);
        iconItem->addChild(ring.get(), 1);
    }
    setVisible(false);
    follow();
    scheduleUpdate();
    return true;
}

void WaveIcon::setActive(bool on) {
    // Passing false doesn't hide the icon; it only refreshes it.
    if (on) timer.setActive();
    follow();
}

void WaveIcon::on_click(bw::Ref*) {
    if (clicked || !callback) return;
    clicked = true;
    // The callback may remove the icon, so this reference keeps it alive until the call returns.
    IntrusivePtr<WaveIcon> keep(this);
    callback(this, timer.elapsed(), timer.total());
}

void WaveIcon::follow() {
    if (toScreen) {
        const bw::Size screen = bw::Director::instance().getVisibleSize();
        const bw::Vec2 s = toScreen(routePoint);
        // On a 1000x600 screen a start at (1200, 300) is held at (850, 300), and the arrow follows
        // the difference (350, 0). The inner max keeps the upper bound from falling below the
        // lower one on tiny screens, which std::clamp doesn't allow.
        const bw::Vec2 p(std::clamp(s.x, kMarginX, std::max(kMarginX, screen.width - kMarginX)),
                         std::clamp(s.y, kMarginY, std::max(kMarginY, screen.height - kMarginY)));
        if (arrowNode) arrowNode->setRotation(getDirectionByVector(s - p));
        if (iconItem) {
            const bw::Size area = iconItem->getContentSize();
            // Centres the button on p whatever its anchor: with an 80x80 button, anchor (0, 0)
            // gives p - (40, 40) and anchor (0.5, 0.5) gives p.
            iconItem->setPosition(p - bw::Vec2(area.width / 2, area.height / 2) +
                                  bw::Vec2(area.width * iconItem->getAnchorPoint().x,
                                           area.height * iconItem->getAnchorPoint().y));
        }
    }
    if (ring) ring->setPercentage(timer.barProgress() * 100);
    setVisible(timer.isShown());
}

void WaveIcon::update(float dt) {
    const bool full = timer.advance(dt);
    follow();
    // Comes last, since the callback may take the icon away.
    if (full) on_click(nullptr);
}

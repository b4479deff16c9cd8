#include "battlescreen/HealthBarLook.h"

#include "battle/UnitHealthBar.h"
#include "engine/ColorRect.h"

namespace desktop {

namespace {

// Hidden at full health; a red bar that shrinks as the unit is hurt.
class BarLook : public UnitHealthBar {
public:
    BarLook() {
        // Every unit has one, every projectile too: the two rects in one allocation.
        _children.reserve(2);
        _back = bw::ColorRect::create({30, 10, 10}, 200, bw::Size(kWidth, 5));
        _fill = bw::ColorRect::create({220, 40, 30}, 255, bw::Size(kWidth, 5));
        addChild(_back.get());
        addChild(_fill.get(), 1);
        setPosition(-kWidth / 2, 46);
        setVisible(false);
    }
    void setProgress(float share) override {
        UnitHealthBar::setProgress(share);
        float s = share < 0 ? 0 : (share > 1 ? 1 : share);
        _fill->setContentSize(bw::Size(kWidth * s, 5));
        setVisible(s < 0.999f);
    }

private:
    static constexpr float kWidth = 30;
    IntrusivePtr<bw::ColorRect> _back, _fill;
};

}  // namespace

void installHealthBarLook() {
    UnitHealthBar::setMaker([] { return IntrusivePtr<UnitHealthBar>(make_intrusive<BarLook>()); });
}

}  // namespace desktop

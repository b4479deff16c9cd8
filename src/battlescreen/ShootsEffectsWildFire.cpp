/*
 * Builds short-lived groups of flames and hangs them on board nodes. Each group is a holder node:
 * a builder fills it with emitters, then attachTo() places it under its parent and starts a
 * countdown on the director's scheduler. tick() ends the fire when the time is up or the holder
 * has lost its parent. installWildFireBuilders() connects these builders to the board event, which
 * is how the event makes fires without knowing this class.
 */
#include "battlescreen/ShootsEffectsWildFire.h"

#include <cmath>

#include "battle/events/EventWildFire.h"
#include "battlescreen/ShootsEffectsParticles.h"
#include "engine/Director.h"

namespace {

bw::Scheduler& scheduler() { return bw::Director::instance().getScheduler(); }

}  // namespace

// The scheduled callback holds a bare pointer to this node, so it must be taken off before the
// node is gone.
WildFire::~WildFire() {
    if (_ticking) scheduler().unscheduleUpdate(id());
}

void WildFire::attachTo(bw::Node* holderParent, const bw::Vec2& position) {
    setPosition(position);
    holderParent->addChild(this);
    // On the scheduler rather than the node's own update: a headless board's nodes never
    // run, and its fires must still go out.
    _ticking = true;
    scheduler().scheduleUpdate(id(), 0, false, [this](float dt) { tick(dt); });
}

void WildFire::tick(float dt) {
    _left -= dt;
    // A holder that was detached early ends on its next tick, whatever time it has left.
    if (_left > 0 && getParent()) return;
    // Removal from the parent may drop the last reference, so this one keeps the node alive until
    // the function returns.
    const IntrusivePtr<bw::Node> keep(this);
    scheduler().unscheduleUpdate(id());
    _ticking = false;
    removeAllChildren();
    if (getParent()) removeFromParent();
}

IntrusivePtr<WildFire> WildFire::createFire(bw::Node* target) {
    if (!target) return nullptr;
    IntrusivePtr<WildFire> holder = make_intrusive<WildFire>();
    holder->addChild(FireCircle::create(kOffset).get());
    for (int k = 0; k < 4; ++k) {
        // The flames stand at 45, 135, 225 and 315 degrees. Dividing y by 1.5 flattens the ring to
        // match the circle's own spread: the first one lands near (42.4, 28.3).
        const float a = (45.0f + 90.0f * k) * 3.14159265f / 180.0f;
        IntrusivePtr<bw::ParticleSystem> flame = Fire::create(1.4f);
        flame->setPosition(kOffset * std::cos(a), kOffset * std::sin(a) / 1.5f);
        holder->addChild(flame.get());
    }
    holder->attachTo(target, {0, 0});
    return holder;
}

IntrusivePtr<WildFire> WildFire::createAlong(bw::Node* target, bw::Node* parent, float degrees) {
    if (!target) return nullptr;
    IntrusivePtr<WildFire> holder = make_intrusive<WildFire>();
    // Project angles run clockwise with y up.
    const float a = -degrees * 3.14159265f / 180.0f;
    // For 45 degrees this is about (0.71, -0.47), right and down. The groove's middle then lies
    // near (42.4, -28.3) and the end circle, twice as far out, near (84.9, -56.6).
    const bw::Vec2 direction{std::cos(a), std::sin(a) / 1.5f};
    IntrusivePtr<bw::ParticleSystem> groove = FireGroove::create(1.0f);
    groove->setPosition(direction.x * kOffset, direction.y * kOffset);
    groove->setRotation(degrees);
    holder->addChild(groove.get());
    IntrusivePtr<bw::ParticleSystem> circle = FireCircle::create(kOffset / 2);
    circle->setPosition(direction.x * kOffset * 2, direction.y * kOffset * 2);
    holder->addChild(circle.get());
    // Under the target the holder sits at its origin; under another node, at the target's
    // place when they share a parent, else at that node's origin.
    bw::Node* holderParent = parent ? parent : target;
    const bool sibling = parent && target->getParent() == parent;
    holder->attachTo(holderParent, sibling ? target->getPosition() : bw::Vec2{0, 0});
    return holder;
}

IntrusivePtr<WildFire> WildFire::create45(bw::Node* t, bw::Node* p) { return createAlong(t, p, 45); }
IntrusivePtr<WildFire> WildFire::create135(bw::Node* t, bw::Node* p) { return createAlong(t, p, 135); }
IntrusivePtr<WildFire> WildFire::create225(bw::Node* t, bw::Node* p) { return createAlong(t, p, 225); }
IntrusivePtr<WildFire> WildFire::create315(bw::Node* t, bw::Node* p) { return createAlong(t, p, 315); }

void installWildFireBuilders() {
    if (EventWildFire::hasBuilders()) return;
    EventWildFire::Builders builders;
    // The returned pointer is dropped here and in the builders below: from then on the fire lives
    // through its parent node.
    builders.createFire = [](bw::Node* target) { WildFire::createFire(target); };
    builders.create45 = [](bw::Node* target, bw::Node* parent) { WildFire::create45(target, parent); };
    builders.create135 = [](bw::Node* target, bw::Node* parent) { WildFire::create135(target, parent); };
    builders.create225 = [](bw::Node* target, bw::Node* parent) { WildFire::create225(target, parent); };
    builders.create315 = [](bw::Node* target, bw::Node* parent) { WildFire::create315(target, parent); };
    EventWildFire::setBuilders(std::move(builders));
}

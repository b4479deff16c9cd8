#include "engine/ActionInstants.h"

#include "engine/Node.h"

namespace bw {

IntrusivePtr<CallFunc> CallFunc::create(Callback fn) { return make_intrusive<CallFunc>(std::move(fn)); }

IntrusivePtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    if (!fn) return make_intrusive<CallFunc>(Callback());
    return make_intrusive<CallFunc>([fn = std::move(fn)](Node*) { fn(); });
}

IntrusivePtr<Action> CallFunc::clone() const { return make_intrusive<CallFunc>(_fn); }

void CallFunc::update(float) {
    if (!_fn) return;
    // The manager holds the target for the whole step, so the function may remove it;
    // holding ourselves keeps the function alive even if it drops its own action.
    IntrusivePtr<Action> self(this);
    _fn(_target);
}

IntrusivePtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return make_intrusive<RemoveSelf>(cleanup); }
IntrusivePtr<Action> RemoveSelf::clone() const { return make_intrusive<RemoveSelf>(_cleanup); }

void RemoveSelf::update(float) {
    if (_target && _target->getParent()) _target->removeFromParentAndCleanup(_cleanup);
}

IntrusivePtr<Show> Show::create() { return make_intrusive<Show>(); }
IntrusivePtr<Action> Show::clone() const { return make_intrusive<Show>(); }
void Show::update(float) {
    if (_target) _target->setVisible(true);
}

IntrusivePtr<Hide> Hide::create() { return make_intrusive<Hide>(); }
IntrusivePtr<Action> Hide::clone() const { return make_intrusive<Hide>(); }
void Hide::update(float) {
    if (_target) _target->setVisible(false);
}

}  // namespace bw

/*
 * Keeps the scene tree: it owns the children, orders them, combines transforms, passes colour and
 * opacity down, and carries enter, exit and drawing through the branches. Timers, actions and
 * listeners live in the Director's managers under this node's id or address; the running state
 * pauses and resumes timers and actions, and clean-up drops all three. Handlers may change the
 * tree while it is being walked, so a walk holds an IterationGuard, removals then leave empty
 * slots, and the last guard to end closes them.
 */
#include "engine/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace bw {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

Scheduler& scheduler() { return Director::instance().getScheduler(); }
ActionManager& actions() { return Director::instance().getActionManager(); }
}  // namespace

IntrusivePtr<Node> Node::create() { return make_intrusive<Node>(); }

Node::Node() = default;

Node::~Node() {
    // Children may still point back at us; cut the links before they are released.
    for (auto& c : _children) {
        if (!c) continue;
        // A child that is also held elsewhere outlives this node, so it has to learn that it is no
        // longer in a running tree.
        if (c->_running) c->onExit();
        c->_parent = nullptr;
    }
    _children.clear();
    if (!_cleanedUp) scheduler().unscheduleAllForTarget(id());
    // Always: an action may have been started after the clean-up, and the action
    // manager must never keep the address of a dead node.
    actions().removeAllActionsFromTarget(this);
    // Always: a listener may have been attached after the clean-up, and the dispatcher
    // must never keep the address of a dead node.
    Director::instance().getEventDispatcher().removeListenersForNode(this);
}

// Walks can nest, so they are counted and only the outermost one compacts. keepAlive is a member
// and is released after the destructor's body, so the node still exists during compaction even if
// a handler dropped the last outside reference.
Node::IterationGuard::IterationGuard(Node& n) : node(n), keepAlive(&n) { ++node._iterating; }

Node::IterationGuard::~IterationGuard() {
    if (--node._iterating == 0 && node._needsCompact) node.compactChildren();
}

// --- tree --------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZ : 0); }

void Node::addChild(Node* child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->_name = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (!child || child == this) return;
    // Moving a node: keep it alive across the removal from its old parent.
    IntrusivePtr<Node> hold(child);
    // Without clean-up, the node's timers and actions survive the move. They are paused by its
    // exit and resumed when it enters under the new parent.
    if (child->_parent) child->removeFromParentAndCleanup(false);
    _children.emplace_back(child);
    child->_parent = this;
    child->_localZ = localZOrder;
    // The parent's growing counter breaks ties between equal z values, so the child added later is
    // drawn on top.
    child->_arrival = _nextChildArrival++;
    child->_cleanedUp = false;
    _reorderDirty = true;
    // Recomputed in both cases, so that no factor from an earlier parent lingers: 255 and white
    // leave the child's own values as they are.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    else child->updateDisplayedOpacity(255);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
    else child->updateDisplayedColor(Color3B::white());
    // Comes last, so that the child's onEnter() finds its parent, order and displayed colour
    // already set.
    if (_running) child->onEnter();
}

void Node::detachChild(size_t index, bool cleanup) {
    IntrusivePtr<Node> child = _children[index];  // alive until the end of this call
    // Exit and clean-up run while _parent is still set, so handlers of the child can still reach
    // the parent.
    if (child->_running) child->onExit();
    if (cleanup) child->cleanup();
    child->_parent = nullptr;
    // Erasing here would shift the later children. In a walk over A, B, C standing at index 1,
    // removing B would move C to 1, and the step to 2 would skip it.
    if (_iterating) {
        // A walk over the children is in progress: leave a hole, compact afterwards.
        _children[index].reset();
        _needsCompact = true;
    } else {
        _children.erase(_children.begin() + static_cast<long>(index));
    }
}

void Node::compactChildren() {
    _children.erase(std::remove_if(_children.begin(), _children.end(), [](const auto& c) { return !c; }),
                    _children.end());
    _needsCompact = false;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < _children.size(); ++i) {
        if (_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeAllChildren(bool cleanup) {
    IntrusivePtr<Node> self(this);
    // Goes from the end so that an erase does not move the entries still to come. The bound and
    // the slot are tested again each time because an exit handler may have removed other children.
    for (size_t i = _children.size(); i-- > 0;) {
        if (i < _children.size() && _children[i]) detachChild(i, cleanup);
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeChildByName(const std::string& name, bool cleanup) { removeChild(getChildByName(name), cleanup); }

// Looks at direct children only. With duplicate names the first in storage order wins, which may
// differ from drawing order while a sort is pending.
Node* Node::getChildByName(const std::string& name) const {
    for (const auto& c : _children)
        if (c && c->_name == name) return c.get();
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : _children)
        if (c && c->_tag == tag) return c.get();
    return nullptr;
}

// Returns a snapshot in drawing order, so the caller can add or remove children while going
// through it. The pointers do not keep the nodes alive. During a walk the sort is put off, and the
// order may then be the old one.
std::vector<Node*> Node::getChildren() const {
    const_cast<Node*>(this)->sortAllChildren();
    std::vector<Node*> out;
    out.reserve(_children.size());
    for (const auto& c : _children)
        if (c) out.push_back(c.get());
    return out;
}

size_t Node::getChildrenCount() const {
    if (!_needsCompact) return _children.size();
    return static_cast<size_t>(std::count_if(_children.begin(), _children.end(), [](const auto& c) { return bool(c); }));
}

// Builds the whole list on each call; a loop over all children is cheaper with a single
// getChildren().
Node* Node::getChildAt(size_t index) const {
    auto all = getChildren();
    return index < all.size() ? all[index] : nullptr;
}

// Climbs to the root of the tree. The result is null when that root is not a Scene, as for a
// branch not yet added to one.
Scene* Node::getScene() const {
    const Node* n = this;
    while (n->_parent) n = n->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (_localZ == z) return;
    _localZ = z;
    if (_parent) {
        // A fresh arrival number puts the node on top of its new z group. With A at 0 and C at 1,
        // moving A to 1 draws it after C although A was added first.
        _arrival = _parent->_nextChildArrival++;
        _parent->_reorderDirty = true;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (child && child->_parent == this) child->setLocalZOrder(localZOrder);
}

// When a walk holds the sort back, _reorderDirty stays set, so the next call outside the walk does
// it.
void Node::sortAllChildren() {
    // Never reorder under a running walk: indices must stay put.
    if (!_reorderDirty || _iterating) return;
    auto before = [](const IntrusivePtr<Node>& a, const IntrusivePtr<Node>& b) {
        // Empty slots sort behind all children, and two empty slots count as equal, which keeps
        // this a valid ordering for the sort.
        if (!a || !b) return bool(a) && !b;
        return a->_localZ != b->_localZ ? a->_localZ < b->_localZ : a->_arrival < b->_arrival;
    };
    // A few children, the usual case, are put in order in place: the library's stable
    // sort takes a buffer from the heap even for one. Both are stable, so the order is the same.
    constexpr size_t kSortedInPlace = 16;
    if (_children.size() <= kSortedInPlace) {
        for (size_t i = 1; i < _children.size(); ++i)
            for (size_t j = i; j > 0 && before(_children[j], _children[j - 1]); --j)
                std::swap(_children[j], _children[j - 1]);
    } else {
        std::stable_sort(_children.begin(), _children.end(), before);
    }
    _reorderDirty = false;
}

// --- geometry ----------------------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& a) {
    _anchor = a;
    _transformDirty = true;
}

void Node::setContentSize(const Size& s) {
    // An unchanged size stops here, so callers can set it every frame without rebuilding the
    // transform or calling onContentSizeChanged().
    if (s == _contentSize) return;
    _contentSize = s;
    _transformDirty = true;
    onContentSizeChanged();
}

void Node::setScale(float sx, float sy) {
    _scaleX = sx;
    _scaleY = sy;
    _transformDirty = true;
}

void Node::setRotation(float degrees) {
    _rotation = degrees;
    _transformDirty = true;
}

void Node::setSkewX(float degrees) {
    _skewX = degrees;
    _transformDirty = true;
}

void Node::setSkewY(float degrees) {
    _skewY = degrees;
    _transformDirty = true;
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!_transformDirty) return _transform;
    // parent = T(position) · R(rotation) · K(skew) · S(scale) · T(-anchor)
    float r = -_rotation * kDegToRad;  // clockwise positive with y up
    // The sign makes positive angles clockwise: at 90 degrees cr is 0 and sr is -1, so the point
    // (1, 0) goes to (0, -1), straight down.
    float cr = std::cos(r), sr = std::sin(r);
    AffineTransform rot{cr, sr, -sr, cr, 0, 0};
    AffineTransform skew{1, std::tan(_skewY * kDegToRad), std::tan(_skewX * kDegToRad), 1, 0, 0};
    AffineTransform scale{_scaleX, 0, 0, _scaleY, 0, 0};
    Vec2 ap = getAnchorPointInPoints();
    AffineTransform toAnchor{1, 0, 0, 1, -ap.x, -ap.y};
    // The rightmost factor acts first. For a 100 by 40 node with a centred anchor, scale 2 and
    // position (300, 200), the corner (0, 0) goes to (-50, -20), then (-100, -40), and ends at
    // (200, 160) once the position is added.
    AffineTransform t = rot.concat(skew).concat(scale).concat(toAnchor);
    t.tx += _position.x;
    t.ty += _position.y;
    _transform = t;
    _transformDirty = false;
    return _transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so its transform applies after those below it. Only the
    // single steps are cached; the product is worked out again on each call.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

Rect Node::getBoundingBox() const {
    // Covers only this node's own content rectangle; children that stick out of it do not count.
    return getNodeToParentTransform().applyToRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// --- appearance --------------------------------------------------------------------------

void Node::setColor(const Color3B& c) {
    // The node's own colour is kept apart from the displayed one, so that the product can be
    // worked out afresh whenever an ancestor changes.
    _color = c;
    Color3B parentColor = Color3B::white();
    if (_parent && _parent->_cascadeColor) parentColor = _parent->_displayedColor;
    updateDisplayedColor(parentColor);
}

void Node::setOpacity(uint8_t o) {
    _opacity = o;
    uint8_t parentOpacity = 255;
    if (_parent && _parent->_cascadeOpacity) parentOpacity = _parent->_displayedOpacity;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is taken as int, so it cannot overflow, and the division rounds down: 128 under
    // 128 gives 16384 / 255 = 64. A parent value of 255 changes nothing.
    _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    // A node that does not cascade passes 255 down, which shields its children from its own
    // opacity and from that of its ancestors.
    uint8_t down = _cascadeOpacity ? _displayedOpacity : 255;
    for (auto& c : _children)
        if (c) c->updateDisplayedOpacity(down);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor = Color3B(static_cast<uint8_t>(_color.r * parentColor.r / 255),
                              static_cast<uint8_t>(_color.g * parentColor.g / 255),
                              static_cast<uint8_t>(_color.b * parentColor.b / 255));
    Color3B down = _cascadeColor ? _displayedColor : Color3B::white();
    for (auto& c : _children)
        if (c) c->updateDisplayedColor(down);
}

void Node::setCascadeOpacityEnabled(bool on) {
    _cascadeOpacity = on;
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

void Node::setCascadeColorEnabled(bool on) {
    _cascadeColor = on;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor : Color3B::white());
}

// --- life cycle --------------------------------------------------------------------------

void Node::onEnter() {
    if (_running) return;
    // Set before the children enter, so that a timer or action started on this node from their
    // onEnter() does not begin paused.
    _running = true;
    _cleanedUp = false;
    forEachChild([](Node* c) { c->onEnter(); });
    // Whatever was scheduled or started before the node entered was created paused; this sets it
    // going.
    resume();
}

void Node::onExit() {
    if (!_running) return;
    // The exit callback or a child's handler may drop the last reference to this node while the
    // call is still using it.
    IntrusivePtr<Node> self(this);
    pause();
    _running = false;
    forEachChild([](Node* c) { c->onExit(); });
    if (_onExitCallback) {
        // Runs from a copy, because the callback may replace or clear _onExitCallback while it is
        // executing.
        auto cb = _onExitCallback;
        cb();
    }
}

void Node::cleanup() {
    // insertChild() and onEnter() reset this flag, but what is dropped here does not come back: a
    // node added again has to schedule its timers and attach its listeners anew.
    _cleanedUp = true;
    scheduler().unscheduleAllForTarget(id());
    actions().removeAllActionsFromTarget(this);
    Director::instance().getEventDispatcher().removeListenersForNode(this);
    forEachChild([](Node* c) { c->cleanup(); });
}

// --- scheduling --------------------------------------------------------------------------

void Node::update(float) {}

void Node::scheduleUpdate(int priority) {
    // The lambda holds a bare `this`, so the timer must be gone before the node is; clean-up and
    // the destructor see to that by id. Outside a running tree the timer is created paused and
    // waits for onEnter().
    scheduler().scheduleUpdate(id(), priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(id()); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    scheduler().schedule(std::move(fn), id(), interval, Scheduler::REPEAT_FOREVER, 0, !_running, key);
}

void Node::schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(fn), id(), interval, repeat, delay, !_running, key);
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    // Interval 0 and repeat 0 leave a single call once the delay has passed.
    scheduler().schedule(std::move(fn), id(), 0, 0, delay, !_running, key);
}

void Node::unschedule(const std::string& key) { scheduler().unschedule(key, id()); }

void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(id()); }

bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, id()); }

// Reaches only this node's timers and actions. Children are not paused with it, and event
// listeners are left alone.
void Node::pause() {
    scheduler().pauseTarget(id());
    actions().pauseTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(id());
    actions().resumeTarget(this);
}

// --- actions -----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    actions().addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // An action running on another node is left untouched, even when it is passed here by mistake.
    if (action && action->getTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- drawing -----------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    if (!_visible) return;
    // The scope lasts until this function returns, so it covers the children drawn below as well
    // as the node itself.
    Renderer::GlobalZScope globalZ(renderer, _globalZ);
    const AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
    // Most nodes drawn are leaves (sprites): no walk to guard.
    if (_children.empty()) {
        draw(renderer, world);
        return;
    }
    // Must come before the guard: once _iterating is raised, sortAllChildren() refuses to work and
    // a changed order would not show.
    sortAllChildren();
    IterationGuard guard(*this);
    // Both loops share this index. With children at z -1, 0 and 2, the first loop draws -1 and
    // stops, then the node draws itself, and the second loop goes on with 0 and 2.
    size_t i = 0;
    for (; i < _children.size(); ++i) {
        Node* c = _children[i].get();
        if (c && c->_localZ >= 0) break;
        if (c) c->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < _children.size(); ++i) {
        Node* c = _children[i].get();
        if (c) c->visit(renderer, world);
    }
}

void Node::draw(Renderer&, const AffineTransform&) {}

// --- scene kinds ---------------------------------------------------------------------------

IntrusivePtr<Scene> Scene::create() { return make_intrusive<Scene>(); }

Scene::Scene() {
    // The design size is read once, at construction; nothing here follows a later change of it.
    setContentSize(Director::instance().getDesignResolutionSize());
}

IntrusivePtr<Layer> Layer::create() { return make_intrusive<Layer>(); }

Layer::Layer() {
    setContentSize(Director::instance().getDesignResolutionSize());
}

}  // namespace bw

#pragma once
// The node tree: every visible or logical element of a screen is a Node.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/EventListener.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace bw {

class Scene;
class Renderer;
class Action;

class Node : public Ref {
public:
    static IntrusivePtr<Node> create();
    Node();
    ~Node() override;

    // --- tree ---------------------------------------------------------------------
    // Children are kept in (local z, arrival) order; equal z keeps the order of addition.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);

    Node* getParent() const { return _parent; }
    // Raw parent link without ownership, for containers that draw a node themselves.
    void setParent(Node* parent) { _parent = parent; }
    // Virtual so that layers drawing a container of their own can be searched through it.
    virtual Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    // Children in drawing order (sorted on demand).
    std::vector<Node*> getChildren() const;
    size_t getChildrenCount() const;
    Node* getChildAt(size_t index) const;
    // Room for `count` more children, for builders that know how many are coming.
    void reserveChildren(size_t count) { _children.reserve(_children.size() + count); }
    // The scene at the root of this node's tree, or null.
    Scene* getScene() const;

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZ; }
    void reorderChild(Node* child, int localZOrder);
    void sortAllChildren();
    void setGlobalZOrder(float z) { _globalZ = z; }
    float getGlobalZOrder() const { return _globalZ; }

    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // --- geometry -------------------------------------------------------------------
    // Inline: kinds that watch their moves call it on every step of every walker.
    virtual void setPosition(const Vec2& p) {
        _position = p;
        _transformDirty = true;
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    // Anchor in normalised content coordinates ((0,0) bottom left, (1,1) top right).
    virtual void setAnchorPoint(const Vec2& a);
    const Vec2& getAnchorPoint() const { return _anchor; }
    Vec2 getAnchorPointInPoints() const { return {_anchor.x * _contentSize.width, _anchor.y * _contentSize.height}; }
    virtual void setContentSize(const Size& s);
    virtual const Size& getContentSize() const { return _contentSize; }
    virtual void setScale(float s) { setScale(s, s); }
    virtual void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, _scaleY); }
    void setScaleY(float sy) { setScale(_scaleX, sy); }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    // Uniform scale; the horizontal one when the axes differ.
    float getScale() const { return _scaleX; }
    // Degrees, clockwise positive (y up).
    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    const AffineTransform& getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& world) const { return getWorldToNodeTransform().apply(world); }
    Vec2 convertToWorldSpace(const Vec2& local) const { return getNodeToWorldTransform().apply(local); }
    // Relative to the anchor point instead of the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& world) const { return convertToNodeSpace(world) - getAnchorPointInPoints(); }
    Vec2 convertToWorldSpaceAR(const Vec2& local) const { return convertToWorldSpace(local + getAnchorPointInPoints()); }
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;

    // --- appearance -----------------------------------------------------------------
    virtual void setVisible(bool v) { _visible = v; }
    bool isVisible() const { return _visible; }
    virtual void setColor(const Color3B& c);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    virtual void setOpacity(uint8_t o);
    uint8_t getOpacity() const { return _opacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeOpacityEnabled(bool on);
    void setCascadeColorEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    // Recompute the displayed value from the parent's displayed value and pass it down
    // when cascading.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- life cycle -----------------------------------------------------------------
    // Redundant calls are tolerated: entering a running node or leaving a stopped one does nothing.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return _running; }
    // Stops timers and actions for good (on removal with cleanup).
    virtual void cleanup();
    // Called after onExit, once per exit (used by screens to close dialog groups).
    void setOnExitCallback(std::function<void()> cb) { _onExitCallback = std::move(cb); }

    // --- scheduling (through the director's scheduler; paused while not running) -----
    virtual void update(float dt);
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    void schedule(std::function<void(float)> fn, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    // Pause/resume this node's timers and actions (touch listeners check isRunning()).
    virtual void pause();
    virtual void resume();

    // --- actions (through the director's action manager; paused while not running) --
    // Starts the action on this node; returns it (null stays null).
    Action* runAction(Action* action);
    template <class A>
    A* runAction(const IntrusivePtr<A>& action) {
        runAction(static_cast<Action*>(action.get()));
        return action.get();
    }
    void stopAllActions();
    void stopAction(Action* action);
    // Stops the first action with the tag only.
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // --- drawing ----------------------------------------------------------------------
    // Emits draw commands of this subtree: children with negative z, the node, the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    // Emits this node's own commands; a plain node draws nothing.
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld);

    // Walks children safely: removals during the walk are deferred until it ends.
    template <class F>
    void forEachChild(F&& f) {
        sortAllChildren();
        IterationGuard guard(*this);
        for (size_t i = 0; i < _children.size(); ++i) {
            Node* c = _children[i].get();
            if (c) f(c);
        }
    }

protected:
    struct IterationGuard {
        explicit IterationGuard(Node& n);
        ~IterationGuard();
        Node& node;
        IntrusivePtr<Node> keepAlive;
    };
    void markTransformDirty() { _transformDirty = true; }
    virtual void onContentSizeChanged() {}

    std::vector<IntrusivePtr<Node>> _children;

private:
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void compactChildren();

    // Moving a node (every walker, every frame) touches only the first of these lines.
    Node* _parent = nullptr;
    Vec2 _position;
    int _localZ = 0;
    float _globalZ = 0;
    uint64_t _arrival = 0;  // order of arrival within the current parent
    mutable bool _transformDirty = true;
    bool _reorderDirty = false;
    bool _needsCompact = false;
    int _iterating = 0;
    uint64_t _nextChildArrival = 0;  // per-parent counter, never reset by a visit
    int _tag = -1;
    std::string _name;

    Vec2 _anchor;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0, _skewX = 0, _skewY = 0;
    mutable AffineTransform _transform;

    bool _visible = true;
    Color3B _color, _displayedColor;
    uint8_t _opacity = 255, _displayedOpacity = 255;
    bool _cascadeColor = false, _cascadeOpacity = false;

    bool _running = false;
    bool _cleanedUp = false;
    std::function<void()> _onExitCallback;
};

// Root of a tree shown by the director.
class Scene : public Node {
public:
    static IntrusivePtr<Scene> create();
    Scene();
};

// A full-screen container that can listen to keys.
class Layer : public Node {
public:
    static IntrusivePtr<Layer> create();
    Layer();
    ~Layer() override;

    void onEnter() override;
    // While on and the layer is running, keys reach onKeyPressed and onKeyReleased
    // (the back key is acted on when released).
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardEnabled; }
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

private:
    void registerKeyboardListener();

    IntrusivePtr<EventListenerKeyboard> _keyboardListener;
    bool _keyboardEnabled = false;
};

}  // namespace bw

#pragma once
// Route following for one unit: walks its own copy of a lane at the unit's speed, picks a
// facing among the angles the unit has artwork for, fires route-point triggers and reports
// every position change and the end of the route through callbacks.
//
// The mover needs nothing of the node tree: it keeps the position itself and tells its owner
// through the three callbacks (position changed, route finished, trigger fired), which is all
// a unit has to implement.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "battle/RouteTypes.h"
#include "engine/Geometry.h"

// Told of every position change directly, without a callback object in between; the
// owner the mover is part of implements it.
class MoverListener {
public:
    virtual void moverMoved(const bw::Vec2& position, const bw::Vec2& direction) = 0;

protected:
    ~MoverListener() = default;
};

class Mover {
public:
    using OnChangePosition = std::function<void(const bw::Vec2& position, const bw::Vec2& direction)>;
    using OnFinish = std::function<void()>;
    using TrigerNotifier = std::function<void(const std::string& message)>;
    // Keeps a dynamic point attached to whatever it follows (the board's route unit) right
    // before the mover steers at it; may clear the point's dynamic flag for good.
    using DynamicRefresher = std::function<void(RoutePoint& point)>;

    Mover() = default;
    virtual ~Mover() = default;

    virtual float getVelocity() const { return _velocity; }
    virtual void setVelocity(float value) { _velocity = value; }
    virtual float getDefaultVelocity() const { return _defaultVelocity; }
    virtual void setDefaultVelocity(float value) { _defaultVelocity = value; }
    virtual const std::vector<unsigned>& getAllowAngles() const { return _allowAngles; }
    virtual void setAllowAngles(const std::vector<unsigned>& angles) {
        _allowAngles = angles;
        _facing.valid = false;
    }
    virtual unsigned getAngleThresold() const { return _angleThresold; }
    virtual void setAngleThresold(unsigned value) {
        _angleThresold = value;
        _facing.valid = false;
    }
    virtual unsigned getCurrentAngle() const { return _currentAngle; }
    virtual void setCurrentAngle(unsigned value) { _currentAngle = value; }
    virtual const OnChangePosition& getOnChangePosition() const { return _onChangePosition; }
    virtual void setOnChangePosition(OnChangePosition callback) { _onChangePosition = std::move(callback); }
    // Takes the place of the position callback while set.
    void setListener(MoverListener* listener) { _listener = listener; }
    virtual const OnFinish& getOnFinish() const { return _onFinish; }
    virtual void setOnFinish(OnFinish callback) { _onFinish = std::move(callback); }
    virtual const TrigerNotifier& getTrigerNotifier() const { return _trigerNotifier; }
    virtual void setTrigerNotifier(TrigerNotifier callback) { _trigerNotifier = std::move(callback); }

    // Dynamic points are steered at through this refresher when one is set; without it they
    // follow their attached point as it stands (or their own position).
    void setDynamicRefresher(DynamicRefresher refresher) { _dynamicRefresher = std::move(refresher); }

    // Reads the "mover" section of a unit description: params/allowangles (appended) and
    // params/thresold.
    void load(const pugi::xml_node& node);

    // Points still to reach; the first one is the current goal.
    const RouteLane& getRoute() const { return _route; }
    // Starts a new route from a copy of `points`, each point jittered by up to ±2 on both
    // axes so that units sharing a lane do not walk in single file. An empty list finishes
    // at once.
    void setRoute(const RouteLane& points);

    const bw::Vec2& getPosition() const { return _position; }
    // Jumps to `point`, re-aims from the previous position and reports the change.
    void setLocation(const bw::Vec2& point);
    // Faces the first allowed angle whose window (angle ± threshold, bounds exclusive)
    // contains the direction; keeps the current angle when none does.
    void setDirection(const bw::Vec2& direction);
    const bw::Vec2& getDirection() const { return _direction; }
    // One of the allowed angles, uniformly from the game stream; 0 when there are none.
    float getRandomAngle() const;

    // One frame of movement; nothing happens while the route is empty.
    void update(float dt);
    void onFinish();
    // Fires the point's message when it still has triggers left and `dist` is within its
    // radius; the count is decremented on this mover's copy.
    void checkTriger(RoutePoint& point, float dist) {
        // Tested here, so that a step past a point without triggers makes no call.
        if (point.trigger == 0 || !(dist <= point.radius) || !_trigerNotifier) return;
        fireTriger(point);
    }

    // Degrees of a vector, clockwise with y up: right 0, down 90, left ±180, up −90.
    static float getDirectionByVector(const bw::Vec2& v);

private:
    // The facing chosen for one direction, and how far (as the squared sine of the angle)
    // another direction may turn from it before it could fall into another window: a unit
    // walking one route segment, or a tower following one creep, keeps its facing without
    // an arc tangent on every frame.
    struct FacingMemo {
        bw::Vec2 direction;
        float sinMarginSquared = 0;
        int chosen = -1;  // index into the allowed angles; -1 keeps the current angle
        unsigned angle = 0;  // the allowed angle chosen, so a step need not look it up
        bool valid = false;
    };

    bw::Vec2 goalOf(RoutePoint& point);
    // The allowed angle whose window holds `direction` (by the arc tangent), -1 for none;
    // remembers it with its margin.
    int chooseFacing(const bw::Vec2& direction);
    bool memoCovers(const bw::Vec2& direction) const;
    void reportPosition();
    void fireTriger(RoutePoint& point);

    // What every step reads comes first, so a step touches few cache lines.
    RouteLane _route;
    bw::Vec2 _position;
    bw::Vec2 _direction;
    float _velocity = 0;
    float _defaultVelocity = 0;
    unsigned _angleThresold = 0;
    unsigned _currentAngle = 0;
    // Bumped by every setRoute, so a frame can tell that a callback replaced the route
    // under it and must not go on walking the old one.
    uint32_t _routeGeneration = 0;
    MoverListener* _listener = nullptr;
    FacingMemo _facing;
    std::vector<unsigned> _allowAngles;
    OnChangePosition _onChangePosition;
    DynamicRefresher _dynamicRefresher;
    OnFinish _onFinish;
    TrigerNotifier _trigerNotifier;
    std::string _messageBuffer;
};

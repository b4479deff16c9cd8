#include "battle/Mover.h"

#include <cmath>

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace {

// Single-precision pi, as the facing table is defined with it.
constexpr float kPi = 3.1415927f;

// Jitter applied to each route point coordinate: uniform in [-2, 2).
float jitter() { return 2.0f * (2.0f * static_cast<float>(bw::gameRandom().next01()) - 1.0f); }

// Below this squared length a direction is too short to compare by angle.
constexpr float kTinySquared = 1e-20f;
// What the arc tangent and the degree conversion may be off by (in degrees), with room to
// spare: a memo is only trusted this far inside its window.
constexpr float kFacingSlack = 1e-3f;

// Distance in degrees between two points of the circle.
float circleDistance(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180.0f ? 360.0f - d : d;
}

// `value` plus 360 as often as needed to make it non-negative.
long long wrapNonNegative(long long value) {
    if (value >= 0) return value;
    long long r = value % 360;
    return r < 0 ? r + 360 : r;
}

}  // namespace

void Mover::load(const pugi::xml_node& node) {
    pugi::xml_node params = node.child("params");
    if (!params) return;
    if (pugi::xml_node angles = params.child("allowangles")) {
        std::vector<std::string> items;
        split(items, angles.attribute("value").as_string(), ',');
        for (const std::string& item : items) {
            if (!isIntegerText(item.c_str())) {
                bw::logf("Mover: malformed angle [%s] in allowangles, skipped", item.c_str());
                continue;
            }
            // Negative angles (up is -90) are kept as their equivalent in [0, 360).
            _allowAngles.push_back(static_cast<unsigned>(wrapNonNegative(strToInt(item))));
        }
    }
    if (pugi::xml_node thresold = params.child("thresold")) {
        float value = attrFloat(thresold, "value", 0.0f, "Mover");
        if (!(value >= 0.0f) || value > 360.0f) {
            bw::logf("Mover: angle thresold [%s] out of range, 0 used", thresold.attribute("value").as_string());
            value = 0.0f;
        }
        _angleThresold = static_cast<unsigned>(value);
    }
    _facing.valid = false;
}

void Mover::setRoute(const RouteLane& points) {
    ++_routeGeneration;
    _route = points;
    if (_route.empty()) {
        onFinish();
        return;
    }
    for (RoutePoint& point : _route) {
        point.position.x += jitter();
        point.position.y += jitter();
    }
    bw::Vec2 initial = _route.size() >= 2 ? _route[1].position - _route[0].position : bw::Vec2(1, 0);
    setDirection(initial.normalized());
    setLocation(_route.front().position);
}

void Mover::setLocation(const bw::Vec2& point) {
    const bw::Vec2 moved = point - _position;
    _position = point;
    // The angle test does not care for length: a step along the remembered direction
    // needs neither a square root nor an arc tangent.
    if (memoCovers(moved)) {
        if (_facing.chosen >= 0) _currentAngle = _facing.angle;
    } else {
        const bw::Vec2 d = moved.normalized();
        if (d != bw::Vec2()) setDirection(d);
    }
    reportPosition();
}

void Mover::reportPosition() {
    if (_listener)
        _listener->moverMoved(_position, _direction);
    else if (_onChangePosition)
        _onChangePosition(_position, _direction);
}

float Mover::getDirectionByVector(const bw::Vec2& v) { return -std::atan2(v.y, v.x) * 180.0f / kPi; }

bool Mover::memoCovers(const bw::Vec2& direction) const {
    if (!_facing.valid) return false;
    const float own = direction.lengthSquared();
    if (!(own > kTinySquared)) return false;
    if (!(direction.dot(_facing.direction) > 0)) return false;
    const float cross = direction.cross(_facing.direction);
    return cross * cross < _facing.sinMarginSquared * own * _facing.direction.lengthSquared();
}

int Mover::chooseFacing(const bw::Vec2& direction) {
    float x = getDirectionByVector(direction);
    while (x < 0) x += 360.0f;
    const long long t = _angleThresold;
    int chosen = -1;
    // Every window edge, and the wrap at 0, bounds the turn that keeps this choice.
    float margin = circleDistance(x, 0.0f);
    for (size_t i = 0; i < _allowAngles.size(); ++i) {
        const long long angle = static_cast<long long>(_allowAngles[i]);
        const long long lo = angle - t;
        const long long hi = angle + t;
        const long long loWrapped = wrapNonNegative(lo);
        margin = std::min(margin, circleDistance(x, static_cast<float>(loWrapped)));
        margin = std::min(margin, circleDistance(x, static_cast<float>(hi)));
        const bool inside = lo < 0 ? (x < hi || x > loWrapped) : (x < hi && x > loWrapped);
        if (inside && chosen < 0) chosen = static_cast<int>(i);
    }
    margin = std::min(margin - kFacingSlack, 90.0f);
    _facing.valid = margin > 0 && direction.lengthSquared() > kTinySquared;
    if (_facing.valid) {
        const float s = std::sin(margin * kPi / 180.0f);
        _facing.direction = direction;
        _facing.sinMarginSquared = s * s;
        _facing.chosen = chosen;
        _facing.angle = chosen >= 0 ? _allowAngles[static_cast<size_t>(chosen)] : 0;
    }
    return chosen;
}

void Mover::setDirection(const bw::Vec2& direction) {
    if (memoCovers(direction)) {
        if (_facing.chosen >= 0) _currentAngle = _facing.angle;
        return;
    }
    const int chosen = chooseFacing(direction);
    if (chosen >= 0) _currentAngle = _allowAngles[static_cast<size_t>(chosen)];
}

float Mover::getRandomAngle() const {
    if (_allowAngles.empty()) return 0.0f;
    size_t index = static_cast<size_t>(bw::gameRandom().next01() * _allowAngles.size());
    if (index >= _allowAngles.size()) index = _allowAngles.size() - 1;
    return static_cast<float>(_allowAngles[index]);
}

bw::Vec2 Mover::goalOf(RoutePoint& point) {
    if (!point.isDynamic()) return point.position;
    if (_dynamicRefresher) _dynamicRefresher(point);
    return point.getDynamic();
}

void Mover::update(float dt) {
    if (_route.empty()) return;
    const float v = _velocity;
    // This frame's reach. A standing (or backwards) step removes no points: comparing
    // distances instead of dividing by the step keeps speed 0 free of 0/0.
    const float step = v * dt > 0 ? v * dt : 0.0f;
    const uint32_t generation = _routeGeneration;
    bw::Vec2 offset;
    float dist = 0;
    for (;;) {
        RoutePoint& goalPoint = _route.front();
        offset = goalOf(goalPoint) - _position;
        dist = offset.length();
        checkTriger(goalPoint, dist);
        // A trigger may hand the unit a new route; that one starts next frame.
        if (generation != _routeGeneration) return;
        if (step <= 0 || dist >= step) break;
        _route.erase(_route.begin());
        if (_route.empty()) break;
    }
    // As offset.normalized() would give, without a second square root.
    const bw::Vec2 dir = dist > 0 ? bw::Vec2{offset.x / dist, offset.y / dist} : bw::Vec2{};
    const double factor = (std::fabs(static_cast<double>(dir.x)) + 1.0) * 0.5;
    setLocation(_position + dir * static_cast<float>(step * factor));
    if (_route.empty() && generation == _routeGeneration) onFinish();
}

void Mover::onFinish() {
    if (_onFinish) _onFinish();
}

void Mover::fireTriger(RoutePoint& point) {
    point.trigger -= 1;
    // The callback may replace the route (and with it `point`), so it gets a copy; the copy
    // borrows a kept buffer, so firing on every frame does not allocate.
    std::string message;
    message.swap(_messageBuffer);
    message = point.message;
    _trigerNotifier(message);
    _messageBuffer.swap(message);
}

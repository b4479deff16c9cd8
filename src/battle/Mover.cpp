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
    bw::Vec2 d = (point - _position).normalized();
    _position = point;
    if (d != bw::Vec2()) setDirection(d);
    if (_onChangePosition) _onChangePosition(_position, _direction);
}

float Mover::getDirectionByVector(const bw::Vec2& v) { return -std::atan2(v.y, v.x) * 180.0f / kPi; }

void Mover::setDirection(const bw::Vec2& direction) {
    float x = getDirectionByVector(direction);
    while (x < 0) x += 360.0f;
    const long long t = _angleThresold;
    for (unsigned angle : _allowAngles) {
        const long long lo = static_cast<long long>(angle) - t;
        const long long hi = static_cast<long long>(angle) + t;
        const long long loWrapped = wrapNonNegative(lo);
        const bool chosen = lo < 0 ? (x < hi || x > loWrapped) : (x < hi && x > loWrapped);
        if (chosen) {
            _currentAngle = angle;
            return;
        }
    }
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
    for (;;) {
        RoutePoint& goalPoint = _route.front();
        offset = goalOf(goalPoint) - _position;
        const float dist = offset.length();
        checkTriger(goalPoint, dist);
        // A trigger may hand the unit a new route; that one starts next frame.
        if (generation != _routeGeneration) return;
        if (step <= 0 || dist >= step) break;
        _route.erase(_route.begin());
        if (_route.empty()) break;
    }
    const bw::Vec2 dir = offset.normalized();
    const double factor = (std::fabs(static_cast<double>(dir.x)) + 1.0) * 0.5;
    setLocation(_position + dir * static_cast<float>(step * factor));
    if (_route.empty() && generation == _routeGeneration) onFinish();
}

void Mover::onFinish() {
    if (_onFinish) _onFinish();
}

void Mover::checkTriger(RoutePoint& point, float dist) {
    if (point.trigger == 0 || !(dist <= point.radius) || !_trigerNotifier) return;
    point.trigger -= 1;
    // The callback may replace the route (and with it `point`), so it gets a copy; the copy
    // borrows a kept buffer, so firing on every frame does not allocate.
    std::string message;
    message.swap(_messageBuffer);
    message = point.message;
    _trigerNotifier(message);
    _messageBuffer.swap(message);
}

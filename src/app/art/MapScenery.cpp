#include "app/art/MapScenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace art {

namespace {

// A small integer hash: the same level and seed always scatter the same way.
float unitHash(int x, int y, int seed) {
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                 static_cast<uint32_t>(seed) * 83492791u;
    h = (h ^ (h >> 15)) * 2246822519u;
    h = (h ^ (h >> 13)) * 3266489917u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffff) / static_cast<float>(0xffffff);
}

float segmentDistance(const bw::Vec2& p, const bw::Vec2& a, const bw::Vec2& b) {
    const bw::Vec2 d = b - a;
    const float len2 = d.lengthSquared();
    const float t = len2 > 0 ? std::clamp((p - a).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return p.distance(a + d * t);
}


// A road's end pulled inside the picture, so its marker is seen even when creeps come
// from beyond the border; at the top the battle's bar covers the first 48 pixels, so a
// marker's foot stays its height below that.
bw::Vec2 insideMap(const bw::Vec2& p, const bw::Size& size, float margin, float height) {
    const float top = std::max(margin, size.height - 48 - height);
    return {std::clamp(p.x, margin, std::max(margin, size.width - margin)), std::clamp(p.y, margin, top)};
}

struct Kind {
    const char* name;
    float radius;
    float crown;   // height of the crown's centre above the foot (0: nothing stands up)
    float weight;  // share of the scattered pieces
};

// Trees are the most, then rocks; bushes fill in.
constexpr Kind kScattered[] = {{"tree1", 16, 34, 0.3f}, {"tree2", 14, 30, 0.22f}, {"rock1", 10, 0, 0.16f},
                               {"rock2", 7, 0, 0.12f}, {"bush", 8, 0, 0.2f}};

// Roads sharing an end share its marker.
void addMarker(std::vector<SceneryPiece>& markers, const char* kind, const bw::Vec2& at, float radius, float crown) {
    for (const SceneryPiece& m : markers)
        if (m.kind == kind && bw::Vec2(m.x, m.y).distance(at) < radius) return;
    markers.push_back({kind, at.x, at.y, radius, crown});
}

// Whether two pieces stand clear of each other, foot and crown.
bool apart(const SceneryPiece& a, const bw::Vec2& foot, const bw::Vec2& crown, float radius) {
    const bw::Vec2 aFoot(a.x, a.y), aCrown(a.x, a.y + a.crown);
    const float need = a.radius + radius;
    return aFoot.distance(foot) >= need && aFoot.distance(crown) >= need && aCrown.distance(foot) >= need &&
           aCrown.distance(crown) >= need;
}

}  // namespace

float laneDistance(const bw::Vec2& p, const RouteLane& lane) {
    if (lane.size() == 1) return p.distance(lane[0].position);
    float best = 1e9f;
    for (size_t i = 1; i < lane.size(); ++i)
        best = std::min(best, segmentDistance(p, lane[i - 1].position, lane[i].position));
    return best;
}

std::vector<bw::Vec2> decorationSpots(const LevelData& level) {
    std::vector<bw::Vec2> spots;
    for (pugi::xml_node element : level.root.child("decorations").children()) {
        // The hero's post is a marker on the road that draws nothing.
        if (element.type() != pugi::node_element || std::string(element.name()) == "base_point") continue;
        spots.emplace_back(element.attribute("x").as_float(0), element.attribute("y").as_float(0));
    }
    return spots;
}

float distanceToRoads(const LevelData& level, float x, float y) {
    const bw::Vec2 p(x, y);
    float best = 1e9f;
    for (const TripleRoute& route : level.creepsRoutes)
        if (route.type != UnitLayer::sky && !route.main.empty()) best = std::min(best, laneDistance(p, route.main));
    return best;
}

std::vector<SceneryPiece> placeScenery(const LevelData& level, int seed) {
    std::vector<SceneryPiece> markers, scattered;
    for (const TripleRoute& route : level.creepsRoutes) {
        if (route.type == UnitLayer::sky || route.main.empty()) continue;
        // Sizes of the pieces' pictures: entrance 64 x 56, keep 84 x 96.
        const bw::Vec2 start = insideMap(route.main.front().position, level.mapSize, 34, 56);
        const bw::Vec2 end = insideMap(route.main.back().position, level.mapSize, 44, 96);
        addMarker(markers, "entrance", start, 32, 28);
        addMarker(markers, "keep", end, 44, 48);
    }
    // Decorations are no markers of the picture: their ground is kept free, nothing drawn.
    std::vector<SceneryPiece> reserved;
    for (const bw::Vec2& spot : decorationSpots(level))
        reserved.push_back({"decoration", spot.x, spot.y, kDecorationClearance, kDecorationHeight});

    // One candidate per cell of a jittered grid; the hash decides whether it holds a piece
    // and which. Pieces near a road are likelier, so the roads are lined with variation.
    const float cell = 46;
    const int columns = static_cast<int>(level.mapSize.width / cell) + 1;
    const int rows = static_cast<int>(level.mapSize.height / cell) + 1;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const float x = (column + 0.15f + 0.7f * unitHash(column, row, seed)) * cell;
            const float y = (row + 0.15f + 0.7f * unitHash(column, row, seed + 1)) * cell;
            const float pick = unitHash(column, row, seed + 2);
            const Kind* kind = &kScattered[0];
            for (float acc = 0; const Kind& k : kScattered) {
                acc += k.weight;
                kind = &k;
                if (pick < acc) break;
            }
            const float road = distanceToRoads(level, x, y);
            const float chance = road < kRoadClearance + 40 ? 0.7f : 0.35f;
            if (unitHash(column, row, seed + 3) > chance) continue;
            if (x < kind->radius || y < kind->radius || x > level.mapSize.width - kind->radius ||
                y > level.mapSize.height - kind->radius)
                continue;
            if (road < kRoadClearance + kind->radius) continue;
            // A tree's crown stands above its foot (y up) and must not hide a road either.
            const bw::Vec2 crown(x, y + kind->crown);
            if (kind->crown > 0 && distanceToRoads(level, crown.x, crown.y) < kRoadClearance + kind->radius) continue;
            bool clear = true;
            for (const TowerPlaseDef& place : level.towerPlaces)
                clear = clear && place.position.distance({x, y}) >= kPlaceClearance + kind->radius &&
                        place.position.distance(crown) >= kPlaceClearance + kind->radius;
            for (const SceneryPiece& m : markers) clear = clear && apart(m, {x, y}, crown, kind->radius);
            for (const SceneryPiece& r : reserved) clear = clear && apart(r, {x, y}, crown, kind->radius);
            if (clear) scattered.push_back({kind->name, x, y, kind->radius, kind->crown});
        }
    }
    scattered.insert(scattered.end(), markers.begin(), markers.end());
    // Far (high y) first, so a nearer piece is drawn over the one behind it.
    std::stable_sort(scattered.begin(), scattered.end(),
                     [](const SceneryPiece& a, const SceneryPiece& b) { return a.y > b.y; });
    return scattered;
}

}  // namespace art

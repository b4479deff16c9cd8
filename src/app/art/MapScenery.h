#pragma once
// Where a level's map picture gets its scenery: an entrance at the start of every road, a
// keep at its end, and trees, rocks and bushes scattered on the grass. Placement is a pure
// function of the level (fixed seeds), so the picture is the same on every build, and no
// piece but the road's own markers reaches a road, a tower place or the ground of a
// decoration the level file places (the battle draws those over the picture).
#include <string>
#include <vector>

#include "battle/LevelData.h"

namespace art {

struct SceneryPiece {
    std::string kind;  // the SVG's name under assets/art/map/ ("tree1", "keep", …)
    float x = 0, y = 0;  // the piece's foot, in the game's coordinates (y up)
    float radius = 0;    // the ground it covers around the foot
    float crown = 0;     // the picture's upper part centred this far above the foot, as wide as `radius`
};

// Clearances the placement keeps, in design pixels.
constexpr float kRoadClearance = 31;   // road half-width and its edge
constexpr float kPlaceClearance = 33;  // a tower place's paving
// The ground a level's decoration stands on, and how high above its foot it reaches.
constexpr float kDecorationClearance = 24;
constexpr float kDecorationHeight = 40;

// Where the level file places its decorations (feet, in the game's coordinates); the
// hero's "base_point" marker is none.
std::vector<bw::Vec2> decorationSpots(const LevelData& level);

// Pieces in drawing order (from the top of the picture down, so nearer pieces overlap).
std::vector<SceneryPiece> placeScenery(const LevelData& level, int seed);

// Distance from `p` to a lane's polyline (to its point, for a lane of one).
float laneDistance(const bw::Vec2& p, const RouteLane& lane);

// Distance from `p` to the nearest earth road of the level.
float distanceToRoads(const LevelData& level, float x, float y);

}  // namespace art

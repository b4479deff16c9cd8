#pragma once
// Upper bounds on sizes that content decides. Every one sits far above what a real level
// needs (the shipped ones use a few dozen creeps per wave and a handful of points per
// lane), and each keeps a typo such as count="2000000000" from turning into gigabytes of
// queued creeps or a picture the map drawer cannot allocate. The loaders log a value
// that is over its bound and use the bound (or drop what is beyond it); the content
// checker reports it without acting on it.
#include <cstddef>

namespace contentLimits {

// Creeps one wave may queue (count form, list form and template repetitions together).
constexpr int kMaxCreepsPerWave = 1000;
// Creeps all waves of one level may queue together.
constexpr int kMaxCreepsPerLevel = 10000;
// Repetitions of a wave template ("count" of a template wave).
constexpr int kMaxTemplateRepeats = 100;
// Either side of "mapsize", in design units (the design size is 1366x768).
constexpr float kMaxMapSide = 4096.0f;
// Points of one lane of a route; every creep carries a copy of its lane.
constexpr size_t kMaxRoutePoints = 1000;
// Tower places of a level; each new place is compared with every earlier one.
constexpr size_t kMaxTowerPlaces = 256;
// Units a level file places on the map (built when the level loads).
constexpr size_t kMaxLevelUnits = 1000;
// Creeps one "createunit" event makes at once.
constexpr size_t kMaxUnitsPerEvent = 16;
// Live units on a board; creeps asked for beyond it (by waves or events) are not made.
constexpr size_t kMaxBoardUnits = 5000;
// Names and texts of a level (creep names, template paths, route messages, place
// names, excluded towers), in bytes; every queued creep holds a copy of its name.
constexpr size_t kMaxTextLength = 256;

}  // namespace contentLimits

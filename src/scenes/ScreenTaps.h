#pragma once
// Input given to the screen as a player's finger would give it, for the autopilots that
// play through the screens: a tap lands at the centre of a node, and only on a node the
// player can see.
#include "engine/Geometry.h"

namespace bw {
class Node;
}

// The node and all its ancestors are visible.
bool shownOnScreen(const bw::Node* node);
// The centre of the node's box in world (design) coordinates.
bw::Vec2 centreOnScreen(const bw::Node& node);
// A finger down and up again at `point` (design coordinates), each tap with a finger of
// its own.
void tapScreenAt(const bw::Vec2& point);
void fingerDownAt(int finger, const bw::Vec2& point);
void fingerMoveTo(int finger, const bw::Vec2& point);
void fingerUpAt(int finger, const bw::Vec2& point);
// A finger id no other tap of the autopilots has used.
int freshFinger();

#pragma once
// Hit effects shown when a unit hits another, built from an effect description: the
// units' "effect_on_shoot" text and the medic's "effect_description", a parameter text
// such as "type:lighting,offset:0x30". Types:
//   bullet                       a flash at the target
//   laser     position0..3       a beam from the shooter (start offset by its facing:
//                                135 → 1, 225 → 2, 315 → 3, else 0) to the target
//   lighting  offset             lightning to the target, and sparks on it
//   wildfire  offset, duration   a fire trail from the shooter to the target's "head"
//   fire                         flames on the target, unless it already burns
//   ice                          ice shards around the shooter, or longer-lived ones
// Any type also takes
//   flight    a picture's frame name (say "gamescene/units/bullets/arrow.png") flown from
//             the shooter, offset by flight_offset, to the target; a bullet's flash then
//             shows where it lands instead of at once
// Effects carry no game logic and remove themselves (see ShootsEffectsKinds.h).
//
// The battle layer shows a hit through its createEffect:
//   for (const IntrusivePtr<bw::Node>& node : ShootsEffectsCreate(source, target, name))
//       addObject(node.get(), node->getLocalZOrder());   // under its "objects" node
// and calls ShootsEffectsClear() when it is destroyed.
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "engine/Node.h"

class Unit;

// The nodes to add to the field; none for an unknown type (logged once per description)
// or a hit that shows nothing (a target that already burns, say).
std::vector<IntrusivePtr<bw::Node>> ShootsEffectsCreate(Unit* source, Unit* target, const std::string& description);

// Forgets which targets burn or spark and which shooters have shards.
void ShootsEffectsClear();

// The "type" of an effect description, empty when it has none.
std::string ShootsEffectsType(const std::string& description);
// Whether the description names one of the types above.
bool ShootsEffectsIsKnownType(const std::string& type);

#pragma once
// The game's own kinds whose classes are part of this library, booked by
// Factory::registration() in the order of the game's table. Subsystems that land later
// add theirs through Factory::addRegistrar.
class Factory;

void bookGameKinds(Factory& factory);

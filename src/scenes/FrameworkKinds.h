#pragma once
// The framework's own kinds, booked by the factory's constructor.
class Factory;

void bookFrameworkKinds(Factory& factory);
// The game kinds whose classes live in the scenes layer (the cooldown button), booked
// by the factory's registration().
void bookFrameworkGameKinds(Factory& factory);

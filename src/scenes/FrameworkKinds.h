#pragma once
// The framework's own kinds, booked by the factory's constructor.
class Factory;

void bookFrameworkKinds(Factory& factory);

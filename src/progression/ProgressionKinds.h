#pragma once
// The progression screens' types and scenes, booked with the factory.
class Factory;

void bookProgressionKinds(Factory& factory);

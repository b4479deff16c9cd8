#pragma once
// What a restart of the running battle costs in fuel, and whether the player has it.
// Outside a battle a restart costs nothing.

int restartFuelCost();
bool canPayRestart();

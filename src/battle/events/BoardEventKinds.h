#pragma once
// The node events that act on the battle, by their factory names: "createunit",
// "createwildfire", "areadamage", "wavegenerator", "playerdamage", "killtarget".
class Factory;

void bookBoardEvents(Factory& factory);
// Books them into the shared factory unless they are there already, so that every unit
// description can name them whether or not the start-up registration has run.
void ensureBoardEventsBooked();

/*
 * Ties the names of six board events to their classes in a factory, either on request or once per
 * process for the shared factory.
 */
#include "battle/events/BoardEventKinds.h"

#include "battle/events/EventAreaDamage.h"
#include "battle/events/EventCreateUnit.h"
#include "battle/events/EventKillTarget.h"
#include "battle/events/EventPlayerDamage.h"
#include "battle/events/EventWaveGenerator.h"
#include "battle/events/EventWildFire.h"
#include "factory/Factory.h"

void bookBoardEvents(Factory& f) {
    f.book<EventCreateUnit>("createunit");
    f.book<EventWildFire>("createwildfire");
    f.book<EventAreaDamage>("areadamage");
    f.book<EventWaveGenerator>("wavegenerator");
    f.book<EventPlayerDamage>("playerdamage");
    f.book<EventKillTarget>("killtarget");
}

// Factory::registration() books them too; this covers programs and tests that build
// units without running it.
void ensureBoardEventsBooked() {
    // The static's initialiser runs once, even with several threads calling. "createunit" stands
    // for the whole set, as bookBoardEvents() books all six together.
    static const bool booked = [] {
        if (!Factory::shared().isRegistred("createunit")) bookBoardEvents(Factory::shared());
        return true;
    }();
    (void)booked;
}

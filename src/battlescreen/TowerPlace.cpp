/*
 * Sets up a tower place from its level definition and turns each change of state or selection into
 * a node event that the description answers with a look.
 */
#include "battlescreen/TowerPlace.h"

IntrusivePtr<TowerPlace> TowerPlace::create(const TowerPlaseDef& definition) {
    auto place = bw::make_intrusive<TowerPlace>();
    if (!place->init(definition)) return nullptr;
    return place;
}

bool TowerPlace::init(const TowerPlaseDef& definition) {
    // Loaded first, because changeView() below runs an event that the description defines.
    NodeExt::load(kDescription);
    rateRadius = definition.rateRadius;
    setName(definition.name);
    setPosition(definition.position);
    active = definition.active;
    changeView();
    return true;
}

void TowerPlace::setActive(bool on) {
    active = on;
    changeView();
}

void TowerPlace::changeView() { runEvent(active ? "opened" : "closed"); }

void TowerPlace::selected() { runEvent("selected"); }

void TowerPlace::unselected() { runEvent("unselected"); }

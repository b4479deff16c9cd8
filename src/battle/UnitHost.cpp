/*
 * Keeps the one current host pointer, null until a host is set.
 */
#include "battle/UnitHost.h"

namespace {
UnitHost* g_current = nullptr;
}

UnitHost* UnitHost::current() { return g_current; }

UnitHost* UnitHost::setCurrent(UnitHost* host) {
    UnitHost* previous = g_current;
    g_current = host;
    return previous;
}

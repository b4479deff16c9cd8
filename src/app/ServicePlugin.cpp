/*
 * Passes events and lifecycle changes on to the one sink it owns, and drops them while there is
 * none.
 */
#include "app/ServicePlugin.h"

void ServicePlugin::sendEvent(const ParamCollection& event) {
    if (sink) sink->analytics(event);
}

void ServicePlugin::applicationOpened() {
    if (sink) sink->lifecycle(true);
}

void ServicePlugin::applicationClosed() {
    if (sink) sink->lifecycle(false);
}

// After the swap `next` holds the old sink, so its ownership leaves with the return value.
std::unique_ptr<ServiceSink> ServicePlugin::setSink(std::unique_ptr<ServiceSink> next) {
    std::swap(sink, next);
    return next;
}

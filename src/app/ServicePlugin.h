#pragma once
// The façade through which analytics events reach the analytics service. Without a sink
// (or with the shipped one switched off) every event goes nowhere.
#include <memory>

#include "app/ServiceSink.h"
#include "core/Singlton.h"

class ServicePlugin : public Singlton<ServicePlugin> {
public:
    void sendEvent(const ParamCollection& event);
    bool isListening() const { return sink && sink->listening(); }
    void applicationOpened();
    void applicationClosed();

    // Installs a sink and hands back the previous one (null: none).
    std::unique_ptr<ServiceSink> setSink(std::unique_ptr<ServiceSink> sink);
    ServiceSink* getSink() const { return sink.get(); }

private:
    friend class Singlton<ServicePlugin>;
    ServicePlugin() = default;
    std::unique_ptr<ServiceSink> sink;
};

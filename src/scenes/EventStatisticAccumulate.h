#pragma once
// Hands an analytics event (name, parameters, push flag) to the statistics service.
#include <functional>
#include <string>

#include "core/ParamCollection.h"
#include "scenes/EventBase.h"

class EventStatisticAccumulate : public EventBase {
public:
    using Service = std::function<void(const std::string& event, const ParamCollection& params, bool push)>;
    // The platform services install the receiver; without one the event does nothing.
    static void setService(Service service);

    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    bool push = false;
    std::string eventName;
    ParamCollection params;
};

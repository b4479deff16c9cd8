#pragma once
// Sets a property on the target: by id when the name is a built-in property, by name
// (the node's own properties and links) otherwise.
#include <string>

#include "scenes/EventBase.h"

class EventSetProperty : public EventBase {
public:
    void execute(NodeExt* owner) override;
    void setParam(const std::string& name, const std::string& value) override;
    std::string getParam(const std::string& name) override;

private:
    int propertyId = 0;
    std::string propertyName;  // kept only for names outside the built-in table
    std::string value;
};

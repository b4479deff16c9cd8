/*
 * Writes a stored text value to a property of the target. The property name is resolved once, when
 * the parameter is set, so execute only chooses between the id and the name.
 */
#include "scenes/EventSetProperty.h"

#include "scenes/xmlLoader.h"

void EventSetProperty::execute(NodeExt* owner) {
    bw::Node* target = getTarget(owner);
    if (!target) return;
    if (propertyId != 0) {
        xmlLoader::setProperty(target, propertyId, value);
    } else {
        xmlLoader::setProperty(target, propertyName, value);
    }
}

void EventSetProperty::setParam(const std::string& name, const std::string& text) {
    if (name == "property") {
        // Id 0 means the name is not built in; only then is the text kept, and getParam relies on
        // that to return it.
        propertyId = xmlLoader::strToPropertyType(text);
        propertyName = propertyId == 0 ? text : std::string();
    } else if (name == "value") {
        value = text;
    } else {
        EventBase::setParam(name, text);
    }
}

std::string EventSetProperty::getParam(const std::string& name) {
    if (name == "property") return propertyId != 0 ? xmlLoader::toStringProperty(propertyId) : propertyName;
    if (name == "value") return value;
    return EventBase::getParam(name);
}

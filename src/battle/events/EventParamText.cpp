/*
 * Validates a parameter's text before converting it, so that the caller's variable is written only
 * on success, and the returned bool tells which happened.
 */
#include "battle/events/EventParamText.h"

#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "engine/Log.h"

namespace {

// Always returns false, so that a reader can log and fail in a single return statement.
bool malformed(const char* event, const std::string& name, const std::string& value) {
    bw::logf("%s: malformed number [%s] in parameter [%s], value kept", event, value.c_str(), name.c_str());
    return false;
}

}  // namespace

bool readEventFloat(const char* event, const std::string& name, const std::string& value, float& out) {
    if (!value.empty() && !isNumberText(value.c_str())) return malformed(event, name, value);
    out = strToFloat(value);
    return true;
}

bool readEventInt(const char* event, const std::string& name, const std::string& value, int& out) {
    if (!value.empty() && !isIntegerText(value.c_str())) return malformed(event, name, value);
    out = strToInt(value);
    return true;
}

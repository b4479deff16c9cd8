#pragma once
// Numbers in board event parameters: an empty text reads as 0, a malformed one keeps the
// parameter's value and is logged naming it.
#include <string>

bool readEventFloat(const char* event, const std::string& name, const std::string& value, float& out);
bool readEventInt(const char* event, const std::string& name, const std::string& value, int& out);

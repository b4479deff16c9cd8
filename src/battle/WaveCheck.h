#pragma once
// Static checks of one wave element (a level's or a "wavegenerator" event's), done on
// the attributes as written and before anything is queued: malformed numbers, sizes over
// the content limits, over-long names, a template that cannot be read. Shared by the
// level and unit checks of the content checker.
#include <string>
#include <vector>

#include <pugixml.hpp>

// "<attribute> [<text>] is not a number" (or "... a whole number") when the attribute is
// present and malformed; empty otherwise.
std::string numberProblem(const pugi::xml_node& element, const char* attribute, bool integer);
// "<attribute> of N bytes is over the limit of 256" for an over-long text; empty otherwise.
std::string textProblem(const pugi::xml_node& element, const char* attribute);

// Every problem of the wave's attributes and of its creeps (list form) or of its
// template's creeps. `creeps` is set to the number of creeps the wave would queue when
// its sizes are within the limits, else to 0.
std::vector<std::string> waveProblems(const pugi::xml_node& wave, size_t& creeps);

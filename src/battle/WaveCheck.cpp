/*
 * Checks a wave element and works out how many creeps it would queue, adding one message for each
 * problem found. After the wave's own attributes, waveProblems takes the creeps from the first
 * source that applies: a template, then a non-zero count, then the listed children. A source that
 * is over its limits or cannot be read leaves the number at 0, while a malformed creep attribute
 * is reported without changing it.
 */
#include "battle/WaveCheck.h"

#include <algorithm>
#include <cstring>

#include "battle/ContentLimits.h"
#include "battle/XmlAttributes.h"
#include "core/Convert.h"
#include "scenes/xmlLoader.h"

namespace {

// The numeric attributes of a wave and of each of its creeps.
constexpr const char* kFloats[] = {"healthrate", "score", "delay"};
constexpr const char* kIntegers[] = {"routeindex", "count"};
constexpr const char* kCreepFloats[] = {"healthrate", "delay"};
// A creep's score must be a whole number, while the wave's own score may have a fraction.
constexpr const char* kCreepIntegers[] = {"score", "routeindex"};

// The prefix tells which creep a message is about, since the messages themselves name only the
// attribute.
void checkCreep(const pugi::xml_node& creep, const std::string& prefix, std::vector<std::string>& out) {
    for (const char* name : kCreepFloats)
        if (std::string p = numberProblem(creep, name, false); !p.empty()) out.push_back(prefix + p);
    for (const char* name : kCreepIntegers)
        if (std::string p = numberProblem(creep, name, true); !p.empty()) out.push_back(prefix + p);
    if (std::string p = textProblem(creep, "name"); !p.empty()) out.push_back(prefix + p);
}

}  // namespace

std::string numberProblem(const pugi::xml_node& element, const char* attribute, bool integer) {
    const pugi::xml_attribute value = element.attribute(attribute);
    // A missing attribute and an empty one both pass.
    if (!value || *value.value() == '\0') return std::string();
    const bool ok = integer ? isIntegerText(value.value()) : isNumberText(value.value());
    if (ok) return std::string();
    return std::string(attribute) + " [" + value.value() + "] is not " + (integer ? "a whole number" : "a number");
}

// Counts bytes, not characters, so an accented letter in UTF-8 counts as two. A missing attribute
// reads as an empty text and passes, as does a text exactly at the limit.
std::string textProblem(const pugi::xml_node& element, const char* attribute) {
    const size_t length = std::strlen(element.attribute(attribute).value());
    if (length <= contentLimits::kMaxTextLength) return std::string();
    return std::string(attribute) + " of " + std::to_string(length) + " bytes is over the limit of " +
           std::to_string(contentLimits::kMaxTextLength);
}

std::vector<std::string> waveProblems(const pugi::xml_node& wave, size_t& creeps) {
    std::vector<std::string> out;
    // Set before anything else because several paths below return without touching it again.
    creeps = 0;
    for (const char* name : kFloats)
        if (std::string p = numberProblem(wave, name, false); !p.empty()) out.push_back(p);
    for (const char* name : kIntegers)
        if (std::string p = numberProblem(wave, name, true); !p.empty()) out.push_back(p);
    for (const char* name : {"name", "template"})
        if (std::string p = textProblem(wave, name); !p.empty()) out.push_back(p);

    const pugi::xml_attribute countText = wave.attribute("count");
    // Read as text so that no size is taken from a malformed or enormous value.
    const long long count = countText && isIntegerText(countText.value()) ? strToInt(countText.value()) : 0;
    const std::string templatePath = wave.attribute("template").value();
    const long long perWave = contentLimits::kMaxCreepsPerWave;

    // An over-long path has already been reported by the loop above and is not opened; the count
    // or the listed creeps then decide.
    if (!templatePath.empty() && textProblem(wave, "template").empty()) {
        // A count that is missing, malformed, zero or negative still means the template is used
        // once.
        const long long repeats = count < 1 ? 1 : count;
        if (repeats > contentLimits::kMaxTemplateRepeats)
            out.push_back("template [" + templatePath + "] repeated [" + countText.value() +
                          "] times, over the limit of " + std::to_string(contentLimits::kMaxTemplateRepeats));
        // The nodes point into this document, so doc has to stay in scope while root and its
        // children are used.
        const xmlLoader::XmlDoc doc = xmlLoader::getDoc(templatePath);
        const pugi::xml_node root = doc->document_element();
        if (!root) {
            out.push_back("template [" + templatePath + "] cannot be read: the wave has no creeps");
            return out;
        }
        size_t index = 0;
        for (pugi::xml_node creep : root.children()) {
            if (creep.type() != pugi::node_element) continue;
            // Only elements are numbered, from 0, so text between them does not shift the numbers
            // in the messages.
            checkCreep(creep, "template [" + templatePath + "] creep " + std::to_string(index++) + ": ", out);
        }
        // The repeats are capped before multiplying, so an enormous count cannot inflate the
        // product. A template can therefore be reported twice, once for its repeats and once for
        // its total.
        const long long total = static_cast<long long>(index) *
                                std::min<long long>(repeats, contentLimits::kMaxTemplateRepeats);
        if (total > perWave)
            out.push_back("template [" + templatePath + "] of " + std::to_string(index) + " creep(s) repeated " +
                          std::to_string(std::min<long long>(repeats, contentLimits::kMaxTemplateRepeats)) +
                          " times gives " + std::to_string(total) + " creeps, over the limit of " +
                          std::to_string(perWave) + " per wave");
        else if (repeats <= contentLimits::kMaxTemplateRepeats)
            creeps = static_cast<size_t>(total);
        // The template settles the matter: creeps listed in the wave itself are not looked at.
        return out;
    }
    // A non-zero count wins over listed creeps, which then go unchecked. A malformed count was
    // turned into 0 above, so such a wave is checked by its list.
    if (count != 0) {
        if (count < 0)
            out.push_back("count [" + std::string(countText.value()) + "] is negative: the wave has no creeps");
        else if (count > perWave)
            out.push_back("count [" + std::string(countText.value()) + "] is over the limit of " +
                          std::to_string(perWave) + " creeps per wave");
        else
            creeps = static_cast<size_t>(count);
        return out;
    }
    size_t index = 0;
    for (pugi::xml_node creep : wave.children()) {
        if (creep.type() != pugi::node_element) continue;
        checkCreep(creep, "creep " + std::to_string(index++) + ": ", out);
    }
    // The list is checked to its end even when it is too long. An empty list is no problem here:
    // it gives 0 creeps and no message.
    if (index > static_cast<size_t>(perWave))
        out.push_back("the wave lists " + std::to_string(index) + " creeps, over the limit of " +
                      std::to_string(perWave) + " per wave");
    else
        creeps = index;
    return out;
}

// The simulator's script parser on arbitrary text: it must not crash, and every action it
// accepts must read back the same from the text it writes for it (which is what a
// recorded script holds).
#include <cstddef>
#include <cstdint>
#include <string>

#include "battle/sim/SimScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<SimScript> script = parseSimScript(text, error);
    if (!script) {
        if (error.find("script line ") != 0) __builtin_trap();  // every refusal names its line
        return 0;
    }
    for (size_t i = 1; i < script->actions.size(); ++i)
        if (script->actions[i].time < script->actions[i - 1].time) __builtin_trap();
    for (const SimAction& action : script->actions) {
        const std::optional<SimScript> again = parseSimScript("0 " + action.text() + "\n", error);
        if (!again || again->actions.size() != 1) __builtin_trap();
        const SimAction& back = again->actions[0];
        if (back.kind != action.kind || back.place != action.place || back.tower != action.tower ||
            back.x != action.x || back.y != action.y)
            __builtin_trap();
    }
    return 0;
}

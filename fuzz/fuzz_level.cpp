// A level file from arbitrary bytes, with its routes, tower places, units and waves
// (templates from the shipped package): loaded on a headless board as a battle would, and
// played for a minute of battle time with every wave called at once. Nothing may crash,
// whatever the numbers in it.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "battle/BattleServices.h"
#include "battle/HeadlessBattleHost.h"
#include "factory/Factory.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::useScratchPackage("level");
    Factory::shared().registration();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::writePackageFile("ini/maps/map0.xml", data, size);
    resetBattleServices();
    HeadlessBattleHost host;
    host.board().loadLevel(0, size > 0 && data[0] & 1 ? GameMode::hard : GameMode::normal);
    for (int frame = 0; frame < 300 && !host.isFinished(); ++frame) {
        // Every icon that shows is pressed at once, so all the level's waves come out.
        while (host.pressWaveIcon()) {
        }
        host.update(0.2f);
    }
    return 0;
}

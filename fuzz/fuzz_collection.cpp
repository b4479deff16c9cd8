// The level results as stored in a save ("Collection_levelsresults", a key:value list)
// next to a stored count of passed levels: reading them must not crash nor grow without
// bound, the difficulty factor must stay a finite number, and what is written back must
// read back the same.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "FuzzStore.h"
#include "battle/Collection.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setUpFuzzStore("fuzz-collection");
    Collection::shared();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    resetFuzzStore();
    // The first line is the count of passed levels, the rest the stored results.
    std::string passed, results;
    splitInput(data, size, passed, results);
    UserData& user = UserData::shared();
    user.write(kUser_passedLevels, passed);
    user.write(Collection::kKey, results);

    Collection& collection = Collection::shared();
    collection.reset();
    const long long count = user.level_getCountPassed();
    for (long long near : {0LL, 1LL, count - 1, count, count + 1}) {
        const int level = static_cast<int>(std::clamp<long long>(near, INT_MIN, INT_MAX));
        if (!std::isfinite(collection.complexityLevel(level))) __builtin_trap();
    }
    collection.levelResult(1, 2);
    const std::string written = user.get_str(Collection::kKey);
    collection.reset();
    if (collection.result(1) < 2) __builtin_trap();
    collection.levelResult(1, 2);
    if (user.get_str(Collection::kKey) != written) __builtin_trap();
    return 0;
}

/*
 * Turns a kind name into its sort number by exact comparison, with 0 marking unknown names.
 */
#include "progression/GearKinds.h"

namespace gear {

int kindOrder(const std::string& kind) {
    if (kind == kPower) return 1;
    if (kind == kRate) return 2;
    if (kind == kRadius) return 3;
    if (kind == kCrit) return 4;
    if (kind == kCritvalue) return 5;
    return 0;
}

}  // namespace gear

/*
 * Keeps two separately seeded generators, each built on its first call.
 */
#include "engine/Random.h"

namespace bw {

Rand48& gameRandom() {
    static Rand48 r(0);
    return r;
}

Rand48& visualRandom() {
    static Rand48 r(0x5eed);
    return r;
}

}  // namespace bw

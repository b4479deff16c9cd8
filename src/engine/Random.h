#pragma once
// Seedable generator of the 48-bit linear congruential family (the drand48 recurrence),
// written out here so that a seed gives the same sequence on every platform.
#include <cstdint>

namespace bw {

class Rand48 {
public:
    explicit Rand48(uint64_t seed = 0) { seed48(seed); }
    void seed48(uint64_t seed) { _state = ((seed & 0xffffffffULL) << 16) | 0x330e; }
    // Non-negative 31-bit integer (lrand48).
    int32_t next31() {
        step();
        return static_cast<int32_t>(_state >> 17);
    }
    // Uniform in [0, 1): a 31-bit draw times 2^-31.
    double next01() { return next31() * (1.0 / 2147483648.0); }
    uint64_t state() const { return _state; }

private:
    void step() { _state = (0x5DEECE66DULL * _state + 0xB) & 0xffffffffffffULL; }
    uint64_t _state = 0;
};

// The process-wide gameplay stream: every draw that changes a battle comes from here.
Rand48& gameRandom();
// Visual-only randomness (particles, music choice) so seeded battles stay reproducible
// whether or not they are drawn.
Rand48& visualRandom();

}  // namespace bw

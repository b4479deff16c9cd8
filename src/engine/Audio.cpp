/*
 * Holds the one process-wide audio back end in a function-local static, so audio() has something
 * to return even before any back end was installed.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/RecordingAudioBackend.h"

namespace bw {

namespace {
std::unique_ptr<AudioBackend>& installed() {
    // Never destroyed, like the director: nodes released at exit may still stop sounds.
    static auto* backend = new std::unique_ptr<AudioBackend>(std::make_unique<RecordingAudioBackend>());
    return *backend;
}
}  // namespace

AudioBackend& audio() { return *installed(); }

std::unique_ptr<AudioBackend> setAudioBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) backend = std::make_unique<RecordingAudioBackend>();
    // After the swap the parameter holds the former back end, so the caller receives its
    // ownership.
    std::swap(installed(), backend);
    return backend;
}

float clampVolume(float volume, float fallback) {
    // NaN compares false with both bounds, so clamping could not bring it into range.
    if (std::isnan(volume)) {
        logf("audio volume [%g] is not a number; kept at %g", volume, fallback);
        return fallback;
    }
    return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace bw

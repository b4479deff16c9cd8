/*
 * Keeps the overridable storage values in one object, created with the built-in values on first
 * use and changed in place by the setters. The string getters return references into it, so a
 * reference kept by a caller shows later changes.
 */
#include "storage/Settings.h"

#include <cstdlib>

#include "storage/Xtea.h"

namespace settings {

namespace {
constexpr const char* kCipherKeyText = "bW7q!Rampart#Keeps=Gold%Safe2024";
constexpr const char* kDefaultDeviceId = "bulwarkia-default-device-0";  // 26 characters
constexpr int64_t kMaxContainerBytes = 64ll * 1024 * 1024;

struct Values {
    std::string cipherKeyText = kCipherKeyText;
    std::string deviceId;
    bool deviceIdSet = false;
    int64_t maxContainerBytes = kMaxContainerBytes;
};

Values& values() {
    static Values v;
    return v;
}
}  // namespace

const std::string& cipherKeyText() { return values().cipherKeyText; }

void setCipherKeyText(const std::string& text) { values().cipherKeyText = text; }

// Derived afresh on each call, so a new key text takes effect with the next amount sealed or
// unsealed.
std::array<uint32_t, 4> cipherKey() {
    std::array<uint32_t, 4> key{};
    xtea::convertKeyToXtea(values().cipherKeyText, key.data());
    return key;
}

const std::string& defaultDeviceId() {
    Values& v = values();
    if (!v.deviceIdSet) {
        // The environment is read once and the result kept. setDefaultDeviceId raises the same
        // flag, so an id set there wins, even an empty one.
        const char* env = std::getenv("BULWARKIA_DEVICE_ID");
        v.deviceId = (env && *env) ? env : kDefaultDeviceId;
        v.deviceIdSet = true;
    }
    return v.deviceId;
}

void setDefaultDeviceId(const std::string& id) {
    values().deviceId = id;
    values().deviceIdSet = true;
}

int64_t maxContainerBytes() { return values().maxContainerBytes; }

void setMaxContainerBytes(int64_t bytes) { values().maxContainerBytes = bytes; }

void resetStorageSettings() { values() = Values{}; }

}  // namespace settings

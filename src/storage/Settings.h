#pragma once
// Built-in values of the storage layer, kept in one place so that a build, a test or a
// support session can override them without touching the code that uses them.
#include <array>
#include <cstdint>
#include <string>

namespace settings {

// The 32-character key text of the wallet cipher (only its first 16 bytes feed the
// cipher). Changing it makes every sealed amount already saved unreadable.
const std::string& cipherKeyText();
void setCipherKeyText(const std::string& text);
// The cipher key as the four words the block cipher takes.
std::array<uint32_t, 4> cipherKey();

// The device identifier used until the platform supplies the real one. The environment
// variable BULWARKIA_DEVICE_ID, when set and non-empty, replaces the built-in value.
const std::string& defaultDeviceId();
void setDefaultDeviceId(const std::string& id);

// Containers larger than this are refused unread: no data file of the game comes close,
// and a bigger file is damage or an attack.
int64_t maxContainerBytes();
void setMaxContainerBytes(int64_t bytes);

// Back to the built-in values (tests).
void resetStorageSettings();

}  // namespace settings

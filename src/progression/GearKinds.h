#pragma once
// The five gear kinds and their sort order numbers.
#include <array>
#include <string>

namespace gear {

inline constexpr const char* kPower = "power";
inline constexpr const char* kRate = "rate";
inline constexpr const char* kRadius = "radius";
inline constexpr const char* kCrit = "crit";
inline constexpr const char* kCritvalue = "critvalue";

// In the order the battle award visits them.
inline constexpr std::array<const char*, 5> kAwardOrder = {kPower, kRadius, kRate, kCrit, kCritvalue};

// 1 power, 2 rate, 3 radius, 4 crit, 5 critvalue; 0 for anything else.
int kindOrder(const std::string& kind);
inline bool isKind(const std::string& kind) { return kindOrder(kind) != 0; }

}  // namespace gear

#pragma once
// The time texts of the level's displays, and how they split a time: plain C++, no engine
// types, so the automated driver reads a level's time as the displays show it.

#include <cstdint>
#include <string>

// The texts both displays write.
namespace TimeTexts
{
inline constexpr const char* kSeparator = ":";
inline constexpr const char* kGoalPattern = "{0:00}:{1:00}:{2:00}";
inline constexpr const char* kPlus = "";
inline constexpr const char* kMinus = "-";
// Two digits at least, as the goal pattern.
std::string Number(int32_t value);
// The cap of a shown time, below an hour.
inline constexpr float kShownCap = 3599.999F;
// Whole seconds and hundredths of a non-negative time, as the texts show them: the fraction's
// thousandths truncated, then cut to hundredths.
void Split(float seconds, int32_t& whole, int32_t& hundredths);
} // namespace TimeTexts

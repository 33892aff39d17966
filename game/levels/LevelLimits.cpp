/*
 * Holds the limits of named level members and answers lookups by owner class and member name. Find
 * and FindChoices compare the full text of both names, walk their tables in order and return a
 * pointer into constant data, or null when no row matches. The reason functions turn the numbers
 * of a row into the words of a refusal. Nothing here changes after the build, so calls may come in
 * any order.
 */
#include "game/levels/LevelLimits.h"

#include <cstdio>
#include <limits>

namespace LevelLimits
{
namespace
{
constexpr double kNoLimit = std::numeric_limits<double>::infinity();
constexpr double kLastPartType = kPartTypeCount - 1;
// One bit per column: 20 columns give 2^20 - 1 = 1048575, a row buildable over its whole width.
constexpr double kFullRow = (1 << kGridColumns) - 1;
constexpr double kHour = 3600.0;

constexpr const char* kPartType = "a part type";
constexpr const char* kPartCount = "a part count (at most the cells of the largest grid)";
constexpr const char* kGridRow = "a grid row (a mask of at most 20 columns)";
constexpr const char* kAllowances = "a part allowance list (one entry per part type)";
constexpr const char* kSeconds = "a time in seconds";

// An infinite range leaves only the list's length bounded; the numbers inside a PartAllowance have
// rows of their own. A maxLength of 0 stands for the general length.
constexpr MemberLimit kMemberLimits[] = {
    {"LevelManager", "gridRows", 0, kFullRow, kGridRows, kGridRow},
    {"LevelManager", "gridRowsAlt", 0, kFullRow, kGridRows, kGridRow},
    {"LevelManager", "partAllowances", -kNoLimit, kNoLimit, kPartTypeCount, kAllowances},
    {"LevelManager", "bonusAllowances", -kNoLimit, kNoLimit, kPartTypeCount, kAllowances},
    {"LevelManager", "introTransitionTime", 0, kHour, 0, kSeconds},
    {"LevelManager", "introDuration", 0, kHour, 0, kSeconds},
    {"PartAllowance", "partType", 0, kLastPartType, 0, kPartType},
    {"PartAllowance", "count", 0, kGridCells, 0, kPartCount},
    {"LevelGoal", "goalPartType", 0, kLastPartType, 0, kPartType},
    {"PartGoal", "goalPartType", 0, kLastPartType, 0, kPartType},
    {"CollectiblePickup", "partType", 0, kLastPartType, 0, kPartType},
    {"CollectiblePickup", "partAmount", 0, kGridCells, 0, kPartCount},
    {"TimedChallenge", "limit", 0, kHour, 0, kSeconds},
    {"BuildChallenge", "limit", 0, kGridCells, 0, kPartCount},
    {"BuildChallenge", "partType", 0, kLastPartType, 0, kPartType},
    {"LevelObjectiveSet", "timeLimit", 0, kHour, 0, kSeconds},
    {"LevelObjectiveSet", "timerStart", 0, kHour, 0, kSeconds},
    {"LevelObjectiveSet", "firstCompletionRewards", -kNoLimit, kNoLimit, kPartTypeCount, kAllowances},
};

constexpr int32_t kBuildKinds[] = {kBuildKindPartCount, kBuildKindPartTypeCount, kBuildKindAllAttached};

// The 3 must stay equal to the length of kBuildKinds, because IsChoice reads that many values.
constexpr MemberChoices kMemberChoices[] = {
    {"BuildChallenge", "kind", kBuildKinds, 3,
     "a build challenge kind is 3 (at most limit parts), 5 (at most limit parts of partType) or 6 (every part "
     "attached)"},
};

std::string NumberText(double value)
{
    char text[32];
    // Ten significant digits keep the whole limits plain: 1048575 prints in full, without fraction
    // or exponent.
    std::snprintf(text, sizeof(text), "%.10g", value);
    return text;
}
} // namespace

const MemberLimit* Find(std::string_view owner, std::string_view member)
{
    for (const MemberLimit& limit : kMemberLimits)
        if (owner == limit.owner && member == limit.member)
            return &limit;
    return nullptr;
}

const MemberChoices* FindChoices(std::string_view owner, std::string_view member)
{
    for (const MemberChoices& choices : kMemberChoices)
        if (owner == choices.owner && member == choices.member)
            return &choices;
    return nullptr;
}

bool IsChoice(const MemberChoices& choices, double value)
{
    // The comparison is exact: 3.0 matches kind 3, while 3.5 and NaN match nothing.
    for (int32_t i = 0; i < choices.count; ++i)
        if (value == choices.values[i])
            return true;
    return false;
}

std::string RangeReason(const char* what, double minimum, double maximum)
{
    // For TimedChallenge.limit this gives "a time in seconds is 0 to 3600".
    return std::string(what) + " is " + NumberText(minimum) + " to " + NumberText(maximum);
}

std::string LengthReason(const char* what, int32_t count, const char* things)
{
    return std::string(what) + " holds at most " + std::to_string(count) + " " + things;
}

std::string ValueReason(const MemberLimit& limit)
{
    return RangeReason(limit.what, limit.minimum, limit.maximum);
}

int32_t MaxLength(const MemberLimit* limit)
{
    // gridRows gives 20; a null row or one with maxLength 0 gives 1000.
    return limit != nullptr && limit->maxLength > 0 ? limit->maxLength : kListLength;
}
} // namespace LevelLimits

#pragma once
// LevelLimits: the values a level can meaningfully use, in one table. The level compiler
// refuses a source outside them (naming the file, line and the row's reason) and the level
// data reader refuses built data outside the geometry limits, so an absurd value stops the
// build at once instead of making the player wait on a level it cannot show. Plain data;
// any thread.

#include <cstdint>
#include <string>
#include <string_view>

namespace LevelLimits
{
// Part types the game knows (0 to kPartTypeCount - 1); the level scripts check it against
// the contraption's own count.
inline constexpr int32_t kPartTypeCount = 48;
// The building grid: each row is a mask of its buildable columns.
inline constexpr int32_t kGridColumns = 20;
inline constexpr int32_t kGridRows = 20;
inline constexpr int32_t kGridCells = kGridColumns * kGridRows;

// Geometry of the node tree: every node of the level, positions and points in world units,
// scales, Euler angles in degrees, the points of one terrain outline or edge curve.
inline constexpr int32_t kNodes = 10000;
inline constexpr int32_t kDepth = 128;
inline constexpr float kCoordinate = 10000.0F;
inline constexpr float kScale = 1000.0F;
inline constexpr float kAngle = 3600.0F;
inline constexpr int32_t kShapePoints = 4096;
// A level's goal: at most this many nodes carry the goal object's name (the level finds its
// goal by that name, so a second one would be a goal nobody can reach).
inline constexpr int32_t kGoalNodes = 1;
// The build challenge's kinds, each with its rule: at most `limit` parts, at most `limit`
// parts of `partType`, every part still attached at the goal.
inline constexpr int32_t kBuildKindPartCount = 3;
inline constexpr int32_t kBuildKindPartTypeCount = 5;
inline constexpr int32_t kBuildKindAllAttached = 6;
// Any other number a description sets, and any other list's length.
inline constexpr float kMemberMagnitude = 1000000.0F;
inline constexpr int32_t kListLength = 1000;

// The limits of one settable member (owner class without namespace, member name): its
// value, or each element's value for a list of numbers, lies in [minimum, maximum]; a
// list holds at most maxLength entries (0: the general kListLength). what names the value
// in the reasons.
struct MemberLimit
{
    const char* owner;
    const char* member;
    double minimum;
    double maximum;
    int32_t maxLength;
    const char* what;
};

// The row of owner.member; null when the member has only the general limits above.
const MemberLimit* Find(std::string_view owner, std::string_view member);

// A member whose value must be one of a few numbers (a kind with a rule for each); what
// names the value and its choices in the reasons.
struct MemberChoices
{
    const char* owner;
    const char* member;
    const int32_t* values;
    int32_t count;
    const char* what;
};

// The choices of owner.member; null when any value in its range will do.
const MemberChoices* FindChoices(std::string_view owner, std::string_view member);
// Whether the value is one of the choices.
bool IsChoice(const MemberChoices& choices, double value);

// The plain reasons a refusal gives: "<what> is <minimum> to <maximum>" and "<what> holds
// at most <count> <things>".
std::string RangeReason(const char* what, double minimum, double maximum);
std::string LengthReason(const char* what, int32_t count, const char* things = "entries");
// The row's reason for a value, and its list length (the general one without a row).
std::string ValueReason(const MemberLimit& limit);
int32_t MaxLength(const MemberLimit* limit);

// Whether the value is finite and within the limit (the same test the reader makes).
inline bool WithinMagnitude(float value, float limit)
{
    return value >= -limit && value <= limit;
}
} // namespace LevelLimits

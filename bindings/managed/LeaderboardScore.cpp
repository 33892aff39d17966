// The hand-written members of Bml.Leaderboard_Score: equality with its null rules, Equals and a
// hash that agrees with it. Scores compare by points only.

#include "bindings/BmlProxies.h"

namespace Bml
{
bool Leaderboard_Score::op_Equality(Leaderboard_Score* a, Leaderboard_Score* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return NativeEqual(a, b);
}

bool Leaderboard_Score::op_Inequality(Leaderboard_Score* a, Leaderboard_Score* b)
{
    if (a == nullptr || b == nullptr)
        return a != b;
    return NativeNotEqual(a, b);
}

bool Leaderboard_Score::Equals(System::Object* other)
{
    // Another type is simply not equal (not a cast failure), so Equals stays symmetric.
    auto* score = other != nullptr ? Managed::As<Leaderboard_Score>(other) : nullptr;
    return score != nullptr && op_Equality(this, score);
}

int32_t Leaderboard_Score::GetHashCode()
{
    const int64_t points = GetPoints();
    return static_cast<int32_t>(points ^ (points >> 32));
}

} // namespace Bml

// The hand-written members of Bml.Leaderboard_Score: its operators over the module's six
// comparisons (equality with its null rules), Equals and a hash that agrees with it, and the
// comparisons themselves. Scores compare by points only.

#include "bindings/managed/BmlModule.h"

namespace Bml
{
namespace
{
// A comparison is a member of the module like any other: its first use runs the set-up.
template <class Stub> bool Compare(Stub stub, Leaderboard_Score* score, Leaderboard_Score* other)
{
    BmlModule::EnsureInitialized();
    const bool result = stub(Leaderboard_Score::getCPtr(score), Leaderboard_Score::getCPtr(other));
    SWIGPendingException::ThrowIfPending();
    return result;
}
} // namespace

bool BmlModule::Leaderboard_Score_equal(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_equal, score, other);
}

bool BmlModule::Leaderboard_Score_notEqual(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_notEqual, score, other);
}

bool BmlModule::Leaderboard_Score_lessThan(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_lessThan, score, other);
}

bool BmlModule::Leaderboard_Score_lessThanOrEqual(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_lessThanOrEqual, score, other);
}

bool BmlModule::Leaderboard_Score_greaterThan(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_greaterThan, score, other);
}

bool BmlModule::Leaderboard_Score_greaterThanOrEqual(Leaderboard_Score* score, Leaderboard_Score* other)
{
    return Compare(&BmlPINVOKE::Leaderboard_Score_greaterThanOrEqual, score, other);
}

bool Leaderboard_Score::op_Equality(Leaderboard_Score* a, Leaderboard_Score* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return BmlModule::Leaderboard_Score_equal(a, b);
}

bool Leaderboard_Score::op_Inequality(Leaderboard_Score* a, Leaderboard_Score* b)
{
    if (a == nullptr || b == nullptr)
        return a != b;
    return BmlModule::Leaderboard_Score_notEqual(a, b);
}

bool Leaderboard_Score::op_LessThan(Leaderboard_Score* a, Leaderboard_Score* b)
{
    return BmlModule::Leaderboard_Score_lessThan(a, b);
}

bool Leaderboard_Score::op_LessThanOrEqual(Leaderboard_Score* a, Leaderboard_Score* b)
{
    return BmlModule::Leaderboard_Score_lessThanOrEqual(a, b);
}

bool Leaderboard_Score::op_GreaterThan(Leaderboard_Score* a, Leaderboard_Score* b)
{
    return BmlModule::Leaderboard_Score_greaterThan(a, b);
}

bool Leaderboard_Score::op_GreaterThanOrEqual(Leaderboard_Score* a, Leaderboard_Score* b)
{
    return BmlModule::Leaderboard_Score_greaterThanOrEqual(a, b);
}

bool Leaderboard_Score::Equals(System::Object* other)
{
    if (other == nullptr)
        return false;
    auto* score = static_cast<Leaderboard_Score*>(Managed::CastClass(other, Managed::ClassOf<Leaderboard_Score>()));
    return op_Equality(this, score);
}

int32_t Leaderboard_Score::GetHashCode()
{
    const int64_t points = GetPoints();
    return static_cast<int32_t>(points ^ (points >> 32));
}

} // namespace Bml

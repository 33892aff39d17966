#pragma once
// AchievementThreshold: a reached count, and the report of the first achievement of a list
// whose required count it meets (through the achievement manager's threshold test). Main
// thread.

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/Managed.h"

class AchievementThreshold : public System::Object
{
    ZZ_CLASS(AchievementThreshold, System::Object);

public:
    using IdTable = System::Collections::Generic::Dictionary<System::String*, int32_t>;

    ZZ_FIELD(int32_t, reachedCount);

    bool IsReached(int32_t required) { return reachedCount >= required; }
    ZZ_METHOD(IsReached);
    // Tries the ids (the table's keys) in its order on the manager the singleton gives and
    // stops after the first one reported; without a manager the first id raises the null
    // reference.
    void ReportFirstReached(IdTable* ids);
    ZZ_METHOD(ReportFirstReached);
};

#include "game/levels/AchievementThreshold.h"

#include "game/services/AchievementManager.h"
#include "platform/runtime/Delegate.h"

void AchievementThreshold::ReportFirstReached(IdTable* ids)
{
    // The singleton finds a manager it has not stored yet; with none at all the first id
    // raises the null reference.
    if (ids == nullptr)
        Managed::RaiseNullReference();
    AchievementManager* manager = AchievementManager::get_Instance();
    bool reported = false;
    ids->ForEach(
        [&](System::String* id, int32_t)
        {
            if (reported)
                return;
            if (!ZozezEngine::IsAlive(manager))
                Managed::RaiseNullReference();
            auto* test = static_cast<ThresholdTest*>(Managed::CreateDelegate(
                Managed::ClassOf<ThresholdTest>(), this,
                Managed::FindMethod(Managed::ClassOf<AchievementThreshold>(), "IsReached", 1, 0)));
            reported = manager->ReportIfNew(id, 100.0, test);
        });
}

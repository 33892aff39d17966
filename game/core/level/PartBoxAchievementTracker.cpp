/*
 * Counts a level's tracked part boxes and reports an achievement when the count is full. Awake
 * removes trackers that have nothing to do, then Start turns the box names into total, collected
 * and pendingBoxes and subscribes to each box still to be picked up. From there the boxes' notices
 * drive OnBoxCollected, and OnDestroy unsubscribes from whatever boxes are still alive.
 */
#include "game/core/level/PartBoxAchievementTracker.h"

#include "game/core/level/CoreLevelNames.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/PlatformInfo.h"
#include "game/levels/LevelNames.h"
#include "game/levels/PartBoxes.h"
#include "game/services/AchievementManager.h"
#include "game/services/DataTable.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"

using ZozezEngine::IsAlive;

void PartBoxAchievementTracker::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    boxNames = NameList::New();
}

PartBoxHandler* PartBoxAchievementTracker::Handler()
{
    // Each call makes a new delegate. Removal still works because managed delegates are equal when
    // their target and method are equal.
    return static_cast<PartBoxHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<PartBoxHandler>(), this,
                                Managed::FindMethod(Managed::ClassOf<PartBoxAchievementTracker>(), "OnBoxCollected", 1, 0)));
}

void PartBoxAchievementTracker::Awake()
{
    if (BuildVariant::get_Current() != 0)
        ZozezEngine::Object::Destroy(get_gameObject());
    // The return keeps get_Instance below from being reached without a data table.
    if (!DataTable::get_IsInstantiated())
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    if (DataTable::get_Instance()->TryGetRecord(achievementId).flag)
        ZozezEngine::Object::Destroy(get_gameObject());
}

bool PartBoxAchievementTracker::IsAllBoxes()
{
    return Managed::StringEquals(boxName, Managed::NewString(CoreLevelNames::kAllPartBoxes));
}

void PartBoxAchievementTracker::CollectBoxNames()
{
    boxNames = NameList::New();
    ZozezEngine::GameObject* container = ZozezEngine::GameObject::Find(Managed::NewString(LevelNames::kPartBoxGroup));
    // A level without the container raises a null reference here; it is not treated as having no
    // boxes.
    if (!IsAlive(container))
        Managed::RaiseNullReference();
    auto* boxes = container->GetComponentsInternal(ZozezEngine::TypeOf<CollectiblePickup>(), true, true, true, false);
    for (int32_t i = 0; boxes != nullptr && i < boxes->Length(); ++i)
        boxNames->Add((*boxes)[i]->get_gameObject()->get_name());
}

void PartBoxAchievementTracker::Start()
{
    total = 0;
    if (IsAllBoxes())
    {
        CollectBoxNames();
    }
    else
    {
        boxNames = NameList::New();
        boxNames->Add(boxName);
    }
    pendingBoxes = BoxList::New();
    // Only boxes already collected or found in the scene enter the total. With three boxes, one of
    // them collected earlier, total is 3 and collected 1, so two more notices complete the set.
    for (System::String* name : *boxNames)
    {
        System::String* level = GameFlow::get_IsInstantiated() ? GameFlow::get_Instance()->get_CurrentLevelName() : nullptr;
        if (GameProgress::IsCollected(level, name))
        {
            ++total;
            ++collected;
            continue;
        }
        ZozezEngine::GameObject* found = ZozezEngine::GameObject::Find(name);
        auto* box = IsAlive(found) ? found->GetComponent<CollectiblePickup>() : nullptr;
        if (!IsAlive(box))
            continue;
        pendingBoxes->Add(box);
        box->add_Collected(Handler());
        ++total;
    }
    if (total < 1)
        ZozezEngine::Object::Destroy(get_gameObject());
}

void PartBoxAchievementTracker::OnBoxCollected(PartBox* box)
{
    auto* pickup = Managed::As<CollectiblePickup>(box);
    // Notices from anything that is not a pending pickup are ignored, as are those that come
    // before Start has built the list.
    if (pickup == nullptr || pendingBoxes == nullptr || !pendingBoxes->Contains(pickup))
        return;
    // Unsubscribing before counting keeps a repeated notice from the same box from counting twice.
    pickup->remove_Collected(Handler());
    ++collected;
    if (BuildVariant::get_Current() != 0)
        return;
    if (collected >= total && AchievementManager::get_IsInstantiated())
        AchievementManager::get_Instance()->ReportProgress(achievementId, 100.0);
}

void PartBoxAchievementTracker::OnDestroy()
{
    // The list is null when the tracker is destroyed before Start has run, for instance by Awake.
    if (pendingBoxes == nullptr)
        return;
    // The list still holds boxes collected since Start; removing a handler that is already gone
    // does nothing.
    for (CollectiblePickup* box : *pendingBoxes)
        if (IsAlive(box))
            box->remove_Collected(Handler());
}

/*
 * Gives one item-indexed way to reach two separate kinds of state: the counts held by the game
 * progress and the effects switched on a contraption. Apply and Strip make no count calls, so
 * using up or returning an item needs a separate SetCount or GiveBack. SetCount leaves the sending
 * of ItemCountChanged to RaiseCountChanged.
 */
#include "game/levels/LevelItems.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/JointLock.h"
#include "game/flow/GameProgress.h"
#include "managed/engine/GameObject.h"

int32_t LevelItems::GetCount(int32_t item)
{
    switch (item)
    {
    case kItemA:
        return GameProgress::GetTrackedCountA();
    case kItemB:
        return GameProgress::GetTrackedCountB();
    case kItemC:
        return GameProgress::GetTrackedCountC();
    case kItemD:
        return GameProgress::GetTrackedCountD();
    case kItemE:
        return GameProgress::GetTrackedCountE();
    default:
        return 0;
    }
}

void LevelItems::SetCount(int32_t item, int32_t value)
{
    switch (item)
    {
    case kItemA:
        GameProgress::SetTrackedCountA(value);
        break;
    case kItemB:
        GameProgress::SetTrackedCountB(value);
        break;
    case kItemC:
        GameProgress::SetTrackedCountC(value);
        break;
    case kItemD:
        GameProgress::SetTrackedCountD(value);
        break;
    case kItemE:
        GameProgress::SetTrackedCountE(value);
        break;
    default:
        break;
    }
}

void LevelItems::RaiseCountChanged(int32_t item)
{
    EventDispatcher<ItemCountChanged>::Send(ItemCountChanged(item, GetCount(item)));
}

// With a count of 3 and an amount of 2, SetCount gets 5. The event must follow the store, because
// RaiseCountChanged reads the count back. An unknown item stores nothing but still sends an event
// with count 0.
void LevelItems::GiveBack(int32_t item, int32_t amount)
{
    SetCount(item, GetCount(item) + amount);
    RaiseCountChanged(item);
}

bool LevelItems::IsApplied(Contraption* contraption, int32_t item)
{
    if (!ZozezEngine::IsAlive(contraption))
        return false;
    switch (item)
    {
    case kItemB:
        return contraption->get_AccessoryOn();
    case kItemC:
        return contraption->HasJointLock();
    case kItemD:
        return contraption->get_AddOnEnabled();
    case kItemE:
        return contraption->IsBoosted();
    // Item A has no contraption state here, so it lands in this case along with unknown items and
    // is never reported as applied.
    default:
        return false;
    }
}

void LevelItems::Apply(Contraption* contraption, int32_t item)
{
    if (!ZozezEngine::IsAlive(contraption))
        return;
    switch (item)
    {
    case kItemB:
        contraption->set_AccessoryOn(true);
        break;
    case kItemC:
        contraption->AddJointLock();
        break;
    case kItemD:
        contraption->set_AddOnEnabled(true);
        break;
    case kItemE:
        contraption->ApplyBoost();
        break;
    default:
        break;
    }
}

void LevelItems::Strip(Contraption* contraption, int32_t item)
{
    if (!ZozezEngine::IsAlive(contraption))
        return;
    switch (item)
    {
    case kItemB:
        contraption->set_AccessoryOn(false);
        break;
    case kItemC:
        if (auto* lock = contraption->GetComponent<JointLock>(); ZozezEngine::IsAlive(lock))
        {
            // The component goes at once rather than at the end of the frame, so the lock is
            // already gone when Undecorate runs.
            ZozezEngine::Object::DestroyImmediate(lock);
            JointLock::Undecorate(contraption);
        }
        break;
    case kItemD:
        contraption->set_AddOnEnabled(false);
        break;
    case kItemE:
        // A contraption without the boost is left as it is.
        if (contraption->IsBoosted())
            contraption->RemoveBoost();
        break;
    default:
        break;
    }
}

#include "game/levels/LevelItems.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/Contraption.h"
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

void LevelItems::GiveBack(int32_t item, int32_t amount)
{
    SetCount(item, GetCount(item) + amount);
    RaiseCountChanged(item);
}

namespace
{
ContraptionItems* ItemsOf(Contraption* contraption, bool create)
{
    if (!ZozezEngine::IsAlive(contraption))
        return nullptr;
    auto* items = contraption->GetComponent<ContraptionItems>();
    if (!ZozezEngine::IsAlive(items) && create)
        items = contraption->get_gameObject()->AddComponent<ContraptionItems>();
    return ZozezEngine::IsAlive(items) ? items : nullptr;
}
} // namespace

bool LevelItems::IsApplied(Contraption* contraption, int32_t item)
{
    if (item == kItemC)
        return ZozezEngine::IsAlive(contraption) && ZozezEngine::IsAlive(contraption->GetComponent<ItemCEffect>());
    ContraptionItems* items = ItemsOf(contraption, false);
    if (items == nullptr)
        return false;
    switch (item)
    {
    case kItemB:
        return items->itemB;
    case kItemD:
        return items->itemD;
    case kItemE:
        return items->itemEAmount > 1;
    default:
        return false;
    }
}

void LevelItems::Apply(Contraption* contraption, int32_t item)
{
    if (item == kItemC)
    {
        if (ZozezEngine::IsAlive(contraption) && !IsApplied(contraption, kItemC))
            contraption->get_gameObject()->AddComponent<ItemCEffect>();
        return;
    }
    ContraptionItems* items = ItemsOf(contraption, true);
    if (items == nullptr)
        return;
    if (item == kItemB)
        items->itemB = true;
    else if (item == kItemD)
        items->itemD = true;
    else if (item == kItemE)
        items->itemEAmount = kAppliedAmountE;
}

void LevelItems::Strip(Contraption* contraption, int32_t item)
{
    if (item == kItemC)
    {
        if (ZozezEngine::IsAlive(contraption))
            if (auto* effect = contraption->GetComponent<ItemCEffect>(); ZozezEngine::IsAlive(effect))
                ZozezEngine::Object::DestroyImmediate(effect);
        return;
    }
    ContraptionItems* items = ItemsOf(contraption, false);
    if (items == nullptr)
        return;
    if (item == kItemB)
        items->itemB = false;
    else if (item == kItemD)
        items->itemD = false;
    else if (item == kItemE)
        items->itemEAmount = 0;
}

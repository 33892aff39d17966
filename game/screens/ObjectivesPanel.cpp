/*
 * Fills a level's objective slots from saved progress and answers taps on them. Start looks the
 * slots up by name, settles the order of the extra objectives, then sets coin marks, icons and
 * achieved looks. RefreshExtraObjectives later takes the list of the level's objective set and
 * redraws just the two extra slots. ShowObjectiveInfo hands the tapped objective's information to
 * that set and then sends an event.
 */
#include "game/screens/ObjectivesPanel.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/LevelCodes.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/levels/LevelManager.h"
#include "game/screens/ObjectiveSlot.h"
#include "managed/engine/Debug.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;

namespace
{
System::String* LevelName()
{
    // With no game flow alive the name is empty, so the progress lookups still get a string and
    // not null.
    GameFlow* flow = GameFlow::get_Instance();
    return IsAlive(flow) ? flow->get_CurrentLevelName() : Managed::NewString("");
}

// The reward of objective id paid, and objective id achieved, for the current level.
bool RewardPaid(int32_t id)
{
    return GameProgress::GetObjectiveState(LevelName(), id);
}

bool Achieved(int32_t id)
{
    return GameProgress::HasIndexedEntry(LevelName(), id);
}
} // namespace

void ObjectivesPanel::Ctor()
{
    GameBehaviour::Ctor();
    objectives = LevelObjectiveSet::ObjectiveList::New();
}

ZozezEngine::Transform* ObjectivesPanel::SlotGroup()
{
    ZozezEngine::Transform* group = get_transform()->Find(Managed::NewString(kSlotGroupName));
    return IsAlive(group) ? group : nullptr;
}

ObjectiveSlot* ObjectivesPanel::SlotNamed(const char* name)
{
    ZozezEngine::Transform* group = SlotGroup();
    ZozezEngine::Transform* child = group != nullptr ? group->Find(Managed::NewString(name)) : nullptr;
    return IsAlive(child) ? child->get_gameObject()->GetComponent<ObjectiveSlot>() : nullptr;
}

void ObjectivesPanel::FindExtraSlots()
{
    firstSlot = SlotNamed(kFirstSlotName);
    secondSlot = SlotNamed(kSecondSlotName);
}

bool ObjectivesPanel::Suppressed()
{
    LevelManager* level = get_LevelManager();
    return ZozezEngine::IsAlive(level) && level->get_HidesObjectives();
}

LevelChallenge* ObjectivesPanel::Extra(int32_t index)
{
    // Null past the end of the list, so a level with one extra objective gives null for index 1.
    // The index must not be negative, as only the upper end is checked.
    return objectives != nullptr && index < objectives->get_Count() ? objectives->get_Item(index) : nullptr;
}

void ObjectivesPanel::Start()
{
    ZozezEngine::Transform* group = SlotGroup();
    if (Suppressed())
    {
        if (group != nullptr)
            group->get_gameObject()->SetActive(false);
        return;
    }
    completionSlot = SlotNamed(kCompletionSlotName);
    FindExtraSlots();
    // An objective given beforehand through set_CompletionObjective is kept; the level is asked
    // only when there is none.
    if (!IsAlive(completionObjective))
        completionObjective = LevelObjectiveSet::CompletionObjectiveOf(get_LevelManager());
    // The swap is made in the list itself, through the reference get_Item returns, so
    // ShowObjectiveInfo, which reads the same list, still matches the slots. With the first
    // unachieved and the second achieved, the second takes place 0; with both or neither achieved
    // the order stays.
    if (objectives != nullptr && objectives->get_Count() > 1 && !Achieved(objectives->get_Item(0)->get_Id()) &&
        Achieved(objectives->get_Item(1)->get_Id()))
    {
        LevelChallenge* first = objectives->get_Item(0);
        objectives->get_Item(0) = objectives->get_Item(1);
        objectives->get_Item(1) = first;
    }
    const struct
    {
        ObjectiveSlot* slot;
        LevelChallenge* objective;
    } slots[] = {{completionSlot, completionObjective}, {firstSlot, Extra(0)}, {secondSlot, Extra(1)}};
    for (int i = 0; i < 3; ++i)
    {
        if (!IsAlive(slots[i].slot))
            continue;
        // The completion slot uses id 0 even when no objective was found; an extra slot without an
        // objective gets -1, which shows no coins and skips the progress lookup.
        const int32_t id = i == 0 ? 0 : (slots[i].objective != nullptr ? slots[i].objective->get_Id() : -1);
        slots[i].slot->ShowCoins(id >= 0 && !RewardPaid(id), 1, false);
    }
    // The completion slot's look hangs on the level's name mark, not on an indexed entry, which is
    // why the loop below leaves slot 0 out of its Achieved test.
    if (IsAlive(completionSlot) && GameProgress::IsNameMarkedB(LevelName()))
        completionSlot->ShowAlternate();
    for (int i = 0; i < 3; ++i)
    {
        if (!IsAlive(slots[i].slot) || slots[i].objective == nullptr)
            continue;
        slots[i].slot->Show(slots[i].objective);
        if (i > 0 && Achieved(slots[i].objective->get_Id()))
            slots[i].slot->ShowAlternate();
    }
}

void ObjectivesPanel::HideIfSuppressed()
{
    if (!Suppressed())
        return;
    if (ZozezEngine::Transform* group = SlotGroup(); group != nullptr)
        group->get_gameObject()->SetActive(false);
    RefreshExtraObjectives();
}

void ObjectivesPanel::RefreshExtraObjectives()
{
    if (Suppressed())
        return;
    LevelObjectiveSet* set = LevelObjectiveSet::Of(get_LevelManager());
    if (set == nullptr)
        return;
    objectives = set->get_Objectives();
    FindExtraSlots();
    ObjectiveSlot* const extraSlots[] = {firstSlot, secondSlot};
    for (int32_t i = 0; i < 2; ++i)
    {
        LevelChallenge* objective = Extra(i);
        if (!IsAlive(extraSlots[i]) || objective == nullptr)
            continue;
        extraSlots[i]->Show(objective);
    }
}

void ObjectivesPanel::ShowObjectiveInfo(System::String* star)
{
    // A text that is not a number is an error of the button's set-up: the parse raises it.
    const int32_t number = System::Int32::Parse(star);
    // Any other number: the completion asset the level's state selects now.
    LevelChallenge* selected = LevelObjectiveSet::CompletionObjectiveOf(get_LevelManager());
    // Stars 2 and 3 map to list places 0 and 1. A null extra is not replaced by the completion
    // objective, so it ends in the error below.
    LevelChallenge* objective =
        number == 2 ? Extra(0) : number == 3 ? Extra(1) : (selected != nullptr ? selected : completionObjective);
    LevelObjectiveSet* set = LevelObjectiveSet::Of(get_LevelManager());
    if (objective == nullptr || set == nullptr)
    {
        // The lookup has nothing to show (a level with fewer extra objectives than slots):
        // an error of the set-up, logged, and the overlay stays shut.
        ZozezEngine::Debug::LogError(Managed::NewString(
            ("ObjectivesPanel: no objective behind star " + std::to_string(number) + " to inform about").c_str()));
        return;
    }
    // Stored before the event goes out, so that its handlers can already read the target.
    set->informationTarget = objective->get_Information();
    EventDispatcher<GameEvent>::Send(GameEvent(GameEventCode::HintOffer));
}

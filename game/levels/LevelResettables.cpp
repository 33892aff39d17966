/*
 * Shows one alternative of a RandomChoice and hides the rest, passing the index through the static
 * choiceSlot.
 */
#include "game/levels/LevelResettables.h"

#include "game/levels/LevelGoal.h"

void RandomChoice::Ctor()
{
    choices = ObjectList::New();
    choiceIndex = -1;
    ZozezEngine::MonoBehaviour::Ctor();
}

int32_t RandomChoice::get_ChoiceCount()
{
    return choices != nullptr ? choices->Count() : 0;
}

ZozezEngine::GameObject* RandomChoice::get_Chosen()
{
    if (choiceIndex < 0 || choiceIndex >= get_ChoiceCount())
        return nullptr;
    ZozezEngine::GameObject* chosen = choices->Get(choiceIndex);
    return ZozezEngine::IsAlive(chosen) ? chosen : nullptr;
}

void RandomChoice::PickChoice()
{
    const int32_t count = get_ChoiceCount();
    // With three choices, slot 2 shows the third; slot 3 or a negative one becomes -1, which
    // matches no index, so all are hidden and the goal receives null.
    choiceIndex = choiceSlot >= 0 && choiceSlot < count ? choiceSlot : -1;
    for (int32_t i = 0; i < count; ++i)
    {
        ZozezEngine::GameObject* choice = choices->Get(i);
        if (ZozezEngine::IsAlive(choice))
            choice->SetActive(i == choiceIndex);
    }
    auto* goal = GetComponent<LevelGoal>();
    if (ZozezEngine::IsAlive(goal))
        goal->set_BobObject(get_Chosen());
}

void RandomChoice::ReapplyChoice()
{
    // PickChoice reads only the shared slot, so the stored index must be written there first.
    choiceSlot = choiceIndex;
    PickChoice();
}

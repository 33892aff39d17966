#pragma once
// ObjectivesPanel: the level's three objectives inside a level, in three objective slots:
// the completion objective and up to two extra ones (a missing one leaves its slot empty),
// each with one coin mark while its reward is unpaid and the achieved look once achieved.
// An achieved second objective is listed before an unachieved first. Tapping a slot opens
// the information overlay on that objective. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/screens/LevelObjectives.h"

class ObjectiveSlot;

class ObjectivesPanel : public GameBehaviour
{
    ZZ_CLASS(ObjectivesPanel, GameBehaviour);

public:
    static constexpr const char* kSlotGroupName = "Objectives";
    static constexpr const char* kCompletionSlotName = "CompletionSlot";
    static constexpr const char* kFirstSlotName = "FirstSlot";
    static constexpr const char* kSecondSlotName = "SecondSlot";

    ZZ_FIELD(LevelChallenge*, completionObjective);
    ZZ_FIELD(LevelObjectiveSet::ObjectiveList*, objectives);
    ZZ_FIELD(ObjectiveSlot*, completionSlot);
    ZZ_FIELD(ObjectiveSlot*, firstSlot);
    ZZ_FIELD(ObjectiveSlot*, secondSlot);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void set_CompletionObjective(LevelChallenge* value) { completionObjective = value; }
    ZZ_METHOD(set_CompletionObjective);
    void set_Objectives(LevelObjectiveSet::ObjectiveList* value) { objectives = value; }
    ZZ_METHOD(set_Objectives);

    void Start();
    ZZ_METHOD(Start);
    void HideIfSuppressed();
    ZZ_METHOD(HideIfSuppressed);
    void RefreshExtraObjectives();
    ZZ_METHOD(RefreshExtraObjectives);
    // The star number as text: 2 and 3 are the extra objectives, any other the completion one.
    void ShowObjectiveInfo(System::String* star);
    ZZ_METHOD(ShowObjectiveInfo);

private:
    ZozezEngine::Transform* SlotGroup();
    ObjectiveSlot* SlotNamed(const char* name);
    // The first and second slots, looked up again.
    void FindExtraSlots();
    bool Suppressed();
    LevelChallenge* Extra(int32_t index);
};

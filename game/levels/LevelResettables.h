#pragma once
// The level's resettable objects besides the numbered ones (LevelTriggerBase):
// - ResettableObject marks a plain resettable: the level keeps it as an inactive template
//   and puts a fresh copy in its place at every return to building;
// - RandomChoice shows one of its alternatives (children of the object). The level draws
//   the index once, into the shared choice slot, when it makes the template; every fresh
//   copy re-applies the stored index and hands the chosen object to the object's goal, which
//   bobs it as its marker. Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"

class ResettableObject : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ResettableObject, ZozezEngine::MonoBehaviour);
};

class RandomChoice : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(RandomChoice, ZozezEngine::MonoBehaviour);

public:
    using ObjectList = System::Collections::Generic::List<ZozezEngine::GameObject*>;

    // The alternatives, shown one at a time.
    ZZ_FIELD(ObjectList*, choices);
    // The applied alternative, -1 before the first pick.
    ZZ_FIELD(int32_t, choiceIndex);
    // The shared slot a pick reads its index from.
    ZZ_STATIC_FIELD(int32_t, choiceSlot);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    int32_t get_ChoiceCount();
    ZZ_METHOD(get_ChoiceCount);
    // The shown alternative, or null.
    ZozezEngine::GameObject* get_Chosen();
    ZZ_METHOD(get_Chosen);
    // Takes the index in the shared slot: that alternative is shown, the others hidden, and
    // the object's goal receives it. An index out of range shows none.
    void PickChoice();
    ZZ_METHOD(PickChoice);
    // A fresh copy: the stored index goes through the shared slot again.
    void ReapplyChoice();
    ZZ_METHOD(ReapplyChoice);
};

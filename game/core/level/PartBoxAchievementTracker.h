#pragma once
// PartBoxAchievementTracker: reports one achievement once the player has collected every
// part box it tracks in the level: the one box named in its settings, or with the
// all-boxes marker every part box under the level's part-box container. Boxes the progress
// store marks as collected count at Start; the others count on their collected notice.
// Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "platform/runtime/List.h"
#include "platform/runtime/Strings.h"

class PartBox;
class CollectiblePickup;
class PartBoxHandler;

class PartBoxAchievementTracker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PartBoxAchievementTracker, ZozezEngine::MonoBehaviour);

public:
    using NameList = System::Collections::Generic::List<System::String*>;
    using BoxList = System::Collections::Generic::List<CollectiblePickup*>;

    ZZ_FIELD(System::String*, boxName);
    ZZ_FIELD(System::String*, achievementId);
    ZZ_FIELD(int32_t, total);
    ZZ_FIELD(int32_t, collected);
    ZZ_FIELD(NameList*, boxNames);
    ZZ_FIELD(BoxList*, pendingBoxes);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);

    // The handler of a box's collected notice; the box passes itself.
    void OnBoxCollected(PartBox* box);
    ZZ_METHOD(OnBoxCollected);
    // The box name is the all-boxes marker (ordinal comparison).
    bool IsAllBoxes();
    ZZ_METHOD(IsAllBoxes);
    // The names of the part boxes under the container, inactive ones included.
    void CollectBoxNames();
    ZZ_METHOD(CollectBoxNames);

private:
    PartBoxHandler* Handler();
};

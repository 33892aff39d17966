#pragma once
// Perched riders: a small rider sitting on an object of the level or the contraption that
// leaves once the run is under way and the object moves faster than speedThreshold: it
// lets go of its parent, turns upright, plays its animation and vanishes 1.2 s later. In
// one labelled group of levels a rider is chosen at random when none is placed by hand.
// PerchedRider looks every frame; PerchedRiderTimed looks every 0.1 s in a coroutine.
// Main thread.

#include "managed/engine/GameObject.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedArray.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/Nullable.h"

namespace PerchedRiders
{
// The level manager's run timer; 0 without a level manager.
float RunTimer();
// True when the level manager exists, runs (state 6) and its run timer is above 0.
bool RunUnderWay();
// The speed between two looks (IEEE division: infinite for a move within no time).
float SpeedSince(ZozezEngine::Vector3 from, float fromTime, ZozezEngine::Vector3 to, float now);
} // namespace PerchedRiders

class PerchedRider : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PerchedRider, ZozezEngine::MonoBehaviour);

public:
    using PrefabArray = Managed::Array<ZozezEngine::GameObject*>;

    static constexpr int32_t kWaiting = 0;
    static constexpr int32_t kWatching = 1;
    static constexpr int32_t kLeaving = 2;
    static constexpr float kVanishDelay = 1.2F;

    ZZ_FIELD(float, speedThreshold);
    ZZ_FIELD(PrefabArray*, riderPrefabs);
    // No value once the rider has left.
    ZZ_FIELD(System::Nullable<int32_t>, riderState);
    ZZ_FIELD(ZozezEngine::Vector3, lastPosition);
    ZZ_FIELD(float, lastTime);
    ZZ_FIELD(ZozezEngine::Transform*, ownTransform);
    ZZ_FIELD(ZozezEngine::GameObject*, rider);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);

    // Takes the first child as the rider, or picks one in the labelled group; shared by
    // both classes (keepPrefabPosition: PerchedRider's own placement of the new rider).
    static ZozezEngine::GameObject* SetUpRider(ZozezEngine::MonoBehaviour* owner, PrefabArray* prefabs,
                                               const char* groupLabel, bool keepPrefabPosition);
    // Lets go of the parent, turns upright keeping the rider body's rotation, and plays the
    // rider's default animation.
    static void Leave(ZozezEngine::MonoBehaviour* owner, ZozezEngine::GameObject* rider);

private:
    Managed::Enumerator VanishLater();
};

class PerchedRiderTimed : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PerchedRiderTimed, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kLookInterval = 0.1F;

    ZZ_FIELD(PerchedRider::PrefabArray*, riderPrefabs);
    ZZ_FIELD(float, speedThreshold);
    ZZ_FIELD(ZozezEngine::GameObject*, rider);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    Managed::Enumerator WatchAndLeave();
    ZZ_METHOD(WatchAndLeave);
};

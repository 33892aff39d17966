#pragma once
// PickupEffectSpawner places the pickup effect prefab (from the resources at
// LevelNames::kPickupEffectResource, loaded on first use) at a point, at once or after a
// delay of scaled time through the coroutine host. PickupPopup is a short-lived pop-up: an
// arrival sound, a rise, a shrink over its last half second, then it removes itself.
// Main thread.

#include "game/core/GameBehaviour.h"
#include "platform/runtime/Enumerator.h"

class PickupEffectSpawner : public System::Object
{
    ZZ_CLASS(PickupEffectSpawner, System::Object);

public:
    static constexpr float kImmediateDelay = 0.01F;

    ZZ_STATIC_FIELD(ZozezEngine::GameObject*, effectPrefab);

    // Without an effect prefab every spawn does nothing.
    static void Spawn(float x, float y, float z, float delay);
    ZZ_METHOD(Spawn);

private:
    static Managed::Enumerator SpawnLater(float x, float y, float z, float delay);
    ZZ_METHOD(SpawnLater);
};

class PickupPopup : public GameBehaviour
{
    ZZ_CLASS(PickupPopup, GameBehaviour);

public:
    ZZ_FIELD(float, timeLeft);
    ZZ_FIELD(float, riseSpeed);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
};

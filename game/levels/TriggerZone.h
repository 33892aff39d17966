#pragma once
// TriggerZone: a level object that holds a cargo hanging kinematic under it (made from
// cargoPrefab under the holder child, or, without a prefab, a challenge object found by a
// sphere cast in front of the zone). A mesh effect of the contraption that covers the zone
// (EffectCoverage) releases the cargo once: it falls, the zone's face hides with a sound and
// particles, and the release count feeds an achievement. The zone re-arms when a run starts
// from building and when the level returns to building from a run. Its face blinks and its
// eyes follow the running contraption's main part. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/core/parts/PrefabCatalog.h"
#include "managed/engine/Collider.h"
#include "managed/engine/ParticleSystem.h"
#include "platform/runtime/List.h"

class TriggerZone : public GameBehaviour
{
    ZZ_CLASS(TriggerZone, GameBehaviour);

public:
    using PointList = System::Collections::Generic::List<ZozezEngine::Vector3>;

    static constexpr float kEyeReach = 0.035F;

    ZZ_FIELD(ZozezEngine::Object*, cargoPrefab);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, cargo);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, holder);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, visual);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, face);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, eyes);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, lookTarget);
    ZZ_PRIVATE_FIELD(ZozezEngine::ParticleSystem*, releaseParticles);
    ZZ_PRIVATE_FIELD(bool, released);
    ZZ_PRIVATE_FIELD(PrefabCatalog*, blinker);
    ZZ_PRIVATE_FIELD(float, blinkTimer);
    ZZ_PRIVATE_FIELD(PointList*, edgePoints);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, cachedTransform);
    ZZ_PRIVATE_FIELD(int32_t, lastState);

    // The engine's start and destroy messages run Setup and Teardown.
    void Start() { Setup(); }
    ZZ_METHOD(Start);
    void OnDestroy() { Teardown(); }
    ZZ_METHOD(OnDestroy);
    void Setup();
    ZZ_METHOD(Setup);
    void Teardown();
    ZZ_METHOD(Teardown);
    void Update();
    ZZ_METHOD(Update);
    void OnTriggerEnter(ZozezEngine::Collider* other) { CheckRelease(other); }
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerStay(ZozezEngine::Collider* other) { CheckRelease(other); }
    ZZ_METHOD(OnTriggerStay);
    void OnGameStateChanged(GameStateChanged e);
    ZZ_METHOD(OnGameStateChanged);

    void ResetZone();
    ZZ_METHOD(ResetZone);
    void ReloadCargo();
    ZZ_METHOD(ReloadCargo);
    void ClearCargo();
    ZZ_METHOD(ClearCargo);
    void CheckRelease(ZozezEngine::Collider* other);
    ZZ_METHOD(CheckRelease);
    void Release();
    ZZ_METHOD(Release);
    void CountRelease();
    ZZ_METHOD(CountRelease);

private:
    ZozezEngine::GameObject* ChildObject(ZozezEngine::Transform* parent, const char* name);
    static ZozezEngine::GameObject* Need(ZozezEngine::GameObject* child, const char* name);
    EventDispatcher<GameStateChanged>::Handler* StateHandler();
};

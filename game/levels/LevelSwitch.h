#pragma once
// LevelSwitch: a floor switch. An object on the presser layer, or tagged as the blower's
// body, entering its trigger presses it (SwitchPressedEvent with the identifier); when the
// object leaves, the switch releases itself after releaseDelay (0.1 s when not above 0)
// unless pressed again meanwhile (SwitchReleasedEvent). A one-shot switch stays pressed.
// Starting a run from building, and leaving a run, release it. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "managed/engine/Collider.h"
#include "platform/runtime/Enumerator.h"

class LevelSwitch : public GameBehaviour
{
    ZZ_CLASS(LevelSwitch, GameBehaviour);

public:
    static constexpr float kDefaultReleaseDelay = 0.1F;

    ZZ_FIELD(int32_t, switchIdentifier);
    ZZ_FIELD(float, releaseDelay);
    ZZ_FIELD(bool, oneShot);
    ZZ_FIELD(ZozezEngine::GameObject*, switchVisual);
    ZZ_FIELD(bool, pressed);
    ZZ_PRIVATE_FIELD(int32_t, lastLevelState);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerStay(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerStay);
    void OnTriggerExit(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerExit);
    void OnGameStateChanged(GameStateChanged e);
    ZZ_METHOD(OnGameStateChanged);
    void Press();
    ZZ_METHOD(Press);
    void Release();
    ZZ_METHOD(Release);
    Managed::Enumerator ReleaseAfter(float delay);
    ZZ_METHOD(ReleaseAfter);

private:
    bool OnPresserLayer(ZozezEngine::Collider* collider);
    bool CarriesBlowerTag(ZozezEngine::Collider* collider);
    bool Qualifies(ZozezEngine::Collider* collider);
    EventDispatcher<GameStateChanged>::Handler* StateHandler();
};

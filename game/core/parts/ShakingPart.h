#pragma once
// ShakingPart: the engine (types 16, 25 and 26). Switched on, it plays its looping engine
// sound, pitched by how many engines the run has, shakes its first child around its rest
// position and runs its particles; it must be held inside another part, and once detached
// it stays off. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/ParticleSystem.h"

class ShakingPart : public ContraptionPart
{
    ZZ_CLASS(ShakingPart, ContraptionPart);

public:
    ZZ_FIELD(bool, engineOn);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, shakeChild);
    ZZ_FIELD(ZozezEngine::Vector3, restPosition);
    ZZ_FIELD(bool, detached);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, loopSource);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, engineClip);
    ZZ_PRIVATE_FIELD(SoundManager*, soundManager);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, particlesA);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, particlesB);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    bool CanBeEnabled() { return true; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return engineOn; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return true; }
    ZZ_METHOD(IsPowered);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    bool HasSupport() { return enclosingPart != nullptr; }
    ZZ_METHOD(HasSupport);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void OnDetached();
    ZZ_METHOD(OnDetached);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);
    void SetEnabled(bool value);
    ZZ_METHOD(SetEnabled);
    void Update();
    ZZ_METHOD(Update);

    // The sound manager and the type's engine loop; the start message.
    void Start() { SetUpSound(); }
    ZZ_METHOD(Start);
    void SetUpSound();
    ZZ_METHOD(SetUpSound);
    void Shake();
    ZZ_METHOD(Shake);
};

#pragma once
// Blower: a level fan. Its box trigger is the stream along its up axis; in the physics step
// every body in it (bodies tagged as the blower's body at once, contraption parts as
// IsBlowable admits them) is pushed along the axis by acrossCurve (1 on the axis, 0 at the
// box's side) times alongCurve (0 at the far end, 1 one stream length from it) times the
// current power. Its phases (idle wait, start delay, spin-up along spinUpCurve, running,
// spin-down with the rotor settling upright or half turned) follow the level's game events:
// paused in building and in pauses, started on play. Its start clip and looping hum play
// only while the listener object is near; without one it runs silently. It sets itself up
// and listens to the level once the bundle cache has finished. While active it also
// moves the air: every physics step each contraption part in the stream gets the stream's
// wind (windSpeed along the axis, shaped by the same curves and the power's share of
// maxPower) in its stored vector, which the parts that ride the air read and clear. A body
// with several colliders is blown once, from the first of them entering until the last one
// leaves. Main thread.

#include "game/core/GameBehaviour.h"
#include "game/core/GameEvents.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class ContraptionPart;

class Blower : public GameBehaviour
{
    ZZ_CLASS(Blower, GameBehaviour);
    // Its stream is the box collider on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&Blower::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using BodyList = System::Collections::Generic::List<ZozezEngine::Rigidbody*>;
    using PartList = System::Collections::Generic::List<ContraptionPart*>;
    using ColliderList = System::Collections::Generic::List<ZozezEngine::Collider*>;

    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kStartDelay = 1;
    static constexpr int32_t kSpinUp = 2;
    static constexpr int32_t kSpinDown = 3;
    static constexpr int32_t kRunning = 4;
    static constexpr float kSpinDownTime = 2.0F;
    static constexpr float kFadeInDelay = 0.5F;
    static constexpr float kFadeInTime = 2.0F;
    static constexpr float kFadeOutTime = 0.75F;

    ZZ_FIELD(ZozezEngine::GameObject*, rotor);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, airParticles);
    ZZ_FIELD(float, maxPower);
    ZZ_FIELD(ZozezEngine::AnimationCurve*, acrossCurve);
    ZZ_FIELD(ZozezEngine::AnimationCurve*, alongCurve);
    ZZ_FIELD(ZozezEngine::AnimationCurve*, spinUpCurve);
    ZZ_FIELD(bool, alwaysOn);
    ZZ_FIELD(float, startDelay);
    ZZ_FIELD(float, spinUpTime);
    ZZ_FIELD(float, idleTime);
    ZZ_FIELD(float, runTime);
    ZZ_FIELD(float, hearingRangeSq);
    ZZ_PRIVATE_FIELD(float, phaseTimer);
    ZZ_PRIVATE_FIELD(bool, blowing);
    ZZ_PRIVATE_FIELD(bool, active);
    ZZ_PRIVATE_FIELD(bool, paused);
    ZZ_PRIVATE_FIELD(float, power);
    ZZ_PRIVATE_FIELD(BodyList*, bodies);
    ZZ_PRIVATE_FIELD(PartList*, pendingParts);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, rotorSpin);
    ZZ_PRIVATE_FIELD(ZozezEngine::BoxCollider*, streamBox);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, loopSource);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, loopInstance);
    ZZ_PRIVATE_FIELD(SoundManager*, soundManager);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, endPointCache);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, directionCache);
    ZZ_PRIVATE_FIELD(bool, cacheValid);
    ZZ_PRIVATE_FIELD(float, loopVolume);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, listener);
    ZZ_PRIVATE_FIELD(int32_t, phase);
    ZZ_PRIVATE_FIELD(ZozezEngine::AnimationCurve*, spinDownCurve);
    ZZ_PRIVATE_FIELD(float, spinDownAngle);
    // The wind along the axis at full power, for the parts that ride the air, and those
    // parts in the stream.
    ZZ_FIELD(float, windSpeed);
    ZZ_PRIVATE_FIELD(PartList*, windParts);
    // The colliders in the stream: a body (and its part's wind) stays until the last of its
    // colliders has left.
    ZZ_PRIVATE_FIELD(ColliderList*, collidersInside);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    Managed::Enumerator Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);
    void OnTriggerEnter(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerEnter);
    void OnTriggerExit(ZozezEngine::Collider* collider);
    ZZ_METHOD(OnTriggerExit);
    void OnGameEvent(GameEvent e);
    ZZ_METHOD(OnGameEvent);

    void Init();
    ZZ_METHOD(Init);
    void AimAt(ZozezEngine::Vector3 target);
    ZZ_METHOD(AimAt);
    ZozezEngine::Vector3 get_EndPoint();
    ZZ_METHOD(get_EndPoint);
    ZozezEngine::Vector3 get_Direction();
    ZZ_METHOD(get_Direction);
    ZozezEngine::Vector3 ForceAt(ZozezEngine::Vector3 point);
    ZZ_METHOD(ForceAt);
    // along: 0 at the far end, 1 one stream length from it; across: 1 on the axis, 0 at the side.
    void Falloff(ZozezEngine::Vector3 point, float& along, float& across);
    ZZ_METHOD(Falloff);
    static bool IsBlowable(ContraptionPart* part);
    ZZ_METHOD(IsBlowable);
    void StartBlowing();
    ZZ_METHOD(StartBlowing);
    void StopBlowing();
    ZZ_METHOD(StopBlowing);
    bool IsListenerNear();
    ZZ_METHOD(IsListenerNear);
    // True when the listener is still missing after the look-up.
    bool FindListener();
    ZZ_METHOD(FindListener);

    // The phase steps and the sound fades.
    void WaitIdle();
    ZZ_METHOD(WaitIdle);
    void WaitStartDelay();
    ZZ_METHOD(WaitStartDelay);
    void SpinUp();
    ZZ_METHOD(SpinUp);
    void SpinDown();
    ZZ_METHOD(SpinDown);
    void Run();
    ZZ_METHOD(Run);
    Managed::Enumerator FadeInSound();
    ZZ_METHOD(FadeInSound);
    Managed::Enumerator FadeOutSound();
    ZZ_METHOD(FadeOutSound);

private:
    // The air's velocity at a point of the stream while the blower runs at its current power.
    ZozezEngine::Vector3 WindAt(ZozezEngine::Vector3 point);
    void SetLoopVolume(float volume);
    // The part a collider belongs to (none when it is no part's) and the body that leaves
    // the stream with it: the part's body, else the collider's own.
    static ContraptionPart* PartOf(ZozezEngine::Collider* collider);
    static ZozezEngine::Rigidbody* BodyOf(ZozezEngine::Collider* collider);
};

#pragma once
// SlingshotCreature: a level creature beside a slingshot that is launched at the running
// contraption. It listens to the sound manager's looping and positioned sources that carry a
// NoiseEmitter; a moderate alarm makes it alert (CreatureAlertEvent, heard by the level
// camera), a high one wakes it. Awake, it eyes the contraption's main part, waits for a clear
// line of sight from the band, grabs the band, is pulled back along its clip, aims by
// simulating whole shots (SlingshotAim), is launched by the band's spring, flies (boost,
// one split into three) and lands. States 0 listening, 1 awake, 2 pulled back, 3 drawing and
// aiming, 4 launching, 5 flying, 6 landed; forward only. The state and the alarm are the
// jointed level object's state and activity level, so the camera keeps the creature in view
// while it is active. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/JointedLevelObject.h"
#include "game/levels/LineProps.h"
#include "game/levels/SlingshotAim.h"
#include "game/core/parts/TouchTiltProp.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/Enumerator.h"
#include "platform/runtime/List.h"

class SlingshotCreature;

// Sent once each time a listening creature becomes alert.
struct CreatureAlertEvent
{
    ZZ_STRUCT(CreatureAlertEvent);

public:
    ZZ_FIELD(SlingshotCreature*, creature);
    CreatureAlertEvent() = default;
    explicit CreatureAlertEvent(SlingshotCreature* inCreature) : creature(inCreature) {}
};

class SlingshotCreature : public JointedLevelObject
{
    ZZ_CLASS(SlingshotCreature, JointedLevelObject);
    // Flies on its own rigid body and shows its states through the switcher on the same object.
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent, (&SlingshotCreature::RequiredComponents));
    static void RequiredComponents(ZozezEngine::RequireComponent* attribute);

public:
    using ColliderList = System::Collections::Generic::List<ZozezEngine::Collider*>;

    static constexpr int32_t kListening = 0;
    static constexpr int32_t kAwake = 1;
    static constexpr int32_t kPulledBack = 2;
    static constexpr int32_t kDrawing = 3;
    static constexpr int32_t kLaunching = 4;
    static constexpr int32_t kFlying = 5;
    static constexpr int32_t kLanded = 6;
    static constexpr float kLaunchRise = 2.25F;
    static constexpr float kRestZ = -0.2F;
    static constexpr float kWakeAlarm = 2.5F;
    static constexpr float kMarkerSeconds = 0.5F;
    static constexpr float kReadyDelay = 0.6F;
    static constexpr float kFullDraw = 3.5F;
    static constexpr float kPouchLead = 0.45F;
    static constexpr float kSplitDegrees = 7.5F;
    // The pull-back clip's authored path runs from A to B.
    static constexpr float kPathAX = -29.468590F, kPathAY = -0.694162F;
    static constexpr float kPathBX = -30.866619F, kPathBY = 2.937689F;

    ZZ_FIELD(int32_t, number);
    ZZ_FIELD(float, launchPower);
    ZZ_FIELD(float, boostFactor);
    ZZ_FIELD(int32_t, splitAbility);
    ZZ_FIELD(float, launchForce);
    ZZ_FIELD(float, baseRadius);
    ZZ_PRIVATE_FIELD(EffectStateSwitcher*, visuals);
    ZZ_PRIVATE_FIELD(ContraptionPart*, targetPart);
    ZZ_PRIVATE_FIELD(float, stateTime);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, aim);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, pullStart);
    ZZ_PRIVATE_FIELD(RopeRenderer*, band);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, launchOrigin);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, launchDirection);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, lastTargetVelocity);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, targetAcceleration);
    ZZ_PRIVATE_FIELD(bool, alerted);
    ZZ_PRIVATE_FIELD(TouchTiltProp*, eye);
    ZZ_PRIVATE_FIELD(float, smoothedSpeed);
    ZZ_PRIVATE_FIELD(bool, landed);
    ZZ_PRIVATE_FIELD(float, lastSpeed);
    ZZ_PRIVATE_FIELD(bool, boosted);
    ZZ_PRIVATE_FIELD(bool, splitDone);
    ZZ_PRIVATE_FIELD(float, bandDistance);
    ZZ_PRIVATE_FIELD(ColliderList*, ignoredColliders);
    ZZ_PRIVATE_FIELD(bool, hitTaggedObject);
    ZZ_PRIVATE_FIELD(bool, facingFlipped);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, marker);
    ZZ_PRIVATE_FIELD(float, markerTime);
    ZZ_PRIVATE_FIELD(bool, impacted);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    // The engine's collision message runs OnCollision.
    void OnCollisionEnter(ZozezEngine::Collision* collision) { OnCollision(collision); }
    ZZ_METHOD(OnCollisionEnter);
    void OnCollision(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollision);

    void SetState(int32_t value);
    ZZ_METHOD(SetState);
    // The grab point of the band: the creature's position now.
    void StorePullStart();
    ZZ_METHOD(StorePullStart);
    void SetMarkerVisible(bool visible);
    ZZ_METHOD(SetMarkerVisible);
    void IgnoreCollisionWith(ZozezEngine::Collider* other);
    ZZ_METHOD(IgnoreCollisionWith);
    Managed::Enumerator PlayStateAfter(System::String* stateName, float delay);
    ZZ_METHOD(PlayStateAfter);
    // The summed loudness / (distance + 0.1) of the sound manager's looping and positioned
    // sources that carry a NoiseEmitter; destroyed entries are skipped.
    float NoiseAt(ZozezEngine::Vector3 position);
    ZZ_METHOD(NoiseAt);
    static float NoiseFrom(ZozezEngine::AudioSource* source, ZozezEngine::Vector3 position);
    ZZ_METHOD(NoiseFrom);

    void Listen();
    ZZ_METHOD(Listen);
    void WaitForClearShot();
    ZZ_METHOD(WaitForClearShot);
    void PullBack();
    ZZ_METHOD(PullBack);
    void Draw();
    ZZ_METHOD(Draw);
    void Launch();
    ZZ_METHOD(Launch);
    void Fly();
    ZZ_METHOD(Fly);
    ZozezEngine::Vector3 FindAim(ZozezEngine::Vector3 target, ZozezEngine::Vector3 velocity,
                                 ZozezEngine::Vector3 acceleration);
    ZZ_METHOD(FindAim);
    float SimulateShot(ZozezEngine::Vector3 pull, ZozezEngine::Vector3 target, ZozezEngine::Vector3 velocity,
                       ZozezEngine::Vector3 acceleration);
    ZZ_METHOD(SimulateShot);
    void Split();
    ZZ_METHOD(Split);
    void InitClone(SlingshotCreature* parent);
    ZZ_METHOD(InitClone);

    int32_t get_Number() { return number; }
    ZZ_METHOD(get_Number);
    bool get_IsListening() { return state == kListening; }
    ZZ_METHOD(get_IsListening);
    float get_BaseRadius() { return baseRadius; }
    ZZ_METHOD(get_BaseRadius);
    bool get_IsActive() { return IsActive(); }
    ZZ_METHOD(get_IsActive);
    float get_AlarmLevel();
    ZZ_METHOD(get_AlarmLevel);
    bool get_IsBusy() { return state != kListening && state != kLanded; }
    ZZ_METHOD(get_IsBusy);
    bool get_Impacted() { return impacted; }
    ZZ_METHOD(get_Impacted);
    bool get_IsAirborne() { return IsInStatesTwoToFive(); }
    ZZ_METHOD(get_IsAirborne);


private:
    SlingshotAim::Shot ShotModel();
    ZozezEngine::Rigidbody* Body();
    void SwitchVisuals(const char* stateName);
    void PlaySound(ZozezEngine::AudioClip* clip);
    void ReportOnce(const char* progressKey, const char* achievement);
    void Land();
};

#pragma once
// MoodCharacterPart: a character with two moods, joy and fear, that watches the player
// build. It looks at where parts are placed, turns happy or frightened by the placed part's
// entry in the game data's part table, chatters now and then, strains while its group runs
// without power, reports when the running contraption is stuck, and ends the run when it
// leaves the level's bounds. Faces as the plain character's, with three more by speed.
// Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/ParticleSystem.h"
#include "managed/engine/Vector2.h"
#include "platform/runtime/Enumerator.h"

class PrefabCatalog;
class TouchDragProp;

// The clips of one face.
class FaceClips : public System::Object
{
    ZZ_CLASS_EX(FaceClips, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(Managed::Array<ZozezEngine::AudioSource*>*, clips);
};

class MoodCharacterPart : public ContraptionPart
{
    ZZ_CLASS(MoodCharacterPart, ContraptionPart);

public:
    using FaceClipArray = Managed::Array<FaceClips*>;

    static constexpr int32_t kFaceNeutral = 0;
    static constexpr int32_t kFaceHappy = 1;
    static constexpr int32_t kFaceModerate = 2;
    static constexpr int32_t kFaceFast = 3;
    static constexpr int32_t kFaceFalling = 4;
    static constexpr int32_t kFaceHurt = 5;
    static constexpr int32_t kFaceBlink = 6;
    static constexpr int32_t kFaceFairlyFast = 7;
    static constexpr int32_t kFaceCount = 8;

    ZZ_FIELD(FaceClipArray*, faceSounds);
    ZZ_FIELD(float, fallThreshold);
    ZZ_FIELD(float, lowSpeed);
    ZZ_FIELD(float, highSpeed);
    ZZ_FIELD(int32_t, currentFace);
    ZZ_FIELD(float, faceTime);
    ZZ_FIELD(ZozezEngine::AudioSource*, faceSound);
    ZZ_FIELD(float, blinkTimer);
    ZZ_FIELD(bool, faceLocked);
    ZZ_FIELD(ZozezEngine::Transform*, bodyVisual);
    ZZ_FIELD(PrefabCatalog*, faceAnimator);
    ZZ_FIELD(ZozezEngine::Transform*, pupil);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, impactParticles);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, effortParticles);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, sweatParticles);
    ZZ_FIELD(float, emissionTimer);
    ZZ_FIELD(float, distanceAlone);
    ZZ_FIELD(float, distanceHeld);
    ZZ_FIELD(TouchDragProp*, eyes);
    ZZ_FIELD(ZozezEngine::Vector2, eyeLook);
    ZZ_FIELD(ZozezEngine::Vector2, lookDir);
    ZZ_FIELD(float, nextLookTime);
    ZZ_FIELD(bool, lookTargetSet);
    ZZ_FIELD(ZozezEngine::Vector3, lookTarget);
    ZZ_FIELD(bool, watching);
    ZZ_FIELD(float, attention);
    ZZ_FIELD(float, watchTime);
    ZZ_FIELD(ZozezEngine::Vector3, placedPosition);
    ZZ_FIELD(float, placedTime);
    ZZ_FIELD(bool, placedPending);
    ZZ_FIELD(int32_t, placedPart);
    ZZ_FIELD(bool, removedPending);
    ZZ_FIELD(int32_t, removedPart);
    ZZ_FIELD(float, joyLevel);
    ZZ_FIELD(float, fearLevel);
    ZZ_FIELD(bool, chatterArmed);
    ZZ_FIELD(float, nextChatterTime);
    ZZ_FIELD(ZozezEngine::Vector3, lastPosition);
    ZZ_FIELD(float, idleTime);
    ZZ_FIELD(bool, stuckReported);
    ZZ_FIELD(bool, eyesTuned);
    ZZ_FIELD(float, effortTime);
    ZZ_FIELD(bool, detached);
    ZZ_FIELD(bool, boundsCheck);
    ZZ_FIELD(float, speed);
    ZZ_FIELD(float, lastSpeed);
    ZZ_PRIVATE_FIELD(EventDispatcher<BuildAreaEvent>::Handler*, areaHandler);
    ZZ_PRIVATE_FIELD(EventDispatcher<BuildNoticeEvent>::Handler*, noticeHandler);
    ZZ_PRIVATE_FIELD(EventDispatcher<BuildPartEventA>::Handler*, placedHandler);
    ZZ_PRIVATE_FIELD(EventDispatcher<BuildPartEventB>::Handler*, removedHandler);
    ZZ_PRIVATE_FIELD(EventDispatcher<TriggerFlagEvent>::Handler*, triggerHandler);
    ZZ_PRIVATE_FIELD(EventDispatcher<TouchHandledEvent>::Handler*, touchHandler);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // ---- Part overrides ----
    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    // Only a character held inside another part is ready to run.
    bool HasSupport();
    ZZ_METHOD(HasSupport);
    void OnDetached();
    ZZ_METHOD(OnDetached);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    // Switches the powered devices of the character's group all on, or all off.
    void BeginActivation();
    ZZ_METHOD(BeginActivation);

    // ---- Engine messages ----
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Start();
    ZZ_METHOD(Start);
    void Update();
    ZZ_METHOD(Update);
    void FixedUpdate();
    ZZ_METHOD(FixedUpdate);

    // ---- Public ----
    bool get_boundsCheck() { return boundsCheck; }
    ZZ_METHOD(get_boundsCheck);
    void set_boundsCheck(bool value) { boundsCheck = value; }
    ZZ_METHOD(set_boundsCheck);
    float get_distanceAlone() { return distanceAlone; }
    ZZ_METHOD(get_distanceAlone);
    float get_distanceHeld() { return distanceHeld; }
    ZZ_METHOD(get_distanceHeld);
    Managed::Enumerator FaceFor(int32_t face, float seconds);

    // ---- Event handlers ----
    void OnBuildArea(BuildAreaEvent e);
    ZZ_METHOD(OnBuildArea);
    void OnBuildNotice(BuildNoticeEvent e);
    ZZ_METHOD(OnBuildNotice);
    void OnPartPlaced(BuildPartEventA e);
    ZZ_METHOD(OnPartPlaced);
    void OnPartRemoved(BuildPartEventB e);
    ZZ_METHOD(OnPartRemoved);
    void OnTriggerFlag(TriggerFlagEvent e);
    ZZ_METHOD(OnTriggerFlag);
    void OnTouchHandled(TouchHandledEvent e);
    ZZ_METHOD(OnTouchHandled);

    // ---- Steps (public for the tests) ----
    void SetFace(int32_t face);
    ZZ_METHOD(SetFace);
    int32_t FaceBySpeed();
    ZZ_METHOD(FaceBySpeed);
    void UpdateMood();
    ZZ_METHOD(UpdateMood);
    void UpdateLook();
    ZZ_METHOD(UpdateLook);
    void AnimateEffort();
    ZZ_METHOD(AnimateEffort);
    void CheckStuckAndBounds();
    ZZ_METHOD(CheckStuckAndBounds);
    // The animation name of the face, or null.
    static const char* FaceName(int32_t face);

private:
    // The part table's two values for the part type; false without an entry.
    static bool PartEntry(int32_t partType, float& joy, float& fear);
    // Adds the values times sign to the moods, each clamped to 0 to 100.
    void AddToMoods(float joy, float fear, float sign);
    void StartFaceFor(int32_t face, float seconds);
    void FaceIfRested(int32_t face);
};

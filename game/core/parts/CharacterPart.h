#pragma once
// CharacterPart: the character that rides in the contraption. Its eyes follow the touch
// point or wander by smooth noise; it blinks in its neutral face, pulls faces by speed and
// on hard impacts (with particles and a sweat that fades), smiles on the level's trigger
// event, and the story screens set its face directly. Faces are numbers shown through the
// face animator's named entries. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/core/GameEvents.h"
#include "game/core/contraption/ContraptionPart.h"
#include "managed/engine/ParticleSystem.h"
#include "platform/runtime/Enumerator.h"

class PrefabCatalog;
class TouchDragProp;

// Marks a character whose eyes keep their layers' depths (no one-time adjustment).
class EyeMarker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(EyeMarker, ZozezEngine::MonoBehaviour);
};

// What both characters do alike.
namespace CharacterFaces
{
using SourceArray = Managed::Array<ZozezEngine::AudioSource*>;
// Selects the named face animation; nothing for a face without a name.
void ShowAnimation(PrefabCatalog* animator, const char* name);
// Stops the playing face sound and plays a random clip of the list on a new source on the
// transform; the source that plays afterwards (the old one for an empty list).
ZozezEngine::AudioSource* PlaySound(SourceArray* clips, ZozezEngine::AudioSource* playing,
                                    ZozezEngine::Transform* at);
// Blinks: the blink animation, the pupil moved to the local point (z 0); a missing pupil
// raises the null reference.
void Blink(PrefabCatalog* animator, ZozezEngine::Transform* pupil, ZozezEngine::Vector2 at);
// The prefab's particle system; a missing one raises the null reference.
ZozezEngine::ParticleSystem* Particles(ZozezEngine::ParticleSystem* particles);
// The sweat's emission for the seconds left while it plays; stopped once they ran out.
void UpdateSweat(ZozezEngine::ParticleSystem* sweat, float& secondsLeft, float deltaTime);
// The one-time eye adjustment, unless the part carries the eye marker; true once made. Missing
// eyes raise the null reference.
bool TuneEyes(ZozezEngine::Component* part, TouchDragProp* eyes);
} // namespace CharacterFaces

class CharacterPart : public ContraptionPart
{
    ZZ_CLASS(CharacterPart, ContraptionPart);

public:
    using SourceArray = Managed::Array<ZozezEngine::AudioSource*>;

    static constexpr int32_t kFaceNeutral = 0;
    static constexpr int32_t kFaceHappy = 1;
    static constexpr int32_t kFaceFast = 3;
    static constexpr int32_t kFaceHurt = 5;
    static constexpr int32_t kFaceBlink = 6;
    static constexpr int32_t kFaceCount = 13;

    ZZ_FIELD(ZozezEngine::ParticleSystem*, impactParticles);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, fastImpactParticles);
    ZZ_FIELD(ZozezEngine::ParticleSystem*, sweatParticles);
    ZZ_FIELD(float, speedThreshold);
    ZZ_FIELD(float, fallThreshold);
    ZZ_FIELD(bool, lookAtTouch);
    ZZ_FIELD(float, emissionTimer);
    ZZ_FIELD(TouchDragProp*, eyes);
    ZZ_FIELD(ZozezEngine::Transform*, pupil);
    ZZ_FIELD(float, wanderTime);
    ZZ_FIELD(SourceArray*, fastFaceClips);
    ZZ_FIELD(SourceArray*, hurtFaceClips);
    ZZ_FIELD(int32_t, currentFace);
    ZZ_FIELD(float, faceTime);
    ZZ_FIELD(PrefabCatalog*, faceAnimator);
    ZZ_FIELD(float, blinkTimer);
    ZZ_FIELD(bool, faceLocked);
    ZZ_FIELD(ZozezEngine::AudioSource*, faceSound);
    ZZ_FIELD(bool, eyesTuned);
    ZZ_PRIVATE_FIELD(EventDispatcher<TriggerFlagEvent>::Handler*, triggerHandler);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeHeld() { return true; }
    ZZ_METHOD(CanBeHeld);
    void OnDetached();
    ZZ_METHOD(OnDetached);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Update();
    ZZ_METHOD(Update);
    void OnTriggerFlag(TriggerFlagEvent e);
    ZZ_METHOD(OnTriggerFlag);

    // Records the face and shows its animation and sound; nothing for the current face.
    void SetFace(int32_t face);
    ZZ_METHOD(SetFace);
    Managed::Enumerator FaceFor(int32_t face, float seconds);
    Managed::Enumerator PlayFaceAnimation(int32_t face);
    void ShowFaceThen(int32_t first, int32_t then);
    ZZ_METHOD(ShowFaceThen);
    // The face for the body's velocity; the current one within 1 s of a change.
    int32_t FaceBySpeed();
    ZZ_METHOD(FaceBySpeed);
    // The animation name of the face, or null.
    static const char* FaceName(int32_t face);

private:
    Managed::Enumerator FaceThen(int32_t first, int32_t then, float seconds);
    void Look();
    void ShowAnimation(int32_t face);
};

/*
 * Picks and shows a character's face, eye direction and sweat. Update runs the frame: it aims the
 * eyes, then blinks or chooses a face by speed, then feeds the sweat. Collisions, the trigger
 * event and ShowFaceThen start coroutines that set faceLocked, which keeps Update's blink and
 * speed choice from replacing their face until the wait is over. Face changes go through SetFace,
 * which records face and time, while a blink only shows its animation and leaves currentFace
 * alone. The CharacterFaces helpers hold no state and work on what the caller passes in.
 */
#include "game/core/parts/CharacterPart.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/Contraption.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PrefabCatalog.h"
#include "game/core/parts/TouchDragProp.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
// Passes a null parent through as null, so Awake can chain lookups and check only the results it
// needs.
ZozezEngine::Transform* CharacterChild(ZozezEngine::Transform* parent, const char* name)
{
    return parent != nullptr ? parent->FindChild(Managed::NewString(name)) : nullptr;
}

// The sweat emission rate for the seconds left.
float SweatRate(float secondsLeft)
{
    // Above 2 s the rate is doubled: 3 s left gives 6, while 1.5 s gives 1.5, so the rate drops at
    // the 2 s mark.
    return secondsLeft > 2.0F ? 2.0F * secondsLeft : secondsLeft;
}
} // namespace

void CharacterFaces::ShowAnimation(PrefabCatalog* animator, const char* name)
{
    // Tested before the animator, so a face without a name is harmless even on a character that
    // has no animator.
    if (name == nullptr)
        return;
    if (animator == nullptr)
        Managed::RaiseNullReference();
    animator->FindByName(Managed::NewString(name));
}

ZozezEngine::AudioSource* CharacterFaces::PlaySound(SourceArray* clips, ZozezEngine::AudioSource* playing,
                                                    ZozezEngine::Transform* at)
{
    // Returning before Stop lets the old sound play out when the new face has no clips. Callers
    // must store the result, or the next call could not stop the right source.
    if (clips == nullptr || clips->Length() == 0 || !SoundManager::get_IsInstantiated())
        return playing;
    if (IsAlive(playing))
        playing->Stop();
    return SoundManager::get_Instance()->PlayRandomClipAttached(clips, at);
}

void CharacterFaces::Blink(PrefabCatalog* animator, ZozezEngine::Transform* pupil, ZozezEngine::Vector2 at)
{
    ShowAnimation(animator, PartNames::kCharacterFaces[CharacterPart::kFaceBlink]);
    if (!IsAlive(pupil))
        Managed::RaiseNullReference();
    pupil->set_localPosition(Vector3(at.x, at.y, 0.0F));
}

ZozezEngine::ParticleSystem* CharacterFaces::Particles(ZozezEngine::ParticleSystem* particles)
{
    if (!IsAlive(particles))
        Managed::RaiseNullReference();
    return particles;
}

void CharacterFaces::UpdateSweat(ZozezEngine::ParticleSystem* sweat, float& secondsLeft, float deltaTime)
{
    // The countdown stands still while the system is not playing; OnCollisionEnter starts both,
    // with 4 s left and so a first rate of 8.
    if (!Particles(sweat)->get_isPlaying())
        return;
    if (secondsLeft > 0.0F)
    {
        sweat->set_emissionRate(SweatRate(secondsLeft));
        secondsLeft -= deltaTime;
    }
    else
    {
        sweat->Stop();
    }
}

bool CharacterFaces::TuneEyes(ZozezEngine::Component* part, TouchDragProp* eyes)
{
    // A character that carries the marker keeps its eye layers' depths.
    if (IsAlive(part->GetComponent<EyeMarker>()))
        return false;
    if (!IsAlive(eyes))
        Managed::RaiseNullReference();
    eyes->ScaleElements(0.01F);
    return true;
}

const char* CharacterPart::FaceName(int32_t face)
{
    // Numbers outside 0 to 12 give null, which ShowAnimation and PlayFaceAnimation take as nothing
    // to show.
    return face >= 0 && face < kFaceCount ? PartNames::kCharacterFaces[face] : nullptr;
}

void CharacterPart::Awake()
{
    ContraptionPart::Awake();
    currentFace = kFaceNeutral;
    ZozezEngine::Transform* visual = CharacterChild(get_transform(), PartNames::kCharacterVisual);
    ZozezEngine::Transform* eyesChild = CharacterChild(visual, PartNames::kCharacterEyes);
    eyes = eyesChild != nullptr ? eyesChild->get_gameObject()->GetComponent<TouchDragProp>() : nullptr;
    // Only the eyes are required here. A missing pupil raises at the first blink, and a missing
    // animator when a named face is shown.
    if (eyes == nullptr)
        Managed::RaiseNullReference();
    pupil = CharacterChild(eyesChild, PartNames::kCharacterPupil);
    ZozezEngine::Transform* face = CharacterChild(eyesChild, PartNames::kCharacterFace);
    faceAnimator = face != nullptr ? face->get_gameObject()->GetComponent<PrefabCatalog>() : nullptr;
}

void CharacterPart::OnDetached()
{
    if (!IsAlive(body))
        Managed::RaiseNullReference();
    body->set_drag(0.5F);
    body->set_angularDrag(1.0F);
}

void CharacterPart::OnEnable()
{
    // The handler is made once and kept, so OnDisable removes the same object that was subscribed
    // and enabling again does not make another.
    if (triggerHandler == nullptr)
        triggerHandler = EventDispatcher<TriggerFlagEvent>::MakeHandler(this, "OnTriggerFlag");
    EventDispatcher<TriggerFlagEvent>::Subscribe(triggerHandler);
}

void CharacterPart::OnDisable()
{
    EventDispatcher<TriggerFlagEvent>::Unsubscribe(triggerHandler);
}

void CharacterPart::OnTriggerFlag(TriggerFlagEvent)
{
    StartCoroutine(FaceFor(kFaceHappy, 2.5F));
}

void CharacterPart::ShowAnimation(int32_t face)
{
    CharacterFaces::ShowAnimation(faceAnimator, FaceName(face));
}

void CharacterPart::SetFace(int32_t face)
{
    // Update calls this every frame, so an unchanged face must not restart its animation or sound,
    // nor renew faceTime.
    if (face == currentFace)
        return;
    ShowAnimation(face);
    // Only the fast and hurt faces have clips; any other face passes null and leaves the running
    // sound alone.
    SourceArray* clips = face == kFaceFast ? fastFaceClips : face == kFaceHurt ? hurtFaceClips : nullptr;
    faceSound = CharacterFaces::PlaySound(clips, faceSound, get_transform());
    currentFace = face;
    faceTime = ZozezEngine::Time::get_time();
}

// The face is not put back afterwards: once the lock is off, Update chooses by speed again while
// the contraption runs.
Managed::Enumerator CharacterPart::FaceFor(int32_t face, float seconds)
{
    faceLocked = true;
    SetFace(face);
    co_yield ZozezEngine::WaitForSeconds::New(seconds);
    faceLocked = false;
}

Managed::Enumerator CharacterPart::PlayFaceAnimation(int32_t face)
{
    const char* name = FaceName(face);
    if (name == nullptr)
        co_return;
    if (faceAnimator == nullptr)
        Managed::RaiseNullReference();
    CatalogEntry* entry = faceAnimator->GetEntry(Managed::NewString(name));
    // The lock lasts as long as the catalogue entry; a name without an entry waits 0 s.
    const float length = entry != nullptr ? entry->get_Length() : 0.0F;
    faceLocked = true;
    SetFace(face);
    co_yield ZozezEngine::WaitForSeconds::New(length);
    faceLocked = false;
}

void CharacterPart::ShowFaceThen(int32_t first, int32_t then)
{
    StartCoroutine(FaceThen(first, then, 1.0F));
}

Managed::Enumerator CharacterPart::FaceThen(int32_t first, int32_t then, float seconds)
{
    faceLocked = true;
    SetFace(first);
    co_yield ZozezEngine::WaitForSeconds::New(seconds);
    // The second face is set unlocked, but a change renews faceTime, so the speed choice leaves it
    // in place for another second.
    faceLocked = false;
    SetFace(then);
}

int32_t CharacterPart::FaceBySpeed()
{
    // Holding a changed face for a second stops flicker when the speed hovers around a threshold.
    if (ZozezEngine::Time::get_time() - faceTime < 1.0F)
        return currentFace;
    if (!IsAlive(body))
        Managed::RaiseNullReference();
    const Vector3 v = body->get_velocity();
    // Falling has a threshold of its own, and vertical motion counts extra in the speed test:
    // velocity (3, -4) compares 4 with fallThreshold and 5 + 0.3 * 4 = 6.2 with speedThreshold.
    return -v.y > fallThreshold || v.get_magnitude() + 0.3F * std::fabs(v.y) > speedThreshold ? kFaceFast
                                                                                              : kFaceNeutral;
}

void CharacterPart::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    OnCollisionEnterDefault(collision);
    // The strength tests overlap: an impact of 7 gives the hurt face, sweat and impact particles,
    // one of 5 just the impact particles, and exactly 4 gives neither.
    const float r = collision->get_relativeVelocity().get_magnitude();
    if (r >= 6.0F)
    {
        StartCoroutine(FaceFor(kFaceHurt, 1.0F));
        CharacterFaces::Particles(sweatParticles)->Play();
        emissionTimer = 4.0F;
    }
    if (r > 4.0F)
        CharacterFaces::Particles(impactParticles)->Play();
    if (currentFace == kFaceFast)
        CharacterFaces::Particles(fastImpactParticles)->Play();
}

void CharacterPart::Look()
{
    using namespace ZozezEngine;
    Vector3 v = Vector3::get_zero();
    const Vector3 at = get_transform()->get_position();
    if (lookAtTouch)
    {
        GameObject* holder = GameObject::FindGameObjectWithTag(Managed::NewString(PartNames::kCharacterCameraTagA));
        if (!IsAlive(holder))
            holder = GameObject::FindGameObjectWithTag(Managed::NewString(PartNames::kCharacterCameraTagB));
        // The scene provides the camera: without one under either tag the look raises.
        Camera* camera = IsAlive(holder) ? holder->GetComponent<Camera>() : nullptr;
        if (!IsAlive(camera))
            Managed::RaiseNullReference();
        const Vector3 w = camera->ScreenToWorldPoint(Input::get_mousePosition());
        // The offset from the character to the pointer in world units, kept in the plane by z 0.
        v = Vector3(w.x - at.x, w.y - at.y, 0.0F);
    }
    else
    {
        const float now = Time::get_time();
        // The noise sets how fast the wander clock runs, so the eyes sometimes nearly rest. The
        // clamp must come before the power, because a negative base with exponent 1.5 gives NaN.
        const float a = std::pow(Mathf::Clamp(Mathf::PerlinNoise(now * 0.6F, -1.5234F), 0.0F, 1.0F), 1.5F);
        wanderTime += a * Time::get_deltaTime();
        // Two distant rows of the noise give independent x and y, each mapped from 0..1 to -1..1.
        // The power then draws small offsets closer to the centre: length 0.5 becomes about 0.44.
        const Vector3 u(2.0F * Mathf::PerlinNoise(wanderTime, 0.123F) - 1.0F,
                        2.0F * Mathf::PerlinNoise(wanderTime, 5.9123F) - 1.0F, 0.0F);
        v = u.get_normalized() * std::pow(u.get_magnitude(), 1.2F);
    }
    eyes->SetTarget(v);
}

void CharacterPart::Update()
{
    using namespace ZozezEngine;
    const float dt = Time::get_deltaTime();
    if (IsAlive(eyes))
        Look();
    if (!faceLocked)
    {
        bool blinked = false;
        // The timer runs on below 0 under another face, so a blink that fell due then comes on the
        // first unlocked frame that starts in the neutral face.
        blinkTimer -= dt;
        if (blinkTimer <= 0.0F && currentFace == kFaceNeutral)
        {
            CharacterFaces::Blink(faceAnimator, pupil, Random::get_insideUnitCircle() * 0.05F);
            blinkTimer = Random::Range(2.5F, 5.0F);
            blinked = true;
        }
        // Skipped in the frame of a blink, or a fast face could replace the blink animation at
        // once.
        if (!blinked && contraption != nullptr && contraption->get_IsRunning())
            SetFace(FaceBySpeed());
    }
    CharacterFaces::UpdateSweat(sweatParticles, emissionTimer, dt);
    if (!eyesTuned)
        eyesTuned = CharacterFaces::TuneEyes(this, eyes);
}

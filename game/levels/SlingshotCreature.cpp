/*
 * Takes the creature from hearing noise to grabbing the band, and holds the helpers its flight
 * code shares. Update runs one state handler per frame, so a change of state takes effect on the
 * next frame, with stateTime back at zero. The handlers depend on Start having found the band, the
 * launch origin and the child objects. Loud sources raise the alarm in Listen, the alarm wakes the
 * creature, and WaitForClearShot then needs a free band and enough clear sight. Collisions arrive
 * beside this flow; they mark and report a hit without changing the state.
 */
#include "game/levels/SlingshotCreature.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameBehaviour.h"
#include "game/core/contraption/Contraption.h"
#include "game/flow/GameProgress.h"
#include "game/hud/SoundManager.h"
#include "game/levels/EffectStateSwitcher.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "game/levels/LineProps.h"
#include "game/core/parts/TouchTiltProp.h"
#include "game/services/AchievementManager.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

void SlingshotCreature::Ctor()
{
    JointedLevelObject::Ctor();
    launchPower = 1.0F;
    boostFactor = 1.0F;
    launchForce = 300.0F;
    baseRadius = 1.0F;
    // IgnoreCollisionWith, Land and InitClone use this list without a null check, so it has to
    // exist from construction on.
    ignoredColliders = ColliderList::New();
}

ZozezEngine::Rigidbody* SlingshotCreature::Body()
{
    return GetComponent<ZozezEngine::Rigidbody>();
}

void SlingshotCreature::SwitchVisuals(const char* stateName)
{
    if (IsAlive(visuals))
        visuals->SwitchTo(stateName);
}

void SlingshotCreature::PlaySound(ZozezEngine::AudioClip* clip)
{
    if (IsAlive(clip) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClip(clip);
}

void SlingshotCreature::ReportOnce(const char* progressKey, const char* achievement)
{
    // Tested before the key is touched: storing the key with no manager to report to would block
    // the report on later calls as well.
    if (!AchievementManager::get_IsInstantiated())
        return;
    System::String* key = Managed::NewString(progressKey);
    if (GameProgress::GetBool(key, false, ProgressTarget::Local, nullptr))
        return;
    GameProgress::SetBool(key, true, ProgressTarget::Local);
    AchievementManager::get_Instance()->ReportProgress(Managed::NewString(achievement), 100.0);
}

void SlingshotCreature::Start()
{
    // A clone that InitClone has already set flying leaves here. Otherwise it would go back to its
    // idle look, turn kinematic and scale launchForce a second time.
    if (state != kListening)
        return;
    visuals = GetComponent<EffectStateSwitcher>();
    SwitchVisuals(LevelNames::kCreatureIdle);
    const Vector3 own = get_transform()->get_position();
    Managed::Array<ZozezEngine::GameObject*>* bands =
        ZozezEngine::GameObject::FindGameObjectsWithTag(Managed::NewString(LevelNames::kCreatureBandTag));
    ZozezEngine::GameObject* nearest = nullptr;
    float nearestDistance = 0.0F;
    for (int32_t i = 0; bands != nullptr && i < bands->Length(); ++i)
    {
        ZozezEngine::GameObject* candidate = (*bands)[i];
        if (!IsAlive(candidate))
            continue;
        const float d = Vector3::Distance(candidate->get_transform()->get_position(), own);
        // On equal distances the band found first stays. With no band at all the creature can
        // still wake, but it gets no further than WaitForClearShot.
        if (nearest == nullptr || d < nearestDistance)
        {
            nearest = candidate;
            nearestDistance = d;
        }
    }
    if (nearest != nullptr)
    {
        band = nearest->GetComponent<RopeRenderer>();
        launchOrigin = nearest->get_transform()->get_position() + Vector3(0.0F, kLaunchRise, 0.0F);
        bandDistance = nearestDistance;
    }
    ZozezEngine::Rigidbody* body = Body();
    if (IsAlive(body))
    {
        // Scaling by mass makes the acceleration per unit of pull the same for light and heavy
        // bodies. With the constructor's values, mass 1 gives 75 and mass 2 gives 150, and 150 / 2
        // is 75 again.
        launchForce = launchPower * launchForce * body->get_mass() * 0.25F;
        // Until Draw switches this off at full pull, the creature is placed by the clip and by
        // code, not by forces.
        body->set_isKinematic(true);
    }
    get_transform()->set_position(Vector3(own.x, own.y, kRestZ));
    ZozezEngine::Transform* holder = get_transform()->FindChild(Managed::NewString(LevelNames::kCreatureEyeHolder));
    ZozezEngine::Transform* eyeChild =
        IsAlive(holder) ? holder->FindChild(Managed::NewString(LevelNames::kCreatureEye)) : nullptr;
    eye = IsAlive(eyeChild) ? eyeChild->get_gameObject()->GetComponent<TouchTiltProp>() : nullptr;
    if (auto* sphere = Managed::As<ZozezEngine::SphereCollider>(GetComponent<ZozezEngine::Collider>()); IsAlive(sphere))
        baseRadius = sphere->get_radius();
    ZozezEngine::Transform* markerChild = get_transform()->FindChild(Managed::NewString(LevelNames::kCreatureMarker));
    marker = IsAlive(markerChild) ? markerChild->get_gameObject() : nullptr;
    SetMarkerVisible(false);
}

void SlingshotCreature::Update()
{
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!IsAlive(level) || !IsAlive(level->get_ContraptionRunning()))
        return;
    // Repeated each frame while the part is missing or destroyed, so a replacement is picked up in
    // whatever state the creature is.
    if (!IsAlive(targetPart))
        targetPart = level->get_ContraptionRunning()->FindPartOfType10();
    switch (state)
    {
    case kListening:
        Listen();
        break;
    case kAwake:
        WaitForClearShot();
        break;
    case kPulledBack:
        PullBack();
        break;
    case kDrawing:
        Draw();
        break;
    case kLaunching:
        Launch();
        break;
    case kFlying:
        Fly();
        break;
    default:
        break;
    }
}

// Restarts the state clock and prepares what the new state reads first. Drawing starts from the
// target's present velocity, so the first acceleration estimate is not a jump from an old value.
// Flying starts from the body's present speed, so the smoothed speed does not begin below the
// landing limit after a fast launch. The body's velocity must therefore be set before this call.
void SlingshotCreature::SetState(int32_t value)
{
    state = value;
    stateTime = 0.0F;
    if (value == kPulledBack)
        StorePullStart();
    else if (value == kDrawing && IsAlive(targetPart) && IsAlive(targetPart->get_Body()))
        lastTargetVelocity = targetPart->get_Body()->get_velocity();
    else if (value == kFlying && IsAlive(Body()))
        smoothedSpeed = Body()->get_velocity().get_magnitude();
}

void SlingshotCreature::StorePullStart()
{
    pullStart = get_transform()->get_position();
}

void SlingshotCreature::SetMarkerVisible(bool visible)
{
    if (!IsAlive(marker))
    {
        ZozezEngine::Transform* child = get_transform()->FindChild(Managed::NewString(LevelNames::kCreatureMarker));
        marker = IsAlive(child) ? child->get_gameObject() : nullptr;
    }
    if (IsAlive(marker))
        marker->SetActive(visible);
    // Only WaitForClearShot counts this down, so leaving that state with the marker on would leave
    // it showing.
    markerTime = visible ? kMarkerSeconds : 0.0F;
}

void SlingshotCreature::IgnoreCollisionWith(ZozezEngine::Collider* other)
{
    ZozezEngine::Collider* own = GetComponent<ZozezEngine::Collider>();
    if (!IsAlive(own) || !IsAlive(other))
        return;
    ZozezEngine::Physics::IgnoreCollision(own, other);
    // Remembered so that Land can turn the collision back on. The pair is listed on this creature
    // only, not on the other collider's owner.
    ignoredColliders->Add(other);
}

Managed::Enumerator SlingshotCreature::PlayStateAfter(System::String* stateName, float delay)
{
    co_yield ZozezEngine::WaitForSeconds::New(delay);
    // Checked after the wait, since the switcher may have been destroyed in the meantime.
    if (IsAlive(visuals))
        visuals->SwitchTo(stateName);
}

float SlingshotCreature::get_AlarmLevel()
{
    // The exponent lifts low values: an alarm of 1, where the creature turns alert, reads about
    // 0.5 rather than 0.4. The frame that wakes it can push the result a little above 1.
    return std::pow(alarm / kWakeAlarm, 0.75F);
}

float SlingshotCreature::NoiseFrom(ZozezEngine::AudioSource* source, Vector3 position)
{
    auto* emitter = source->GetComponent<NoiseEmitter>();
    if (!IsAlive(emitter))
        return 0.0F;
    const float loudness = emitter->get_Loudness();
    // Written so that a loudness that is not a number stays silent too.
    if (!(loudness > 0.0F))
        return 0.0F;
    // The added 0.1 keeps the division finite for a source at the listening point, where a
    // loudness of 1 counts as 10.
    return loudness / (Vector3::Distance(source->get_transform()->get_position(), position) + 0.1F);
}

float SlingshotCreature::NoiseAt(Vector3 position)
{
    if (!SoundManager::get_IsInstantiated())
        return 0.0F;
    SoundManager* sounds = SoundManager::get_Instance();
    float sum = 0.0F;
    for (SoundManager::SourceList* list : {sounds->loopingSources, sounds->playingSources})
        for (int32_t i = 0; list != nullptr && i < list->Count(); ++i)
            if (ZozezEngine::AudioSource* source = list->Get(i); IsAlive(source))
                sum += NoiseFrom(source, position);
    return sum;
}

void SlingshotCreature::Listen()
{
    // Read before the alarm or state changes, because NoticeIfActivated at the end compares
    // against it.
    const bool wasActive = IsActive();
    const float dt = ZozezEngine::Time::get_deltaTime();
    LevelManager* level = GameBehaviour::get_LevelManager();
    if (!IsAlive(level) || level->get_RunTime() > 1.0F)
    {
        const float n = NoiseAt(get_transform()->get_position());
        // Steady noise of 1 adds 1.5 per second, so the creature is alert after about 0.67 s and
        // awake after 1.67 s. Noise of 0.4 adds only 0.2 per second and needs 5 s and 12.5 s. At
        // 0.3 or less the alarm drains by 2 per second, down to zero.
        if (n > 0.5F)
            alarm += n * 1.5F * dt;
        else if (n > 0.3F)
            alarm += n * 0.5F * dt;
        else
            alarm = std::max(alarm - 2.0F * dt, 0.0F);
    }
    if (alarm < 1.0F)
    {
        if (alerted)
        {
            SwitchVisuals(LevelNames::kCreatureIdle);
            // Halving keeps the creature from flickering between idle and alert around 1: falling
            // to 0.98 leaves 0.49, which noise must build up again.
            alarm *= 0.5F;
        }
        alerted = false;
    }
    else if (alarm < kWakeAlarm)
    {
        // The flag limits the event to one per alert spell. A frame loud enough to lift the alarm
        // from below 1 straight to 2.5 wakes the creature without sending it.
        if (!alerted)
        {
            SwitchVisuals(LevelNames::kCreatureAlert);
            EventDispatcher<CreatureAlertEvent>::Send(CreatureAlertEvent(this));
        }
        alerted = true;
    }
    else
    {
        state = kAwake;
        stateTime = 0.0F;
        SwitchVisuals(LevelNames::kCreatureAwake);
        SetMarkerVisible(true);
        LevelSoundSet* clips = LevelSoundSet::Get();
        if (clips != nullptr)
            PlaySound(clips->creatureWake);
    }
    // Alert or awake, the creature became active: the camera keeps it in view.
    NoticeIfActivated(wasActive);
}

void SlingshotCreature::WaitForClearShot()
{
    if (!IsAlive(targetPart))
        return;
    const float dt = ZozezEngine::Time::get_deltaTime();
    const Vector3 d = targetPart->get_transform()->get_position() - launchOrigin;
    if (IsAlive(eye))
        eye->SetLookOffset(d.get_normalized());
    if (markerTime > 0.0F)
    {
        markerTime -= dt;
        if (markerTime <= 0.0F)
            SetMarkerVisible(false);
    }
    // The threshold is checked only while the band is free, so a creature whose band another
    // one holds waits in this state.
    if (!IsAlive(band) || !band->IsIdle())
        return;
    const int32_t sightLayer = ZozezEngine::LayerMask::NameToLayer(Managed::NewString(LevelNames::kCreatureSightLayer));
    ZozezEngine::RaycastHit hit;
    const bool blocked = sightLayer >= 0 && ZozezEngine::Physics::Raycast(launchOrigin, d.get_normalized(), hit,
                                                                          d.get_magnitude(), 1 << sightLayer);
    // Clear time adds up across interruptions: a blocked frame pauses the count but does not reset
    // it. An unknown sight layer gives a negative index and counts as a clear view.
    if (!blocked)
        stateTime += dt;
    // A band 10 units away needs 0.7 s of clear sight, one 2 units away 0.46 s.
    if (stateTime > bandDistance * 0.03F + 0.4F)
    {
        band->Grab();
        if (IsAlive(eye))
            eye->SetLookOffset(Vector3());
        SetState(kPulledBack);
        StartCoroutine(PlayStateAfter(Managed::NewString(LevelNames::kCreatureReady), kReadyDelay));
        // Near bands can be grabbed before the marker's 0.5 s are over, so it is hidden here.
        SetMarkerVisible(false);
    }
}

void SlingshotCreature::OnCollision(ZozezEngine::Collision* collision)
{
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision != nullptr ? collision->get_contacts() : nullptr;
    System::String* tag = Managed::NewString(LevelNames::kCreatureTargetTag);
    bool hit = false;
    for (int32_t i = 0; contacts != nullptr && i < contacts->Length(); ++i)
    {
        ZozezEngine::Collider* other = (*contacts)[i].get_otherCollider();
        hit = hit || (IsAlive(other) && other->CompareTag(tag));
    }
    if (!hit)
        return;
    // Land reads this flag to decide on the miss report. It is set in whatever state the contact
    // happens.
    hitTaggedObject = true;
    ReportOnce(LevelNames::kCreatureHitKey, LevelNames::kCreatureHitAchievement);
}

void SlingshotCreature::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<ZozezEngine::Rigidbody, EffectStateSwitcher>(attribute);
}

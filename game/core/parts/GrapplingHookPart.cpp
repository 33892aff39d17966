/*
 * Fires a hook on a joint, reels the part towards whatever it catches and brings the hook back.
 * HookProjectile only detects a catch and raises hooked; GrapplingHookPart reads that flag in
 * FixedUpdate, which steps through ready, flying, hooked, returning and resetting. BeginActivation
 * fires from the ready state and recalls from flying or hooked. The hook object is spawned once
 * per run and then shown and hidden, with ResetCable restoring its joint between shots. Update
 * only draws the cable between part and hook.
 */
#include "game/core/parts/GrapplingHookPart.h"

#include "game/core/contraption/Contraption.h"
#include "game/core/contraption/GameLinks.h"
#include "game/core/parts/PartNames.h"
#include "game/core/parts/PartSounds.h"
#include "game/hud/SoundManager.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::ConfigurableJointMotion;
using ZozezEngine::GameObject;
using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
bool HasHookTag(GameObject* object, const char* tag)
{
    // A dead object or a missing tag matches nothing.
    System::String* own = IsAlive(object) ? object->get_tag() : nullptr;
    return own != nullptr && Managed::ToUtf8(own) == tag;
}

SoundManager* HookSoundManager()
{
    return SoundManager::get_IsInstantiated() ? SoundManager::get_Instance() : nullptr;
}

// The solver iteration count of the hook for the body's default count.
int32_t ScaledIterations(int32_t count)
{
    return static_cast<int32_t>(static_cast<float>(count) * 1.6F);
}
} // namespace

// ---- HookProjectile ----

void HookProjectile::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    armed = true;
}

// Looks the body up again when the stored one is not alive, so callers do not depend on Start
// having run.
ZozezEngine::Rigidbody* HookProjectile::Body()
{
    if (!IsAlive(body))
        body = GetComponent<ZozezEngine::Rigidbody>();
    return body;
}

void HookProjectile::Start()
{
    body = GetComponent<ZozezEngine::Rigidbody>();
    hooked = false;
}

// Runs on each activation of the hook object, so showing the hook is what clears the last catch,
// arms it again and puts it back at the part.
void HookProjectile::OnEnable()
{
    hooked = false;
    SetArmed(true);
    if (ZozezEngine::Transform* parent = get_transform()->get_parent(); parent != nullptr)
        get_transform()->set_position(parent->get_position());
}

void HookProjectile::SetArmed(bool value)
{
    armed = value;
    // A disarmed hook becomes a trigger, so it passes through things on its way back instead of
    // catching on them.
    if (auto* collider = GetComponent<ZozezEngine::Collider>(); IsAlive(collider))
        collider->set_isTrigger(!armed);
}

void HookProjectile::Release()
{
    // A catch on ordinary ground freezes the body; the planar constraints must come back before
    // the hook can be pulled home.
    if (ZozezEngine::Rigidbody* b = Body(); IsAlive(b))
        b->set_constraints(static_cast<ZozezEngine::RigidbodyConstraints>(kPlanar));
    SetArmed(false);
    hooked = false;
}

void HookProjectile::FixedUpdate()
{
    using namespace ZozezEngine;
    Rigidbody* b = Body();
    if (!IsAlive(b))
        return;
    // The distance covered in one step. At 10 units per second and steps of 0.02 s it is 0.2, so
    // the ray looks 0.2 ahead; at 0.1 or less the check is skipped.
    const float s = b->get_velocity().get_magnitude() * Time::get_fixedDeltaTime();
    if (s <= 0.1F)
        return;
    RaycastHit hit;
    // Guards against passing through a thin hook point at speed.
    if (Physics::Raycast(get_transform()->get_position(), get_transform()->get_right(), hit, s) &&
        IsAlive(hit.get_collider()) && HasHookTag(hit.get_collider()->get_gameObject(), PartNames::kHookPointTag))
    {
        hooked = true;
        b->set_velocity(Vector3::get_zero());
        get_transform()->set_position(hit.get_point());
    }
}

void HookProjectile::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    using namespace ZozezEngine;
    Collider* other = collision->get_collider();
    if (!IsAlive(other))
        return;
    GameObject* object = other->get_gameObject();
    // Objects with either pass tag are left out before anything else, so touching them neither
    // catches the hook nor changes its collisions.
    if (HasHookTag(object, PartNames::kHookPassTagA) || HasHookTag(object, PartNames::kHookPassTagB))
        return;
    const bool hookPoint = HasHookTag(object, PartNames::kHookPointTag);
    Managed::Array<ContactPoint>* contacts = collision->get_contacts();
    const bool anyContact = contacts != nullptr && contacts->Length() > 0;
    Rigidbody* b = Body();
    // An ordinary surface catches only an armed hook and only from another layer, so objects on
    // the hook's own layer do not hold it.
    if (object->get_layer() != get_gameObject()->get_layer() && !hooked && armed && !hookPoint)
    {
        hooked = true;
        if (IsAlive(b))
        {
            // Freezing pins the hook in place, so the cable pulls the part towards it rather than
            // the other way round.
            b->set_constraints(static_cast<RigidbodyConstraints>(kFrozen));
            b->set_velocity(Vector3::get_zero());
        }
        // Moves the hook to the first contact point; without contacts it stays where it stopped.
        if (anyContact)
            get_transform()->set_position((*contacts)[0].get_point());
    }
    else if (!hooked && hookPoint)
    {
        hooked = true;
        if (IsAlive(b))
            b->set_velocity(Vector3::get_zero());
        if (anyContact)
            get_transform()->set_position((*contacts)[0].get_point());
    }
    // Later contacts between these two colliders are ignored, but a catch made just above stays in
    // force.
    if (HasHookTag(collision->get_gameObject(), PartNames::kHookNoCollideTag))
        if (auto* own = GetComponent<Collider>(); IsAlive(own))
            Physics::IgnoreCollision(other, own);
}

// ---- GrapplingHookPart ----

void GrapplingHookPart::Ctor()
{
    ContraptionPart::Ctor();
    // -1 means not worked out yet; ResetCable fills it in.
    solverIterations = -1;
    returnTimeLimit = 4.0F;
    flightTimeLimit = 2.5F;
    fireDirection = Vector3(1.0F, 0.0F, 0.0F);
    refireDelay = 0.1F;
}

GameObject* GrapplingHookPart::Indicator(int32_t index)
{
    return (*armIndicators)[index];
}

void GrapplingHookPart::Awake()
{
    ContraptionPart::Awake();
    ZozezEngine::Transform* transform = get_transform();
    armIndicators = Managed::Array<GameObject*>::New(kIndicatorCount);
    for (int32_t i = 0; i < kIndicatorCount; ++i)
    {
        ZozezEngine::Transform* child = transform->FindChild(Managed::NewString(PartNames::kArmIndicators[i]));
        // The indicators and the cable are required children, so a missing one raises an error
        // here rather than at a later use. The rest marker below is optional.
        if (child == nullptr)
            Managed::RaiseNullReference();
        (*armIndicators)[i] = child->get_gameObject();
        child->get_gameObject()->SetActive(false);
    }
    ZozezEngine::Transform* cable = transform->FindChild(Managed::NewString(PartNames::kHookCable));
    if (cable == nullptr)
        Managed::RaiseNullReference();
    cableVisual = cable->get_gameObject();
    cableVisual->SetActive(false);
    cableLocalZ = cable->get_localPosition().z;
    diagonalRotation = true;
    if (ZozezEngine::Transform* rest = transform->FindChild(Managed::NewString(PartNames::kHookRest)); rest != nullptr)
        restMarker = rest->get_gameObject();
    busy = false;
}

// Builds one bit per indicator to show. With a and f set, r = 0 gives bits 0 and 2, which is 5,
// and r = 5 gives bits 4 and 6, which is 80. With no flag set both cases fall back to bit 3, so at
// least one indicator is lit.
int32_t GrapplingHookPart::IndicatorMask(int32_t r, bool a, bool b, bool f, bool g)
{
    const bool none = !a && !b && !f && !g;
    if (r >= 4)
        return (a ? 1 << 4 : 0) | (g ? 1 << 5 : 0) | (f ? 1 << 6 : 0) | (b ? 1 << 7 : 0) | (none ? 1 << 3 : 0);
    return (a ? 1 : 0) | (b ? 1 << 1 : 0) | (f ? 1 << 2 : 0) | (g || none ? 1 << 3 : 0);
}

void GrapplingHookPart::OrientationHook()
{
    if (contraption == nullptr)
        return;
    const int32_t r = rotation;
    // The four neighbours are asked for relative to the rotation: for r = 0 the directions are 2,
    // 0, 1 and 3, for r = 5 they are 3, 1, 2 and 0.
    const int32_t mask = IndicatorMask(
        r, contraption->CanJoinNeighbour(this, (r + 2) % 4), contraption->CanJoinNeighbour(this, r % 4),
        contraption->CanJoinNeighbour(this, (r + 1) % 4), contraption->CanJoinNeighbour(this, (r + 3) % 4));
    for (int32_t i = 0; i < kIndicatorCount; ++i)
        Indicator(i)->SetActive((mask & (1 << i)) != 0);
    cableVisual->SetActive(false);
}

void GrapplingHookPart::PrepareBody()
{
    using namespace ZozezEngine;
    // The root takes the rotation below; clearing the marker's own keeps it from being turned
    // twice.
    if (IsAlive(restMarker))
        restMarker->get_transform()->set_localRotation(Quaternion::get_identity());
    get_transform()->set_localRotation(Quaternion::AngleAxis(RotationAngle(rotation), Vector3(0.0F, 0.0F, 1.0F)));
    PrepareBodyDefault();
    body->set_collisionDetectionMode(CollisionDetectionMode::Continuous);
}

void GrapplingHookPart::OnRunStart()
{
    ZozezEngine::Transform* transform = get_transform();
    hookObject = ZozezEngine::Object::Instantiate(hookPrefab, transform->get_position(), transform->get_rotation());
    hookObject->get_transform()->set_parent(transform);
    hook = hookObject->GetComponent<HookProjectile>();
    hookObject->SetActive(true);
    // Ties the hook to body, so the body has to exist by now, and leaves the hook hidden until
    // Fire.
    ResetCable();
}

void GrapplingHookPart::SetCableLimit(float limit)
{
    // Reads the whole limit first so that the spring, damper and bounciness set by ResetCable
    // survive a change of length.
    ZozezEngine::SoftJointLimit cable = cableJoint->get_linearLimit();
    cable.limit = limit;
    cableJoint->set_linearLimit(cable);
}

void GrapplingHookPart::SetCableMotion(ConfigurableJointMotion xy)
{
    // z stays locked in both modes, which keeps the hook in the plane of the part.
    cableJoint->set_zMotion(ConfigurableJointMotion::Locked);
    cableJoint->set_xMotion(xy);
    cableJoint->set_yMotion(xy);
}

void GrapplingHookPart::ResetCable()
{
    using namespace ZozezEngine;
    // The hook has to be active here, because IgnoreOwnCollisions returns early for an inactive
    // one. It is hidden again at the end.
    hookObject->SetActive(true);
    cableJoint = hookObject->GetComponent<ConfigurableJoint>();
    if (!IsAlive(cableJoint))
        cableJoint = hookObject->AddComponent<ConfigurableJoint>();
    cableJoint->set_projectionMode(JointProjectionMode::PositionAndRotation);
    // The cable does not hold the hook during flight; FixedUpdate compares the length itself and
    // starts the return when it is too long.
    SetCableMotion(ConfigurableJointMotion::Free);
    SoftJointLimit cable = cableJoint->get_linearLimit();
    cable.limit = maxCableLength;
    cable.bounciness = 0.8F;
    cable.spring = cableSpring;
    cable.damper = 2.0F;
    cableJoint->set_linearLimit(cable);
    cableJoint->set_connectedBody(body);
    cableVisual->SetActive(false);
    IgnoreOwnCollisions();
    hookObject->get_transform()->set_localPosition(Vector3::get_zero());
    hookObject->get_transform()->set_localRotation(Quaternion::get_identity());
    Rigidbody* hookBody = hookObject->GetComponent<Rigidbody>();
    // Scaled once and kept, since the scaled count is written back to the body: scaling again on
    // each reset would turn 6 into 9 and then 14.
    if (solverIterations < 0)
        solverIterations = ScaledIterations(hookBody->get_solverIterationCount());
    hookBody->set_solverIterationCount(solverIterations);
    hookState = kReady;
    hookObject->SetActive(false);
}

// The hook starts inside the part and inside any part enclosing it, so both must be kept from
// touching it. FixedUpdate repeats this, and it takes effect only while the hook is out.
void GrapplingHookPart::IgnoreOwnCollisions()
{
    using namespace ZozezEngine;
    auto* own = GetComponent<Collider>();
    if (!IsAlive(own) || !IsAlive(hookObject) || !hookObject->get_activeInHierarchy())
        return;
    auto* hookCollider = hookObject->GetComponent<Collider>();
    if (!IsAlive(hookCollider))
        return;
    Physics::IgnoreCollision(own, hookCollider);
    if (IsAlive(enclosingPart))
        if (auto* outer = enclosingPart->GetComponent<Collider>(); IsAlive(outer))
            Physics::IgnoreCollision(outer, hookCollider);
}

// Stays silent when the clip, the sound manager or the hook is gone.
void GrapplingHookPart::PlayAtHook(ZozezEngine::AudioSource* clip)
{
    if (SoundManager* sounds = HookSoundManager(); sounds != nullptr && clip != nullptr && IsAlive(hookObject))
        sounds->PlayClipAt(clip, hookObject->get_transform()->get_position());
}

void GrapplingHookPart::PlayAtPart(ZozezEngine::AudioSource* clip)
{
    if (SoundManager* sounds = HookSoundManager(); sounds != nullptr && clip != nullptr)
        sounds->PlayClipAt(clip, get_transform()->get_position());
}

void GrapplingHookPart::Fire()
{
    hookState = kFlying;
    busy = true;
    // Activation moves the hook to the part, so it must come before the move to the rest marker
    // below, which would otherwise be undone.
    hookObject->SetActive(true);
    cableVisual->SetActive(true);
    PartSounds* sounds = PartSounds::Get();
    PlayAtPart(sounds != nullptr ? sounds->hookFire : nullptr);
    fireTime = ZozezEngine::Time::get_time();
    const Vector3 d = get_transform()->TransformDirection(fireDirection);
    if (IsAlive(restMarker))
    {
        hookObject->get_transform()->set_position(restMarker->get_transform()->get_position());
        restMarker->SetActive(false);
    }
    // The direction is normalized, so the length of fireDirection does not change the strength of
    // the shot.
    hookObject->GetComponent<ZozezEngine::Rigidbody>()->AddForce(d.get_normalized() * kShotImpulse,
                                                                 ZozezEngine::ForceMode::Impulse);
}

// Only marks the change of state and starts the clock; the pull and the end of the winch sound
// follow in the returning steps of FixedUpdate.
void GrapplingHookPart::StartReturn()
{
    PartSounds* sounds = PartSounds::Get();
    PlayAtPart(sounds != nullptr ? sounds->hookRelease : nullptr);
    returnStartTime = ZozezEngine::Time::get_time();
    hookState = kReturning;
}

// One control both fires and recalls. While the hook is returning or resetting, an activation does
// nothing, and after a reset a new shot has to wait for refireDelay.
void GrapplingHookPart::BeginActivation()
{
    const float now = ZozezEngine::Time::get_time();
    if (!busy && ContraptionPart::CanBeEnabled() && now - resetTime > refireDelay)
    {
        Fire();
        return;
    }
    if (hookState != kFlying && hookState != kHooked)
        return;
    StartReturn();
    // The hold is dropped before ReportSwing, which gives up while a hook still holds; this part's
    // own hold would otherwise block the count.
    if (contraption != nullptr)
        contraption->SetHookHold(GetInstanceID(), false);
    ReportSwing();
}

void GrapplingHookPart::ReportSwing()
{
    if (!GameLinks::HasAchievementManager() || contraption == nullptr || !IsAlive(body))
        return;
    auto* own = GetComponent<ZozezEngine::Collider>();
    // A swing counts only when the part is linked to the central one, no hook holds any more and
    // the sideways speed is above 3 in either direction: -4 counts, 3 does not.
    if (!contraption->IsLinkedToCentral(this, own) || contraption->AnyHookHolds() ||
        std::fabs(body->get_velocity().x) <= 3.0F)
        return;
    contraption->set_SwingCount(contraption->get_SwingCount() + 1);
    GameLinks::ReportProgress(PartNames::kSwingAchievementA, 100.0);
    // The second achievement needs a count of at least 2 and a linked part of the wide type.
    if (contraption->get_SwingCount() < 2)
        return;
    ContraptionPart* wide = contraption->FindPartOfType(kTypeWideA);
    if (wide != nullptr && contraption->IsLinkedToCentral(wide, wide->GetComponent<ZozezEngine::Collider>()))
        GameLinks::ReportProgress(PartNames::kSwingAchievementB, 100.0);
}

float GrapplingHookPart::HookDistance()
{
    // The hook is a child of the part, so the length of its local position is its distance from
    // the part.
    return IsAlive(hookObject) ? hookObject->get_transform()->get_localPosition().get_magnitude() : 0.0F;
}

void GrapplingHookPart::StopWinch()
{
    if (winchSound != nullptr && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->StopLoopingSource(winchSound);
    // Clearing the pointer lets this be called on each returning step without stopping the sound
    // twice.
    winchSound = nullptr;
}

// Advances the hook by one step. A state set inside the switch is acted on in the next step,
// because each case ends with a break.
void GrapplingHookPart::FixedUpdate()
{
    using namespace ZozezEngine;
    if (!IsAlive(hookObject))
        return;
    IgnoreOwnCollisions();
    const float now = Time::get_time();
    const float length = HookDistance();
    PartSounds* sounds = PartSounds::Get();
    Rigidbody* hookBody = hookObject->GetComponent<Rigidbody>();
    switch (hookState)
    {
    case kReady:
        // The rest marker comes back after the same delay that BeginActivation waits for, so a
        // visible marker goes with a hook that has finished its pause.
        if (IsAlive(restMarker) && !restMarker->get_activeSelf() && now - resetTime > refireDelay)
        {
            PlayAtHook(sounds != nullptr ? sounds->hookReady : nullptr);
            restMarker->SetActive(true);
        }
        break;
    case kFlying:
        if (IsAlive(hook) && hook->hooked)
        {
            hookState = kHooked;
            attachDistance = length;
            PlayAtHook(sounds != nullptr ? sounds->hookCatch : nullptr);
            if (SoundManager::get_IsInstantiated() && sounds != nullptr && sounds->hookWinch != nullptr)
            {
                winchSound = SoundManager::get_Instance()->SpawnLoopingSource(sounds->hookWinch, get_transform());
            }
            // The cable starts at the length it had at the catch, so there is no slack to take up
            // before reeling.
            SetCableLimit(attachDistance);
        }
        else if (length > maxCableLength || now - fireTime > flightTimeLimit)
        {
            StartReturn();
        }
        break;
    case kHooked:
        if (contraption != nullptr)
            contraption->SetHookHold(GetInstanceID(), contraption->IsLinkedToCentral(this, GetComponent<Collider>()));
        // Reeling is done once the part is closer than minCableLength; the limit then stays at
        // that length and the winch falls silent.
        if (length < minCableLength)
        {
            StopWinch();
            SetCableLimit(minCableLength);
            SetCableMotion(ConfigurableJointMotion::Limited);
        }
        else if (IsAlive(hook) && hook->hooked)
        {
            if (length > maxCableLength * kTearFactor)
            {
                // The return clock keeps the last return's start: a hook torn off long after
                // it is reset at the next step.
                PlayAtHook(sounds != nullptr ? sounds->hookTearOff : nullptr);
                hookState = kReturning;
                if (contraption != nullptr)
                    contraption->SetHookHold(GetInstanceID(), false);
                break;
            }
            // The motion has been free since ResetCable, so this is what makes the cable limit
            // take hold.
            SetCableMotion(ConfigurableJointMotion::Limited);
            if (length > minCableLength)
            {
                // Shortens the limit, not the distance, and lets the joint pull the part along.
                // With a reelSpeed of 5 and steps of 0.02 s, a limit of 3.0 becomes 2.9.
                float limit = cableJoint->get_linearLimit().limit - reelSpeed * Time::get_fixedDeltaTime();
                if (limit < minCableLength)
                {
                    limit = minCableLength;
                    StopWinch();
                }
                SetCableLimit(limit);
            }
        }
        break;
    case kReturning:
        StopWinch();
        // The time limit of 4 seconds brings back a hook that is stuck on the way; otherwise being
        // within 1 unit is enough.
        if (now - returnStartTime >= returnTimeLimit || length <= 1.0F)
        {
            hookState = kResetting;
            break;
        }
        if (IsAlive(hook))
            hook->Release();
        if (IsAlive(hookBody))
        {
            const Vector3 towards =
                (get_transform()->get_position() - hookObject->get_transform()->get_position()).get_normalized();
            hookBody->AddForceAtPosition(towards * kReturnPull, hookObject->get_transform()->get_position(),
                                         ForceMode::Force);
            // Keeps the speed but points it straight at the part, which removes sideways drift.
            // The force above is what gets a resting hook moving.
            hookBody->set_velocity(towards * hookBody->get_velocity().get_magnitude());
        }
        break;
    case kResetting:
        StopWinch();
        hookState = kReady;
        busy = false;
        ResetCable();
        if (IsAlive(hookBody))
            hookBody->set_velocity(Vector3::get_zero());
        // Follows ResetCable, whose activation arms the hook; it stays disarmed from here until
        // Fire shows it again.
        if (IsAlive(hook))
            hook->Release();
        // Starts the refire delay for BeginActivation and for the rest marker.
        resetTime = now;
        break;
    default:
        break;
    }
    // The request is held by the contraption, so the first hook to see it clears both the flag and
    // the count for the others.
    if (contraption != nullptr && contraption->get_SwingReset())
    {
        contraption->set_SwingReset(false);
        contraption->set_SwingCount(0);
    }
}

void GrapplingHookPart::Update()
{
    using namespace ZozezEngine;
    if (hookState == kReady || !IsAlive(body) || !IsAlive(hookObject) ||
        !IsAlive(hookObject->GetComponent<Rigidbody>()))
        return;
    const Vector3 from = get_transform()->get_position();
    const Vector3 to = hookObject->get_transform()->get_position();
    Transform* cable = cableVisual->get_transform();
    // Points the cable's y axis at the hook so that the y scale stretches it along the gap.
    cable->set_rotation(Quaternion::LookRotation(Vector3(0.0F, 0.0F, -1.0F), to - from));
    const Vector3 scale = cable->get_localScale();
    // The cable is scaled to a quarter more than the gap: a distance of 4 gives a y scale of 5.
    cable->set_localScale(Vector3(scale.x, Vector3::Distance(from, to) * 1.25F, scale.z));
    cable->set_position((from + to) * 0.5F);
    const Vector3 local = cable->get_localPosition();
    // Setting the world midpoint may shift the depth, so the z saved in Awake is put back.
    cable->set_localPosition(Vector3(local.x, local.y, cableLocalZ));
}

void HookProjectile::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    // Declares that a hook needs a rigidbody on its object, which the catching and releasing code
    // works on.
    ZozezEngine::RequireComponent::Init<ZozezEngine::Rigidbody>(attribute);
}

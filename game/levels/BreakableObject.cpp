/*
 * Runs a breakable level prop through its whole cycle: saving pose, body mode and hinge at the
 * first enable, breaking, and coming back when the level returns to building. Collisions and
 * trigger contacts lead into one break routine, which moves the prop far below the level instead
 * of destroying it, so the same object can be restored later. Level state events drive the rest:
 * returning to building starts a restore coroutine, and starting a run hands the body back to
 * physics and rebuilds the collider copies. The broken flag ties the two halves together, set on a
 * break and cleared when the body is settled. The saved values must be taken before the first
 * restore, which reads them.
 */
#include "game/levels/BreakableObject.h"

#include "game/core/LevelCodes.h"
#include "game/core/contraption/ContraptionNames.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/flow/GameFlow.h"
#include "game/hud/SoundManager.h"
#include "game/levels/LevelDataBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/SlingshotCreature.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/LayerMask.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Strings.h"

#include <limits>
#include <string>

using ZozezEngine::Vector3;

namespace
{
// A world position, (0, -1000, 0), shared by both classes here. The body is made kinematic before
// the move, so gravity does not carry a parked object further down.
const Vector3 kParkPosition(0.0F, -BreakableObject::kParkDepth, 0.0F);

int32_t BreakableLayer(const char* name)
{
    return ZozezEngine::LayerMask::NameToLayer(Managed::NewString(name));
}
} // namespace

HingeSettings* HingeSettings::From(ZozezEngine::HingeJoint* hinge)
{
    auto* settings = Managed::New<HingeSettings>();
    settings->CopyFrom(hinge);
    return settings;
}

// Takes the settings out of the component so that they outlive it: the engine removes a hinge that
// breaks. This and ApplyTo must cover the same settings, or a hinge added again would keep the
// engine's default for the one left out.
void HingeSettings::CopyFrom(ZozezEngine::HingeJoint* hinge)
{
    connectedBody = hinge->get_connectedBody();
    anchor = hinge->get_anchor();
    axis = hinge->get_axis();
    connectedAnchor = hinge->get_connectedAnchor();
    autoConfigureConnectedAnchor = hinge->get_autoConfigureConnectedAnchor();
    useMotor = hinge->get_useMotor();
    motor = hinge->get_motor();
    useSpring = hinge->get_useSpring();
    spring = hinge->get_spring();
    useLimits = hinge->get_useLimits();
    limits = hinge->get_limits();
    breakForce = hinge->get_breakForce();
    breakTorque = hinge->get_breakTorque();
}

void HingeSettings::ApplyTo(ZozezEngine::HingeJoint* hinge)
{
    hinge->set_connectedBody(connectedBody);
    hinge->set_anchor(anchor);
    hinge->set_axis(axis);
    // The flag goes before the anchor: while it is on, the engine works out connectedAnchor
    // itself, so with the flag saved as off the stored anchor must be written after it.
    hinge->set_autoConfigureConnectedAnchor(autoConfigureConnectedAnchor);
    hinge->set_connectedAnchor(connectedAnchor);
    hinge->set_useMotor(useMotor);
    hinge->set_motor(motor);
    hinge->set_useSpring(useSpring);
    hinge->set_spring(spring);
    hinge->set_useLimits(useLimits);
    hinge->set_limits(limits);
    hinge->set_breakForce(breakForce);
    hinge->set_breakTorque(breakTorque);
}

// With an infinite threshold no finite impact breaks the object until a level sets a lower value.
// The rotation starts as identity because an all-zero quaternion is not a rotation.
void BreakableObject::Ctor()
{
    breakThreshold = std::numeric_limits<float>::infinity();
    startKinematic = true;
    savedLocalRotation = ZozezEngine::Quaternion::get_identity();
    GameBehaviour::Ctor();
}

// Subscribing and unsubscribing both build their handler here, so they name the same object and
// method. The method is found by its name: renaming OnLevelStateChanged means changing this string
// too.
EventDispatcher<GameStateChanged>::Handler* BreakableObject::StateHandler()
{
    return EventDispatcher<GameStateChanged>::MakeHandler(this, "OnLevelStateChanged");
}

void BreakableObject::Awake()
{
    body = GetComponent<ZozezEngine::Rigidbody>();
    cachedTransform = get_transform();
    hinge = GetComponent<ZozezEngine::HingeJoint>();
    breakJoint = GetComponent<ZozezEngine::FixedJoint>();
    copyMaterial = Managed::As<ZozezEngine::PhysicMaterial>(
        ZozezEngine::Resources::Load(Managed::NewString(ContraptionNames::kCopyMaterialResource),
                                     ZozezEngine::TypeOf<ZozezEngine::PhysicMaterial>()));
    copyLayer = BreakableLayer(ContraptionNames::kCopyLayer);
    // Subscribed from Awake to OnDestroy, not per enable, so the handler can also run while the
    // object is inactive; StartRestore checks for that.
    EventDispatcher<GameStateChanged>::Subscribe(StateHandler());
}

void BreakableObject::OnEnable()
{
    // The saving below happens once. On a later enable the object may have moved or be parked, and
    // that pose would replace the one to restore.
    if (initialized)
        return;
    initialized = true;
    if (breaksByJoint)
        get_gameObject()->set_layer(BreakableLayer(LevelNames::kBreakableJointLayer));
    savedLocalPosition = cachedTransform->get_localPosition();
    savedLocalRotation = cachedTransform->get_localRotation();
    poseAtFirstStep = LevelDataBuilder::get_IsBuilding();
    // Read before anything here changes the mode: this is the mode the body gets during a run,
    // while startKinematic is the one it has while building.
    if (ZozezEngine::IsAlive(body))
        initialKinematic = body->get_isKinematic();
    if (ZozezEngine::IsAlive(hinge))
        savedHinge = HingeSettings::From(hinge);
    StartRestore();
    // Must follow StartRestore, whose coroutine runs up to its first yield at once and leaves the
    // body in its run mode.
    if (ZozezEngine::IsAlive(body))
        body->set_isKinematic(startKinematic);
}

void BreakableObject::FixedUpdate()
{
    // The level data builder places an instance after its first enable, where the pose was
    // saved: the pose to keep is the one it has at its first physics step, before the body
    // has moved.
    if (!poseAtFirstStep)
        return;
    // Cleared so that later steps do not save a pose the running physics has already changed.
    poseAtFirstStep = false;
    savedLocalPosition = cachedTransform->get_localPosition();
    savedLocalRotation = cachedTransform->get_localRotation();
}

void BreakableObject::OnDestroy()
{
    EventDispatcher<GameStateChanged>::Unsubscribe(StateHandler());
}

// Measures how hard the bodies meet head on, so a sliding contact counts little. With a relative
// velocity of (3, 4, 0) and contact normals (1, 0, 0) and (0, 1, 0) the products are 3 and 4, so
// the result is 4 with the second contact's point. When no product is positive, point is left as
// the caller passed it.
float BreakableObject::ImpactOf(ZozezEngine::Collision* collision, Vector3& point)
{
    float impact = 0.0F;
    Managed::Array<ZozezEngine::ContactPoint>* contacts = collision->get_contacts();
    const Vector3 velocity = collision->get_relativeVelocity();
    for (int32_t i = 0; contacts != nullptr && i < contacts->m_Length; ++i)
    {
        const float along = Vector3::Dot(velocity, (*contacts)[i].get_normal());
        if (along > impact)
        {
            impact = along;
            point = (*contacts)[i].get_point();
        }
    }
    return impact;
}

void BreakableObject::OnCollisionEnter(ZozezEngine::Collision* collision)
{
    Vector3 point;
    const float impact = ImpactOf(collision, point);
    // An object that breaks on a kind of trigger ignores the strength of collisions;
    // OnTriggerEnter breaks it instead.
    if (!breaksOnKindA && !breaksOnKindB)
        Break(impact);
    if (breaksByJoint)
        return;
    // At most one impact sound per quarter second, so a prop that rattles or rolls does not start
    // a clip with every new contact.
    if (ZozezEngine::Time::get_time() - lastImpactSoundTime > kSoundInterval)
        PlayImpactSound(collision);
}

void BreakableObject::PlayImpactSound(ZozezEngine::Collision* collision)
{
    // Kinds 1 and 2 pick the two sound sets; with another value the object makes no impact sound.
    if ((impactSoundKind != 1 && impactSoundKind != 2) || !GameFlow::get_IsInstantiated())
        return;
    GameData* data = GameBehaviour::get_GameData();
    if (data == nullptr)
        return;
    GameData::SourceArray* light = impactSoundKind == 1 ? data->lightImpactSoundsA : data->lightImpactSoundsB;
    GameData::SourceArray* heavy = impactSoundKind == 1 ? data->heavyImpactSoundsA : data->heavyImpactSoundsB;
    if (light == nullptr || heavy == nullptr || !SoundManager::get_IsInstantiated())
        return;
    Vector3 point;
    const float impact = ImpactOf(collision, point);
    // The point is used only above 2.5, where ImpactOf has surely set it.
    if (impact > kHeavyImpact)
    {
        SoundManager::get_Instance()->PlayRandomClip(heavy, point);
    }
    else if (impact > kLightImpact)
    {
        ZozezEngine::AudioSource* source = SoundManager::get_Instance()->PlayRandomClip(light, point);
        if (ZozezEngine::IsAlive(source))
            source->set_volume((impact - 2.0F) * 0.125F);
    }
    else
    {
        // Leaves before the time is stored, so a soft touch does not silence a harder hit that
        // follows within the interval.
        return;
    }
    lastImpactSoundTime = ZozezEngine::Time::get_time();
}

void BreakableObject::OnTriggerEnter(ZozezEngine::Collider* other)
{
    ZozezEngine::GameObject* object = other->get_gameObject();
    // The impact of 1 still goes through the test in Break: outside joint mode the contact breaks
    // the object only if its threshold is below 1.
    if ((breaksOnKindA && ZozezEngine::IsAlive(object->GetComponent<ObjectBreaker>())) ||
        (breaksOnKindB && ZozezEngine::IsAlive(object->GetComponent<SlingshotCreature>())))
        Break(1.0F);
}

void BreakableObject::Break(float impact)
{
    // A broken object ignores further breaks in both modes: a chain reaction also asks the
    // breaking object itself, and joint mode alone would break it again without end.
    if (broken)
        return;
    // In joint mode the impact does not count: the engine removes the fixed joint once its break
    // force is exceeded, and the next call here finds it gone. Otherwise the impact must be
    // strictly above the threshold, so one equal to it does not break the object.
    if (breaksByJoint ? ZozezEngine::IsAlive(breakJoint) : !(impact > breakThreshold))
        return;
    // Set before the chain reaction below. If two chaining props stand within 2 units, the first
    // breaks the second, whose own search finds the first again and must be turned away.
    broken = true;
    if (ZozezEngine::IsAlive(breakParticles))
    {
        // Detached so that the particles stay where the object broke instead of going down with
        // it; RestoreRoutine attaches them again.
        breakParticles->get_transform()->set_parent(nullptr);
        breakParticles->Play();
    }
    if (playsBreakSound && GameFlow::get_IsInstantiated())
    {
        GameData* data = GameBehaviour::get_GameData();
        if (data != nullptr && data->breakSoundsA != nullptr && data->breakSoundsA->m_Length > 0 &&
            SoundManager::get_IsInstantiated())
            SoundManager::get_Instance()->PlayRandomClip(data->breakSoundsA, cachedTransform->get_position());
    }
    if (ZozezEngine::IsAlive(body))
        body->set_isKinematic(true);
    if (chainReaction)
    {
        Managed::Array<ZozezEngine::Collider*>* near =
            ZozezEngine::Physics::OverlapSphere(cachedTransform->get_position(), kChainRadius);
        for (int32_t i = 0; near != nullptr && i < near->m_Length; ++i)
        {
            ZozezEngine::Collider* collider = (*near)[i];
            if (!ZozezEngine::IsAlive(collider))
                continue;
            auto* other = collider->get_gameObject()->GetComponent<BreakableObject>();
            // The same impact is passed on undiminished, and each neighbour compares it with its
            // own threshold or checks its own joint.
            if (ZozezEngine::IsAlive(other))
                other->Break(impact);
        }
    }
    // Comes last because the sound and the neighbour search above use the position where the
    // object broke.
    cachedTransform->set_position(kParkPosition);
}

// Stops the body, gives it the mode it had at first enable and marks the object whole. A body that
// is to move is woken, as it would otherwise stay asleep until something disturbs it.
void BreakableObject::SettleBody()
{
    if (ZozezEngine::IsAlive(body))
    {
        body->Sleep();
        body->set_isKinematic(initialKinematic);
        if (!initialKinematic)
            body->WakeUp();
    }
    broken = false;
}

void BreakableObject::StartRestore()
{
    // A coroutine cannot start on an inactive object, so no restore happens then.
    if (ZozezEngine::IsAlive(get_gameObject()) && get_gameObject()->get_activeInHierarchy())
        StartCoroutine(RestoreRoutine());
}

Managed::Enumerator BreakableObject::RestoreRoutine()
{
    SettleBody();
    // SettleBody has just set the run mode; it is remembered here because the body is held
    // kinematic while it is moved, so that physics does not act on it during the jump. Callers
    // that want the building mode set it after StartRestore returns.
    const bool kinematic = ZozezEngine::IsAlive(body) && body->get_isKinematic();
    if (ZozezEngine::IsAlive(body))
        body->set_isKinematic(true);
    cachedTransform->set_localPosition(savedLocalPosition);
    cachedTransform->set_localRotation(savedLocalRotation);
    if (ZozezEngine::IsAlive(body))
        body->set_isKinematic(kinematic);
    // The part above runs inside StartRestore; the joints wait for a physics step, so they are
    // made or set up with the body already at its restored pose.
    co_yield ZozezEngine::WaitForFixedUpdate::New();
    if (breaksByJoint)
    {
        if (!ZozezEngine::IsAlive(breakJoint))
            breakJoint = get_gameObject()->AddComponent<ZozezEngine::FixedJoint>();
        // In joint mode the threshold serves as the joint's break force, set again on every
        // restore because a newly added joint does not carry it.
        breakJoint->set_breakForce(breakThreshold);
    }
    // savedHinge is null when the object had no hinge at first enable, and then none is added. A
    // hinge that survived the run gets its saved settings again as well.
    if (!ZozezEngine::IsAlive(hinge) && savedHinge != nullptr)
        hinge = get_gameObject()->AddComponent<ZozezEngine::HingeJoint>();
    if (savedHinge != nullptr)
        savedHinge->ApplyTo(hinge);
    if (ZozezEngine::IsAlive(breakParticles))
    {
        breakParticles->get_transform()->set_parent(cachedTransform);
        breakParticles->get_transform()->set_localPosition(Vector3());
        breakParticles->Stop();
    }
}

void BreakableObject::OnLevelStateChanged(GameStateChanged e)
{
    // The event is judged against the state this object last heard of, so the record is updated on
    // every event, including those that match neither branch.
    const int32_t previous = lastLevelState;
    lastLevelState = e.newState;
    // Both ways out of a run count, directly or from its pause. Going from Running to RunPaused
    // and back matches neither branch, so a pause does not reset a prop in motion.
    if ((e.newState == LevelState::Building || e.newState == LevelState::NewItems) && (previous == LevelState::Running || previous == LevelState::RunPaused))
    {
        StartRestore();
        if (ZozezEngine::IsAlive(body))
            body->set_isKinematic(startKinematic);
    }
    else if (e.newState == LevelState::Running && previous == LevelState::Building)
    {
        // Ends the building mode: a prop held still by startKinematic starts to move here if its
        // body was not kinematic originally.
        SettleBody();
        LevelManager* level = GameBehaviour::get_LevelManager();
        if (ZozezEngine::IsAlive(level) && level->get_HasLayerObjects())
            RefreshColliderCopies();
    }
}

void BreakableObject::RefreshColliderCopies()
{
    using namespace ZozezEngine;
    if (!makesColliderCopies)
        return;
    if (sourceColliders == nullptr)
    {
        // The search runs before any copy exists, so a copy cannot become the source of another
        // one.
        Managed::Array<Component*>* found =
            get_gameObject()->GetComponentsInternal(TypeOf<Collider>(), false, true, true, false);
        sourceColliders = ColliderList::New();
        for (int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            sourceColliders->Add(static_cast<Collider*>((*found)[i]));
        const int32_t excludedA = BreakableLayer(ContraptionNames::kNoCopyLayerA);
        const int32_t excludedB = BreakableLayer(ContraptionNames::kNoCopyLayerB);
        // The index advances only when nothing was removed. If entry 1 goes, the old entry 2
        // slides into its place and is tested next.
        for (int32_t i = 0; i < sourceColliders->Count();)
        {
            Collider* source = sourceColliders->Get(i);
            const int32_t layer = source->get_gameObject()->get_layer();
            if (source->get_isTrigger() || layer == excludedA || layer == excludedB)
                sourceColliders->RemoveAt(i);
            else
                ++i;
        }
        colliderCopies = TransformList::New();
        for (int32_t i = 0; i < sourceColliders->Count(); ++i)
        {
            Collider* source = sourceColliders->Get(i);
            const std::string name = std::string(LevelNames::kBreakableCopyPrefix) + std::to_string(i);
            GameObject* copy = GameObject::New(name.c_str());
            Transform* copyTransform = copy->get_transform();
            // As a child with zero offset, no rotation and unit scale, the copy follows its
            // source, and the source's centre and size fit it unchanged.
            copyTransform->set_parent(source->get_transform());
            copyTransform->set_localScale(Vector3(1.0F, 1.0F, 1.0F));
            copyTransform->set_localPosition(Vector3());
            copyTransform->set_localRotation(Quaternion::get_identity());
            copy->set_layer(copyLayer);
            copy->AddComponent(static_cast<System::Type*>(Managed::GetTypeObject(Managed::GetObjectClass(source))));
            // Both lists keep the same order: copy i belongs to source i. The refresh below relies
            // on this, so an entry must not be added to or removed from just one of them.
            colliderCopies->Add(copyTransform);
        }
    }
    // The old collider goes at the end of the frame.
    for (Transform* copy : *colliderCopies)
    {
        Collider* existing = copy->GetComponent<Collider>();
        if (IsAlive(existing))
            Object::Destroy(existing);
    }
    // The colliders are built anew at each refresh, so a source resized since the last run is
    // copied with its current shape.
    for (int32_t i = 0; i < colliderCopies->Count(); ++i)
    {
        Collider* source = sourceColliders->Get(i);
        GameObject* copy = colliderCopies->Get(i)->get_gameObject();
        Collider* made = nullptr;
        if (Managed::IsInstance<SphereCollider>(source))
        {
            auto* from = static_cast<SphereCollider*>(source);
            auto* sphere = copy->AddComponent<SphereCollider>();
            sphere->set_radius(from->get_radius());
            sphere->set_center(from->get_center());
            made = sphere;
        }
        else if (Managed::IsInstance<BoxCollider>(source))
        {
            auto* from = static_cast<BoxCollider*>(source);
            auto* box = copy->AddComponent<BoxCollider>();
            box->set_size(from->get_size());
            box->set_center(from->get_center());
            made = box;
        }
        else if (Managed::IsInstance<CapsuleCollider>(source))
        {
            auto* from = static_cast<CapsuleCollider*>(source);
            auto* capsule = copy->AddComponent<CapsuleCollider>();
            capsule->set_center(from->get_center());
            capsule->set_radius(from->get_radius());
            capsule->set_height(from->get_height());
            capsule->set_direction(from->get_direction());
            made = capsule;
        }
        // Stays null when the source is not a sphere, box or capsule, so the material goes only to
        // a collider just built.
        if (made != nullptr)
            made->set_sharedMaterial(copyMaterial);
    }
}

void PartStrikeBreaker::Awake()
{
    breakable = GetComponent<BreakableObject>();
    ownBody = GetComponent<ZozezEngine::Rigidbody>();
}

// Works without the impact or threshold of BreakableObject: a touch by the right type of part is
// enough. Without a BreakableObject nothing happens; without a body the particles still play but
// the object stays where it is.
void PartStrikeBreaker::OnCollision(ZozezEngine::Collision* collision)
{
    ZozezEngine::Collider* collider = collision->get_collider();
    if (!ZozezEngine::IsAlive(collider))
        return;
    // A running part touches through its collider copies and a punch through its head, both
    // children of the part: the part is the nearest one up the hierarchy.
    auto* part = collider->get_gameObject()->GetComponentInParent<ContraptionPart>();
    if (!ZozezEngine::IsAlive(part) || part->partType != ContraptionPart::kTypeAlwaysCopied)
        return;
    if (!ZozezEngine::IsAlive(breakable))
        return;
    if (ZozezEngine::IsAlive(breakable->breakParticles))
    {
        // Detached before the move below for the same reason as in Break, and attached again by
        // the breakable's next restore.
        breakable->breakParticles->get_transform()->set_parent(nullptr);
        breakable->breakParticles->Play();
    }
    if (!ZozezEngine::IsAlive(ownBody))
        return;
    ownBody->set_isKinematic(true);
    get_transform()->set_position(kParkPosition);
}

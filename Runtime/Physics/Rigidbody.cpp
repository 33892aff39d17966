/*
 * Ties a component's stored settings to an actor in the physics kit. The members outlive the
 * actor: setters store the value and pass it on if there is an actor, while most getters read the
 * actor and give zero, false or identity without one. AwakeFromLoad creates the actor or moves it
 * between the main and the inactive scene, pushes the settings, then copies the transform's pose.
 * Later transform edits arrive through TransformChanged. The interpolation node and the depth
 * entry belong to an actor in the main scene, so they are renewed whenever the actor or its scene
 * changes.
 */
#include "Runtime/Physics/Rigidbody.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>

namespace
{
// Floor for the mass: CheckConsistency turns a stored 0 or negative mass into 1e-7, and the plain
// mass given to an actor is held to the same floor.
constexpr float kMinimumMass = 1e-7F;
// Change-mask bit: a change that must not teleport kinematic bodies.
constexpr uint32_t kNoKinematicTeleport = 0x10;

// The message's integer is the change mask. The cast holds because InitializeClass registers the
// handler for the Rigidbody class.
void RigidbodyTransformChangedHandler(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

// A message without a record is dropped.
void RigidbodyAnimatorMoveHandler(Object* receiver, int32_t, MessageData& data)
{
    if (auto* record = data.GetPointer<AnimatorMoveRecord>())
        static_cast<Rigidbody*>(receiver)->OnAnimatorMove(*record);
}

// Gives null without a game object, without a transform, or when the component in that place is
// not a Transform; the class check is what makes the downcast valid.
Transform* OwnTransform(const Zozez::Component& component)
{
    Zozez::GameObject* gameObject = component.GetGameObjectPtr();
    Zozez::Component* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (transform == nullptr || !transform->IsDerivedFromClass(kClassIDTransform))
        return nullptr;
    return static_cast<Transform*>(transform);
}

// Guards the cast from int to KitForceMode: values from 0 up to Acceleration pass, -1 or anything
// greater than Acceleration does not.
bool IsValidForceMode(int mode)
{
    return mode >= 0 && mode <= static_cast<int>(KitForceMode::Acceleration);
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(Rigidbody, false)

Rigidbody::Rigidbody(MemoryLabel label)
    : Zozez::Component(label)
    , m_Actor(nullptr)
    , m_Mass(1.0F)
    , m_Drag(0.0F)
    , m_AngularDrag(0.05F)
    , m_InMainScene(false)
    , m_MassFromColliders(true)
    , m_UseGravity(1)
    , m_IsKinematic(0)
    , m_Constraints(0)
    , m_CollisionDetection(0)
    , m_AppliedCollisionDetection(0)
    , m_Interpolate(0)
    , m_DrivenByTransform(0)
    , m_InterpolationNode(nullptr)
{
}

Rigidbody::~Rigidbody()
{
    // The colliders lose their shapes along with the actor and are not made again.
    ReleaseActor(false);
}

void Rigidbody::InitializeClass()
{
    // The last argument names the kind of data each message carries and has to match what the
    // handler reads: an integer here, a record pointer below.
    RegisterMessageHandler(kClassIDRigidbody, kOnTransformChanged, &RigidbodyTransformChangedHandler, kMessageInt);
    RegisterMessageHandler(kClassIDRigidbody, kOnAnimatorMoveBuiltin, &RigidbodyAnimatorMoveHandler,
                           kMessageRootMotion);
}

// Applies one step of animated root motion. A kinematic body is placed directly; a dynamic one is
// given the velocity that covers the step in one frame. Without an actor the record stays
// unhandled, and one already handled is left alone, so the motion is not applied twice.
void Rigidbody::OnAnimatorMove(AnimatorMoveRecord& record)
{
    if (m_Actor == nullptr || record.handled != 0)
        return;
    if (m_Actor->IsKinematic())
    {
        // The position in the record is a step added to the current one, while the rotation is
        // absolute and replaces the old one.
        SetPosition(GetPosition() + record.deltaPosition);
        SetRotation(record.rotation);
    }
    else
    {
        const TimeManager* time = GetTimeManagerPtr();
        const float dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
        // A step of 0.1 in 0.02 seconds asks for 5 units per second. A zero frame time, or no time
        // manager, asks for no motion instead of dividing by zero.
        const Vector3f desired = dt > 0.0F ? record.deltaPosition * (1.0F / dt) : Vector3f::zero;
        // In the body's frame the gravity weight keeps that much of the current vertical velocity.
        const Quaternionf rotation = GetRotation();
        const Quaternionf inverse = Conjugate(rotation);
        Vector3f blended = RotateVectorByQuat(inverse, desired);
        const Vector3f current = RotateVectorByQuat(inverse, GetVelocity());
        // Weight 0 takes the animation's vertical speed and weight 1 keeps the body's own. With 0
        // wanted, -4 current and weight 0.25 the result is -1.
        blended.y = blended.y + (current.y - blended.y) * record.gravityWeight;
        SetVelocity(RotateVectorByQuat(rotation, blended));
        if (m_UseGravity && !m_IsKinematic)
            if (const PhysicsManager* manager = GetPhysicsManagerPtr())
                AddForce(manager->GetGravity() * -(1.0F - record.gravityWeight), 0);
        // The orientation alone: the step is not a teleport, so interpolation goes on.
        Matrix3x3f target;
        QuaternionToMatrix3x3(record.rotation, target);
        SetRotationMatrix(target);
    }
    record.handled = 1;
}

// --- Actor lifecycle ---

void Rigidbody::CollectShapeColliders(std::vector<Collider*>& out) const
{
    // Copies one pointer per shape into a separate list, so that callers can destroy or rebuild
    // shapes while walking it; a walk over the actor's own shapes would shift under them. Shapes
    // without user data are left out.
    out.clear();
    if (m_Actor == nullptr)
        return;
    for (uint32_t i = 0; i < m_Actor->GetNbShapes(); ++i)
        if (Collider* collider = static_cast<Collider*>(m_Actor->GetShape(i)->GetUserData()))
            out.push_back(collider);
}

// Makes sure the body has an actor in the main scene (active) or the inactive one. An actor
// already there is kept untouched; one in the other scene is replaced by a new actor that takes
// over its state.
void Rigidbody::CreateActor(bool active)
{
    KitScene* target = active ? PhysicsManager::GetMainScene() : PhysicsManager::GetInactiveScene();
    // Without the wanted scene nothing changes, and an existing actor stays where it is.
    if (target == nullptr)
        return;
    if (m_Actor && &m_Actor->GetScene() == target)
        return;

    PhysicsManager* manager = GetPhysicsManagerPtr();
    KitBodyDesc body;
    body.wakeUpCounter = Kit::kDefaultWakeCounter;
    body.maxAngularVelocity = -1.0F;
    body.sleepLinearVelocity = -1.0F;
    body.sleepAngularVelocity = -1.0F;
    body.sleepEnergyThreshold = -1.0F;
    body.ccdMotionThreshold = 0.0F;
    body.contactReportThreshold = Kit::kMaxReal;
    // Without a manager the count falls back to 6. For an actor that changes scene, the saved body
    // state replaces this value below.
    body.solverIterationCount = static_cast<uint32_t>(manager ? manager->GetSolverIterationCount() : 6);

    KitActorDesc description;
    std::vector<Collider*> colliders;
    if (m_Actor)
    {
        // Moving between scenes: the state goes with the body, its own solver count too. The
        // shapes are made again on the new actor once it exists, so no collider can create a
        // second actor meanwhile.
        m_Actor->SaveBodyToDesc(body);
        // The pose and the collider list have to be read before ReleaseActor, which destroys the
        // old actor and cleans up its colliders.
        description.globalPose = m_Actor->GetGlobalPose();
        CollectShapeColliders(colliders);
        ReleaseActor(false);
    }
    else
    {
        // A first actor is built from the members. It gets no pose here: AwakeFromLoad copies the
        // transform's afterwards if the object is active.
        body.massSpaceInertia = KitVec3(1.0F, 1.0F, 1.0F);
        body.mass = std::max(m_Mass, kMinimumMass);
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        // The constraint bits have the same values as the kit's freeze flags and go in as they
        // are; the mask keeps stray bits from raising other body flags.
        body.flags = Kit::kBodyDefaultFlags | (m_UseGravity ? 0u : Kit::kBodyDisableGravity) |
                     (m_IsKinematic ? Kit::kBodyKinematic : 0u) | static_cast<uint32_t>(m_Constraints & kConstraintMask);
    }
    // The description points at the local body, which therefore has to live until the actor has
    // been created.
    description.body = &body;
    description.userData = this;

    m_Actor = target->CreateActor(description);
    // The flag is true only when the actor was really created and sits in the main scene; the
    // interpolation and depth steps below depend on it.
    m_InMainScene = m_Actor != nullptr && active;
    if (m_Actor && active)
    {
        Zozez::GameObject* gameObject = GetGameObjectPtr();
        ApplySupportedMessages(gameObject ? gameObject->GetMessageMaskBits() : 0);
    }
    // ReleaseActor dropped the old node, so a moved body joins the interpolated list again here,
    // or stays out of it in the inactive scene.
    UpdateInterpolationMembership();
    if (m_InMainScene)
        UpdateDepth();

    // The list is empty for a first actor. No body is ignored, so the colliders may attach to this
    // one again. ShouldHaveShape is asked anew because activity may have changed with the scene.
    for (Collider* collider : colliders)
        if (collider->ShouldHaveShape())
            collider->Create(nullptr);
}

// Destroys the actor and clears what hangs on it. With recreateColliders the shapes are made again
// with this body ignored; without it the caller rebuilds them or leaves them gone.
void Rigidbody::ReleaseActor(bool recreateColliders)
{
    if (m_Actor)
    {
        std::vector<Collider*> colliders;
        CollectShapeColliders(colliders);
        // Done while the actor still exists, so that no collider is left holding a shape that was
        // freed with it.
        for (Collider* collider : colliders)
            collider->Cleanup();
        // Shapes that belong to no collider go with the actor.
        m_Actor->GetScene().ReleaseActor(*m_Actor);
        // Cleared before any collider is made again, so that code reached from Create finds no
        // actor here.
        m_Actor = nullptr;
        m_InMainScene = false;
        // The body is going away: its colliders look for another body or stand alone.
        if (recreateColliders)
            for (Collider* collider : colliders)
                if (collider->ShouldHaveShape())
                    collider->Create(this);
    }
    // Runs even without an actor. The pointer is dropped also when the manager is already gone.
    if (m_InterpolationNode)
    {
        if (PhysicsManager* manager = GetPhysicsManagerPtr())
            manager->RemoveInterpolatedBody(m_InterpolationNode);
        m_InterpolationNode = nullptr;
    }
    // No shapes are left to attach again, so the stored mode counts as applied and setting the
    // same mode later returns at once.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthHook.Unlink();
}

// Adds or removes the node so that it exists exactly when interpolation is on and the actor is in
// the main scene. Repeated calls change nothing, so it can follow any change of those conditions.
// Adding needs the manager; on removal the pointer is cleared even without one.
void Rigidbody::UpdateInterpolationMembership()
{
    const bool wanted = m_Interpolate != 0 && m_Actor != nullptr && m_InMainScene;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (wanted && m_InterpolationNode == nullptr && manager)
        m_InterpolationNode = manager->AddInterpolatedBody(*this);
    else if (!wanted && m_InterpolationNode != nullptr)
    {
        if (manager)
            manager->RemoveInterpolatedBody(m_InterpolationNode);
        m_InterpolationNode = nullptr;
    }
}

// Marks the node instead of removing it, so the body stays in the manager's list. Called when a
// dynamic body is teleported, where blending from the old pose would show a slide.
void Rigidbody::SuspendInterpolation()
{
    if (m_InterpolationNode)
        m_InterpolationNode->interpolationSuspended = 1;
}

// Files the body under its transform's depth in the hierarchy. Bodies outside the main scene are
// not entered.
void Rigidbody::UpdateDepth()
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Transform* transform = OwnTransform(*this);
    if (manager && transform && m_Actor && m_InMainScene)
        manager->SetRigidbodyDepth(transform->GetDepth(), *this);
}

// Bit 1 wins over bit 2: mask 3 gives group 2, mask 2 gives group 1 and mask 4 gives group 0.
void Rigidbody::ApplySupportedMessages(uint32_t mask)
{
    if (m_Actor == nullptr)
        return;
    // Group 2 reports touching pairs every step, group 1 only start and end of touch.
    const uint16_t group = (mask & 1u) ? 2 : ((mask & 2u) ? 1 : 0);
    m_Actor->SetGroup(group);
}

// --- Object operations ---

void Rigidbody::Reset()
{
    Super::Reset();
    // The members are set first so that the reset also holds without an actor; the setters below
    // then carry the values to an existing one.
    m_Mass = 1.0F;
    m_AngularDrag = 0.05F;
    m_Drag = 0.0F;
    m_Constraints = 0;
    m_IsKinematic = 0;
    m_CollisionDetection = 0;
    m_UseGravity = 1;
    if (m_Actor)
    {
        SetMass(m_Mass);
        SetAngularDrag(m_AngularDrag);
        SetDrag(m_Drag);
        SetConstraints(0);
        SetIsKinematic(false);
        // The mode is compared with the applied one, not with the member cleared above, so shapes
        // attached under another mode are still rebuilt.
        SetCollisionDetectionMode(0);
        SetUseGravity(true);
    }
    m_Interpolate = 0;
    UpdateInterpolationMembership();
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = std::max(m_Mass, kMinimumMass);
}

// Brings an existing actor in line with the members, which may have been written without the
// setters. SetIsKinematic clears m_DrivenByTransform, so this has to run before the transform's
// pose is copied.
void Rigidbody::PushSettingsToActor()
{
    SetIsKinematic(m_IsKinematic != 0);
    SetMass(m_Mass);
    SetDrag(m_Drag);
    SetAngularDrag(m_AngularDrag);
    SetUseGravity(m_UseGravity != 0);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetConstraints(m_Constraints);
}

// The order matters: first the actor, then its settings, then its pose, and only then the message
// that makes the colliders rebuild.
void Rigidbody::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject != nullptr && gameObject->IsActive();
    CreateActor(active);
    // A first actor is already built from the members. The push serves an actor that was kept, or
    // one moved with the state saved from the old scene.
    if ((mode & kAwakeLoadedFromDisk) == 0)
        PushSettingsToActor();
    // CreateActor returns early when the actor is already in place, so a changed interpolation
    // setting is picked up here.
    UpdateInterpolationMembership();

    Transform* transform = OwnTransform(*this);
    if (active)
        CopyTransformPoseToActor();
    if (m_Actor && !m_Actor->IsKinematic())
        m_DrivenByTransform = 0;

    // On activation the colliders in the hierarchy are told to rebuild, now that this body's actor
    // is in its scene with the right pose.
    if ((mode & kAwakeActivated) != 0 && transform)
    {
        MessageData data;
        transform->BroadcastMessageToHierarchy(kForceRecreateCollider, data);
    }
    UpdateDepth();
}

// Position and rotation are copied; scale is left to the colliders. A kinematic body gets the same
// pose as its move target, so that pose and target agree, and is marked as driven by the
// transform.
void Rigidbody::CopyTransformPoseToActor()
{
    Transform* transform = OwnTransform(*this);
    if (m_Actor == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const KitPose pose = MakeKitPose(position, rotation);
    m_Actor->SetGlobalPose(pose);
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalPose(pose);
        m_DrivenByTransform = 1;
    }
}

void Rigidbody::OnMessageMaskChanged(uint32_t mask)
{
    Super::OnMessageMaskChanged(mask);
    // Which contacts are reported depends on the messages the object listens to, so the actor's
    // group follows the mask.
    ApplySupportedMessages(mask);
}

// Mode 2 destroys the actor, mode 3 leaves it as it is, and every other mode moves it to the
// inactive scene with its state kept for a later activation.
void Rigidbody::Deactivate(int mode)
{
    Super::Deactivate(mode);
    if (mode == 2)
    {
        // This component alone is being destroyed: its colliders stay and must not attach to
        // it again, so they are re-made without it (on a parent's body or as static shapes).
        ReleaseActor(true);
    }
    else if (mode != 3)
    {
        CreateActor(false);
    }
    // Needed for every mode: CreateActor(false) returns early for an actor already in the inactive
    // scene, and mode 3 touches no actor at all.
    m_DepthHook.Unlink();
}

// --- Settings ---

float Rigidbody::GetMass() const
{
    // Reads the actor, not m_Mass: without an actor the answer is 0 even though the stored mass is
    // kept.
    return m_Actor ? m_Actor->GetMass() : 0.0F;
}

void Rigidbody::SetMass(float mass)
{
    // Stored first, because UpdateMassFromShapes reads the member.
    m_Mass = mass;
    UpdateMassFromShapes();
}

void Rigidbody::UpdateMassFromShapes()
{
    if (m_Actor == nullptr)
        return;
    // Looks for one shape that counts towards the mass and stops at the first. Triggers and
    // raycast colliders do not count; a solid shape without a collider does. A body with just a
    // trigger box and a raycast collider ends up with the plain mass below.
    bool anyCounts = false;
    for (uint32_t i = 0; i < m_Actor->GetNbShapes() && !anyCounts; ++i)
    {
        const KitShape* shape = m_Actor->GetShape(i);
        const Collider* collider = static_cast<const Collider*>(shape->GetUserData());
        anyCounts = !shape->IsTrigger() && (collider == nullptr || collider->GetClassID() != kClassIDRaycastCollider);
    }
    if (anyCounts && m_Actor->UpdateMassFromShapes(0.0F, m_Mass))
        return;
    // No volume to derive from: the plain mass at the body's origin.
    m_Actor->SetMass(std::max(m_Mass, kMinimumMass));
    // Centre of mass and inertia are reset as well, since values derived from earlier shapes would
    // otherwise stay on the actor.
    m_Actor->SetCMassOffsetLocalPose(KitPose());
    m_Actor->SetMassSpaceInertiaTensor(KitVec3(1.0F, 1.0F, 1.0F));
}

float Rigidbody::GetDrag() const
{
    return m_Actor ? m_Actor->GetLinearDamping() : 0.0F;
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    // A negative drag is not passed on, so the actor keeps its last damping.
    if (m_Actor && drag >= 0.0F)
        m_Actor->SetLinearDamping(drag);
}

float Rigidbody::GetAngularDrag() const
{
    return m_Actor ? m_Actor->GetAngularDamping() : 0.0F;
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    // As with the linear drag, a negative value does not reach the actor.
    if (m_Actor && drag >= 0.0F)
        m_Actor->SetAngularDamping(drag);
}

void Rigidbody::SetUseGravity(bool use)
{
    m_UseGravity = use ? 1 : 0;
    if (m_Actor == nullptr)
        return;
    if (use)
    {
        m_Actor->ClearBodyFlag(Kit::kBodyDisableGravity);
        // A sleeping body would not start to fall by itself, so turning gravity on wakes it.
        // Turning it off does not.
        m_Actor->WakeUp(Kit::kDefaultWakeCounter);
    }
    else
    {
        m_Actor->RaiseBodyFlag(Kit::kBodyDisableGravity);
    }
}

bool Rigidbody::GetIsKinematic() const
{
    // Tells the actor's state: false without an actor, even if m_IsKinematic is set.
    return m_Actor ? m_Actor->ReadBodyFlag(Kit::kBodyKinematic) : false;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic ? 1 : 0;
    if (m_Actor)
    {
        if (kinematic)
            m_Actor->RaiseBodyFlag(Kit::kBodyKinematic);
        else
            m_Actor->ClearBodyFlag(Kit::kBodyKinematic);
    }
    UpdateInterpolationMembership();
    // The mark is cleared on every call, also when the value did not change; AwakeFromLoad
    // therefore copies the pose after pushing the settings.
    m_DrivenByTransform = 0;
}

int32_t Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return 0;
    int32_t mask = 0;
    // Tests the six bits 2, 4, 8, 16, 32 and 64. With 2 and 16 raised on the actor the result is
    // 18.
    for (uint32_t bit = 2; bit <= 64; bit <<= 1)
        if (m_Actor->ReadBodyFlag(bit))
            mask |= static_cast<int32_t>(bit);
    return mask;
}

void Rigidbody::SetConstraints(int32_t constraints)
{
    const int32_t masked = constraints & kConstraintMask;
    // True if a constraint held before is missing now: going from 6 to 2 frees bit 4 and wakes the
    // body, so that it can react; going from 2 to 6 frees nothing.
    const bool freed = (m_Constraints & ~masked) != 0;
    m_Constraints = masked;
    if (m_Actor == nullptr)
        return;
    if (freed)
        m_Actor->WakeUp(Kit::kDefaultWakeCounter);
    // All freeze bits are cleared before the new ones are raised, otherwise a dropped constraint
    // would stay on the actor.
    m_Actor->ClearBodyFlag(Kit::kBodyFrozenMask);
    if (masked)
        m_Actor->RaiseBodyFlag(static_cast<uint32_t>(masked));
}

// Compares with the mode the shapes were attached under, not with the stored one.
// PushSettingsToActor passes the stored member itself, and a comparison with that would never find
// a change.
void Rigidbody::SetCollisionDetectionMode(int32_t mode)
{
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor == nullptr)
        return;
    // Each shape is attached again so that the new mode reaches its flags and skeleton.
    std::vector<Collider*> colliders;
    // Both members are already set at this point, so shapes attached from here on can see the new
    // mode. The list is a copy because ReCreate changes the actor's shapes.
    CollectShapeColliders(colliders);
    for (Collider* collider : colliders)
        collider->ReCreate();
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation mode)
{
    m_Interpolate = static_cast<uint32_t>(mode);
    // Without an actor in the main scene only the member changes; CreateActor adds the node later.
    UpdateInterpolationMembership();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->ClearActorFlag(Kit::kActorDisableCollision);
    else
        m_Actor->RaiseActorFlag(Kit::kActorDisableCollision);
}

int32_t Rigidbody::GetSolverIterationCount() const
{
    return m_Actor ? static_cast<int32_t>(m_Actor->GetSolverIterationCount()) : 0;
}

void Rigidbody::SetSolverIterationCount(int32_t count)
{
    // Refused before the cast to unsigned, where -1 would turn into 4294967295.
    ZZ_FAIL_COND(count < 1, "The solver iteration count must be at least 1");
    if (m_Actor)
        m_Actor->SetSolverIterationCount(static_cast<uint32_t>(count));
}

// --- Motion ---

Vector3f Rigidbody::GetVelocity() const
{
    return m_Actor ? FromKit(m_Actor->GetLinearVelocity()) : Vector3f::zero;
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetLinearVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor ? FromKit(m_Actor->GetAngularVelocity()) : Vector3f::zero;
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor)
        m_Actor->SetAngularVelocity(ToKit(velocity));
}

Vector3f Rigidbody::GetPosition() const
{
    // This is the actor's position, not the transform's, and zero without an actor.
    return m_Actor ? FromKit(m_Actor->GetGlobalPosition()) : Vector3f::zero;
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor ? FromKit(m_Actor->GetGlobalOrientation()) : Quaternionf::identity();
}

// Places the body at once. A kinematic body also gets the position as its move target, so that
// both agree, and no longer counts as driven by the transform. For a dynamic body this is a
// teleport, so interpolation is suspended.
void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->IsKinematic())
    {
        m_Actor->SetGlobalPosition(ToKit(position));
        m_Actor->MoveGlobalPosition(ToKit(position));
        m_DrivenByTransform = 0;
    }
    else
    {
        SuspendInterpolation();
        m_Actor->SetGlobalPosition(ToKit(position));
    }
}

// Follows the same two paths as SetPosition, for the orientation.
void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (m_Actor->IsKinematic())
    {
        m_Actor->SetGlobalOrientation(ToKit(rotation));
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        m_DrivenByTransform = 0;
    }
    else
    {
        SuspendInterpolation();
        m_Actor->SetGlobalOrientation(ToKit(rotation));
    }
}

// Differs from SetRotation: a kinematic body only gets a move target and is not turned at once,
// and a dynamic body is turned without suspending interpolation. OnAnimatorMove relies on the
// latter.
void Rigidbody::SetRotationMatrix(const Matrix3x3f& matrix)
{
    if (m_Actor == nullptr)
        return;
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    if (m_Actor->IsKinematic())
    {
        m_Actor->MoveGlobalOrientation(ToKit(rotation));
        m_DrivenByTransform = 0;
    }
    else
    {
        m_Actor->SetGlobalOrientation(ToKit(rotation));
    }
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor ? FromKit(m_Actor->GetPointVelocity(ToKit(worldPoint))) : Vector3f::zero;
}

// An unknown mode is reported and ignored, even without an actor. Kinematic bodies take no forces,
// so the call does nothing for them; the same holds for the four methods that follow.
void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    ZZ_FAIL_COND(!IsValidForceMode(mode), "Unknown force mode");
    if (m_Actor && !m_Actor->IsKinematic())
        m_Actor->AddForce(ToKit(force), static_cast<KitForceMode>(mode), true);
}

// The force is given in the body's own frame and turns with it.
void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    ZZ_FAIL_COND(!IsValidForceMode(mode), "Unknown force mode");
    if (m_Actor && !m_Actor->IsKinematic())
        m_Actor->AddLocalForce(ToKit(force), static_cast<KitForceMode>(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    ZZ_FAIL_COND(!IsValidForceMode(mode), "Unknown force mode");
    if (m_Actor && !m_Actor->IsKinematic())
        m_Actor->AddTorque(ToKit(torque), static_cast<KitForceMode>(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    ZZ_FAIL_COND(!IsValidForceMode(mode), "Unknown force mode");
    if (m_Actor && !m_Actor->IsKinematic())
        m_Actor->AddLocalTorque(ToKit(torque), static_cast<KitForceMode>(mode), true);
}

// A force whose line misses the centre of mass turns the body as well as pushing it.
void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    ZZ_FAIL_COND(!IsValidForceMode(mode), "Unknown force mode");
    if (m_Actor && !m_Actor->IsKinematic())
        m_Actor->AddForceAtPos(ToKit(force), ToKit(position), static_cast<KitForceMode>(mode), true);
}

bool Rigidbody::IsSleeping() const
{
    return m_Actor ? m_Actor->IsSleeping() : false;
}

void Rigidbody::Sleep()
{
    if (m_Actor)
        m_Actor->PutToSleep();
}

void Rigidbody::WakeUp()
{
    if (m_Actor)
        m_Actor->WakeUp(Kit::kDefaultWakeCounter);
}

// --- Transform changes ---

bool Rigidbody::IgnoresTransformChange() const
{
    // A missing actor counts as ignored, which lets TransformChanged use m_Actor without another
    // check.
    if (m_Actor == nullptr)
        return true;
    const PhysicsManager* manager = GetPhysicsManagerPtr();
    // The manager is writing simulated poses: a moving dynamic body keeps its own.
    return manager && !manager->GetTransformMessagesEnabled() && !m_Actor->IsKinematic() && !m_Actor->IsSleeping();
}

// Carries an edit of the transform over to the actor, writing only the part that changed. Dynamic
// bodies are teleported. Kinematic ones get a move target, and are also placed at once unless the
// mask carries kNoKinematicTeleport.
void Rigidbody::TransformChanged(uint32_t mask)
{
    if (IgnoresTransformChange())
        return;
    const bool kinematic = m_Actor->IsKinematic();
    Transform* transform = OwnTransform(*this);
    if (transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    // With the bit set, a kinematic body keeps its present pose and only receives the target to
    // move to.
    const bool teleportKinematic = (mask & kNoKinematicTeleport) == 0;

    // Position and rotation must both be present for the first test, since one of them alone would
    // pass a plain non-zero check. A change of scale also writes the full pose.
    if ((mask & kPositionRotationChanged) == kPositionRotationChanged || (mask & kScaleChanged) != 0)
    {
        const KitPose pose = MakeKitPose(position, rotation);
        if (!kinematic || teleportKinematic)
            m_Actor->SetGlobalPose(pose);
        if (kinematic)
            m_Actor->MoveGlobalPose(pose);
    }
    else if ((mask & kPositionChanged) != 0)
    {
        if (!kinematic || teleportKinematic)
            m_Actor->SetGlobalPosition(ToKit(position));
        if (kinematic)
            m_Actor->MoveGlobalPosition(ToKit(position));
    }
    else if ((mask & kRotationChanged) != 0)
    {
        if (!kinematic || teleportKinematic)
            m_Actor->SetGlobalOrientation(ToKit(rotation));
        if (kinematic)
            m_Actor->MoveGlobalOrientation(ToKit(rotation));
    }
    else
    {
        // A mask without position, rotation or scale leaves the driven mark and the interpolation
        // as they were.
        return;
    }
    // The mark tells that the last pose of a kinematic body came from its transform; SetPosition
    // and SetRotation clear it. A dynamic body was just teleported, so it must not be blended from
    // its old pose.
    if (kinematic)
        m_DrivenByTransform = 1;
    else
        SuspendInterpolation();
}

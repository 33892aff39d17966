/*
 * Builds, moves and releases the single kit shape behind a collider, while the derived Create
 * decides what the shape looks like. Waking and enabling go through EnsureShape to Create;
 * AttachShape takes the filled description, looks for a body and sets m_Shape on that body's actor
 * or on a new static one. A null m_Shape means there is nothing to update, so the later setters
 * and pose methods only store their value or return. The actor's user data tells the two homes
 * apart: it is the Rigidbody on a body's actor and null on a static one, and both GetRigidbody and
 * Cleanup depend on that.
 */
#include "Runtime/Physics/Collider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "Runtime/Physics/Rigidbody.h"

#include <cfloat>

namespace
{
void ColliderLayersChanged(Object* receiver, int32_t, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // The shape's group is the low eight bits of the layer, masked the same way as in AttachShape,
    // so a layer change and a rebuild give the same group. Layer 9 gives group 9.
    if (KitShape* shape = collider.GetShape())
        shape->SetGroup(static_cast<uint16_t>(collider.GetGameObject().GetLayer() & 0xFFu));
}

void ColliderForceRecreate(Object* receiver, int32_t, MessageData&)
{
    Collider& collider = *static_cast<Collider*>(receiver);
    // Unlike ReCreate, this also calls Create when there is no shape yet, so a collider whose
    // earlier attempt failed gets another one.
    if (collider.ShouldHaveShape())
        collider.Create(nullptr);
}

// The manager switches this message off for the collider classes while it writes simulated
// poses into transforms.
void ColliderTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    // The message's integer is the change mask, whose bits TransformChanged tests.
    static_cast<Collider*>(receiver)->TransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void ReleaseSkeleton(KitCcdSkeleton* skeleton)
{
    // Null is accepted because a shape need not have a skeleton. Without an SDK nothing is
    // released.
    if (skeleton)
        if (KitSdk* sdk = PhysicsManager::GetSdk())
            sdk->ReleaseCcdSkeleton(*skeleton);
}

constexpr const char* kIllegalColliderText =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";
constexpr const char* kCouldNotCreateActorText =
    "Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?";
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(Collider, true)

bool CheckShapePoseFinite(const KitPose& pose)
{
    if (pose.IsFinite())
        return true;
    ZZ_LOG_ERROR("Invalid parameter because it was infinity or nan.");
    return false;
}

// No shape is made here. A new collider starts enabled and not a trigger, and gets its shape when
// AwakeFromLoad finds that it should have one.
Collider::Collider(MemoryLabel label) : Zozez::Component(label), m_Shape(nullptr), m_IsTrigger(0), m_Enabled(1)
{
}

Collider::~Collider()
{
    // Virtual calls do not reach derived classes from a base destructor, and the qualified name
    // makes that plain: a derived Cleanup does not run here.
    Collider::Cleanup();
}

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassIDCollider, kOnLayersChanged, &ColliderLayersChanged, kMessageNoArgument);
    RegisterMessageHandler(kClassIDCollider, kForceRecreateCollider, &ColliderForceRecreate, kMessageNoArgument);
    RegisterMessageHandler(kClassIDCollider, kOnTransformChanged, &ColliderTransformChanged, kMessageInt);
}

Transform* Collider::GetTransformPtr() const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Zozez::Component* transform = gameObject ? gameObject->GetTransform() : nullptr;
    // The class check has to pass before the cast below, so null stands for no game object, no
    // transform component or one of another class.
    if (transform == nullptr || !transform->IsDerivedFromClass(kClassIDTransform))
        return nullptr;
    return static_cast<Transform*>(transform);
}

bool Collider::GetGameObjectLocalBounds(AABB& out) const
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    const auto localBounds = GetPhysicsMeshHooks().calculateGameObjectLocalBounds;
    // The hook may be unset; the answer is then false and the output is not written.
    return gameObject != nullptr && localBounds != nullptr && localBounds(*gameObject, out);
}

bool Collider::ShouldHaveShape()
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActive() && m_Enabled != 0;
}

void Collider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A collider that should have no shape drops the one it has. Otherwise an existing shape is
    // kept and only its material and trigger flags are refreshed, and EnsureShape at the end acts
    // only when there is none.
    if (!ShouldHaveShape())
    {
        Cleanup();
        return;
    }
    if (m_Shape)
    {
        // The test keeps SetMaterial from logging its error for classes without a material.
        if (UsesMaterial())
            SetMaterial(m_Material);
        SetIsTrigger(m_IsTrigger != 0);
    }
    EnsureShape();
}

void Collider::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Cleanup();
}

void Collider::OnMessageMaskChanged(uint32_t mask)
{
    Super::OnMessageMaskChanged(mask);
    if (m_Shape == nullptr || GetRigidbody() != nullptr)
        return;
    // The body sets its own actor's group; a static actor follows this collider's game object.
    const uint16_t group = (mask & 1u) ? 2 : ((mask & 2u) ? 1 : 0);
    // This is the actor's group, separate from the shape's group, which holds the layer. Bit 0
    // wins over bit 1: mask 3 gives group 2, mask 2 gives 1 and mask 4 gives 0.
    m_Shape->GetActor().SetGroup(group);
}

void Collider::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    // The flag must be stored before EnsureShape, which reads it through ShouldHaveShape. When
    // disabling, Cleanup releases the shape and EnsureShape then makes none.
    m_Enabled = enabled ? 1 : 0;
    Cleanup();
    EnsureShape();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger ? 1 : 0;
    if (m_Shape)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        // Without a manager triggers count as hit by raycasts, which matches AttachShape. A
        // collider that is no trigger gets the raycast-disabling flag cleared in either case.
        const bool hitTriggers = manager == nullptr || manager->GetRaycastsHitTriggers();
        m_Shape->SetFlag(Kit::kShapeTriggerEnable, trigger);
        m_Shape->SetFlag(Kit::kShapeDisableRaycasting, trigger && !hitTriggers);
    }
    UpdateBodyMass();
}

AABB Collider::GetBounds()
{
    if (m_Shape)
    {
        const KitBounds bounds = m_Shape->GetWorldBounds();
        const Vector3f minimum = FromKit(bounds.min);
        const Vector3f maximum = FromKit(bounds.max);
        // The box is built from centre and half size: corners (1,0,0) and (3,4,6) give centre
        // (2,2,3) and half size (1,2,3).
        return AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
    }
    Transform* transform = GetTransformPtr();
    return AABB(transform ? transform->GetPosition() : Vector3f::zero, Vector3f::zero);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    KitShape* shape = m_Shape;
    m_Shape = nullptr;
    // The skeleton and the actor are read now because the shape cannot be asked once it is
    // released.
    KitCcdSkeleton* skeleton = shape->GetCcdSkeleton();
    KitActor& actor = shape->GetActor();
    // A body's actor outlives the shape and loses only this one. A static actor was made for this
    // shape alone, so the whole actor goes.
    if (actor.GetUserData() != nullptr)
        actor.ReleaseShape(*shape);
    else
        actor.GetScene().ReleaseActor(actor);
    // Comes last, when the shape that referred to the skeleton is gone.
    ReleaseSkeleton(skeleton);
}

void Collider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

KitShape* Collider::EnsureShape()
{
    if (m_Shape == nullptr && ShouldHaveShape())
        Create(nullptr);
    // Create may fail, so the member is read again and the result can still be null.
    return m_Shape;
}

Rigidbody* Collider::GetRigidbody() const
{
    return m_Shape ? static_cast<Rigidbody*>(m_Shape->GetActor().GetUserData()) : nullptr;
}

Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignoredBody)
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return nullptr;
    Rigidbody* body = gameObject->QueryComponent<Rigidbody>();
    // An inactive or ignored body does not end the search; it carries on with the parents, and the
    // nearest one that qualifies wins.
    if (body && body != ignoredBody && gameObject->IsActive())
        return body;
    Transform* transform = GetTransformPtr();
    int depth = 0;
    // The depth limit bounds the walk. The continue below still runs the loop's step, so a parent
    // without a game object is passed over rather than tried again.
    for (Transform* parent = transform ? transform->GetParent() : nullptr; parent && depth < kMaxTransformDepth;
         parent = parent->GetParent(), ++depth)
    {
        Zozez::GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            continue;
        Rigidbody* parentBody = parentObject->QueryComponent<Rigidbody>();
        if (parentBody && parentBody != ignoredBody && parentObject->IsActive())
            return parentBody;
    }
    return nullptr;
}

int Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Get();
    if (material == nullptr)
        return 0;
    // A material the kit has not made (or refused) falls back to the default.
    return material->GetMaterialIndex() < 0 ? 0 : material->GetMaterialIndex();
}

void Collider::SetMaterial(const PPtr<PhysicMaterial>& material)
{
    if (!UsesMaterial())
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Setting the Material property is not supported for Colliders of type %s.",
                            GetClassName());
    // AwakeFromLoad passes m_Material itself, and equal ids then skip the self-assignment. The
    // index is still sent to the shape below, which is what refreshes it.
    if (m_Material.GetInstanceID() != material.GetInstanceID())
        m_Material = material;
    if (m_Shape)
        m_Shape->SetMaterial(static_cast<uint16_t>(GetMaterialIndex()));
}

void Collider::UpdateBodyMass()
{
    if (Rigidbody* body = GetRigidbody())
        body->UpdateMassFromShapes();
}

void Collider::UpdateSweepSkeleton()
{
    Rigidbody* body = GetRigidbody();
    if (m_Shape == nullptr || body == nullptr || body->GetCollisionDetectionMode() == 0)
        return;
    // The shape gets its new skeleton before the old one is released, so it never refers to a
    // released one. A null result simply clears it.
    KitCcdSkeleton* previous = m_Shape->GetCcdSkeleton();
    m_Shape->SetCcdSkeleton(CreateSweepSkeleton(0.5F));
    ReleaseSkeleton(previous);
}

bool Collider::ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out)
{
    // A collider on the body's own transform needs no offset, which skips the arithmetic and the
    // finite test.
    if (&colliderTransform == &bodyTransform)
    {
        out = KitPose();
        return true;
    }
    Vector3f position;
    Quaternionf rotation;
    colliderTransform.GetPositionAndRotation(position, rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    // The inverse of the body's pose brings the collider's world pose into body space: with no
    // rotation, a body at (1,0,0) and a collider at (3,0,0) give (2,0,0).
    out = MakeKitPose(bodyPosition, bodyRotation).Inverse() * MakeKitPose(position, rotation);
    return CheckShapePoseFinite(out);
}

bool Collider::ComputeShapePoseWithCenter(Transform& colliderTransform, Transform& bodyTransform,
                                          const Vector3f& center, KitPose& out)
{
    // There is no shortcut for equal transforms here, since the centre still offsets the shape.
    // With both at (5,0,0), unrotated and unscaled, centre (0,1,0) becomes (5,1,0) in the world
    // and (0,1,0) relative to the body.
    const Vector3f position = colliderTransform.TransformPoint(center);
    const Quaternionf rotation = colliderTransform.GetRotation();
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    out = MakeKitPose(bodyPosition, bodyRotation).Inverse() * MakeKitPose(position, rotation);
    return CheckShapePoseFinite(out);
}

void Collider::TransformChanged(uint32_t mask)
{
    // A new parent matters only when it changes which body is found. Moving between two parents
    // under the same body, or between two places without one, keeps the shape.
    if (m_Shape && (mask & kParentChanged) != 0 && GetRigidbody() != FindAttachedRigidbody(nullptr))
        ReCreate();
}

void Collider::UpdateStaticPose()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    transform->GetPositionAndRotation(position, rotation);
    const KitPose pose = MakeKitPose(position, rotation);
    // A pose that is not finite is dropped and the shape stays where it was.
    if (CheckShapePoseFinite(pose))
        m_Shape->SetGlobalPose(pose);
}

void Collider::SetStaticPoseWithCenter(const Vector3f& center)
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return;
    const KitPose pose = MakeKitPose(transform->TransformPoint(center), transform->GetRotation());
    if (CheckShapePoseFinite(pose))
        m_Shape->SetGlobalPose(pose);
}

KitCcdSkeleton* Collider::CreateSweepSkeleton(float)
{
    // With this default, AttachShape and UpdateSweepSkeleton leave the shape without a skeleton.
    return nullptr;
}

Rigidbody* Collider::ApplyShapePose()
{
    Transform* transform = GetTransformPtr();
    if (m_Shape == nullptr || transform == nullptr)
        return nullptr;
    Rigidbody* body = GetRigidbody();
    if (body == nullptr)
    {
        UpdateStaticPose();
        return nullptr;
    }
    Zozez::GameObject* bodyObject = body->GetGameObjectPtr();
    Zozez::Component* bodyTransform = bodyObject ? bodyObject->GetTransform() : nullptr;
    if (bodyTransform == nullptr)
        return nullptr;
    KitPose local;
    // If the pose is not finite the old one stays, but the body is still returned, so the caller
    // can go on to update its mass.
    if (ComputeShapePose(*transform, static_cast<Transform&>(*bodyTransform), local))
        m_Shape->SetLocalPose(local);
    return body;
}

void Collider::ApplyPoseAfterMove(uint32_t mask)
{
    Rigidbody* body = ApplyShapePose();
    // A collider on the body's own game object moves along with it, so only a change of scale or
    // shape affects the mass. On a child object any move can shift the shape relative to the body.
    if (body != nullptr &&
        (body->GetGameObjectPtr() != GetGameObjectPtr() || (mask & (kScaleChanged | kColliderShapeChanged)) != 0))
        UpdateBodyMass();
}

void Collider::AttachShape(KitShapeDesc& description, bool takeMaterial, Rigidbody* ignoredBody)
{
    KitScene* scene = PhysicsManager::GetMainScene();
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetTransformPtr();
    if (scene == nullptr || gameObject == nullptr || transform == nullptr)
        return;

    if (m_IsTrigger)
    {
        description.shapeFlags |= Kit::kShapeTriggerEnable;
        PhysicsManager* manager = GetPhysicsManagerPtr();
        if (manager && !manager->GetRaycastsHitTriggers())
            description.shapeFlags |= Kit::kShapeDisableRaycasting;
    }
    Rigidbody* body = FindAttachedRigidbody(ignoredBody);
    description.userData = this;
    if (takeMaterial)
        description.materialIndex = static_cast<uint16_t>(GetMaterialIndex());
    description.group = static_cast<uint16_t>(gameObject->GetLayer() & 0xFFu);

    // Nothing has been created up to here, so this return has nothing to release.
    if (!description.IsValid())
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kIllegalColliderText);
        return;
    }

    if (body == nullptr)
    {
        KitActorDesc actorDescription;
        actorDescription.shapes = &description;
        actorDescription.shapeCount = 1;
        KitActor* actor = scene->CreateActor(actorDescription);
        if (actor == nullptr || actor->GetNbShapes() == 0)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kCouldNotCreateActorText);
            return;
        }
        m_Shape = actor->GetShape(0);
        // Both calls need m_Shape to be set already. The second applies the current message mask,
        // as a new actor has not had its group set from it.
        UpdateStaticPose();
        OnMessageMaskChanged(gameObject->GetMessageMaskBits());
        return;
    }

    if (body->GetCollisionDetectionMode() != 0)
    {
        if (body->GetCollisionDetectionMode() == 2)
            description.shapeFlags |= Kit::kShapeDynamicDynamicCcd;
        // Until a shape takes the skeleton over, this method has to release it on each failing
        // path below.
        description.ccdSkeleton = CreateSweepSkeleton(0.5F);
    }
    body->CreateActor(true);
    KitActor* actor = body->GetActor();
    Zozez::GameObject* bodyObject = body->GetGameObjectPtr();
    Zozez::Component* bodyTransform = bodyObject ? bodyObject->GetTransform() : nullptr;
    if (actor == nullptr || bodyTransform == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "%s", kCouldNotCreateActorText);
        ReleaseSkeleton(description.ccdSkeleton);
        return;
    }
    KitPose local;
    if (ComputeShapePose(*transform, static_cast<Transform&>(*bodyTransform), local))
    {
        description.localPose = local;
        m_Shape = actor->CreateShape(description);
    }
    // Covers both a pose that is not finite and a refused shape. It relies on m_Shape being null
    // on entry, which holds because Create releases the old shape first.
    if (m_Shape == nullptr)
        ReleaseSkeleton(description.ccdSkeleton);
    if (!m_IsTrigger && GetClassID() != kClassIDRaycastCollider)
        actor->UpdateMassFromShapes(0.0F, actor->GetMass());
}

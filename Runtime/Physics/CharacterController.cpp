/*
 * Wraps a kit capsule controller in a collider that scripts and animation move by hand.
 * CreateControllerManager has to run first: without the shared manager, Create builds nothing and
 * Move returns 0. Create turns the serialised settings into a kit controller. Move runs the kit's
 * sweep, hands the queued hits to the game object's message receivers, then records velocity and
 * writes the new position to the transform. Root motion from an animator enters through
 * OnAnimatorMove, which adds gravity and calls Move. A null m_Controller means "not built", and
 * the methods that need it test for that.
 */
#include "Runtime/Physics/CharacterController.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/physicskit/CapsuleController.h"
#include "platform/physicskit/ControllerManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{
// The kit's allocator for the controller library: the C library's heap.
class ControllerManagerAllocator final : public KitAllocator
{
public:
    void* Malloc(size_t size) override { return std::malloc(size); }
    void* Realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void Free(void* memory) override { std::free(memory); }
};

// The allocator is kept beside the manager because the manager is created with it and needs it
// until released.
struct ControllerManagerRecord
{
    PhysicsKit::ControllerManager* manager = nullptr;
    ControllerManagerAllocator* allocator = nullptr;
};
// Null outside the span between CreateControllerManager and DestroyControllerManager. The manager
// inside can be null as well if its creation failed, so Create and Cleanup test both.
ControllerManagerRecord* s_ControllerManager = nullptr;

// A copy of the kit's hit data, so that it can be delivered after the kit call has returned. The
// collider is null when the hit has no shape.
struct ControllerHitRecord
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f direction;
    float length;
};

// Collects the shapes a move touched, for the controllers whose game objects listen.
class ControllerHitReport final : public PhysicsKit::ControllerHitReport
{
public:
    // Runs inside the kit's Move, so it queues the hit instead of calling scripts from there. When
    // no component handles the message nothing is queued, and Move's delivery loop has no work.
    PhysicsKit::ControllerAction OnShapeHit(const PhysicsKit::ControllerShapeHit& hit) override
    {
        // Create stored the user data as a CharacterController pointer, so the void pointer has to
        // be cast back to that same type.
        auto* controller = static_cast<CharacterController*>(hit.controller ? hit.controller->GetUserData() : nullptr);
        Zozez::GameObject* gameObject = controller ? controller->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr || !gameObject->AnyComponentHandles(kOnControllerColliderHit))
            return PhysicsKit::ControllerAction::None;
        ControllerHitRecord record;
        // Shape user data is read as a Collider pointer, which is why Create converts to Collider
        // before storing it.
        record.collider = hit.shape ? static_cast<Collider*>(hit.shape->GetUserData()) : nullptr;
        record.point = Vector3f(static_cast<float>(hit.worldPos.x), static_cast<float>(hit.worldPos.y),
                                static_cast<float>(hit.worldPos.z));
        record.normal = FromKit(hit.worldNormal);
        record.direction = FromKit(hit.dir);
        record.length = hit.length;
        m_Hits.push_back(record);
        return PhysicsKit::ControllerAction::None;
    }
    // Contact between two controllers is not queued, so this callback leads to no script message.
    PhysicsKit::ControllerAction OnControllerHit(const PhysicsKit::ControllersHit&) override
    {
        return PhysicsKit::ControllerAction::None;
    }
    std::vector<ControllerHitRecord> TakeHits()
    {
        // Swapping empties the shared list before delivery starts. A handler that calls Move
        // therefore fills a new batch and does not change the vector its caller is walking.
        std::vector<ControllerHitRecord> hits;
        hits.swap(m_Hits);
        return hits;
    }

private:
    std::vector<ControllerHitRecord> m_Hits;
};

// One report serves all controllers, built on first use. Hits are told apart by move, not by
// controller, so they must be taken straight after the kit call that produced them.
ControllerHitReport& GetControllerHitReport()
{
    static ControllerHitReport report;
    return report;
}

PhysicsKit::ExtendedVec3 ToExtended(const Vector3f& v)
{
    return {static_cast<double>(v.x), static_cast<double>(v.y), static_cast<double>(v.z)};
}

// Narrowing to float can lose precision far from the origin: 16777217.0 becomes 16777216.0.
Vector3f FromExtended(const PhysicsKit::ExtendedVec3& v)
{
    return Vector3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// The cast holds because InitializeClass registers this handler for the CharacterController class.
// A message without a record is ignored.
void ControllerAnimatorMove(Object* receiver, int32_t, MessageData& data)
{
    if (auto* record = data.GetPointer<AnimatorMoveRecord>())
        static_cast<CharacterController*>(receiver)->OnAnimatorMove(*record);
}
} // namespace

void CreateControllerManager()
{
    if (s_ControllerManager)
        return;
    s_ControllerManager = ZZ_NEW(ControllerManagerRecord, kMemPhysics)();
    s_ControllerManager->allocator = ZZ_NEW(ControllerManagerAllocator, kMemPhysics)();
    s_ControllerManager->manager = PhysicsKit::ControllerManager::Create(s_ControllerManager->allocator);
}

void DestroyControllerManager()
{
    if (s_ControllerManager == nullptr)
        return;
    // The manager goes before its allocator, since releasing it may still free memory through that
    // allocator.
    if (s_ControllerManager->manager)
        s_ControllerManager->manager->Release();
    ZZ_DELETE(s_ControllerManager->allocator, kMemPhysics);
    ZZ_DELETE(s_ControllerManager, kMemPhysics);
    s_ControllerManager = nullptr;
}

ZZ_IMPLEMENT_OBJECT_CLASS(CharacterController, false)

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    // The controller has no material, trigger or enabled flag in its data.
    Zozez::Component::Transfer(transfer);
    transfer.SetVersion(2);
    // These seven settings are what is stored here. Detection flag, vertical speed, velocity and
    // collision flags are runtime state and start from the constructor's values.
    transfer.Transfer(m_Height, "m_Height", kMetaFlagSettingsField);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagSettingsField);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kMetaFlagSettingsField);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kMetaFlagSettingsField);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kMetaFlagSettingsField);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    TransferMathField(transfer, m_Center, "m_Center", 0, kMetaFlagCompactValue);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

CharacterController::CharacterController(MemoryLabel label)
    : Collider(label), m_Controller(nullptr), m_MinMoveDistance(0.0F), m_SkinWidth(0.08F), m_SlopeLimit(45.0F),
      m_StepOffset(0.3F), m_Height(2.0F), m_Radius(0.3F), m_Center(Vector3f::zero), m_DetectCollisions(true),
      m_VerticalSpeed(0.0F), m_Velocity(Vector3f::zero), m_CollisionFlags(0)
{
}

CharacterController::~CharacterController()
{
    // Inside a destructor this runs the class's own Cleanup. It must happen, because the kit
    // controller holds a pointer to this object as user data.
    Cleanup();
}

void CharacterController::InitializeClass()
{
    RegisterMessageHandler(kClassIDCharacterController, kOnAnimatorMoveBuiltin, &ControllerAnimatorMove,
                           kMessageRootMotion);
}

// Restores the constructor's defaults for the stored settings. A live kit controller is not
// updated here; it gets the values at the next Create, or radius and height at the next
// ScaleChanged.
void CharacterController::Reset()
{
    Super::Reset();
    m_MinMoveDistance = 0.0F;
    m_SkinWidth = 0.08F;
    m_SlopeLimit = 45.0F;
    m_StepOffset = 0.3F;
    m_Height = 2.0F;
    m_Radius = 0.3F;
    m_Center = Vector3f::zero;
}

void CharacterController::ResetFromContext()
{
    // The centre stays as it is.
    AABB bounds;
    if (!GetGameObjectLocalBounds(bounds))
    {
        m_Radius = 0.5F;
        m_Height = 2.0F;
        return;
    }
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Reach is measured from the object's origin, not from the centre of the bounds. Centre (0, 1,
    // 0) with extent (0.5, 1, 0.25) gives radius 0.5 and height 2 * (1 + 1) = 4.
    m_Radius = std::max(c.x + e.x, c.z + e.z);
    m_Height = 2.0F * (c.y + e.y);
}

float CharacterController::KitSlopeLimit(float degrees)
{
    // 60 degrees gives 0.5. Angles past 90 have a negative cosine and end at 0, so 120 degrees
    // gives 0 rather than -0.5.
    return std::max(0.0F, std::cos(degrees * 2.0F * 3.14159265F / 360.0F));
}

float CharacterController::GetScaledRadius() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    // A capsule has a single radius, so the larger horizontal scale wins, and fabs lets mirrored
    // objects work. Radius 0.3 with scale (2, 1, -3) gives 0.9.
    const float m = std::max(std::fabs(scale.x), std::fabs(scale.z));
    return std::max(1e-5F, m_Radius * m);
}

float CharacterController::GetScaledHeight() const
{
    Transform* transform = GetTransformPtr();
    const Vector3f scale = transform ? transform->GetLossyScale() : Vector3f::one;
    const float m = std::max(std::fabs(scale.x), std::fabs(scale.z));
    // m_Height spans the whole capsule, while the kit wants the part between the two cap centres,
    // so both scaled radii come off. At scale 1, height 2 and radius 0.3 give 1.4. Height 0.5
    // would give -0.1 and is raised to 1e-5, leaving nearly a sphere.
    return std::max(1e-5F, std::max(1e-5F, std::fabs(m_Height * scale.y)) - 2.0F * m_Radius * m);
}

Vector3f CharacterController::WorldCenter() const
{
    Transform* transform = GetTransformPtr();
    return transform ? transform->TransformPoint(m_Center) : m_Center;
}

void CharacterController::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    // An inactive object gets no controller here. On a repeated load Create replaces the existing
    // one, so changed settings take effect.
    if (gameObject && gameObject->IsActive())
        Create(nullptr);
    Super::AwakeFromLoad(mode);
}

void CharacterController::SetIsTrigger(bool trigger)
{
    if (trigger)
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "A Character Controller cannot be a trigger.");
    // The flag is cleared whatever was asked; a request for false just passes without the error.
    m_IsTrigger = 0;
}

AABB CharacterController::GetBounds()
{
    if (m_Shape == nullptr)
        return Collider::GetBounds();
    const float radius = GetScaledRadius();
    const float halfHeight = GetScaledHeight() * 0.5F;
    // Rotation plays no part, because the capsule stands along the Y axis. The cap radius is added
    // back to the half height: 0.7 + 0.3 = 1 for the default sizes.
    return AABB(WorldCenter(), Vector3f(radius, halfHeight + radius, radius));
}

void CharacterController::Create(Rigidbody*)
{
    KitScene* scene = PhysicsManager::GetMainScene();
    // Leaves any existing controller untouched when there is no scene or manager to build with.
    if (scene == nullptr || s_ControllerManager == nullptr || s_ControllerManager->manager == nullptr)
        return;
    PhysicsKit::CapsuleControllerDesc description;
    description.slopeLimit = KitSlopeLimit(m_SlopeLimit);
    description.skinWidth = m_SkinWidth;
    description.stepOffset = m_StepOffset;
    description.radius = GetScaledRadius();
    description.height = GetScaledHeight();
    description.upDirection = PhysicsKit::UpAxis::Y;
    description.interactionFlag = PhysicsKit::ControllerInteraction::UseFilter;
    description.climbingMode = PhysicsKit::ClimbingMode::Constrained;
    description.callback = &GetControllerHitReport();
    description.userData = this;
    description.position = ToExtended(WorldCenter());

    if (m_Controller)
    {
        // The old controller is released before a new one is made, and the shape pointer is
        // dropped with it because it came from that controller's actor.
        s_ControllerManager->manager->ReleaseController(*m_Controller);
        m_Controller = nullptr;
        m_Shape = nullptr;
    }
    m_Controller = s_ControllerManager->manager->CreateController(*scene, description);
    if (m_Controller == nullptr)
        return;
    KitActor* actor = m_Controller->GetActor();
    m_Shape = actor ? actor->GetShape(0) : nullptr;
    if (m_Shape)
    {
        m_Shape->SetUserData(static_cast<Collider*>(this));
        Zozez::GameObject* gameObject = GetGameObjectPtr();
        m_Shape->SetGroup(static_cast<uint16_t>(gameObject ? gameObject->GetLayer() : 0));
    }
    // The detection flag is not part of the description, so it is sent again after each build.
    m_Controller->SetCollision(m_DetectCollisions);
}

// Sends radius and height alone. Slope limit, step offset and skin width reach the kit through
// Create.
void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    m_Controller->SetRadius(GetScaledRadius());
    m_Controller->SetHeight(GetScaledHeight());
}

void CharacterController::Cleanup()
{
    if (m_Controller && s_ControllerManager && s_ControllerManager->manager)
        s_ControllerManager->manager->ReleaseController(*m_Controller);
    // Both pointers are dropped even when the manager is already gone, so a second call does
    // nothing.
    m_Controller = nullptr;
    m_Shape = nullptr;
}

void CharacterController::TransformChanged(uint32_t mask)
{
    if (m_Controller == nullptr)
        return;
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
    if ((mask & kPositionChanged) != 0)
    {
        // A position change from outside counts as a teleport: the kit controller jumps without a
        // sweep and the gathered fall speed is lost. Move switches this message off around its own
        // write.
        m_Controller->SetPosition(ToExtended(WorldCenter()));
        m_VerticalSpeed = 0.0F;
    }
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    // Also refreshes the kit's height, which depends on the radius. At height 2, going from radius
    // 0.3 to 0.5 takes it from 1.4 to 1.0, and the total stays 2.
    ScaleChanged();
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

uint32_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    // This is the capsule centre as the kit holds it, not the transform's position; it is the
    // start point for the velocity.
    const Vector3f oldPosition = FromExtended(m_Controller->GetPosition());
    m_Controller->ReportSceneChanged();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    const int layer = gameObject ? static_cast<int>(gameObject->GetLayer()) : 0;
    // The layer's row of the collision matrix: the layers this one collides with.
    uint32_t activeGroups = 0xFFFFFFFFu;
    // Without a manager or a matching row the mask keeps all bits set, so no layer is filtered
    // out.
    if (manager && layer >= 0 && layer < static_cast<int>(manager->GetLayerCollisionMatrix().size()))
        activeGroups = manager->GetLayerCollisionMatrix()[static_cast<size_t>(layer)];
    const uint32_t flags = m_Controller->Move(ToKit(motion), activeGroups, m_MinMoveDistance, 1.0F);

    const int32_t instanceID = GetInstanceID();
    const int oldDisable = GetDisableImmediateDestruction();
    // Holds off immediate destruction while handlers run. The previous value is put back on both
    // exits, so a nested Move does not lift the outer one's hold.
    SetDisableImmediateDestruction(1);
    const std::vector<ControllerHitRecord> hits = GetControllerHitReport().TakeHits();
    for (const ControllerHitRecord& record : hits)
    {
        // Lives on the stack for one message, so a receiver must copy what it wants to keep.
        ControllerColliderHit hit{this, record.collider, record.point, record.normal, record.direction, record.length,
                                  false};
        MessageData data;
        data.SetPointer(&hit, kMessageScriptObject);
        if (Zozez::GameObject* owner = GetGameObjectPtr())
            owner->SendMessageAny(kOnControllerColliderHit, data);
        // A handler may have destroyed the controller.
        if (Object::IDToPointer(instanceID) == nullptr || m_Controller == nullptr)
        {
            // The ID test comes first so that m_Controller is not read from a destroyed object.
            // This exit leaves flags, velocity and transform as they were.
            SetDisableImmediateDestruction(oldDisable);
            return flags;
        }
    }
    SetDisableImmediateDestruction(oldDisable);

    m_CollisionFlags = flags;
    // Landing ends the gathered fall. An upward speed is kept, so a jump that still touches the
    // ground is not cancelled.
    if ((flags & PhysicsKit::kControllerCollisionDown) != 0 && m_VerticalSpeed < 0.0F)
        m_VerticalSpeed = 0.0F;
    const Vector3f newPosition = FromExtended(m_Controller->GetFilteredPosition());
    TimeManager* time = GetTimeManagerPtr();
    // The velocity comes from the distance really covered, so a blocked move yields less than was
    // asked. Covering 0.1 in a step of 0.02 gives 5.
    m_Velocity = (newPosition - oldPosition) * (time ? time->GetInvDeltaTime() : 0.0F);

    if (Transform* transform = GetTransformPtr())
    {
        // The controllers do not follow the move they write themselves.
        MessageRegistry* registry = GetMessageRegistryPtr();
        // Disables the message for the whole class. Otherwise TransformChanged would send the
        // position back to the kit and zero m_VerticalSpeed on each move.
        if (registry != nullptr)
            registry->SetClassMessageEnabled(kClassIDCharacterController, kOnTransformChanged.messageID, false);
        // Shifts by the difference of centres, which keeps m_Center's offset. With centre (0, 1,
        // 0), a transform at the origin and the kit at (0.1, 1, 0), the shift is (0.1, 0, 0).
        transform->SetPosition(transform->GetPosition() + (newPosition - WorldCenter()));
        if (registry != nullptr)
            registry->SetClassMessageEnabled(kClassIDCharacterController, kOnTransformChanged.messageID, true);
    }
    return flags;
}

void CharacterController::OnAnimatorMove(AnimatorMoveRecord& record)
{
    if (!GetEnabled())
        return;
    TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time ? time->GetDeltaTime() : 0.0F;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Gravity gathers even at weight 0; Move clears it on ground contact.
    m_VerticalSpeed += deltaTime * (manager ? manager->GetGravity().y : 0.0F);
    const float w = std::clamp(record.gravityWeight, 0.0F, 1.0F);
    Vector3f motion = record.deltaPosition;
    // Blends fall and animation. From rest with gravity -9.81 and a step of 0.02, the speed is
    // -0.1962, so weight 1 moves y by -0.003924 and weight 0 uses the animator's own y.
    motion.y = w * (m_VerticalSpeed * deltaTime) + (1.0F - w) * record.deltaPosition.y;
    Move(motion);
    if (Transform* transform = GetTransformPtr())
        transform->SetRotation(record.rotation);
    // Set once the motion has been applied; a disabled controller returns earlier and leaves the
    // field alone.
    record.handled = 1;
}

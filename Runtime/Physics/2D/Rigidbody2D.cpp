/*
 * Stored settings and a single Box2D body are kept in step here: setters store the value first and
 * touch the body only when there is one, and AwakeFromLoad pushes the whole set. Transform
 * messages carry outside moves into the body, and m_Pose remembers what was last written so that
 * interpolation echoes can be told from real moves. Root motion on a non-kinematic body goes
 * through MoveRotation, which borrows the body's spin and damping until EndAngularOverride gives
 * them back. DestroyBody takes things down in order: colliders, contacts, joints, the body, then
 * the manager's lists.
 */
#include "Runtime/Physics/2D/Rigidbody2D.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/Joint2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/Fixture.h"
#include "platform/box2d/Joint.h"
#include "platform/box2d/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

ZZ_IMPLEMENT_OBJECT_CLASS(Rigidbody2D, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

namespace
{
constexpr float kMinMass = 0.0001F;
constexpr float kMaxValue = 1000000.0F;

// The payload is read as an int holding the change bits, so it must be registered as kMessageInt.
void Rigidbody2DTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<Rigidbody2D*>(receiver)->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

// The record is shared with the sender by pointer, so the handled flag set by OnAnimatorMove is
// visible to whoever gets the record next. A null payload is ignored.
void Rigidbody2DAnimatorMove(Object* receiver, int32_t, MessageData& data)
{
    if (auto* record = data.GetPointer<AnimatorMoveRecord>())
        static_cast<Rigidbody2D*>(receiver)->OnAnimatorMove(*record);
}

// Null when the component has no game object; callers have to test for it.
Transform* OwnTransform(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

// MoveRotation divides by this value, so it must not be zero. Without a time manager it assumes 50
// steps a second.
float FixedDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02F;
}

// Returns a copy, because callers destroy or re-create the joints and so change the body's own
// list while they loop. A component that owns several Box2D joints appears once, and joints
// without user data are skipped.
std::vector<Joint2D*> JointsOfBody(Box2D::Body* body)
{
    std::vector<Box2D::Joint*> joints;
    Box2D::BodyGetJoints(body, joints);
    std::vector<Joint2D*> components;
    for (Box2D::Joint* joint : joints)
        if (auto* component = static_cast<Joint2D*>(Box2D::JointGetUserData(joint)))
            if (std::find(components.begin(), components.end(), component) == components.end())
                components.push_back(component);
    return components;
}
} // namespace

// The values repeat those in Reset and must be changed together with them. No body is made here;
// that waits for CreateBody.
Rigidbody2D::Rigidbody2D(MemoryLabel label)
    : Zozez::Component(label), m_Mass(1.0F), m_LinearDrag(0.0F), m_AngularDrag(0.05F), m_GravityScale(1.0F),
      m_FixedAngle(false), m_IsKinematic(false), m_Interpolate(kInterpolateNone), m_SleepingMode(kStartAwake),
      m_CollisionDetection(0), m_Body(nullptr), m_DepthLink(this), m_Pose(this)
{
}

Rigidbody2D::~Rigidbody2D()
{
    // Normally gone with Deactivate; a body left behind must not keep a dangling owner.
    if (m_Body != nullptr)
        DestroyBody(3, false);
    // Done even when there was no body, since a node left in a list would point at freed memory.
    m_DepthLink.Unlink();
    m_Pose.link.Unlink();
}

void Rigidbody2D::InitializeClass()
{
    RegisterMessageHandler(kClassIDRigidbody2D, kOnTransformChanged, &Rigidbody2DTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassIDRigidbody2D, kOnAnimatorMoveBuiltin, &Rigidbody2DAnimatorMove, kMessageRootMotion);
}

// Only the stored settings change; a live body keeps its old values until AwakeFromLoad or a
// setter pushes them.
void Rigidbody2D::Reset()
{
    Super::Reset();
    m_Mass = 1.0F;
    m_LinearDrag = 0.0F;
    m_AngularDrag = 0.05F;
    m_GravityScale = 1.0F;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kInterpolateNone;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Mass = ClampPhysics2D(m_Mass, kMinMass, kMaxValue);
    m_LinearDrag = ClampPhysics2D(m_LinearDrag, 0.0F, kMaxValue);
    m_AngularDrag = ClampPhysics2D(m_AngularDrag, 0.0F, kMaxValue);
    m_GravityScale = ClampPhysics2D(m_GravityScale, -kMaxValue, kMaxValue);
    // An unknown mode falls back to the default instead of the nearest value: an m_Interpolate of
    // 7 becomes 0, not 2.
    if (m_Interpolate >= 3)
        m_Interpolate = kInterpolateNone;
    if (m_SleepingMode >= 3)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection >= 2)
        m_CollisionDetection = 0;
}

// The names and their order are the serialized layout, so moving or renaming a line affects
// existing data.
template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Mass, "m_Mass");
    transfer.Transfer(m_LinearDrag, "m_LinearDrag");
    transfer.Transfer(m_AngularDrag, "m_AngularDrag");
    transfer.Transfer(m_GravityScale, "m_GravityScale");
    transfer.Transfer(m_FixedAngle, "m_FixedAngle");
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Transfer(m_SleepingMode, "m_SleepingMode");
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
    // Five one-byte fields precede this, so the stream is padded before anything that follows.
    transfer.Align();
}

void Rigidbody2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    Zozez::GameObject* owner = GetGameObjectPtr();
    // Comes first so that the pushes below find a body. With an inactive owner the settings just
    // stay stored.
    if (owner != nullptr && owner->IsActive() && m_Body == nullptr)
        CreateBody();

    // Either bit on its own skips the push: mode 2 passes, modes 1, 4 and 5 do not.
    if ((mode & 1) == 0 && (mode & 4) == 0)
    {
        m_Mass = ClampPhysics2D(m_Mass, kMinMass, kMaxValue);
        ResetMassData();
        // SetLinearDrag and SetAngularDrag store their argument unchecked, so the range is
        // enforced again before the push below.
        m_LinearDrag = ClampPhysics2D(m_LinearDrag, 0.0F, kMaxValue);
        m_AngularDrag = ClampPhysics2D(m_AngularDrag, 0.0F, kMaxValue);
        if (m_Body != nullptr)
        {
            Box2D::BodySetLinearDamping(m_Body, m_LinearDrag);
            // While MoveRotation has the damping at zero the new drag must wait;
            // EndAngularOverride applies it.
            if (!m_Pose.angularOverride)
                Box2D::BodySetAngularDamping(m_Body, m_AngularDrag);
        }
        SetGravityScale(m_GravityScale);
        SetIsKinematic(m_IsKinematic);
        if (m_Body != nullptr)
        {
            Box2D::BodySetFixedRotation(m_Body, m_FixedAngle);
            // With no previous pose, the next position message counts as a real move and not as an
            // echo of interpolation.
            m_Pose.hasPrevious = false;
            Box2D::BodySetBullet(m_Body, m_CollisionDetection == 1);
        }
        SetSleepingMode(m_SleepingMode);
    }
    // Runs after CreateBody, so a body made by this call already exists when the colliders are
    // rebuilt.
    if ((mode & 4) != 0)
        RecreateColliders();
}

// May be called repeatedly: an existing body is kept, and without a world the call does nothing.
void Rigidbody2D::CreateBody()
{
    if (m_Body != nullptr)
        return;
    Box2D::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;
    Box2D::BodyDef def;
    def.type = m_IsKinematic ? Box2D::BodyType::Kinematic : Box2D::BodyType::Dynamic;
    def.bullet = m_CollisionDetection == 1;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    // The three sleeping modes map to two flags: kNeverSleep gives no sleep and awake, kStartAwake
    // gives sleep allowed and awake, kStartAsleep gives sleep allowed and not awake.
    def.allowSleep = m_SleepingMode != kNeverSleep;
    def.awake = m_SleepingMode != kStartAsleep;
    def.enabled = true;
    // A raw pointer back to this component, which is why the destructor must not leave the body
    // behind.
    def.userData = this;
    Zozez::GameObject* owner = GetGameObjectPtr();
    Transform* transform = OwnTransform(*this);
    if (owner != nullptr && owner->IsActive() && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        def.position = Box2D::Vec2{position.x, position.y};
        def.angle = ZAngleOf(rotation);
        // Written and simulated poses start out equal. They keep the full 3D pose, of which the
        // body holds only x, y and the angle about z.
        m_Pose.writtenPosition = m_Pose.simulatedPosition = position;
        m_Pose.writtenRotation = m_Pose.simulatedRotation = rotation;
    }
    m_Body = Box2D::WorldCreateBody(world, def);
    if (m_Body == nullptr)
        return;
    // The mass is not part of the definition and can be set only once the body exists.
    ResetMassData();
    m_Pose.hasPrevious = false;
    // The manager learns of the component only after creation succeeded, so a failed one is not
    // listed by this call.
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->AddRigidbody(*this);
}

// Does nothing without a body; CreateBody calls it again, so a mass set earlier is not lost.
void Rigidbody2D::ResetMassData()
{
    if (m_Body != nullptr)
        Box2D::BodySetMassOverride(m_Body, m_Mass);
}

// False without a body, so a false result does not prove that an awake body exists.
bool Rigidbody2D::IsSleeping() const
{
    return m_Body != nullptr && !Box2D::BodyIsAwake(m_Body);
}

bool Rigidbody2D::IsBodyActive() const
{
    return m_Body != nullptr && Box2D::BodyIsEnabled(m_Body);
}

Vector2f Rigidbody2D::GetVelocity() const
{
    return m_Body != nullptr ? FromBox2D(Box2D::BodyGetLinearVelocity(m_Body)) : Vector2f();
}

float Rigidbody2D::GetAngularVelocityDegrees() const
{
    if (m_Body == nullptr)
        return 0.0F;
    // During an override the body's own spin is just the turning speed set by MoveRotation, so the
    // saved one is reported. A saved 1 radian per second gives about 57.3 degrees per second.
    const float radians = m_Pose.angularOverride ? m_Pose.savedAngularVelocity : Box2D::BodyGetAngularVelocity(m_Body);
    return radians * kPhysics2DRad2Deg;
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    m_IsKinematic = kinematic;
    if (m_Body == nullptr)
        return;
    Box2D::BodySetType(m_Body, kinematic ? Box2D::BodyType::Kinematic : Box2D::BodyType::Dynamic);
    Box2D::BodySetAwake(m_Body, true);
    if (!kinematic)
        return;
    // The saved spin is what EndAngularOverride puts back, so it has to be cleared here or the
    // body would start turning again afterwards.
    if (m_Pose.angularOverride)
        m_Pose.savedAngularVelocity = 0.0F;
    else if (Box2D::BodyGetType(m_Body) != Box2D::BodyType::Static)
    {
        Box2D::BodySetLinearVelocity(m_Body, Box2D::Vec2{});
        Box2D::BodySetAngularVelocity(m_Body, 0.0F);
    }
}

void Rigidbody2D::SetSleepingMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (m_Body == nullptr)
        return;
    // Forbidding sleep also wakes the body at once. The other two modes only allow sleep and leave
    // the present state alone; kStartAsleep differs from kStartAwake only in CreateBody.
    if (mode == kNeverSleep)
    {
        Box2D::BodySetSleepingAllowed(m_Body, false);
        Box2D::BodySetAwake(m_Body, true);
    }
    else
        Box2D::BodySetSleepingAllowed(m_Body, true);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampPhysics2D(scale, -kMaxValue, kMaxValue);
    if (m_Body == nullptr)
        return;
    Box2D::BodySetGravityScale(m_Body, m_GravityScale);
    // Box2D applies no gravity to a sleeping body, so a new pull needs a wake-up. A scale of zero
    // adds no pull and lets the body sleep on.
    if (m_GravityScale != 0.0F)
        Box2D::BodySetAwake(m_Body, true);
}

// Zero and negative masses end up at the minimum: SetMass(0) stores 0.0001.
void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampPhysics2D(mass, kMinMass, kMaxValue);
    ResetMassData();
}

// Any other mode, a missing body or one that is not dynamic makes the call return silently.
void Rigidbody2D::AddForce(const Vector2f& force, int mode)
{
    if (m_Body == nullptr || mode != 0 || Box2D::BodyGetType(m_Body) != Box2D::BodyType::Dynamic)
        return;
    Box2D::BodyApplyForceToCenter(m_Body, ToBox2D(force), true);
}

void Rigidbody2D::MoveRotation(float targetAngle)
{
    if (m_Body == nullptr)
        return;
    // Sine and cosine wrap the difference to the shorter way round. From -3.0 to 3.0 radians d is
    // 6.0 but delta is about -0.283, and with a step of 0.02 omega is about -14.2 radians per
    // second.
    const float d = targetAngle - Box2D::BodyGetAngle(m_Body);
    const float delta = std::atan2(std::sin(d), std::cos(d));
    const float omega = delta / FixedDeltaTime();
    // Saved on the first call only. A second call during the override would otherwise save the
    // turning speed of the first as if it were the body's real spin.
    if (!m_Pose.angularOverride)
        m_Pose.savedAngularVelocity = Box2D::BodyGetAngularVelocity(m_Body);
    if (Box2D::BodyGetType(m_Body) != Box2D::BodyType::Static)
    {
        if (omega * omega > 0.0F)
            Box2D::BodySetAwake(m_Body, true);
        Box2D::BodySetAngularVelocity(m_Body, omega);
    }
    // Drag would slow the turn and leave the body short of the target angle.
    Box2D::BodySetAngularDamping(m_Body, 0.0F);
    m_Pose.angularOverride = true;
}

// Safe to call at any time, as it returns when no override is running. The flag is cleared even if
// the body has gone.
void Rigidbody2D::EndAngularOverride()
{
    if (!m_Pose.angularOverride)
        return;
    m_Pose.angularOverride = false;
    if (m_Body == nullptr)
        return;
    if (Box2D::BodyGetType(m_Body) != Box2D::BodyType::Static)
    {
        if (m_Pose.savedAngularVelocity != 0.0F)
            Box2D::BodySetAwake(m_Body, true);
        Box2D::BodySetAngularVelocity(m_Body, m_Pose.savedAngularVelocity);
    }
    // Uses the current setting, so a drag changed during the override takes effect here.
    Box2D::BodySetAngularDamping(m_Body, m_AngularDrag);
}

// Puts the body at the origin with angle zero and stops it. Joints come last so that they are
// rebuilt against the new pose.
void Rigidbody2D::ResetNonFinitePose()
{
    if (m_Body == nullptr)
        return;
    Box2D::BodySetTransform(m_Body, Box2D::Vec2{}, 0.0F);
    if (Box2D::BodyGetType(m_Body) != Box2D::BodyType::Static)
    {
        Box2D::BodySetLinearVelocity(m_Body, Box2D::Vec2{});
        Box2D::BodySetAngularVelocity(m_Body, 0.0F);
    }
    RecreateJoints();
}

Rigidbody2D* Rigidbody2D::FindAttachedRigidbody(Zozez::GameObject* gameObject, const Rigidbody2D* ignored)
{
    if (gameObject == nullptr)
        return nullptr;
    auto* own = static_cast<Rigidbody2D*>(gameObject->QueryComponentExact(kClassIDRigidbody2D));
    // An ignored or inactive body on the object itself does not end the search; it goes on to the
    // parents.
    if (own != nullptr && own != ignored && gameObject->IsActive())
        return own;
    const Transform* transform = static_cast<Transform*>(gameObject->GetTransform());
    int depth = 0;
    // The depth limit bounds the walk, and ancestors without a game object count towards it too.
    for (Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
         parent != nullptr && depth < kMaxTransformDepth; parent = parent->GetParent(), ++depth)
    {
        Zozez::GameObject* parentObject = parent->GetGameObjectPtr();
        if (parentObject == nullptr)
            continue;
        auto* body = static_cast<Rigidbody2D*>(parentObject->QueryComponentExact(kClassIDRigidbody2D));
        if (body != nullptr && body != ignored && parentObject->IsActive())
            return body;
    }
    return nullptr;
}

void Rigidbody2D::RecreateColliders()
{
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner == nullptr)
        return;
    // The colliders are gathered before the first one is rebuilt, so the hierarchy walk is over by
    // then.
    std::vector<Zozez::Component*> colliders;
    GetComponentsInChildren(*owner, false, kClassIDCollider2D, colliders);
    for (Zozez::Component* component : colliders)
    {
        auto* collider = static_cast<Collider2D*>(component);
        if (collider->GetEnabled())
            collider->Recreate(true, nullptr);
    }
}

void Rigidbody2D::RecreateJoints()
{
    if (m_Body == nullptr)
        return;
    for (Joint2D* joint : JointsOfBody(m_Body))
        joint->ReCreate(false);
}

// The flag decides whether a joint that stores a reference angle, such as SliderJoint2D, keeps it
// for its next creation or measures afresh.
void Rigidbody2D::DestroyJoints(bool forgetReference)
{
    if (m_Body == nullptr)
        return;
    for (Joint2D* joint : JointsOfBody(m_Body))
        joint->DestroyJoint(forgetReference);
}

// Also the last step of DestroyBody. The override flag is dropped without restoring the saved
// spin, as there is no body left to take it. Without a manager the links are undone directly.
void Rigidbody2D::ForgetBody()
{
    m_Body = nullptr;
    m_Pose.angularOverride = false;
    if (Physics2DManager* manager = GetPhysics2DManager())
        manager->RemoveRigidbody(*this);
    else
    {
        m_DepthLink.Unlink();
        m_Pose.link.Unlink();
    }
}

void Rigidbody2D::OnTransformChanged(uint32_t mask)
{
    if (m_Body == nullptr)
        return;
    Physics2DManager* manager = GetPhysics2DManager();
    // The manager turns transform messages off while it writes simulated poses, so a message
    // arriving then stems from that write-back.
    const bool fromWriteBack = manager != nullptr && !manager->AreTransformMessagesEnabled();
    if (fromWriteBack)
    {
        // This body's own pose is being written, so reading it back would be circular.
        if (m_Pose.writing)
            return;
        // An awake dynamic body is written back itself later in depth order.
        if (Box2D::BodyGetType(m_Body) == Box2D::BodyType::Dynamic && Box2D::BodyIsAwake(m_Body))
            return;
    }
    // Registering again lets the body's place in the depth order follow its new parent.
    if ((mask & kParentChanged) != 0 && manager != nullptr)
        manager->AddRigidbody(*this);

    const bool positionChanged = (mask & kPositionChanged) != 0;
    const bool rotationChanged = (mask & kRotationChanged) != 0;
    Transform* transform = OwnTransform(*this);
    if ((positionChanged || rotationChanged) && transform != nullptr)
    {
        Vector3f position;
        Quaternionf rotation;
        transform->GetPositionAndRotation(position, rotation);
        // Setting the transform to the pose interpolation just wrote is not a move.
        const bool significant =
            positionChanged && !(m_Pose.hasPrevious && m_Interpolate == kInterpolate &&
                                 std::fabs(position.x - m_Pose.writtenPosition.x) <= 1e-4F &&
                                 std::fabs(position.y - m_Pose.writtenPosition.y) <= 1e-4F);
        // Stored only after the comparison above, which needs the old value. When interpolating
        // from 2.0, a read of 2.00005 is within the tolerance and no move, while 2.001 is one.
        m_Pose.writtenPosition = position;
        m_Pose.writtenRotation = rotation;
        // The part that did not change is taken from the body. An interpolated transform can lag
        // behind the simulation and would pull the body back.
        const Box2D::Vec2 bodyPosition = positionChanged ? Box2D::Vec2{position.x, position.y}
                                                         : Box2D::BodyGetPosition(m_Body);
        const float bodyAngle = rotationChanged ? ZAngleOf(rotation) : Box2D::BodyGetAngle(m_Body);
        if (significant || rotationChanged)
        {
            Box2D::BodySetTransform(m_Body, bodyPosition, bodyAngle);
            Box2D::BodySetAwake(m_Body, true);
            m_Pose.simulatedPosition = position;
            m_Pose.simulatedRotation = rotation;
        }
        // Only a move from outside drops the interpolation history and ends a running
        // MoveRotation; a write-back leaves both alone.
        if (!fromWriteBack)
        {
            if (significant)
                m_Pose.hasPrevious = false;
            if (rotationChanged)
                EndAngularOverride();
        }
    }
    else if ((mask & kScaleChanged) == 0)
        return;
    // A message with only a scale change skips the pose work but still rebuilds the joints. One
    // with no position, rotation or scale bit has already returned.
    RecreateJoints();
}

void Rigidbody2D::OnAnimatorMove(AnimatorMoveRecord& record)
{
    // A set flag means the motion was already applied, and applying it again would double it.
    if (m_Body == nullptr || record.handled != 0)
        return;
    const float targetAngle = ZAngleOf(record.rotation);
    // A kinematic body jumps to the new pose at once; otherwise the motion becomes a velocity and
    // a turn over the next step.
    if (Box2D::BodyGetType(m_Body) == Box2D::BodyType::Kinematic)
    {
        const Box2D::Vec2 position = Box2D::BodyGetPosition(m_Body);
        Box2D::BodySetTransform(
            m_Body, Box2D::Vec2{position.x + record.deltaPosition.x, position.y + record.deltaPosition.y},
            targetAngle);
    }
    else
    {
        Transform* transform = OwnTransform(*this);
        const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
        const Quaternionf inverse = Conjugate(rotation);
        const TimeManager* time = GetTimeManagerPtr();
        // Turns the frame's displacement into a velocity. Without a time manager the displacement
        // is used as it stands.
        const float k = time != nullptr ? time->GetInvDeltaTime() : 1.0F;
        const Vector2f velocity = GetVelocity();
        const float w = record.gravityWeight;
        const Vector3f local = RotateVectorByQuat(inverse, record.deltaPosition * k);
        const Vector3f current = RotateVectorByQuat(inverse, Vector3f(velocity.x, velocity.y, 0.0F));
        // Only the y axis in the object's own frame is blended. With w at 0.25, an animated 4 and
        // a current -2 give 0.75 * 4 + 0.25 * -2 = 2.5; at 1 the current speed is kept whole.
        const Vector3f wanted =
            RotateVectorByQuat(rotation, Vector3f(local.x, (1.0F - w) * local.y + w * current.y, local.z));
        if (m_GravityScale > 0.0F)
        {
            const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
            const Vector2f gravity = settings != nullptr ? settings->GetGravity() : Vector2f(0.0F, -9.81F);
            // Cancels the share of gravity that the animation takes over. With w at 0, mass 2,
            // scale 1 and gravity -9.81 the force is 19.62 upwards; with w at 1 it is zero.
            AddForce(gravity * (-(1.0F - w) * m_GravityScale * m_Mass), 0);
        }
        Box2D::BodySetLinearVelocity(m_Body, Box2D::Vec2{wanted.x, wanted.y});
        if (wanted.x != 0.0F || wanted.y != 0.0F)
            Box2D::BodySetAwake(m_Body, true);
        MoveRotation(targetAngle);
    }
    // Repeated for both branches, so that even a motion of zero keeps the body awake.
    Box2D::BodySetAwake(m_Body, true);
    record.handled = 1;
}

void Rigidbody2D::Deactivate(int mode)
{
    if (m_Body != nullptr)
        DestroyBody(mode, true);
    Super::Deactivate(mode);
}

// Needs a body: m_Body is used unchecked once a world is found, so callers test it first.
void Rigidbody2D::DestroyBody(int mode, bool keepColliders)
{
    Box2D::World* world = GetPhysics2DWorld();
    Physics2DManager* manager = GetPhysics2DManager();
    // With no world there is nothing to destroy in Box2D, so only the pointer and the list entries
    // are dropped.
    if (world == nullptr)
    {
        ForgetBody();
        return;
    }
    // Collected first because the calls below change the fixture list. A collider with several
    // fixtures is entered once.
    std::vector<Collider2D*> colliders;
    for (Box2D::Fixture* fixture = Box2D::BodyGetFixtureList(m_Body); fixture != nullptr;
         fixture = Box2D::FixtureGetNext(fixture))
        if (auto* collider = static_cast<Collider2D*>(Box2D::FixtureGetUserData(fixture)))
            if (std::find(colliders.begin(), colliders.end(), collider) == colliders.end())
                colliders.push_back(collider);
    Zozez::GameObject* owner = GetGameObjectPtr();
    // Colliders of a body that goes away while its game object stays active move up the
    // hierarchy (or to the ground body).
    const bool moveColliders = keepColliders && owner != nullptr && owner->IsActive();
    for (Collider2D* collider : colliders)
    {
        // Passing this body as the ignored one keeps the collider from attaching to it again.
        if (moveColliders)
            collider->Recreate(true, this);
        else
            collider->DestroyFixtures(false);
    }
    if (manager != nullptr)
        manager->RemoveBodyContacts(*this);
    // Must precede the body: Box2D destroys attached joints along with a body, which would leave
    // the Joint2D components with stale pointers. Modes 2 and 3 also drop the saved reference
    // angles.
    DestroyJoints(mode == 2 || mode == 3);
    Box2D::WorldDestroyBody(world, m_Body);
    // Last, because every step above still needs m_Body.
    ForgetBody();
}

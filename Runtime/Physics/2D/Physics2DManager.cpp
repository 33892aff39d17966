/*
 * Runs the 2D step and carries its results over to the transforms. Rigid bodies register in lists
 * by transform depth; SimulateStep saves the last poses, steps Box2D, writes the bodies back and
 * reports contacts, and InterpolateAt later places the bodies in m_Interpolated for the rendered
 * frame. The two share each body's Rigidbody2DPose: the step fills the previous and simulated
 * poses, and interpolation reads them without changing them. The manager also keeps the ignored
 * collider pairs and passes contact requests on to the world's listener.
 */
#include "Runtime/Physics/2D/Physics2DManager.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/2D/Collider2D.h"
#include "Runtime/Physics/2D/CollisionListener2D.h"
#include "Runtime/Physics/2D/Physics2DSettings.h"
#include "Runtime/Physics/2D/Physics2DWorld.h"
#include "Runtime/Physics/2D/Rigidbody2D.h"
#include "Runtime/Physics/2D/detail/Physics2DMath.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/box2d/Body.h"
#include "platform/box2d/World.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kDefaultFixedDeltaTime = 0.02F;

// Whether a component other than the 2D rigid body and colliders receives the transform's change message.
bool OthersTakeTransformMessages(const Transform& transform)
{
    const Zozez::GameObject* owner = transform.GetGameObjectPtr();
    const MessageRegistry* registry = GetMessageRegistryPtr();
    // Without an owner or a registry the answer is unknown, and true selects the write that does
    // send the message.
    if (owner == nullptr || registry == nullptr)
        return true;
    const int count = owner->GetComponentCount();
    for (int i = 0; i < count; ++i)
    {
        const int32_t classID = owner->GetComponentClassIDAt(i);
        if (classID != kClassIDRigidbody2D && registry->CanReceive(classID, kOnTransformChanged.messageID) &&
            !IsDerivedFrom(classID, kClassIDCollider2D) && !IsDerivedFrom(classID, kClassIDRigidbody2D))
            return true;
    }
    return false;
}

Transform* TransformOfBody(Rigidbody2D& body)
{
    Zozez::GameObject* owner = body.GetGameObjectPtr();
    return owner != nullptr ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

bool HasActiveBody(const Rigidbody2D& body)
{
    return body.GetBody() != nullptr && body.IsBodyActive();
}

template <class T> bool SameBits(const T& a, const T& b)
{
    // Compares bytes, so a NaN equals an identical NaN while 0.0 and -0.0 differ. T must have no
    // padding, whose bytes could differ between equal values.
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The transform's rotation with its part about the world z axis made the body's angle; the
// other axes stay. A body that did not turn gives the same inputs again: the last result is reused.
Quaternionf WriteBackRotation(Rigidbody2DPose& pose, float angle, const Quaternionf& rotation)
{
    if (pose.hasRotationResult && SameBits(pose.rotationInputAngle, angle) && SameBits(pose.rotationInput, rotation))
        return pose.rotationResult;
    pose.rotationInputAngle = angle;
    pose.rotationInput = rotation;
    // Only the missing part of the turn is applied, multiplied on the left so that it is about the
    // world axis: a body angle of 1.5 and a present z angle of 1.2 add a turn of 0.3.
    pose.rotationResult = RotationAboutZ(angle - ZAngleOf(rotation)) * rotation;
    pose.hasRotationResult = true;
    return pose.rotationResult;
}
} // namespace

Physics2DManager::Physics2DManager()
{
    // Collected once, so a collider class registered after this would be missing from the list
    // that SetTransformMessagesEnabled walks.
    FindAllDerivedClasses(kClassIDCollider2D, m_ColliderClasses, true);
}

Physics2DManager::~Physics2DManager()
{
    // The list links sit inside the bodies, so clearing lets go of the bodies without deleting
    // them.
    for (IntrusiveList<Rigidbody2D>& list : m_DepthLists)
        list.Clear();
    m_Interpolated.Clear();
}

void Physics2DManager::Simulate()
{
    const TimeManager* time = GetTimeManagerPtr();
    SimulateStep(time != nullptr ? time->GetFixedDeltaTime() : kDefaultFixedDeltaTime);
}

void Physics2DManager::Interpolate()
{
    const TimeManager* time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    InterpolateAt(time->GetCurTime(), time->GetFixedTime().curFrameTime, time->GetFixedDeltaTime());
}

void Physics2DManager::SimulateStep(float deltaTime)
{
    Box2D::World* world = GetPhysics2DWorld();
    if (world == nullptr)
        return;

    // Must run before the world steps, while the simulated pose is still that of the last step. It
    // is taken from the stored pose and not from the transform, which InterpolateAt may have moved
    // since. A body that joins the list during this step gets its first previous pose on the next
    // one.
    for (auto* node = m_Interpolated.Begin(); node != m_Interpolated.End(); node = node->next)
    {
        Rigidbody2DPose& pose = *node->owner;
        if (!HasActiveBody(*pose.owner))
            continue;
        if (pose.owner->GetInterpolate() != Rigidbody2D::kInterpolateNone)
        {
            pose.previousPosition = pose.simulatedPosition;
            pose.previousRotation = pose.simulatedRotation;
            pose.hasPrevious = true;
        }
        else
            pose.hasPrevious = false;
    }

    const Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    Box2D::WorldStep(world, deltaTime, settings != nullptr ? settings->GetVelocityIterations() : 8,
                     settings != nullptr ? settings->GetPositionIterations() : 3);

    // The write-back moves transforms to poses that Box2D already holds, so the collider classes
    // are kept from receiving the change messages meanwhile.
    SetTransformMessagesEnabled(false);
    // AddRigidbody and RemoveRigidbody set the flag. The walk below then refills the emptied list,
    // which therefore ends up in depth order too.
    const bool rebuild = m_ListsChanged;
    if (rebuild)
        m_Interpolated.Clear();

    // Parents before children: a child's pose is written after its parent moved it.
    for (IntrusiveList<Rigidbody2D>& list : m_DepthLists)
    {
        for (auto* node = list.Begin(); node != list.End();)
        {
            // Fetched before the body is handled, so the walk can go on even if the node is
            // unlinked meanwhile.
            auto* next = node->next;
            Rigidbody2D& body = *node->owner;
            if (HasActiveBody(body))
            {
                body.EndAngularOverride();
                if (rebuild && body.GetInterpolate() != Rigidbody2D::kInterpolateNone)
                    m_Interpolated.PushBack(body.GetPose().link);
                if (!body.IsSleeping() && body.GetBody() != nullptr)
                    WriteBackBody(body);
            }
            node = next;
        }
    }

    m_ListsChanged = false;
    // Switched on again before contacts are reported, so that colliders hear of objects which a
    // callback moves.
    SetTransformMessagesEnabled(true);

    // Scripts may destroy objects from their callbacks, but not immediately.
    const int previous = GetDisableImmediateDestruction();
    SetDisableImmediateDestruction(1);
    if (CollisionListener2D* listener = GetPhysics2DWorldRecord().listener)
        listener->ReportContacts();
    // Puts back the earlier value instead of 0, so a caller that had already disabled immediate
    // destruction keeps it disabled.
    SetDisableImmediateDestruction(previous);
}

void Physics2DManager::WriteBackBody(Rigidbody2D& body)
{
    Box2D::Body* box = body.GetBody();
    Box2D::Vec2 position = Box2D::BodyGetPosition(box);
    float angle = Box2D::BodyGetAngle(box);
    // One NaN or infinity would spread into the transform and from there to its children. The pose
    // is read again after the reset because the copies taken above are the bad ones.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
    {
        body.ResetNonFinitePose();
        position = Box2D::BodyGetPosition(box);
        angle = Box2D::BodyGetAngle(box);
    }
    Rigidbody2DPose& pose = body.GetPose();
    const uint32_t version = ComponentStateVersion::Get();
    // Finding the transform and scanning the object's components for every body on every step
    // would be costly, so both results are kept until the component state version changes.
    if (pose.targetVersion != version)
    {
        pose.targetVersion = version;
        pose.target = TransformOfBody(body);
        pose.othersTakeTransformMessages = pose.target == nullptr || OthersTakeTransformMessages(*pose.target);
    }
    Transform* transform = pose.target;
    if (transform == nullptr)
        return;
    Vector3f worldPosition;
    Quaternionf worldRotation;
    transform->GetPositionAndRotation(worldPosition, worldRotation);
    // A 2D body has no z, so the transform's own z is carried over.
    const Vector3f newPosition(position.x, position.y, worldPosition.z);
    const Quaternionf newRotation = WriteBackRotation(pose, angle, worldRotation);

    // Raised just for the duration of the transform write, so that code reached from it can tell
    // the move comes from the physics.
    pose.writing = true;
    // The 2D physics components ignore the change message of a write-back; when nothing else on
    // the object takes it and no child needs it passed on, the pose is written without one.
    if (transform->HasChangeMessage() && transform->GetChildrenCount() == 0 && transform->GetPendingChangeMask() == 0 &&
        !pose.othersTakeTransformMessages)
    {
        transform->SetPositionAndRotationSilently(newPosition, newRotation);
        transform->InvalidateTransformCache();
    }
    else
        transform->SetPositionAndRotation(newPosition, newRotation);
    // Here the written and the simulated pose are equal. InterpolateAt later changes only the
    // written one, so the simulated pose stays the true result of the step.
    pose.simulatedPosition = pose.writtenPosition = newPosition;
    pose.simulatedRotation = pose.writtenRotation = newRotation;
    pose.writing = false;
}

void Physics2DManager::InterpolateAt(double currentTime, double lastFixedTime, float fixedDeltaTime)
{
    if (m_Interpolated.Empty())
        return;
    SetTransformMessagesEnabled(false);
    MessageRegistry* registry = GetMessageRegistryPtr();
    // SetTransformMessagesEnabled covers the collider classes only, so the rigid body class is
    // switched separately here and again at the end.
    if (registry != nullptr)
        registry->SetClassMessageEnabled(kClassIDRigidbody2D, kOnTransformChanged.messageID, false);

    const float elapsed = static_cast<float>(currentTime) - static_cast<float>(lastFixedTime);
    // The fraction of a step that has passed since the last one: 0.005 seconds into a step of 0.02
    // gives 0.25. It stops at 1, so a late frame does not run past the simulated pose.
    const float t = std::min(elapsed / fixedDeltaTime, 1.0F);

    for (auto* node = m_Interpolated.Begin(); node != m_Interpolated.End(); node = node->next)
    {
        Rigidbody2DPose& pose = *node->owner;
        Rigidbody2D& body = *pose.owner;
        // A body without a previous pose has nothing to blend from. Skipped bodies keep the
        // transform they have.
        if (!HasActiveBody(body) || body.GetInterpolate() == Rigidbody2D::kInterpolateNone || !pose.hasPrevious ||
            body.IsSleeping())
            continue;
        Transform* transform = TransformOfBody(body);
        if (transform == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolate() == Rigidbody2D::kInterpolate)
        {
            // The blend runs from the previous pose to the latest, so the picture trails the
            // simulation by up to one step: x of 2 and 6 at a fraction of 0.25 shows 3. The lower
            // bound covers a frame time before the last fixed time.
            const float s = std::max(t, 0.0F);
            position = pose.previousPosition + (pose.simulatedPosition - pose.previousPosition) * s;
            rotation = QuaternionSlerp(pose.previousRotation, pose.simulatedRotation, s);
        }
        else
        {
            // The remaining mode runs ahead of the latest pose with the current velocity, using
            // the elapsed time without the cap: 4 units per second over 0.005 seconds adds 0.02.
            // The z stays, as its velocity is 0.
            const Vector2f velocity = body.GetVelocity();
            position = pose.simulatedPosition + Vector3f(velocity.x * elapsed, velocity.y * elapsed, 0.0F);
            const float omega = Box2D::BodyGetAngularVelocity(body.GetBody());
            // Below a millionth of a degree per second the body counts as not turning, and the
            // simulated rotation is used unchanged.
            if (std::fabs(omega * kPhysics2DRad2Deg) < 1e-6F)
                rotation = pose.simulatedRotation;
            else
            {
                Quaternionf step = RotationAboutZ(omega * elapsed);
                const float norm = Magnitude(step);
                // The identity stands in when the length is nearly 0, which avoids a division by
                // zero.
                step = norm < 1e-5F ? Quaternionf::identity() : step / norm;
                rotation = step * pose.simulatedRotation;
            }
        }
        pose.writing = true;
        // Moves the transform only; neither the Box2D body nor the simulated pose changes, so the
        // next step goes on from the real state.
        transform->SetPositionAndRotation(position, rotation);
        pose.writtenPosition = position;
        pose.writtenRotation = rotation;
        pose.writing = false;
    }

    if (registry != nullptr)
        registry->SetClassMessageEnabled(kClassIDRigidbody2D, kOnTransformChanged.messageID, true);
    SetTransformMessagesEnabled(true);
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    if (MessageRegistry* registry = GetMessageRegistryPtr())
        for (int32_t classID : m_ColliderClasses)
            registry->SetClassMessageEnabled(classID, kOnTransformChanged.messageID, enabled);
    m_TransformMessagesEnabled = enabled;
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    int depth = 0;
    // Depths beyond the last list share it, and a body without a transform goes into list 0. The
    // depth is read only here, so a body whose transform changes depth stays in its list until it
    // is removed and added again.
    if (Transform* transform = TransformOfBody(body))
        depth = std::min(transform->GetDepth(), kDepthListCount - 1);
    m_DepthLists[depth].PushBack(body.GetDepthLink());
    m_ListsChanged = true;
}

// Unlinks from both lists, so neither a step nor an interpolation can reach the body afterwards.
void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.GetDepthLink().Unlink();
    body.GetPose().link.Unlink();
    m_ListsChanged = true;
}

void Physics2DManager::GetBodiesInDepthOrder(std::vector<Rigidbody2D*>& output) const
{
    output.clear();
    for (const IntrusiveList<Rigidbody2D>& list : m_DepthLists)
        for (auto* node = list.Begin(); node != list.End(); node = node->next)
            output.push_back(node->owner);
}

void Physics2DManager::IgnorePair(const Collider2D& a, const Collider2D& b)
{
    if (&a == &b)
        return;
    // Pairs are keyed by instance IDs, not by pointers, so the table never has to dereference a
    // collider.
    m_IgnoredPairs.Insert(ColliderPairKey::Make(a.GetInstanceID(), b.GetInstanceID()));
}

bool Physics2DManager::IsIgnored(const Collider2D* a, const Collider2D* b) const
{
    // With no ignored pairs the answer comes without building a key, which helps because
    // ContactFilter2D asks for each pair that passes its other tests.
    if (a == nullptr || b == nullptr || a == b || m_IgnoredPairs.Empty())
        return false;
    return const_cast<ColliderPairTable<Empty>&>(m_IgnoredPairs).Find(
               ColliderPairKey::Make(a->GetInstanceID(), b->GetInstanceID())) != nullptr;
}

void Physics2DManager::RemoveIgnoredPairs(const Collider2D& collider)
{
    const int32_t id = collider.GetInstanceID();
    // A lookup needs both IDs of a pair and only one is known here, so all the buckets are scanned
    // for keys that contain it.
    for (size_t i = 0; i < m_IgnoredPairs.BucketCount(); ++i)
        if (m_IgnoredPairs.IsLive(i) && m_IgnoredPairs.At(i).key.Contains(id))
            m_IgnoredPairs.EraseAt(i);
}

void Physics2DManager::SetContactsState(const Collider2D& collider, int32_t state)
{
    // Without a listener there are no contacts to update and the request is dropped; the two
    // methods below do the same.
    if (CollisionListener2D* listener = GetPhysics2DWorldRecord().listener)
        listener->SetContactsState(collider, state);
}

void Physics2DManager::RemoveContacts(const Collider2D& collider)
{
    if (CollisionListener2D* listener = GetPhysics2DWorldRecord().listener)
        listener->RemoveContacts(collider);
}

void Physics2DManager::RemoveBodyContacts(const Rigidbody2D& body)
{
    if (CollisionListener2D* listener = GetPhysics2DWorldRecord().listener)
        listener->RemoveBodyContacts(body);
}

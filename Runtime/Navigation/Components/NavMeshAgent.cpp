/*
 * Ties a game object to one crowd member. Enabling registers the agent with the manager and adds a
 * member at the foot point; from then on m_CrowdIndex, -1 without a member, guards every call into
 * the crowd. Data flows both ways: settings and outside transform changes go to the crowd, while
 * UpdateTransform brings position and heading back. A file-wide flag breaks the loop between the
 * two directions. UpdateState handles stopping and re-planning, using m_TargetPolygon to tell a
 * small shift of the goal from a new path request.
 */
#include "Runtime/Navigation/Components/NavMeshAgent.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Navigation/Components/NavMeshLayers.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>

ZZ_IMPLEMENT_OBJECT_CLASS(NavMeshAgent, false)

namespace
{
// Also the mark for a heading not yet read from the transform, and the answer of
// GetRemainingDistance when there is no crowd member.
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr float kMinimumSize = 0.00001f;
// Differs from 0, which CreateCrowdMember stores for an empty corridor.
constexpr dtPolyHandle kNoTarget = 0xFFFFFFFFu;
constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.14159265f;

// Set while an agent writes its own transform, so it does not react to its own change.
bool s_WritingTransform = false;

void AgentTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    if (!s_WritingTransform)
        static_cast<NavMeshAgent*>(receiver)->OnTransformChanged(data.GetInt());
}

Transform* TransformOf(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

// The heading is the y angle of the rotation's Euler angles (radians).
float YawOf(const Quaternionf& rotation)
{
    return QuaternionToEuler(rotation).y;
}
} // namespace

template <class TransferFunction>
void NavMeshAgent::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_Acceleration, "m_Acceleration");
    transfer.Transfer(avoidancePriority, "avoidancePriority");
    transfer.Transfer(m_AngularSpeed, "m_AngularSpeed");
    transfer.Transfer(m_StoppingDistance, "m_StoppingDistance");
    transfer.Transfer(m_AutoTraverseOffMeshLink, "m_AutoTraverseOffMeshLink");
    transfer.Transfer(m_AutoBraking, "m_AutoBraking");
    transfer.Transfer(m_AutoRepath, "m_AutoRepath");
    // Three one-byte flags precede this point, so the stream is padded before the next four-byte
    // value. The heading, the indices and the state flags are run-time data and are not stored.
    transfer.Align();
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_BaseOffset, "m_BaseOffset");
    transfer.Transfer(m_WalkableMask, "m_WalkableMask");
    transfer.Transfer(m_ObstacleAvoidanceType, "m_ObstacleAvoidanceType");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(NavMeshAgent)

void NavMeshAgent::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &AgentTransformChanged, kMessageInt);
}

NavMeshAgent::NavMeshAgent(MemoryLabel label)
    : Behaviour(label), m_RequestedDestination(kInfinity, kInfinity, kInfinity), m_CrowdIndex(-1),
      m_ManagerIndex(-1), m_TargetPolygon(kNoTarget), m_Flags(0)
{
    // Reset fills in the settings only. The initializer list covers what Reset leaves alone, so
    // resetting a live agent keeps its crowd member, registration and destination.
    Reset();
}

NavMeshAgent::~NavMeshAgent()
{
    if (m_ManagerIndex != -1)
    {
        RemoveCrowdMember();
        if (NavMeshManager* manager = GetNavMeshManagerPtr())
            manager->UnregisterAgent(m_ManagerIndex);
    }
}

void NavMeshAgent::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_BaseOffset = 0.0f;
    m_Speed = 3.5f;
    m_AngularSpeed = 120.0f;
    m_Yaw = kInfinity;
    m_Acceleration = 8.0f;
    m_StoppingDistance = 0.0f;
    m_ObstacleAvoidanceType = 4;
    m_WalkableMask = 0xFFFFFFFFu;
    avoidancePriority = 50;
    m_AutoTraverseOffMeshLink = true;
    m_AutoBraking = true;
    m_AutoRepath = true;
}

// The tests are written as "greater than, else the floor", so a NaN also ends at the floor.
// Priority must stay within 0 to 99 because BuildParams subtracts it from 99.
void NavMeshAgent::CheckConsistency()
{
    Super::CheckConsistency();
    avoidancePriority = std::clamp(avoidancePriority, 0, 99);
    m_Speed = m_Speed > 0.0f ? std::min(m_Speed, 1e15f) : 0.0f;
    m_StoppingDistance = m_StoppingDistance > 0.0f ? m_StoppingDistance : 0.0f;
    m_Acceleration = m_Acceleration > 0.0f ? m_Acceleration : 0.0f;
    m_AngularSpeed = m_AngularSpeed > 0.0f ? m_AngularSpeed : 0.0f;
    m_Height = m_Height > kMinimumSize ? m_Height : kMinimumSize;
    m_Radius = m_Radius > kMinimumSize ? m_Radius : kMinimumSize;
}

void NavMeshAgent::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateParams();
}

void NavMeshAgent::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (!manager)
        return;
    // Registration comes first and stands even if no member can be made, so the manager can still
    // reach the agent through OnNavMeshChanged, which tries again.
    manager->RegisterAgent(this, m_ManagerIndex);
    CreateCrowdMember();
}

void NavMeshAgent::RemoveFromManager()
{
    RemoveCrowdMember();
    if (NavMeshManager* manager = GetNavMeshManagerPtr())
        manager->UnregisterAgent(m_ManagerIndex);
}

void NavMeshAgent::SmartReset()
{
    AABB bounds;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner && CalculateGameObjectLocalBounds(*owner, bounds))
    {
        // For a box centred on the pivot with half extents (0.5, 1, 0.3) this gives radius 0.5,
        // height 2 and base offset 1, which puts the foot at the bottom of the box.
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        m_Radius = std::max(std::max(top.x, top.z), kMinimumSize);
        UpdateParams();
        m_Height = std::max(2.0f * top.y, kMinimumSize);
        UpdateParams();
        SetBaseOffset(top.y);
        return;
    }
    m_Radius = 0.5f;
    UpdateParams();
    m_Height = 2.0f;
    UpdateParams();
    SetBaseOffset(0.0f);
}

// The base offset is a local distance from the foot up to the pivot, so the object's scale applies
// to it. With offset 1, an upright object at y = 5 has its foot at y = 4, or at y = 3 when scaled
// by 2. Without a transform the result is the origin.
Vector3f NavMeshAgent::GetFootPoint() const
{
    Transform* transform = TransformOf(*this);
    return transform ? transform->TransformPoint(Vector3f(0.0f, -m_BaseOffset, 0.0f)) : Vector3f::zero;
}

dtMemberParams NavMeshAgent::BuildParams() const
{
    Vector3f scale = Vector3f::one;
    if (Transform* transform = TransformOf(*this))
        scale = transform->GetLossyScale();
    // The agent's footprint is round, so the larger horizontal scale is used: radius 0.5 under
    // scale (2, 1, 3) becomes 1.5. Absolute values keep mirrored objects from getting a negative
    // size.
    const float horizontal = std::max(std::fabs(scale.x), std::fabs(scale.z));
    dtMemberParams p{};
    p.radius = std::max(m_Radius * horizontal, kMinimumSize);
    p.height = std::max(m_Height * std::fabs(scale.y), kMinimumSize);
    p.maxAcceleration = m_Acceleration;
    p.maxSpeed = m_Speed;
    // The scale is turned round for the crowd: 0 here becomes 99 there, 50 becomes 49 and 99
    // becomes 0.
    p.priority = 99 - avoidancePriority;
    p.updateFlags = uint8_t((m_ObstacleAvoidanceType != 0 ? kMemberUpdateAvoidance : 0) |
                            (m_AutoTraverseOffMeshLink ? kMemberUpdateAutoTraverse : 0) |
                            (m_AutoBraking ? kMemberUpdateAutoBrake : 0));
    // Type 0 already clears the avoidance flag above, yet the quality must still be a valid preset
    // index.
    p.avoidanceQuality = uint8_t(std::clamp(m_ObstacleAvoidanceType, 0, kCrowdAvoidancePresets - 1));
    p.includeMask = m_WalkableMask;
    return p;
}

// The settings are brought into range before they can reach the crowd. Without a member they just
// stay in the fields, and CreateCrowdMember passes them on later.
void NavMeshAgent::UpdateParams()
{
    CheckConsistency();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex != -1 && manager && manager->GetCrowd())
        manager->GetCrowd()->updateMemberParams(m_CrowdIndex, BuildParams());
}

void NavMeshAgent::CreateCrowdMember()
{
    if (!IsWorldPlaying())
        return;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (!manager || !manager->HasNavMesh())
    {
        ZZ_LOG_WARNING("Failed to create agent because there is no valid NavMesh");
        return;
    }
    dtAgentCrowd* crowd = manager->GetCrowd();
    const Vector3f foot = GetFootPoint();
    // The member's index is written through the pointer. The calls below rely on it, so they must
    // follow a successful add.
    if (!crowd->addMember(&m_CrowdIndex, &foot.x, BuildParams()))
    {
        ZZ_LOG_WARNING_OBJECT(GetInstanceID(), "Failed to create agent because it is not close enough to the NavMesh");
        return;
    }
    const dtCrowdMember* m = crowd->member(m_CrowdIndex);
    // The agent starts with its own place as destination and its own polygon as target. This also
    // replaces a destination kept from an earlier member, so an agent that is enabled again does
    // not walk off to its old goal.
    m_TargetPolygon = m->corridor.pathCount > 0 ? m->corridor.path[0] : 0;
    m_RequestedDestination = Vector3f(m->pos[0], m->pos[1], m->pos[2]);
    m_Yaw = kInfinity;
    float costs[NavMeshLayers::kLayerCount];
    NavMeshLayers* layers = GetNavMeshLayers();
    // Without a layers object each layer costs 1.
    for (int i = 0; i < NavMeshLayers::kLayerCount; ++i)
        costs[i] = layers ? layers->GetLayerCost(unsigned(i)) : 1.0f;
    crowd->setAreaCosts(m_CrowdIndex, costs, NavMeshLayers::kLayerCount);
}

void NavMeshAgent::RemoveCrowdMember()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex != -1 && manager && manager->GetCrowd())
        manager->GetCrowd()->removeMember(&m_CrowdIndex);
    // Reset here as well for the case without a crowd, where the old index would name a member
    // that no longer exists.
    m_CrowdIndex = -1;
    m_TargetPolygon = kNoTarget;
}

void NavMeshAgent::DropCrowdMember(dtAgentCrowd& crowd)
{
    if (m_CrowdIndex != -1)
        crowd.removeMember(&m_CrowdIndex);
}

void NavMeshAgent::OnNavMeshChanged()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // Without a usable member the old index is dropped and the agent is placed afresh. Otherwise
    // the member is kept and only put back on the changed mesh.
    if (m_CrowdIndex == -1 || !manager || !manager->GetCrowd())
    {
        m_CrowdIndex = -1;
        CreateCrowdMember();
        return;
    }
    // The old target handle may mean nothing on the changed mesh; clearing it makes SetDestination
    // order a new path rather than adjust the old one.
    m_TargetPolygon = kNoTarget;
    if (!manager->GetCrowd()->replaceMember(m_CrowdIndex))
    {
        RemoveCrowdMember();
        return;
    }
    if (m_AutoRepath && (m_Flags & kFlagHasDestination))
        SetDestination(m_RequestedDestination);
}

bool NavMeshAgent::SetDestination(const Vector3f& target)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    if (m_CrowdIndex == -1 || !crowd)
    {
        ZZ_LOG_ERROR("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    // Stored before the search, so the wish survives a failure and UpdateState can try it again.
    m_RequestedDestination = target;
    m_Flags |= kFlagHasDestination;
    dtPolyHandle ref = 0;
    float nearest[3];
    crowd->query->findNearestPoly(&target.x, crowd->queryExtents, crowd->memberFilter(m_CrowdIndex), &ref, nearest);
    if (!ref)
        return false;
    const dtCrowdMember* m = crowd->member(m_CrowdIndex);
    // A goal that moves within the same polygon, on a corridor whose stamp is unchanged, only
    // needs its end point shifted. Another polygon, no known target or a changed stamp requires a
    // full path order.
    if (m_TargetPolygon == kNoTarget || m_TargetPolygon != ref || m->corridor.stampChanged())
    {
        if (!crowd->orderMoveTo(m_CrowdIndex, ref, nearest))
            return false;
        m_TargetPolygon = ref;
    }
    else if (!crowd->adjustMoveTo(m_CrowdIndex, m_TargetPolygon, nearest))
        return false;
    return true;
}

float NavMeshAgent::GetRemainingDistance()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex == -1 || !manager || !manager->GetCrowd())
    {
        ZZ_LOG_ERROR(
            "\"GetRemainingDistance\" can only be called on an active agent that has been placed on a NavMesh.");
        return kInfinity;
    }
    return manager->GetCrowd()->memberRemainingDistance(m_CrowdIndex);
}

void NavMeshAgent::SetBaseOffset(float value)
{
    m_BaseOffset = value;
    NavMeshManager* manager = GetNavMeshManagerPtr();
    Transform* transform = TransformOf(*this);
    if (m_CrowdIndex == -1 || !manager || !manager->GetCrowd() || !transform)
        return;
    const dtCrowdMember* m = manager->GetCrowd()->member(m_CrowdIndex);
    // The member stays where it is and the transform moves so that its new foot point meets the
    // member. Without the flag the agent would take this for an outside move and send the position
    // back to the crowd.
    s_WritingTransform = true;
    transform->MoveLocalPointTo(Vector3f(m->pos[0], m->pos[1], m->pos[2]), Vector3f(0.0f, -m_BaseOffset, 0.0f));
    s_WritingTransform = false;
}

// A member on a link or waiting for one counts as having a path. A moving member without corners
// does not, so UpdateState will not stop it merely because its distance is small.
bool NavMeshAgent::HasPathToTarget(const dtCrowdMember& m) const
{
    if (m_TargetPolygon == kNoTarget)
        return false;
    if (m.state == kMemberOnLink || m.state == kMemberWaitingForLink)
        return true;
    return m.state == kMemberMoving && m.cornerCount > 0;
}

void NavMeshAgent::UpdateState()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    if (m_CrowdIndex == -1 || !crowd)
        return;
    const float d = GetRemainingDistance();
    const dtCrowdMember* m = crowd->member(m_CrowdIndex);
    // Worked out anew on each call, so an agent pushed out of range starts walking again. The
    // comparison is strict: with a stopping distance of 0, a remaining distance of 0 does not stop
    // it.
    const bool stop = d < m_StoppingDistance && HasPathToTarget(*m);
    m_Flags = uint8_t(stop ? (m_Flags | kFlagStopped) : (m_Flags & ~kFlagStopped));
    crowd->setStopped(m_CrowdIndex, stop);
    if (!m_AutoRepath || !(m_Flags & kFlagHasDestination))
        return;
    const dtPolyCorridor& c = m->corridor;
    const bool invalid = !(c.flags & kCorridorValid);
    // A partial path is walked to within one radius of its end before it is planned again, and
    // only if the corridor's stamp has changed since; otherwise the same partial path would be
    // requested over and over.
    const bool stale = m->state != kMemberOnLink && (c.flags & kCorridorPartial) && c.stampChanged() &&
                       d <= m->params.radius;
    if (invalid || stale)
    {
        // Clearing the target forces a new order even if the nearest polygon is the same as
        // before.
        m_TargetPolygon = kNoTarget;
        SetDestination(m_RequestedDestination);
    }
}

void NavMeshAgent::UpdateTransform(float dt)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    dtAgentCrowd* crowd = manager ? manager->GetCrowd() : nullptr;
    Transform* transform = TransformOf(*this);
    if (m_CrowdIndex == -1 || !crowd || !transform)
        return;
    const dtCrowdMember* m = crowd->member(m_CrowdIndex);
    const Vector3f position = transform->CalcPositionForLocalPoint(Vector3f(m->pos[0], m->pos[1], m->pos[2]),
                                                                   Vector3f(0.0f, -m_BaseOffset, 0.0f));
    // The heading is read from the transform only once after creation or an outside rotation;
    // afterwards it is carried in m_Yaw.
    if (m_Yaw == kInfinity)
        m_Yaw = YawOf(transform->GetRotation());
    const float vx = m->vel[0], vz = m->vel[2];
    // Below a horizontal speed of about 0.032 the direction of travel is too unsteady to follow,
    // so the heading stays.
    if (vx * vx + vz * vz > 0.001f)
    {
        const float target = std::atan2(vx, vz);
        float diff = target - m_Yaw;
        // Brings the difference into the range from -pi to pi to turn the short way. From yaw 3.0
        // to target -3.0 the raw difference is -6.0, which becomes about 0.283.
        diff -= std::floor(diff / kTwoPi) * kTwoPi;
        if (diff > kPi)
            diff -= kTwoPi;
        const float speed = std::sqrt(vx * vx + vz * vz);
        // The angular speed is in degrees per second, so 120 becomes about 2.09 radians. Near the
        // target the second term takes over: at speed 3.5 and a difference of 0.283 the rate is
        // about 1.27, which eases the turn out.
        const float turn = dt * std::min(m_AngularSpeed / 360.0f * kTwoPi, (speed + 1.0f) * std::fabs(diff));
        const float sign = diff < 0.0f ? -1.0f : 1.0f;
        // The limit stops a long frame from turning past the target.
        m_Yaw += sign * std::min(turn, std::fabs(diff));
    }
    const Quaternionf rotation = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), m_Yaw);
    // Written silently, then announced once with both changes under the flag: other listeners are
    // told, while this agent ignores its own move. The rotation is built from the heading alone,
    // so any tilt of the object is lost.
    transform->SetPositionAndRotationSilently(position, rotation);
    s_WritingTransform = true;
    transform->SendTransformChanged(kPositionRotationChanged);
    s_WritingTransform = false;
}

dtPolyHandle NavMeshAgent::GetOffMeshTraversal() const
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex == -1 || !manager || !manager->GetCrowd())
        return 0;
    return manager->GetCrowd()->linkTraversal(m_CrowdIndex)->link;
}

void NavMeshAgent::SetOffMeshTraversal(dtPolyHandle link)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex != -1 && manager && manager->GetCrowd())
        manager->GetCrowd()->setTraversalLink(m_CrowdIndex, link);
}

void NavMeshAgent::OnTransformChanged(int mask)
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (m_CrowdIndex == -1 || !manager || !manager->GetCrowd())
        return;
    if (mask & kPositionChanged)
    {
        // A move from outside carries the member along, measured at the foot rather than the
        // pivot.
        const Vector3f foot = GetFootPoint();
        manager->GetCrowd()->setMemberPosition(m_CrowdIndex, &foot.x);
    }
    // The next UpdateTransform then takes the heading from the new rotation instead of turning the
    // object back.
    if (mask & kRotationChanged)
        m_Yaw = kInfinity;
    // Radius and height sent to the crowd include the scale, so they must be built again.
    if (mask & kScaleChanged)
        UpdateParams();
}

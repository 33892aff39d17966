/*
 * Mirrors one game object into the crowd as an obstacle with position, velocity and scaled size,
 * or registers it with the carving service. AddToManager starts this, and
 * UpdateCarvingRegistration swaps the crowd entry for a carving entry when m_Carve asks for it.
 * Transform messages set bits in m_Flags and, while a crowd index is held, also push the new
 * position or shape straight away. NeedsCarveUpdate weighs those bits against the pose saved by
 * RecordCarveState, which then clears them. An index of -1 means there is no entry.
 */
#include "Runtime/Navigation/Components/NavMeshObstacle.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Navigation/Components/NavMeshCarving.h"
#include "Runtime/Navigation/Components/NavMeshManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(NavMeshObstacle, false)

namespace
{
// Floor for radius and height, so that neither can become zero or negative.
constexpr float kMinimumObstacleSize = 0.00001f;

void ObstacleTransformChanged(Object* receiver, int32_t, MessageData& data)
{
    static_cast<NavMeshObstacle*>(receiver)->OnTransformChanged(data.GetInt());
}

void ObstacleVelocityChanged(Object* receiver, int32_t, MessageData& data)
{
    // The velocity arrives by address; a null payload leaves the last stored velocity in place.
    if (const auto* velocity = reinterpret_cast<const Vector3f*>(data.data))
        static_cast<NavMeshObstacle*>(receiver)->OnVelocityChange(*velocity);
}

Transform* ObstacleTransform(const Zozez::Component& component)
{
    Zozez::GameObject* owner = component.GetGameObjectPtr();
    return owner ? static_cast<Transform*>(owner->GetTransform()) : nullptr;
}

dtAgentCrowd* CrowdOrNull()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    return manager ? manager->GetCrowd() : nullptr;
}

float LengthSq(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}
} // namespace

template <class TransferFunction>
void NavMeshObstacle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the four settings are stored. Indices, velocity, flags and the carved pose belong to
    // the running scene and start from the constructor's values.
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_MoveThreshold, "m_MoveThreshold");
    transfer.Transfer(m_Carve, "m_Carve");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(NavMeshObstacle)

void NavMeshObstacle::InitializeClass()
{
    // The payload kind given for each message must match what its handler reads: an integer change
    // mask for the first, a pointer to a vector for the second.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &ObstacleTransformChanged, kMessageInt);
    RegisterMessageHandler(kClassID, kOnDidVelocityChange, &ObstacleVelocityChanged, kMessageVelocityChange);
}

// Starting with kForced makes the first NeedsCarveUpdate return true, so the placeholder carved
// pose set up with it is not compared before RecordCarveState has filled it.
NavMeshObstacle::NavMeshObstacle(MemoryLabel label)
    : Behaviour(label), m_ManagerIndex(-1), m_CrowdIndex(-1), m_Radius(0.5f), m_Height(2.0f),
      m_Velocity(Vector3f::zero), m_MoveThreshold(0.0f), m_CarvedPosition(Vector3f::zero),
      m_CarvedRotation(0.0f, 0.0f, 0.0f, 1.0f), m_CarvedScale(Vector3f::zero), m_CarvedExtentSq(0.0f), m_Flags(kForced),
      m_CarvingIndex(-1), m_Carve(false)
{
}

NavMeshObstacle::~NavMeshObstacle()
{
    if (m_ManagerIndex != -1)
        RemoveFromManager();
}

void NavMeshObstacle::Reset()
{
    Super::Reset();
    m_MoveThreshold = 0.0f;
    m_Radius = 0.5f;
    m_Height = 2.0f;
    m_Carve = false;
}

void NavMeshObstacle::CheckConsistency()
{
    Super::CheckConsistency();
    // Written as "keep if greater" so that a NaN, which fails every comparison, is replaced by the
    // floor as well.
    m_Radius = m_Radius > kMinimumObstacleSize ? m_Radius : kMinimumObstacleSize;
    m_Height = m_Height > kMinimumObstacleSize ? m_Height : kMinimumObstacleSize;
    m_MoveThreshold = m_MoveThreshold > 0.0f ? m_MoveThreshold : 0.0f;
}

void NavMeshObstacle::AddToManager()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (!manager)
        return;
    manager->RegisterObstacle(this, m_ManagerIndex);
    // Joining comes first because UpdateCarvingRegistration leaves the crowd again for a carving
    // obstacle. In the other order such an obstacle would end up in both.
    JoinCrowd();
    UpdateCarvingRegistration();
}

void NavMeshObstacle::RemoveFromManager()
{
    // Done before the manager check, since LeaveCrowd looks up the crowd itself and clears the
    // crowd index even when there is none.
    LeaveCrowd();
    NavMeshManager* manager = GetNavMeshManagerPtr();
    if (!manager)
        return;
    manager->UnregisterObstacle(m_ManagerIndex);
    if (m_CarvingIndex != -1 && manager->GetCarving())
        manager->GetCarving()->RemoveObstacle(m_CarvingIndex);
    // Cleared even if the carving service is gone; a stale index would stop
    // UpdateCarvingRegistration from adding the obstacle next time.
    m_CarvingIndex = -1;
}

void NavMeshObstacle::ScaledShape(float& radius, float& height) const
{
    Vector3f s = Vector3f::one;
    if (Transform* transform = ObstacleTransform(*this))
        s = transform->GetLossyScale();
    // The larger horizontal scale wins, so the round footprint is not too small along the
    // stretched axis. Absolute values cope with mirrored objects: radius 0.5 and height 2 under
    // scale (2, 3, -4) give 0.5 * 4 = 2 and 2 * 3 = 6.
    radius = m_Radius * std::max(std::fabs(s.x), std::fabs(s.z));
    height = m_Height * std::fabs(s.y);
}

// Does nothing outside the crowd, so the setters can call it at any time; JoinCrowd calls it again
// and sends the sizes current by then.
void NavMeshObstacle::RefreshCrowdShape()
{
    dtAgentCrowd* crowd = CrowdOrNull();
    if (!crowd || m_CrowdIndex == -1)
        return;
    float radius, height;
    ScaledShape(radius, height);
    crowd->setObstacleShape(m_CrowdIndex, radius, height);
}

void NavMeshObstacle::JoinCrowd()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    // The index test keeps a second call from taking another crowd slot and losing track of the
    // first.
    if (!IsWorldPlaying() || !manager || !manager->HasNavMesh() || m_CrowdIndex != -1)
        return;
    dtAgentCrowd* crowd = manager->GetCrowd();
    if (!crowd->addCrowdObstacle(&m_CrowdIndex))
        return;
    if (Transform* transform = ObstacleTransform(*this))
    {
        const Vector3f p = transform->GetPosition();
        crowd->setObstaclePosition(m_CrowdIndex, &p.x);
    }
    RefreshCrowdShape();
}

void NavMeshObstacle::LeaveCrowd()
{
    dtAgentCrowd* crowd = CrowdOrNull();
    if (crowd && m_CrowdIndex != -1)
        crowd->removeCrowdObstacle(&m_CrowdIndex);
    // Reset even without a crowd, because JoinCrowd refuses to run while an index is held.
    m_CrowdIndex = -1;
}

void NavMeshObstacle::UpdateCarvingRegistration()
{
    NavMeshManager* manager = GetNavMeshManagerPtr();
    NavMeshCarving* carving = manager ? manager->GetCarving() : nullptr;
    if (!carving)
        return;
    // Compares the wish in m_Carve with the index actually held, so a repeated call with nothing
    // changed only sets kForced below.
    if (m_Carve && m_CarvingIndex == -1)
    {
        m_CarvingIndex = carving->AddObstacle(this);
        LeaveCrowd();
    }
    else if (!m_Carve && m_CarvingIndex != -1)
    {
        carving->RemoveObstacle(m_CarvingIndex);
        JoinCrowd();
    }
    // Makes the next NeedsCarveUpdate return true without measuring movement, as settings may have
    // changed while the object stood still.
    m_Flags |= kForced;
}

void NavMeshObstacle::OnNavMeshLoaded()
{
    if (m_CrowdIndex == -1)
        JoinCrowd();
    m_Flags |= kForced;
}

void NavMeshObstacle::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // An obstacle that is not registered yet is left alone; AddToManager does this work for it
    // later.
    if (m_ManagerIndex != -1)
        UpdateCarvingRegistration();
    dtAgentCrowd* crowd = CrowdOrNull();
    // Tested after the carving update, which may just have joined or left the crowd.
    if (crowd && m_CrowdIndex != -1)
    {
        if (Transform* transform = ObstacleTransform(*this))
        {
            const Vector3f p = transform->GetPosition();
            crowd->setObstaclePosition(m_CrowdIndex, &p.x);
        }
        RefreshCrowdShape();
    }
}

void NavMeshObstacle::OnTransformChanged(int mask)
{
    if (mask & kPositionChanged)
        m_Flags |= kMoved;
    // Rotation concerns carving only: the crowd shape is a radius and a height, so a turn sends
    // nothing to the crowd.
    if (mask & kRotationChanged)
        m_Flags |= kRotated;
    if (mask & kScaleChanged)
        m_Flags |= kScaled;
    dtAgentCrowd* crowd = CrowdOrNull();
    if (!crowd || m_CrowdIndex == -1)
        return;
    if (mask & kPositionChanged)
        if (Transform* transform = ObstacleTransform(*this))
        {
            const Vector3f p = transform->GetPosition();
            crowd->setObstaclePosition(m_CrowdIndex, &p.x);
        }
    if (mask & kScaleChanged)
        RefreshCrowdShape();
}

void NavMeshObstacle::OnVelocityChange(const Vector3f& velocity)
{
    // Stored even outside the crowd, so GetVelocity reports the latest message either way.
    m_Velocity = velocity;
    dtAgentCrowd* crowd = CrowdOrNull();
    if (crowd && m_CrowdIndex != -1)
        crowd->setObstacleVelocity(m_CrowdIndex, &velocity.x);
}

void NavMeshObstacle::SetRadius(float value)
{
    m_Radius = value > kMinimumObstacleSize ? value : kMinimumObstacleSize;
    RefreshCrowdShape();
}

void NavMeshObstacle::SetHeight(float value)
{
    m_Height = value > kMinimumObstacleSize ? value : kMinimumObstacleSize;
    RefreshCrowdShape();
}

void NavMeshObstacle::SmartReset()
{
    AABB bounds;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner && CalculateGameObjectLocalBounds(*owner, bounds))
    {
        // Sizes are measured from the local origin to the box's upper corner, not from the box's
        // centre. A box centred on the origin with extents (0.5, 1, 0.25) gives radius 0.5 and
        // height 2. The setters raise tiny or negative results to the floor.
        const Vector3f top = bounds.m_Center + bounds.m_Extent;
        SetRadius(std::max(top.x, top.z));
        SetHeight(2.0f * top.y);
        return;
    }
    SetRadius(0.5f);
    SetHeight(2.0f);
}

bool NavMeshObstacle::NeedsCarveUpdate() const
{
    if (m_Flags == 0)
        return false;
    if (m_Flags & kForced)
        return true;
    Transform* transform = ObstacleTransform(*this);
    if (!transform)
        return false;
    const float t2 = m_MoveThreshold * m_MoveThreshold;
    // Distance is taken from the pose of the last carve, not from the previous frame, so slow
    // drift adds up until it counts. Both sides are squared: with threshold 0.5, a move of 0.6
    // gives 0.36 > 0.25 and asks for a new cut.
    if ((m_Flags & kMoved) && LengthSq(m_CarvedPosition - transform->GetPosition()) > t2)
        return true;
    if (m_Flags & kRotated)
    {
        // The absolute value treats q and -q as the same rotation. The cap at 1 matters because
        // rounding can push the dot product just above it, where acos returns NaN and the test
        // below would fail.
        const float d = std::min(std::fabs(Dot(m_CarvedRotation, transform->GetRotation())), 1.0f);
        const float a = 2.0f * std::acos(d);
        // Angle times box size times scale is an upper estimate of how far a corner swung. A turn
        // of 0.1 radians with squared extent 1 and squared scale 3 gives 0.01 * 1 * 3 = 0.03,
        // which exceeds a threshold of 0.1 (0.01 squared).
        if (a * a * m_CarvedExtentSq * LengthSq(m_CarvedScale) > t2)
            return true;
    }
    // The same kind of estimate for scaling: the change in scale times the box size bounds how far
    // a corner shifted.
    if ((m_Flags & kScaled) && m_CarvedExtentSq * LengthSq(m_CarvedScale - transform->GetLossyScale()) > t2)
        return true;
    return false;
}

void NavMeshObstacle::CarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) const
{
    Transform* transform = ObstacleTransform(*this);
    // The matrix already carries the scale, so extents taken from the local bounds are passed on
    // unscaled; applying ScaledShape to them would count the scale twice.
    matrix = transform ? transform->GetLocalToWorldMatrix() : Matrix4x4f();
    AABB bounds;
    Zozez::GameObject* owner = GetGameObjectPtr();
    if (owner && CalculateGameObjectLocalBounds(*owner, bounds))
        halfExtents = bounds.m_Extent;
    else
        halfExtents = Vector3f(m_Radius, m_Height, m_Radius);
}

void NavMeshObstacle::RecordCarveState(CarvingRecord& record)
{
    CarveShape(record.matrix, record.halfExtents);
    // Without a transform the previously recorded pose stays, but the extent and flags below are
    // still updated.
    if (Transform* transform = ObstacleTransform(*this))
    {
        m_CarvedPosition = transform->GetPosition();
        m_CarvedRotation = transform->GetRotation();
        m_CarvedScale = transform->GetLossyScale();
    }
    m_CarvedExtentSq = LengthSq(record.halfExtents);
    // Clears kForced along with the movement bits, so from now on only changes relative to the
    // pose just recorded can ask for another cut.
    m_Flags = 0;
}

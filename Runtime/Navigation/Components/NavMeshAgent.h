#pragma once
// NavMeshAgent (class 195): walks its game object over the navigation mesh. While enabled
// it owns one crowd member made at its foot point, asks for paths to its destination,
// stops within its stopping distance and re-plans by itself when its path goes stale;
// each frame the manager copies the member's position and heading into the transform.
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Navigation/NavCrowd.h"

class NavMeshAgent : public Behaviour
{
    ZZ_OBJECT_CLASS(NavMeshAgent, Behaviour)
public:
    static constexpr uint8_t kFlagStopped = 1 << 2;
    static constexpr uint8_t kFlagHasDestination = 1 << 5;

    explicit NavMeshAgent(MemoryLabel label);
    ~NavMeshAgent() override;

    // The "OnTransformChanged" handler.
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Radius and height fitted to the game object's local bounds.
    void SmartReset();

    bool SetDestination(const Vector3f& target);
    float GetRemainingDistance();
    void SetBaseOffset(float value);
    void UpdateParams();
    // A setting written from outside (scripts): stored, then UpdateParams.
    template <class T>
    void SetParameter(T NavMeshAgent::*field, T value)
    {
        this->*field = value;
        UpdateParams();
    }
    dtMemberParams BuildParams() const;

    // Called by the manager.
    void OnNavMeshChanged();
    void UpdateState();
    void UpdateTransform(float dt);
    dtPolyHandle GetOffMeshTraversal() const;
    void SetOffMeshTraversal(dtPolyHandle link);
    void OnTransformChanged(int mask);
    // Drops the member without touching the destination (the crowd is going away).
    void DropCrowdMember(dtAgentCrowd& crowd);

    int GetCrowdIndex() const { return m_CrowdIndex; }
    int& ManagerIndex() { return m_ManagerIndex; }
    bool IsStopped() const { return (m_Flags & kFlagStopped) != 0; }
    const Vector3f& GetRequestedDestination() const { return m_RequestedDestination; }
    dtPolyHandle GetTargetPolygon() const { return m_TargetPolygon; }
    Vector3f GetFootPoint() const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void CreateCrowdMember();
    void RemoveCrowdMember();
    bool HasPathToTarget(const dtCrowdMember& member) const;

public:
    // Fields in the class's layout order; the settings are written from outside through SetParameter.
    Vector3f m_RequestedDestination;
    float m_Radius;
    float m_Height;
    float m_BaseOffset;
    float m_Speed;
    float m_AngularSpeed;
    float m_Yaw;
    float m_Acceleration;
    float m_StoppingDistance;
    int32_t m_CrowdIndex;
    int32_t m_ManagerIndex;
    dtPolyHandle m_TargetPolygon;
    int32_t m_ObstacleAvoidanceType;
    uint32_t m_WalkableMask;
    int32_t avoidancePriority;
    bool m_AutoTraverseOffMeshLink;
    bool m_AutoBraking;
    bool m_AutoRepath;
    uint8_t m_Flags;
};

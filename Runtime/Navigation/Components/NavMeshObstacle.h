#pragma once
// NavMeshObstacle (class 208): keeps agents away from its game object, either as a
// moving cylinder in the crowd or, with carving, by cutting its box (widened by the agent
// size) out of the mesh tiles it overlaps, re-cut when it moved beyond its threshold.
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

struct CarvingRecord;

class NavMeshObstacle : public Behaviour
{
    ZZ_OBJECT_CLASS(NavMeshObstacle, Behaviour)
public:
    static constexpr uint8_t kMoved = 1;
    static constexpr uint8_t kRotated = 2;
    static constexpr uint8_t kScaled = 4;
    static constexpr uint8_t kForced = 8;

    explicit NavMeshObstacle(MemoryLabel label);
    ~NavMeshObstacle() override;

    // The "OnTransformChanged" and "OnDidVelocityChange" handlers.
    static void InitializeClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    // Marks the owner as one that wants "OnDidVelocityChange".
    uint32_t GetMessageMask() override { return Super::GetMessageMask() | 0x20; }
    void SmartReset();

    void SetRadius(float value);
    void SetHeight(float value);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    // Takes effect at the next AwakeFromLoad or enable.
    void SetCarving(bool carve) { m_Carve = carve; }
    bool GetCarving() const { return m_Carve; }
    // Kept at 0 or above, as CheckConsistency keeps it.
    void SetMoveThreshold(float value) { m_MoveThreshold = value > 0.0f ? value : 0.0f; }
    float GetMoveThreshold() const { return m_MoveThreshold; }
    const Vector3f& GetVelocity() const { return m_Velocity; }

    // Carving service interface.
    bool NeedsCarveUpdate() const;
    void RecordCarveState(CarvingRecord& record);
    void CarveShape(Matrix4x4f& matrix, Vector3f& halfExtents) const;
    int& CarvingIndex() { return m_CarvingIndex; }
    uint8_t GetCarveFlags() const { return m_Flags; }

    // Manager interface.
    void OnNavMeshLoaded();
    int& ManagerIndex() { return m_ManagerIndex; }
    int& CrowdIndex() { return m_CrowdIndex; }
    void UpdateCarvingRegistration();

    void OnTransformChanged(int mask);
    void OnVelocityChange(const Vector3f& velocity);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Radius", "m_Height", "m_MoveThreshold", "m_Carve".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void JoinCrowd();
    void LeaveCrowd();
    void ScaledShape(float& radius, float& height) const;
    void RefreshCrowdShape();

    int32_t m_ManagerIndex;
    int32_t m_CrowdIndex;
    float m_Radius;
    float m_Height;
    Vector3f m_Velocity;
    float m_MoveThreshold;
    Vector3f m_CarvedPosition;
    Quaternionf m_CarvedRotation;
    Vector3f m_CarvedScale;
    float m_CarvedExtentSq;
    uint8_t m_Flags;
    int32_t m_CarvingIndex;
    bool m_Carve;
};

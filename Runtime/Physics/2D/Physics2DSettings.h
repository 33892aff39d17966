#pragma once
// Physics2DSettings: the global manager (context slot 16) with the serialized settings
// of the 2D world: gravity, the default 2D material, solver iterations, the Box2D tuning
// values, the query and callback switches and the 32 x 32 layer collision matrix. It
// pushes gravity and tuning into Box2D on load and reset. Its class callbacks create and
// destroy the 2D world. Main thread only.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;

class Physics2DSettings : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(Physics2DSettings, GlobalGameManager)
public:
    static constexpr int kLayerCount = 32;

    explicit Physics2DSettings(MemoryLabel label);
    ~Physics2DSettings() override = default;

    // Class callbacks: the field rename, the level-unload re-creation and the world
    // creation; the world's destruction.
    static void InitializeClass();
    static void CleanupClass();

    // Every field to its default (the default material stays), tuning pushed, matrix all set.
    void Reset() override;
    // Iterations at least 1; each tuning value clamped to its range.
    void CheckConsistency() override;
    // Gravity applied, tuning pushed.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Sets the world's gravity; a non-zero gravity wakes sleeping dynamic bodies whose
    // gravity scale is not 0. Nothing without a world.
    void ApplyGravity();
    // Pushes the tuning values into the Box2D layer.
    void ApplyTuning() const;

    // True when bit b of entry a is clear; out-of-range layers log an error and answer false.
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Sets (ignore false) or clears bit b of entry a only.
    void SetLayerCollisionBit(int layerA, int layerB, bool collide);

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity) { m_Gravity = gravity; }
    PhysicsMaterial2D* GetDefaultMaterial() const;
    void SetDefaultMaterial(PhysicsMaterial2D* material);
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    float GetMinPenetrationForPenalty() const { return m_MinPenetrationForPenalty; }
    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool value) { m_RaycastsHitTriggers = value; }
    bool GetRaycastsStartInColliders() const { return m_RaycastsStartInColliders; }
    void SetRaycastsStartInColliders(bool value) { m_RaycastsStartInColliders = value; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    void SetChangeStopsCallbacks(bool value) { m_ChangeStopsCallbacks = value; }
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }

    // Test and tool access to the tuning block, in the table order of the transfer.
    struct TuningValues
    {
        float velocityThreshold;
        float maxLinearCorrection;
        float maxAngularCorrection;
        float maxTranslationSpeed;
        float maxRotationSpeed;
        float minPenetrationForPenalty;
        float baumgarteScale;
        float baumgarteTimeOfImpactScale;
        float timeToSleep;
        float linearSleepTolerance;
        float angularSleepTolerance;
    };
    TuningValues GetTuningValues() const;
    void SetTuningValues(const TuningValues& values);
    void SetIterations(int32_t velocity, int32_t position)
    {
        m_VelocityIterations = velocity;
        m_PositionIterations = position;
    }

private:
    Vector2f m_Gravity;
    PPtr<PhysicsMaterial2D> m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection;
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed;
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep;
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance;
    bool m_RaycastsHitTriggers;
    bool m_RaycastsStartInColliders;
    bool m_ChangeStopsCallbacks;
    std::vector<uint32_t> m_LayerCollisionMatrix;
};

// The manager in context slot 16 (null when none is loaded).
Physics2DSettings* GetPhysics2DSettingsPtr();
Physics2DSettings& GetPhysics2DSettings();

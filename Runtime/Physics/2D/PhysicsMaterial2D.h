#pragma once
// PhysicsMaterial2D: the asset that gives 2D colliders their friction and bounciness.
// Colliders copy the values into the fixtures they create; changing a material affects
// fixtures created afterwards only. Main thread only.

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

class PhysicsMaterial2D : public NamedObject
{
    ZZ_OBJECT_CLASS(PhysicsMaterial2D, NamedObject)
public:
    static constexpr float kMaxValue = 100000.0F;

    explicit PhysicsMaterial2D(MemoryLabel label);
    ~PhysicsMaterial2D() override = default;

    // Friction 0.4, bounciness 0.
    void Reset() override;
    // Each value into [0, 100000].
    void CheckConsistency() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    float GetFriction() const { return m_Friction; }
    void SetFriction(float friction) { m_Friction = friction; }
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness) { m_Bounciness = bounciness; }

private:
    float m_Friction;
    float m_Bounciness;
};

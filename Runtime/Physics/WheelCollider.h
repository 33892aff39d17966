#pragma once
// WheelCollider (class 146): a kit wheel shape on a rigid body: a ray-cast wheel with a
// suspension spring, a suspension travel, a wheel mass and two tyre friction curves. It
// never uses a physics material and is never a trigger; without a body it has no shape.
// Parameter changes go to the shape in place and wake the body. Main thread.

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/JointValues.h"

class WheelCollider : public Collider
{
    ZZ_OBJECT_CLASS(WheelCollider, Collider)
public:
    explicit WheelCollider(MemoryLabel label);

    void Reset() override;
    // Fits the collider to the game object's local bounds (Reset values without them).
    void ResetFromContext() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool UsesMaterial() const override { return false; }
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out) override;
    void TransformChanged(uint32_t mask) override;
    void UpdateStaticPose() override;

    void SetCenter(const Vector3f& center);
    void SetRadius(float radius);
    void SetSuspensionDistance(float distance);
    void SetSuspensionSpring(const JointSpring& spring);
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    // Values of 1e-5 and below are stored as 1e-5.
    void SetMass(float mass);

    const Vector3f& GetCenter() const { return m_Center; }
    float GetRadius() const { return m_Radius; }
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    float GetMass() const { return m_Mass; }
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;
    Kit::WheelShape* GetWheelShape() const;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void WakeBody();

    Vector3f m_Center;
    JointSpring m_SuspensionSpring;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius;
    float m_SuspensionDistance;
    float m_Mass;
};

#pragma once
// ConstantForce (class 75): a behaviour that pushes its game object's rigid body with the
// same world and local force and torque in every fixed step, before the physics step,
// while it is enabled and its game object is active. Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/Math/Vector3.h"

class ConstantForce : public Behaviour
{
    ZZ_OBJECT_CLASS(ConstantForce, Behaviour)
public:
    explicit ConstantForce(MemoryLabel label);
    // Leaves the fixed-update list.
    ~ConstantForce() override;

    void Reset() override;
    // AddForce, AddRelativeForce, AddTorque, AddRelativeTorque on the first Rigidbody;
    // an error every step while there is none.
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& value) { m_Force = value; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& value) { m_RelativeForce = value; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& value) { m_Torque = value; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& value) { m_RelativeTorque = value; }

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Force", "m_RelativeForce", "m_Torque", "m_RelativeTorque".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    BehaviourListNode m_FixedUpdateNode;
};

#include "Runtime/Physics/ConstantForce.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

ZZ_IMPLEMENT_OBJECT_CLASS(ConstantForce, false)

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMathField(transfer, m_Force, "m_Force", 0);
    TransferMathField(transfer, m_RelativeForce, "m_RelativeForce", 0);
    TransferMathField(transfer, m_Torque, "m_Torque", 0);
    TransferMathField(transfer, m_RelativeTorque, "m_RelativeTorque", 0);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

ConstantForce::ConstantForce(MemoryLabel label)
    : Behaviour(label), m_Force(Vector3f::zero), m_RelativeForce(Vector3f::zero), m_Torque(Vector3f::zero),
      m_RelativeTorque(Vector3f::zero), m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f::zero;
}

void ConstantForce::AddToManager()
{
    if (BehaviourManagersExist())
        GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, 0);
}

void ConstantForce::RemoveFromManager()
{
    BaseBehaviourManager::RemoveBehaviour(m_FixedUpdateNode);
}

void ConstantForce::FixedUpdate()
{
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Rigidbody* body = gameObject ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    if (body == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "ConstantForce requires a Rigidbody component, but non is present.");
        return;
    }
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

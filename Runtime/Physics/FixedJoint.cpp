#include "Runtime/Physics/FixedJoint.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Physics/detail/JointDescOps.h"
#include "Runtime/Physics/detail/JointTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

namespace Zozez
{
ZZ_IMPLEMENT_OBJECT_CLASS(FixedJoint, false)

template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferHead(transfer, false);
    TransferTail(transfer);
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::Create()
{
    Kit::D6JointDesc description;
    description.xMotion = description.yMotion = description.zMotion = Kit::D6Motion::Locked;
    description.swing1Motion = description.swing2Motion = description.twistMotion = Kit::D6Motion::Locked;
    ReadBackIfSimulating(description);
    if (!FinishDescription(description, 0))
        return;
    ReloadOrCreate(description);
}

void FixedJoint::ApplyFrame(int flags)
{
    ApplyFrameWith(Kit::D6JointDesc(), flags);
}

void FixedJoint::SetEnableCollision(bool value)
{
    SetEnableCollisionWith(Kit::D6JointDesc(), value);
}
} // namespace Zozez

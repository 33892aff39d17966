#pragma once
// Zozez::FixedJoint (class 138): glues its body to the connected body or to the world
// with a kit six-degree joint whose six motions are all locked. Main thread.

#include "Runtime/Physics/Joint.h"

namespace Zozez
{
class FixedJoint : public Joint
{
    ZZ_OBJECT_CLASS(FixedJoint, Zozez::Joint)
public:
    explicit FixedJoint(MemoryLabel label) : Joint(label) {}

    void Create() override;
    void ApplyFrame(int flags) override;
    void SetEnableCollision(bool value) override;

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_ConnectedBody", then the tail; no anchor fields.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};
} // namespace Zozez

/*
 * Turns a hinged child towards its open or closed pose through a small state machine held in
 * motion. Start caches the child, its joint and both goal rotations, then subscribes to the switch
 * events. The handlers just change motion, and Drive acts on it in the physics step, so a switch
 * event during a swing reverses it from wherever the child is.
 */
#include "game/levels/MotorizedHinge.h"

#include "game/levels/LevelNames.h"
#include "managed/engine/Rigidbody.h"
#include "platform/runtime/Strings.h"

#include <cmath>

using ZozezEngine::IsAlive;
using ZozezEngine::Vector3;

namespace
{
const Vector3 kForward(0.0F, 0.0F, 1.0F);
}

void MotorizedHinge::Ctor()
{
    torque = 100.0F;
    motion = kClosing;
    closedRotation = ZozezEngine::Quaternion::get_identity();
    openRotation = ZozezEngine::Quaternion::get_identity();
    MonoBehaviour::Ctor();
}

void MotorizedHinge::Start()
{
    swingPart = get_transform()->FindChild(Managed::NewString(LevelNames::kHingeSwingChild));
    // Without the child no handler is registered, and Drive returns at its first test.
    if (!IsAlive(swingPart))
        return;
    closedRotation = swingPart->get_localRotation();
    hinge = swingPart->GetComponent<ZozezEngine::HingeJoint>();
    // One end of the range stays at 0: openAngle 90 allows 0 to 90, openAngle -90 allows -90 to 0.
    ZozezEngine::JointLimits limits{};
    if (openAngle > 0.0F)
        limits.max = openAngle;
    else if (openAngle < 0.0F)
        limits.min = openAngle;
    if (IsAlive(hinge))
        hinge->set_limits(limits);
    openRotation = ZozezEngine::Quaternion::AngleAxis(openAngle, kForward);
    EventDispatcher<SwitchPressedEvent>::AddListener(
        EventDispatcher<SwitchPressedEvent>::MakeHandler(this, "OnSwitchPressed"));
    EventDispatcher<SwitchReleasedEvent>::AddListener(
        EventDispatcher<SwitchReleasedEvent>::MakeHandler(this, "OnSwitchReleased"));
    if (inverted)
        motion = kOpening;
}

void MotorizedHinge::OnDestroy()
{
    // Target and method name must match those given in Start for the listener to be found.
    EventDispatcher<SwitchPressedEvent>::RemoveListener(
        EventDispatcher<SwitchPressedEvent>::MakeHandler(this, "OnSwitchPressed"));
    EventDispatcher<SwitchReleasedEvent>::RemoveListener(
        EventDispatcher<SwitchReleasedEvent>::MakeHandler(this, "OnSwitchReleased"));
}

void MotorizedHinge::OnSwitchPressed(SwitchPressedEvent e)
{
    if (e.switchIdentifier == switchId)
        motion = inverted ? kClosing : kOpening;
}

void MotorizedHinge::OnSwitchReleased(SwitchReleasedEvent e)
{
    if (e.switchIdentifier == switchId)
        motion = inverted ? kOpening : kClosing;
}

void MotorizedHinge::Drive()
{
    if (!IsAlive(hinge) || !IsAlive(swingPart))
        return;
    auto* body = static_cast<ZozezEngine::Rigidbody*>(swingPart->get_rigidbody());
    if (!IsAlive(body))
        return;
    const float a = std::fabs(openAngle);
    // Dropping both signs lets one comparison serve either direction: openAngle -90 with the joint
    // at -30 gives a = 90, angle = 30, remaining = 60.
    const float angle = std::fabs(hinge->get_angle());
    const float remaining = a - angle;
    if (motion == kClosing)
    {
        // Torque does not move a kinematic body, so the hold left by an earlier idle step has to
        // end first.
        body->set_isKinematic(false);
        // The difference is the angle still to close: 30 keeps driving, 0.8 ends the motion.
        if (a - remaining > kArrivalDegrees)
        {
            // openAngle gives both direction and strength: 90 with torque 100 pushes with 9000
            // towards the closed pose.
            body->AddTorque(kForward * (-openAngle) * torque);
            return;
        }
        motion = kIdle;
        swingPart->set_localRotation(closedRotation);
    }
    else if (motion == kOpening)
    {
        body->set_isKinematic(false);
        if (remaining >= kArrivalDegrees)
        {
            body->AddTorque(kForward * openAngle * torque);
            return;
        }
        motion = kIdle;
        swingPart->set_localRotation(openRotation);
    }
    else if (!body->get_isKinematic())
    {
        // Reached from the step after a snap; the test keeps later idle steps from setting the
        // flag again.
        body->set_isKinematic(true);
    }
}

#pragma once
// MotorizedHinge: a level prop whose swinging child turns on its hinge joint between the
// closed pose and openAngle (degrees about the world forward axis; the sign picks the
// direction), as the level switch of its switchId is pressed and released (inverted swaps
// the two and opens at start). While moving it drives the child's body with torque in the
// physics step; within 1 degree of the goal it snaps to the stored rotation and holds the
// body kinematic until the next switch event. Main thread.

#include "game/core/EventDispatcher.h"
#include "game/levels/LevelObjectEvents.h"
#include "managed/engine/Joint.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Transform.h"

class MotorizedHinge : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(MotorizedHinge, ZozezEngine::MonoBehaviour);

public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kOpening = 1;
    static constexpr int32_t kClosing = 2;
    static constexpr float kArrivalDegrees = 1.0F;

    ZZ_FIELD(int32_t, switchId);
    ZZ_FIELD(float, openAngle);
    ZZ_FIELD(bool, inverted);
    ZZ_FIELD(float, torque);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, swingPart);
    ZZ_PRIVATE_FIELD(ZozezEngine::Quaternion, closedRotation);
    ZZ_PRIVATE_FIELD(ZozezEngine::Quaternion, openRotation);
    ZZ_PRIVATE_FIELD(ZozezEngine::HingeJoint*, hinge);
    ZZ_PRIVATE_FIELD(int32_t, motion);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    void Start();
    ZZ_METHOD(Start);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void OnSwitchPressed(SwitchPressedEvent e);
    ZZ_METHOD(OnSwitchPressed);
    void OnSwitchReleased(SwitchReleasedEvent e);
    ZZ_METHOD(OnSwitchReleased);
    // The per-step motion.
    void Drive();
    ZZ_METHOD(Drive);
    void FixedUpdate() { Drive(); }
    ZZ_METHOD(FixedUpdate);
};

#pragma once
// DrivenJointPart: the punch. At the run start it spawns its head body on a configurable
// joint that slides only along the part's y axis, and hides it. Activated, it cuts the welds
// of the part in front of it (in its own group), drives the head out 2.5 units, holds it a
// second, drives it back and hides it. Its arm is stretched to the head while it is out.
// While building only its mount turns; the run start turns the whole part. Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "platform/runtime/Enumerator.h"

class DrivenJointPart : public ContraptionPart
{
    ZZ_CLASS(DrivenJointPart, ContraptionPart);

public:
    using JointArray = Managed::Array<ZozezEngine::Joint*>;
    static constexpr int32_t kFrontJointSlots = 32;
    static constexpr int32_t kPartTypeBellows = 24;

    ZZ_FIELD(float, armRestZ);
    ZZ_FIELD(int32_t, headSolverIterations);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, mount);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, arm);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, head);
    ZZ_PRIVATE_FIELD(ZozezEngine::GameObject*, headMarker);
    ZZ_FIELD(ZozezEngine::GameObject*, headPrefab);
    ZZ_FIELD(bool, busy);
    ZZ_FIELD(bool, ready);
    ZZ_FIELD(int32_t, punchState);
    ZZ_FIELD(float, punchDistance);
    ZZ_FIELD(float, sideJitter);
    ZZ_FIELD(float, maxReturnTime);
    ZZ_FIELD(float, holdTime);
    ZZ_FIELD(float, driveSpring);
    ZZ_FIELD(float, punchStartTime);
    ZZ_FIELD(float, returnStartTime);
    ZZ_PRIVATE_FIELD(JointArray*, frontJoints);
    ZZ_PRIVATE_FIELD(ContraptionPart*, frontPart);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::GameObject* get_Head() { return head; }
    ZZ_METHOD(get_Head);

    void Awake();
    ZZ_METHOD(Awake);
    bool CanBeEnabled() { return ready; }
    ZZ_METHOD(CanBeEnabled);
    bool HasOnOffState() { return true; }
    ZZ_METHOD(HasOnOffState);
    bool IsEnabled() { return busy; }
    ZZ_METHOD(IsEnabled);
    bool IsPowered() { return false; }
    ZZ_METHOD(IsPowered);
    int32_t GetFacing() { return AddDirections(3, rotation); }
    ZZ_METHOD(GetFacing);
    void SetRotation(int32_t value);
    ZZ_METHOD(SetRotation);
    void OnPlaced();
    ZZ_METHOD(OnPlaced);
    void OrientationHook();
    ZZ_METHOD(OrientationHook);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void BeginActivation();
    ZZ_METHOD(BeginActivation);
    void Update();
    ZZ_METHOD(Update);

    void PrepareHead();
    ZZ_METHOD(PrepareHead);
    void IgnoreHeadCollisions();
    ZZ_METHOD(IgnoreHeadCollisions);
    // The punch routine, one step: cuts the front welds, shows the head and drives it out.
    Managed::Enumerator StartPunch();
    ZZ_METHOD(StartPunch);

private:
    ZozezEngine::ConfigurableJoint* HeadJoint();
};

#pragma once
// TetheredPart: a balloon. While building it sits above the part it will be tied to; when the
// run starts it finds that anchor in the five cells below, ties itself to it with a spring
// joint and a drawn rope, may multiply into a bunch, and lifts with a force that weakens when
// it rises too fast. It bursts on ground, surfaces and the burst tag, or when it breaks off;
// the player's activation cuts its tether. ContraptionJoint: the one soft joint an anchor
// shares among the tethers tied to it, counted by them and removed with its last user.
// Main thread.

#include "game/core/contraption/ContraptionPart.h"
#include "game/core/parts/RopeLine.h"
#include "managed/engine/Material.h"

class ContraptionJoint : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ContraptionJoint, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kSwingSpring = 20.0F;
    static constexpr float kMaxBounciness = 1.0F;

    ZZ_FIELD(int32_t, users);
    ZZ_FIELD(ZozezEngine::ConfigurableJoint*, joint);

    // One more user; the first one makes the joint.
    void Acquire();
    ZZ_METHOD(Acquire);
    // One user fewer; the last one destroys the joint.
    void Release();
    ZZ_METHOD(Release);
    // The turning spring: s x users x 20.
    void ScaleSwing(float s);
    ZZ_METHOD(ScaleSwing);
};

class TetheredPart : public ContraptionPart
{
    ZZ_CLASS(TetheredPart, ContraptionPart);

public:
    // Cells below searched for an anchor.
    static constexpr int32_t kAnchorSearchCells = 5;

    ZZ_FIELD(float, liftForce);
    ZZ_FIELD(float, maxRiseSpeed);
    ZZ_FIELD(int32_t, unusedCount);
    ZZ_FIELD(ZozezEngine::Vector3, liftDirection);
    ZZ_FIELD(int32_t, count);
    ZZ_FIELD(bool, popped);
    ZZ_FIELD(ZozezEngine::GameObject*, runVisual);
    ZZ_FIELD(ZozezEngine::GameObject*, buildVisual);
    ZZ_FIELD(ZozezEngine::Material*, ropeMaterial);
    ZZ_PRIVATE_FIELD(ContraptionPart*, anchor);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector3, anchorLocalPoint);
    ZZ_PRIVATE_FIELD(ContraptionJoint*, anchorJoint);
    ZZ_PRIVATE_FIELD(ZozezEngine::SpringJoint*, tether);
    ZZ_PRIVATE_FIELD(RopeLine*, rope);
    // The part is counted in its attach counter (from tying until its tether or itself goes).
    ZZ_PRIVATE_FIELD(bool, counted);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Tied to an anchor that still holds it.
    bool IsTied();
    ZZ_METHOD(IsTied);

    void Awake();
    ZZ_METHOD(Awake);
    int32_t GetJointStrength() { return 0; }
    ZZ_METHOD(GetJointStrength);
    void RefreshColliderCopies() {}
    ZZ_METHOD(RefreshColliderCopies);
    void OnRunStart();
    ZZ_METHOD(OnRunStart);
    void PrepareBody();
    ZZ_METHOD(PrepareBody);
    void OnCollisionEnter(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionEnter);
    void BreakOff() { Pop(); }
    ZZ_METHOD(BreakOff);
    // The control releases the balloon: its tether is cut as when the anchor goes.
    void BeginActivation() { CutTether(); }
    ZZ_METHOD(BeginActivation);

    void SetSwing(float s);
    ZZ_METHOD(SetSwing);
    // The lift of one physics step, and the tether's loss when its anchor went.
    void FixedUpdate() { ApplyLift(); }
    ZZ_METHOD(FixedUpdate);
    void ApplyLift();
    ZZ_METHOD(ApplyLift);
    // The lift limit for the body's velocity: force / (s + 1 - maxRiseSpeed) for a rise speed s
    // along the direction above maxRiseSpeed.
    float LimitLift(float force, ZozezEngine::Vector3 direction);
    ZZ_METHOD(LimitLift);
    void Pop();
    ZZ_METHOD(Pop);
    // Removes the rope line and the tether and uncounts the part; nothing without a tether.
    void CutTether();
    ZZ_METHOD(CutTether);
    static void CountPoppedParts();
    ZZ_METHOD(CountPoppedParts);

private:
    ContraptionPart* FindAnchor();
    void Uncount();
};

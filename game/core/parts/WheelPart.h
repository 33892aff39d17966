#pragma once
// WheelPart: a free-rolling wheel (types 7, 19, 27 and 38). Its sphere collider and body do
// the rolling; the part finds the ground under its hub each physics step, measures how fast
// it rolls along it (against the body underneath, if any), turns and rocks its visuals and
// plays a rolling loop whose volume follows the speed. Main thread.

#include "game/core/contraption/ContraptionPart.h"

namespace ZozezEngine
{
struct RaycastHit;
}

class WheelPart : public ContraptionPart
{
    ZZ_CLASS(WheelPart, ContraptionPart);

public:
    static constexpr float kTwoPi = 6.2831855F;
    static constexpr float kDegToRad = 0.017453292F;

    ZZ_FIELD(ZozezEngine::Vector3, hubPosition);
    ZZ_FIELD(ZozezEngine::Vector3, contactDirection);
    ZZ_FIELD(float, radius);
    ZZ_FIELD(float, circumference);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, wheelVisual);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, wobbleVisual);
    ZZ_PRIVATE_FIELD(ZozezEngine::Transform*, hub);
    ZZ_FIELD(float, speed);
    ZZ_FIELD(ZozezEngine::Vector3, rollDirection);
    ZZ_FIELD(float, spinAngle);
    ZZ_PRIVATE_FIELD(ZozezEngine::AudioSource*, rollSound);
    ZZ_PRIVATE_FIELD(ZozezEngine::Collider*, ownCollider);
    ZZ_PRIVATE_FIELD(ZozezEngine::Rigidbody*, groundBody);
    ZZ_FIELD(bool, grounded);

    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::AudioSource* get_RollSound() { return rollSound; }
    ZZ_METHOD(get_RollSound);

    // Finds the visuals, the hub's radius and the own collider; the start message.
    void Start() { SetUp(); }
    ZZ_METHOD(Start);
    void SetUp();
    ZZ_METHOD(SetUp);
    void FixedUpdate() { StepGround(); }
    ZZ_METHOD(FixedUpdate);
    void StepGround();
    ZZ_METHOD(StepGround);
    void Update();
    ZZ_METHOD(Update);
    void OnCollisionStay(ZozezEngine::Collision* collision);
    ZZ_METHOD(OnCollisionStay);
    void UpdateSound();
    ZZ_METHOD(UpdateSound);
    void StartRollSound();
    ZZ_METHOD(StartRollSound);
    float SpeedAlong(ZozezEngine::Vector3 direction);
    ZZ_METHOD(SpeedAlong);

    // The contact direction towards the first contact not on the own collider; unchanged
    // when every contact is on it. Shared by the driven wheels.
    static bool ContactDirection(ZozezEngine::Collision* collision, ZozezEngine::Collider* own,
                                 ZozezEngine::Vector3 hub, ZozezEngine::Vector3& direction);
    // The direct child of that name, or null.
    static ZozezEngine::Transform* Child(ZozezEngine::Transform* root, const char* name);
    // A turn of that many degrees about the depth axis.
    static ZozezEngine::Quaternion TurnZ(float degrees);
    // The z angle of the part's world rotation, degrees.
    static float WorldAngleZ(ZozezEngine::Transform* transform);
    // The body on the hit collider's own object, or null: a body further up the hit object's
    // parents is not its body.
    static ZozezEngine::Rigidbody* HitObjectBody(const ZozezEngine::RaycastHit& hit);

private:
    bool Running();
};

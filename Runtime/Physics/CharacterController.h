#pragma once
// CharacterController (class 143): a collider that takes no part in the dynamics. It owns
// a capsule controller of the kit, moves it on request with collide-and-slide, steps and a
// slope limit, tells the scripts of its game object what it touched
// ("OnControllerColliderHit", after the kit call) and writes the resulting position back
// into its transform. All controllers share one kit controller manager, created with the
// physics and released with it. Main thread.

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/Physics/Collider.h"

#include <cstdint>

namespace PhysicsKit
{
class CapsuleController;
}

// What a receiver of "OnControllerColliderHit" is handed.
struct ControllerColliderHit
{
    class CharacterController* controller;
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    bool push;
};


class CharacterController : public Collider
{
    ZZ_OBJECT_CLASS(CharacterController, Collider)
public:
    explicit CharacterController(MemoryLabel label);
    ~CharacterController() override;

    // Class callbacks: the root-motion handler.
    static void InitializeClass();

    void Reset() override;
    // Radius and height from the game object's local bounds (0.5 and 2 without them); the
    // centre stays.
    void ResetFromContext() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    bool UsesMaterial() const override { return false; }
    // Refused with an error; the controller stays solid.
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // Moves by the motion; returns the kit's collision flags (0 without a controller).
    uint32_t Move(const Vector3f& motion);
    // Root motion of an animator (enabled controllers only).
    void OnAnimatorMove(AnimatorMoveRecord& record);

    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    void SetSkinWidth(float width) { m_SkinWidth = width; }
    void SetMinMoveDistance(float distance) { m_MinMoveDistance = distance; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }
    void SetVerticalSpeed(float speed) { m_VerticalSpeed = speed; }
    PhysicsKit::CapsuleController* GetKitController() const { return m_Controller; }

    float GetScaledRadius() const;
    float GetScaledHeight() const;
    // The kit's slope limit: the cosine of the angle, at least 0.
    static float KitSlopeLimit(float degrees);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // Version 2: "m_Height", "m_Radius", "m_SlopeLimit", "m_StepOffset", "m_SkinWidth",
    // "m_MinMoveDistance", "m_Center".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    Vector3f WorldCenter() const;

    PhysicsKit::CapsuleController* m_Controller;
    float m_MinMoveDistance;
    float m_SkinWidth;
    float m_SlopeLimit;
    float m_StepOffset;
    float m_Height;
    float m_Radius;
    Vector3f m_Center;
    bool m_DetectCollisions;
    float m_VerticalSpeed;
    Vector3f m_Velocity;
    uint32_t m_CollisionFlags;
};

// The process-wide kit controller manager: made after the kit, released before it.
void CreateControllerManager();
void DestroyControllerManager();

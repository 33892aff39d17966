#pragma once
// Rigidbody2D: gives a game object a Box2D body. The body is made from the transform's
// pose and the serialized settings, follows the transform when something else moves it,
// hands its colliders and joints over when it goes away, and takes root motion from an
// animator. The 2D manager writes simulated poses back (Physics2DManager). Main thread.

#include "Runtime/BaseClasses/AnimatorMoveRecord.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "platform/box2d/Box2DTypes.h"

#include <cstdint>


class Rigidbody2D : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Rigidbody2D, Zozez::Component)
public:
    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };
    enum SleepingMode : uint8_t
    {
        kNeverSleep = 0,
        kStartAwake = 1,
        kStartAsleep = 2,
    };

    explicit Rigidbody2D(MemoryLabel label);
    // Leaves the manager's lists; a body still present is taken down as by Deactivate.
    ~Rigidbody2D() override;

    // Class callbacks: the message handlers.
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Creates the Box2D body when there is none (and a world exists).
    void CreateBody();
    Box2D::Body* GetBody() const { return m_Body; }
    bool IsSleeping() const;
    bool IsBodyActive() const;
    Vector2f GetVelocity() const;
    float GetAngularVelocityDegrees() const;

    void SetIsKinematic(bool kinematic);
    void SetSleepingMode(uint8_t mode);
    void SetGravityScale(float scale);
    // Clamped; the body's mass data follows.
    void SetMass(float mass);
    // Mode 0 (force) on a dynamic body: wakes it and adds the force at its centre.
    void AddForce(const Vector2f& force, int mode);
    // Turns the body to the angle (radians) over the next step.
    void MoveRotation(float targetAngle);

    // The game object's own Rigidbody2D, else the nearest ancestor's, skipping the
    // ignored one and any whose game object is inactive.
    static Rigidbody2D* FindAttachedRigidbody(Zozez::GameObject* gameObject, const Rigidbody2D* ignored);
    // Every enabled 2D collider on the game object and its active descendants re-creates.
    void RecreateColliders();
    // The body's mass: m_Mass over the non-trigger fixtures (see the Box2D layer).
    void ResetMassData();

    // Used by the manager's step.
    void EndAngularOverride();
    void ResetNonFinitePose();
    // Re-creates (keeping reference angles) or destroys every joint on the body.
    void RecreateJoints();
    void DestroyJoints(bool forgetReference);
    // The world went away: drop the body pointer without touching Box2D.
    void ForgetBody();

    void OnTransformChanged(uint32_t mask);
    void OnAnimatorMove(AnimatorMoveRecord& record);

    Rigidbody2DPose& GetPose() { return m_Pose; }
    const Rigidbody2DPose& GetPose() const { return m_Pose; }
    IntrusiveListNode<Rigidbody2D>& GetDepthLink() { return m_DepthLink; }

    float GetMass() const { return m_Mass; }
    float GetLinearDrag() const { return m_LinearDrag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    float GetGravityScale() const { return m_GravityScale; }
    bool GetFixedAngle() const { return m_FixedAngle; }
    bool GetIsKinematic() const { return m_IsKinematic; }
    uint8_t GetInterpolate() const { return m_Interpolate; }
    uint8_t GetSleepingMode() const { return m_SleepingMode; }
    uint8_t GetCollisionDetection() const { return m_CollisionDetection; }
    // Plain setters for loading and tools; AwakeFromLoad applies them to the body.
    void SetLinearDrag(float drag) { m_LinearDrag = drag; }
    void SetAngularDrag(float drag) { m_AngularDrag = drag; }
    void SetFixedAngle(bool fixed) { m_FixedAngle = fixed; }
    void SetInterpolate(uint8_t mode) { m_Interpolate = mode; }
    void SetCollisionDetection(uint8_t mode) { m_CollisionDetection = mode; }

private:
    void DestroyBody(int mode, bool keepColliders);

    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_FixedAngle;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
    Box2D::Body* m_Body;
    IntrusiveListNode<Rigidbody2D> m_DepthLink;
    Rigidbody2DPose m_Pose;
};

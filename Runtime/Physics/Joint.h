#pragma once
// Zozez::Joint: the abstract base of the 3D joint components (class 57). A joint sits on
// a game object with a Rigidbody and ties that body to its connected body, or to the
// world. It owns at most one kit joint and keeps it in step with its fields: the joint
// frame (anchor, axis, normal) in the two actors' frames, the break thresholds and the
// collision switch between the joined bodies. The concrete joints choose the kit joint's
// kind and fill its own settings.
//
// The kit may break a joint during a step; the manager's broken-joint notice clears the
// kit joint at once, and after the step the manager sends "OnJointBreak" and destroys
// the component. Main thread only.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicsKitInterface.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cfloat>
#include <cstdint>

class AABB;
class Rigidbody;
class Transform;

namespace Zozez
{

class Joint : public Component
{
    ZZ_OBJECT_CLASS(Joint, Zozez::Component)
public:
    // Frame flags of ApplyFrame and SetupFrame.
    static constexpr int kFrameAxes = 1;
    static constexpr int kFrameAnchors = 2;

    explicit Joint(MemoryLabel label);
    // Releases the kit joint.
    ~Joint() override;

    // Class callbacks: the broken-joint hook of the manager's reports.
    static void InitializeClass();
    static void CleanupClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // A connected body that is the game object's own body is cleared.
    void CheckConsistency() override;
    // Anchor at the top of the game object's local bounds (its renderer's or mesh's), else
    // at the origin; the break thresholds, collision switch and connected body stay.
    void Reset() override;
    // Reset's field values for the given local bounds (null: none).
    void SmartReset(const AABB* localBounds);
    void Deactivate(int mode) override;

    // --- Settings ---

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool value);
    // The base stores the flag; concrete joints first reload their kit joint with it.
    virtual void SetEnableCollision(bool value);
    // World anchor, world axis and world normal of the joint frame.
    virtual void CalculateWorldFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    // Builds or reloads the kit joint from the fields.
    virtual void Create() = 0;
    // Sends a new frame (axes and/or anchors) to a living kit joint of an active joint.
    virtual void ApplyFrame(int flags) = 0;

    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);

    // Null when the reference is empty or dangling.
    Rigidbody* GetConnectedBody() const;
    const PPtr<Rigidbody>& GetConnectedBodyReference() const { return m_ConnectedBody; }
    // Stores the body and, when the game object is active, builds the joint again.
    void SetConnectedBody(const PPtr<Rigidbody>& body);

    // Asks the scene to release the kit joint.
    void Release();
    KitJoint* GetKitJoint() const { return m_Joint; }
    // The kit broke and disposed of the kit joint (the manager's broken-joint notice).
    void ForgetBrokenKitJoint();

    // Component fields only; the concrete joints add the head, their fields and the tail.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

protected:
    // "m_ConnectedBody", then with anchors "m_Anchor", "m_Axis",
    // "m_AutoConfigureConnectedAnchor", "m_ConnectedAnchor".
    template <class TransferFunction> void TransferHead(TransferFunction& transfer, bool withAnchors);
    // "m_BreakForce", "m_BreakTorque", "m_EnableCollision".
    template <class TransferFunction> void TransferTail(TransferFunction& transfer);

    // Shared steps of every Create, for one kit description kind (JointDescOps.h).
    template <class Desc> void ReadBackIfSimulating(Desc& description) const;
    template <class Desc> void ReloadOrCreate(const Desc& description);
    template <class Desc> void ApplyFrameWith(Desc description, int flags);
    template <class Desc> void SetEnableCollisionWith(Desc description, bool value);

    // Break thresholds, user data, collision bit, the two actors and the frame. False
    // (logged, nothing built) when the game object has no Rigidbody.
    bool FinishDescription(Kit::JointDesc& description, int ownIndex);
    // Writes the frame into slot 0 (own) and slot 1 (connected or world).
    void SetupFrame(Kit::JointDesc& description, int flags);
    // The connected anchor in world space; rewrites m_ConnectedAnchor when automatic.
    Vector3f CalculateConnectedAnchor();
    Transform* GetOwnTransform() const;
    bool IsActiveInHierarchy() const;
    // The own body and its actor in the main scene with the transform's pose; null without.
    Rigidbody* PrepareOwnBody();

    KitJoint* m_Joint;
    bool m_AutoConfigureConnectedAnchor;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_DidSetupAxes;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    // Not tracked: a destroyed body's actor is unbound from the kit joint by the kit, and the
    // reference no longer resolves at the next Create, which joins the own body to the world.
    PPtr<Rigidbody> m_ConnectedBody;
};

} // namespace Zozez

// Orthonormalises a joint's axis and normal: a zero axis is (1, 0, 0), a normal along
// the axis becomes some unit vector orthogonal to it.
void OrthonormalizeJointFrame(Vector3f& axis, Vector3f& normal);

#pragma once
// Joint2D: the abstract base of the 2D joints. A joint is a behaviour on a game object
// with a Rigidbody2D; it joins that body to a connected Rigidbody2D or, without one, to
// the world's ground body. The Box2D joint is never edited: any change destroys it and
// creates it again. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "platform/box2d/Box2DTypes.h"

class Rigidbody2D;

class Joint2D : public Behaviour
{
    ZZ_OBJECT_CLASS(Joint2D, Behaviour)
public:
    explicit Joint2D(MemoryLabel label);
    // A Box2D joint still present is destroyed.
    ~Joint2D() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // No connected body, collide connected false.
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Fills the concrete definition and ends in CreateJointInWorld.
    virtual void CreateJoint() = 0;
    // Destroys the Box2D joint; hinge and slider save (or forget) their reference angle.
    virtual void DestroyJoint(bool forgetReference);
    // DestroyJoint, then CreateJoint while the game object is active and the joint enabled.
    void ReCreate(bool forgetReference);

    Box2D::Joint* GetJoint() const { return m_Joint; }
    Rigidbody2D* GetConnectedBody() const;
    // Store the value and re-create a present joint.
    void SetConnectedBody(Rigidbody2D* body);
    bool GetCollideConnected() const { return m_CollideConnected; }
    void SetCollideConnected(bool collide);
    // Box2D destroyed the joint with one of its bodies, or the world went away.
    void ForgetJoint() { m_Joint = nullptr; }

protected:
    // The checks every concrete CreateJoint makes first: an active game object and, when a
    // connected body is set, an active connected game object.
    bool CanCreateJoint() const;
    // The lossy world scale (x, y) of the joint's transform and of the connected body's
    // (1, 1 without one), for the anchors.
    Vector2f GetOwnScale() const;
    Vector2f GetConnectedScale() const;
    // Bodies, collide connected and user data; creates the joint and wakes both bodies.
    // Refuses (with a warning) a joint of a body with itself.
    void CreateJointInWorld(Box2D::JointDef& definition);
    // The Box2D bodies the next joint joins (body A may be created on demand); null when
    // there is no Rigidbody2D on the joint's game object.
    bool ResolveBodies(Box2D::Body*& bodyA, Box2D::Body*& bodyB) const;

private:
    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_CollideConnected;
    Box2D::Joint* m_Joint;
};

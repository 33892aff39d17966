#pragma once
// Collider: the abstract base of the 3D collision components (class 56). A collider owns
// at most one kit shape: on the actor of the nearest active Rigidbody found on its game
// object or above it, with a pose relative to that body, or else on a static actor of
// its own in the main scene. The base keeps the shape in step with the material, the
// trigger flag, the layer and the transform; the concrete classes fill the shape
// description and fold the transform's scale into its dimensions.
//
// Main thread only; shapes are created, changed and released outside the kit's step.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Physics/PhysicsKitInterface.h"

#include <cstdint>

class PhysicMaterial;
class Rigidbody;
class Transform;

// Change-mask bit colliders add for a change of their own centre or direction.
constexpr uint32_t kColliderShapeChanged = 0x80000000u;

class Collider : public Zozez::Component
{
    ZZ_OBJECT_CLASS(Collider, Zozez::Component)
public:
    explicit Collider(MemoryLabel label);
    // Releases the shape.
    ~Collider() override;

    // Class callbacks: the layer, re-create and transform-changed handlers of every collider.
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    // A static actor's group follows the game object's message mask.
    void OnMessageMaskChanged(uint32_t mask) override;

    // --- Operations the concrete colliders specialise ---

    // Nothing when unchanged; else stores it and releases or makes the shape.
    virtual void SetEnabled(bool enabled);
    virtual bool UsesMaterial() const { return true; }
    bool UsesOwnMaterial() const { return UsesMaterial(); }
    virtual void SetIsTrigger(bool trigger);
    // World bounds of the shape; without a shape a zero box at the transform's position.
    virtual AABB GetBounds();
    // Builds the shape (releasing an old one first); a body to ignore when looking for one.
    virtual void Create(Rigidbody* ignoredBody) = 0;
    virtual void ScaleChanged() {}
    virtual void Cleanup();
    // With a shape: releases it and builds it again.
    virtual void ReCreate();
    // The shape's pose relative to the body's transform, without scale; false (logged)
    // when not finite.
    virtual bool ComputeShapePose(Transform& colliderTransform, Transform& bodyTransform, KitPose& out);
    virtual void TransformChanged(uint32_t mask);
    // A static shape's world pose from the transform.
    virtual void UpdateStaticPose();
    // A simplified triangle skeleton for continuous collision; null for none.
    virtual KitCcdSkeleton* CreateSweepSkeleton(float scale);

    // --- Engine interface ---

    // Makes the shape from a filled description: on the body found (its actor is made when
    // needed), or on a new static actor.
    void AttachShape(KitShapeDesc& description, bool takeMaterial, Rigidbody* ignoredBody);
    void FinishShape(KitShapeDesc& description, bool takeMaterial, Rigidbody* ignoredBody)
    {
        AttachShape(description, takeMaterial, ignoredBody);
    }
    Rigidbody* FindAttachedRigidbody(Rigidbody* ignoredBody);
    // The body whose actor holds the shape; null without a shape or on a static actor.
    Rigidbody* GetRigidbody() const;
    int GetMaterialIndex() const;
    const PPtr<PhysicMaterial>& GetMaterial() const { return m_Material; }
    void SetMaterial(const PPtr<PhysicMaterial>& material);
    // Makes the shape when it is missing and the collider should have one.
    KitShape* EnsureShape();
    KitShape* GetShape() const { return m_Shape; }
    bool GetEnabled() const { return m_Enabled != 0; }
    bool GetIsTrigger() const { return m_IsTrigger != 0; }
    // Lets the holding body recompute its mass properties.
    void UpdateBodyMass();
    // Gives the shape a new sweep skeleton when its body uses continuous collision.
    void UpdateSweepSkeleton();
    bool ComputeShapePoseWithCenter(Transform& colliderTransform, Transform& bodyTransform, const Vector3f& center,
                                    KitPose& out);
    void SetStaticPoseWithCenter(const Vector3f& center);

    // "m_Material" (when the class uses materials), "m_IsTrigger", "m_Enabled".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The game object exists and is active, and the collider is enabled.
    bool ShouldHaveShape();

protected:
    Transform* GetTransformPtr() const;
    // The game object's local bounds (its enabled renderer's, else its mesh filter's mesh);
    // false without either. The fit-to-object resets read them.
    bool GetGameObjectLocalBounds(AABB& out) const;
    // Puts the shape's pose relative to the holding body, or the static pose; the holding
    // body, or null for a static shape (or none).
    Rigidbody* ApplyShapePose();
    // The pose after a move, then the holding body's mass when the move concerns it.
    void ApplyPoseAfterMove(uint32_t mask);

    PPtr<PhysicMaterial> m_Material;
    KitShape* m_Shape;
    uint8_t m_IsTrigger;
    uint8_t m_Enabled;
};

// Tests a pose for infinite or NaN elements; logs "Invalid parameter because it was
// infinity or nan." and answers false for one.
bool CheckShapePoseFinite(const KitPose& pose);

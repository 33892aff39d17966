#pragma once
// Collider2D: the abstract base of the 2D colliders. A concrete class builds Box2D shapes
// (Create); the base turns them into fixtures on the body of the nearest Rigidbody2D at
// or above the game object, or on the world's static ground body, with shape points in
// that body's frame. Fixtures are never edited: any change of transform, material,
// trigger flag or owning body destroys and re-creates them. Main thread only.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/LabelAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"
#include "platform/box2d/Box2DTypes.h"

#include <cstdint>
#include <vector>

class PhysicsMaterial2D;
class Rigidbody2D;

class Collider2D : public Behaviour
{
    ZZ_OBJECT_CLASS(Collider2D, Behaviour)
public:
    using FixtureArray = std::vector<Box2D::Fixture*, LabelAllocator<Box2D::Fixture*, kMemDynamicArray>>;

    // Creation status values.
    static constexpr int32_t kCreatedNormally = 0;
    static constexpr int32_t kNoValidShape = 1;
    static constexpr int32_t kPieceDropped = 2;

    explicit Collider2D(MemoryLabel label);
    // Fixtures still present are destroyed (their contacts dropped) before the array.
    ~Collider2D() override;

    // Class callbacks: the message handlers.
    static void InitializeClass();

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Material none, trigger false.
    void Reset() override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the shapes and their fixtures; the ignored body is passed to GetBodyAndMatrix.
    virtual void Create(const Rigidbody2D* ignored) = 0;

    // Destroys and, while the game object is active and the collider enabled, creates again.
    void Recreate(bool recreating, const Rigidbody2D* ignored);
    // Marks the collider's contacts changed (re-creating) or gone, destroys its fixtures.
    void DestroyFixtures(bool recreating);
    // The body the fixtures go on and the matrix that maps shape points into its frame.
    void GetBodyAndMatrix(Box2D::Body*& body, Matrix4x4f& matrix, const Rigidbody2D* ignored);
    // One fixture per shape, with the material, trigger flag and this collider as user data.
    void CreateFixtures(Box2D::FixtureDef definition, Box2D::Body* body, const Box2D::Shape* shapes, int count);

    Rigidbody2D* GetAttachedRigidbody() const;
    // Whether the component's game object takes 2D collision messages (false for none).
    static bool OwnerReceivesCollisionMessages(const Zozez::Component* component);
    // Whether this collider's game object or its attached rigid body's takes collision
    // messages; kept until a component list, owner or message mask changes anywhere or the
    // fixtures change, so the contact listener's pre-solve needs no game object. Main thread.
    bool ReceivesCollisionMessages() const
    {
        if (m_ReceiversVersion != ComponentStateVersion::Get())
            RefreshReceivesCollisionMessages();
        return m_ReceivesCollisionMessages;
    }
    // Whether any fixture contains the point (false while inactive or without fixtures).
    bool OverlapPoint(const Vector2f& point) const;

    const FixtureArray& GetFixtures() const { return m_Fixtures; }
    int32_t GetCreationStatus() const { return m_CreationStatus; }
    PhysicsMaterial2D* GetMaterial() const;
    // Stores the material and re-creates the fixtures.
    void SetMaterial(PhysicsMaterial2D* material);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // Stores the flag and re-creates the fixtures.
    void SetIsTrigger(bool trigger);

    void OnTransformChanged(uint32_t mask);
    void OnLayersChanged();
    // The world went away, or Box2D destroyed one fixture with its body.
    void ForgetFixtures();
    void ForgetFixture(Box2D::Fixture* fixture);

protected:
    void SetCreationStatus(int32_t status) { m_CreationStatus = status; }
    // The skin radius given to polygons and edges.
    static float GetPolygonRadius();
    // Maps a point through the matrix's 2x2 part and x, y translation.
    static Vector2f MapPoint(const Matrix4x4f& matrix, const Vector2f& point);

private:
    void RefreshReceivesCollisionMessages() const;

    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    mutable bool m_ReceivesCollisionMessages = false;
    int32_t m_CreationStatus;
    // 0: not known (the component state version is never 0).
    mutable uint32_t m_ReceiversVersion = 0;
    FixtureArray m_Fixtures;
};

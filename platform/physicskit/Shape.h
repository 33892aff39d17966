#pragma once
// A collision shape of an actor: a box, sphere, capsule, triangle mesh, convex mesh
// or wheel at a local pose in the actor's frame, with a collision group (0..31), a
// material index and flags. Created and released through its Actor; main thread.
// Wheels (WheelShape) never collide, are never triggers and are not seen by queries.

#include <cstddef>
#include <cstdint>

#include "platform/physicskit/KitTypes.h"

class btCollisionObject;
class btCollisionShape;

namespace PhysicsKit
{

namespace detail
{
struct SceneFilter;
struct SceneQuery;
}

class Scene;
class WheelShape;

class Shape
{
public:
    ShapeType GetType() const { return m_Type; }
    WheelShape* IsWheel();
    Actor& GetActor() const { return *m_Actor; }
    void* GetUserData() const { return m_UserData; }
    void SetUserData(void* data) { m_UserData = data; }

    void SetGroup(uint16_t group);
    uint16_t GetGroup() const { return m_Group; }
    void SetMaterial(uint16_t materialIndex) { m_Material = materialIndex; }
    uint16_t GetMaterial() const { return m_Material; }
    // Sets or clears one or more kShape* flag bits.
    void SetFlag(uint32_t flag, bool value);
    bool GetFlag(uint32_t flag) const { return (m_Flags & flag) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsTrigger() const { return (m_Flags & kShapeTriggerEnable) != 0; }

    void SetLocalPose(const Pose& pose);
    Pose GetLocalPose() const { return m_LocalPose; }
    void SetLocalPosition(const Vec3& position);
    void SetLocalOrientation(const Quat& orientation);
    // Moves the shape within its actor so that it lands on the world pose.
    void SetGlobalPose(const Pose& pose);
    Pose GetGlobalPose() const;
    Bounds3 GetWorldBounds() const;

    void SetSkinWidth(float width) { m_SkinWidth = width; }
    float GetSkinWidth() const;
    void SetCcdSkeleton(CcdSkeleton* skeleton);
    CcdSkeleton* GetCcdSkeleton() const { return m_Skeleton; }

    // Ray against this shape alone, ignoring groups and flags; wheels are never hit.
    bool Raycast(const Ray& ray, float maxDist, RaycastHit& hit) const;
    bool CheckOverlapSphere(const Sphere& sphere) const;

    // Geometry; each setter ignores shapes of another type and invalid values.
    void SetDimensions(const Vec3& halfExtents);
    Vec3 GetDimensions() const { return m_Dimensions; }
    // Spheres, capsules and wheels.
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    TriangleMesh* GetTriangleMesh() const { return m_TriangleMesh; }
    ConvexMesh* GetConvexMesh() const { return m_ConvexMesh; }
    HeightField* GetHeightField() const { return m_HeightField; }
    float GetHeightScale() const { return m_HeightScale; }
    float GetRowScale() const { return m_RowScale; }
    float GetColumnScale() const { return m_ColumnScale; }
    uint16_t GetMaterialIndexHighBits() const { return m_MaterialHighBits; }
    // The material of the triangle of a height field under a point in the shape's frame
    // (high bits and the sample's low bits); the shape's material elsewhere.
    uint16_t GetHeightFieldMaterialAt(float x, float z) const;
    uint32_t GetMeshFlags() const { return m_MeshFlags; }
    void SaveToDesc(ShapeDesc& desc) const;

protected:
    friend class Actor;
    friend class Scene;
    friend struct detail::SceneFilter;
    friend struct detail::SceneQuery;
    friend class Cloth;
    Shape(Actor& actor, const ShapeDesc& desc, uint32_t id);
    virtual ~Shape();
    // Released shapes' blocks serve the next shapes made.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    void BuildCollisionShape();
    // False for a shape that must be built anew.
    bool ResizeInPlace();
    void GeometryChanged();
    // Triggers and shapes that do not collide live in an object of their own.
    bool UsesAuxObject() const { return (m_Flags & (kShapeTriggerEnable | kShapeDisableCollision)) != 0; }
    // Part of the body's own collision shape.
    bool InRoot() const { return m_Type != ShapeType::Wheel && !UsesAuxObject(); }

    Actor* m_Actor;
    uint32_t m_Id;
    ShapeType m_Type;
    Pose m_LocalPose;
    uint32_t m_Flags;
    uint16_t m_Group;
    uint16_t m_Material;
    void* m_UserData;
    float m_SkinWidth;
    CcdSkeleton* m_Skeleton;
    Vec3 m_Dimensions;
    float m_Radius;
    float m_Height;
    uint32_t m_CapsuleFlags;
    TriangleMesh* m_TriangleMesh;
    ConvexMesh* m_ConvexMesh;
    uint32_t m_MeshFlags;
    HeightField* m_HeightField;
    float m_HeightScale;
    float m_RowScale;
    float m_ColumnScale;
    uint16_t m_MaterialHighBits;
    uint16_t m_HoleMaterial;
    btCollisionShape* m_BtInner = nullptr; // a height field's own shape inside m_BtShape

    btCollisionShape* m_BtShape = nullptr; // geometry; its user pointer is this shape
    btCollisionObject* m_Aux = nullptr;    // own object of a trigger or non-colliding shape
    // The index in the actor's shape list and in its compound, kept from the lists' fronts
    // (Actor::m_SlotFront, BodyCompound::childFront) so the first one leaving moves no other.
    uint32_t m_SlotMark = 0;
    int m_ChildMark = kNoChild;
    static constexpr int kNoChild = INT32_MIN;
    uint32_t Slot() const;
};

} // namespace PhysicsKit

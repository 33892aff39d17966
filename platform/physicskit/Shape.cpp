/*
 * Gives each shape its Bullet collision shape and keeps the owning actor and the broadphase in
 * step when its size, pose, group or flags change. A shape sits inside the body's collision shape,
 * on an auxiliary object of its own (m_Aux), or, for a wheel, outside the world, and the setters
 * branch on this. Size setters store the new value first and then run GeometryChanged, which reads
 * it back from the members. Changes to what the filter reads settle the scene's pending work, then
 * store the value, then refresh the proxy.
 */
#include "platform/physicskit/Shape.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/detail/KeptBlocks.h"
#include "platform/physicskit/Actor.h"
#include "platform/physicskit/CcdSkeleton.h"
#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/HeightField.h"
#include "platform/physicskit/TriangleMesh.h"
#include "platform/physicskit/WheelShape.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SceneQuery.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

// Bullet rounds convex shapes by their margin; boxes keep their size inside it.
constexpr float kBoxMargin = 0.04f;
constexpr float kHullMargin = 0.01f;
// Flags that would give a shape collisions of its own; wheels never take them.
constexpr uint32_t kShapeNotForWheels = kShapeTriggerEnable | kShapeDisableCollision;

// Caps the margin at half the smallest half extent, so a thin box keeps a core inside its margin:
// half extents (1, 1, 0.02) give 0.01, while (1, 1, 1) gives the full 0.04. A zero extent gives a
// zero margin.
float BoxMargin(const Vec3& halfExtents)
{
    const float smallest = std::min(halfExtents.x, std::min(halfExtents.y, halfExtents.z));
    return std::min(kBoxMargin, smallest * 0.5f);
}

// A box, sphere or capsule takes its new size in place: the shape is assigned from one
// built as BuildCollisionShape builds it, so it ends up in the same state as a new one.
template <class T>
bool ShapeResized(btCollisionShape* shape, const T& resized)
{
    // The assignment below copies the whole object, user pointer and index included, and the
    // temporary has neither set. Both are saved here and put back, or hits could no longer be
    // traced to their Shape.
    void* user = shape->getUserPointer();
    const int index = shape->getUserIndex();
    *static_cast<T*>(shape) = resized;
    shape->setUserPointer(user);
    shape->setUserIndex(index);
    return true;
}

} // namespace

void* Shape::operator new(size_t size)
{
    return detail::TakeRecordBlock(size);
}

void Shape::operator delete(void* block, size_t size) noexcept
{
    detail::GiveRecordBlock(block, size);
}

// Takes a mesh, hull or height field from the description only when the type matches, so the
// reference counts cover just what the shape uses. For a wheel this runs before the WheelShape
// part exists, so BuildCollisionShape may rely on Shape's own members only.
Shape::Shape(Actor& actor, const ShapeDesc& desc, uint32_t id)
    : m_Actor(&actor), m_Id(id), m_Type(desc.type), m_LocalPose{desc.localPose.p, detail::Normalized(desc.localPose.q)},
      m_Flags(desc.shapeFlags), m_Group(desc.group), m_Material(desc.materialIndex), m_UserData(desc.userData),
      m_SkinWidth(desc.skinWidth), m_Skeleton(desc.ccdSkeleton), m_Dimensions(desc.dimensions), m_Radius(desc.radius),
      m_Height(desc.height), m_CapsuleFlags(desc.capsuleFlags),
      m_TriangleMesh(desc.type == ShapeType::TriangleMesh ? desc.triangleMesh : nullptr),
      m_ConvexMesh(desc.type == ShapeType::Convex ? desc.convexMesh : nullptr), m_MeshFlags(desc.meshFlags),
      m_HeightField(desc.type == ShapeType::HeightField ? desc.heightField : nullptr), m_HeightScale(desc.heightScale),
      m_RowScale(desc.rowScale), m_ColumnScale(desc.columnScale), m_MaterialHighBits(desc.materialIndexHighBits),
      m_HoleMaterial(desc.holeMaterial)
{
    if (m_HeightField)
        m_HeightField->m_References++;
    if (m_TriangleMesh)
        m_TriangleMesh->m_References++;
    if (m_ConvexMesh)
        m_ConvexMesh->m_References++;
    if (m_Type == ShapeType::Wheel)
        m_Flags &= ~kShapeNotForWheels;
    BuildCollisionShape();
}

// The actor and its scene must still be alive here. The compound goes before the terrain inside
// it, and the terrain needs its own delete because a Bullet compound does not own its children.
Shape::~Shape()
{
    m_Actor->m_Scene->m_ShapesReplaced = true;
    delete m_BtShape;
    delete m_BtInner;
    if (m_HeightField)
        m_HeightField->m_References--;
    if (m_TriangleMesh)
        m_TriangleMesh->m_References--;
    if (m_ConvexMesh)
        m_ConvexMesh->m_References--;
}

// Overwrites m_BtShape without freeing the previous shape: the body or auxiliary object may still
// point to it, so GeometryChanged holds on to it and deletes it once it has been replaced.
void Shape::BuildCollisionShape()
{
    m_Actor->m_Scene->m_ShapesReplaced = true;
    btCollisionShape* shape = nullptr;
    switch (m_Type)
    {
    case ShapeType::Box:
    {
        btBoxShape* box = new btBoxShape(ToBt(m_Dimensions));
        box->setMargin(BoxMargin(m_Dimensions));
        shape = box;
        break;
    }
    case ShapeType::Sphere:
        shape = new btSphereShape(m_Radius);
        break;
    case ShapeType::Capsule:
        // Bullet's capsule height is the distance between the two sphere centres, along Y: radius
        // 0.5 and height 1 make a capsule 2 tall.
        shape = new btCapsuleShape(m_Radius, m_Height);
        break;
    case ShapeType::TriangleMesh:
        // The wrapper borrows the mesh's tree, which the reference taken in the constructor
        // guards, and carries this shape's own user pointer. Scale 1 leaves the size alone.
        shape = new btScaledBvhTriangleMeshShape(m_TriangleMesh->m_Bvh, btVector3(1, 1, 1));
        break;
    case ShapeType::Convex:
    {
        // The last argument is the stride in bytes, three packed floats per vertex. Unlike a box,
        // the hull is not shrunk for its margin, so it reaches kHullMargin beyond its vertices.
        btConvexHullShape* hull = new btConvexHullShape(m_ConvexMesh->GetVertices(), static_cast<int>(m_ConvexMesh->GetVertexCount()), 12);
        hull->setMargin(kHullMargin);
        shape = hull;
        break;
    }
    case ShapeType::HeightField:
    {
        // Bullet centres its height field on the middle of the grid and of the height
        // range; the compound puts sample (0, 0) at height 0 on the shape's origin.
        delete m_BtInner;
        const HeightField& field = *m_HeightField;
        const float lo = float(field.GetMinHeight()) * m_HeightScale;
        const float hi = float(field.GetMaxHeight()) * m_HeightScale;
        // Bullet keeps the pointer to the heights instead of copying them, so the field must
        // outlive the terrain.
        btHeightfieldTerrainShape* terrain = new btHeightfieldTerrainShape(
            int(field.GetRows()), int(field.GetColumns()), field.m_Heights.data(), m_HeightScale, lo, hi, 1, true);
        // Y stays at 1 because the height scale was already passed to the constructor; scaling it
        // here would apply it twice.
        terrain->setLocalScaling(btVector3(m_RowScale, 1.0f, m_ColumnScale));
        terrain->setUserPointer(this);
        btCompoundShape* placed = new btCompoundShape(false, 1);
        btTransform offset;
        offset.setIdentity();
        // With 5 rows at scale 2, 3 columns at scale 4 and heights from 0 to 10, the offset is (4,
        // 5, 4): half of each span, which undoes Bullet's centring.
        offset.setOrigin(btVector3(0.5f * float(field.GetRows() - 1) * m_RowScale, 0.5f * (lo + hi),
                                   0.5f * float(field.GetColumns() - 1) * m_ColumnScale));
        placed->addChildShape(offset, terrain);
        m_BtInner = terrain;
        shape = placed;
        break;
    }
    case ShapeType::Wheel:
        // Never added to the world; only gives the wheel the same shape bookkeeping.
        shape = new btSphereShape(m_Radius);
        break;
    }
    shape->setUserPointer(this);
    m_BtShape = shape;
}

// True means the same Bullet object has the new size, so no pointer to it needs changing. False
// leaves the caller to build a new one, as for meshes, hulls and height fields. The margins must
// match those in BuildCollisionShape.
bool Shape::ResizeInPlace()
{
    if (!m_BtShape)
        return false;
    m_Actor->m_Scene->m_ShapesReplaced = true;
    switch (m_Type)
    {
    case ShapeType::Box:
    {
        btBoxShape box(ToBt(m_Dimensions));
        box.setMargin(BoxMargin(m_Dimensions));
        return ShapeResized(m_BtShape, box);
    }
    case ShapeType::Sphere:
    case ShapeType::Wheel:
        return ShapeResized(m_BtShape, btSphereShape(m_Radius));
    case ShapeType::Capsule:
        return ShapeResized(m_BtShape, btCapsuleShape(m_Radius, m_Height));
    default:
        return false;
    }
}

void Shape::GeometryChanged()
{
    // The auxiliary branch refreshes a proxy at once, which uses the broadphase, so a body waiting
    // for its rebuild has to be brought up to date first.
    if (m_Aux)
        m_Actor->m_Scene->SettleRoot();
    // Stays null after a resize in place, which skips ReplaceInRoot and makes the final delete do
    // nothing.
    btCollisionShape* old = nullptr;
    if (!ResizeInPlace())
    {
        old = m_BtShape;
        BuildCollisionShape();
    }
    if (m_Aux)
    {
        m_Aux->setCollisionShape(m_BtShape);
        if (m_Aux->getBroadphaseHandle())
            m_Actor->m_Scene->m_World->refreshBroadphaseProxy(m_Aux);
    }
    else if (m_Type != ShapeType::Wheel)
    {
        m_Actor->ShapeReshaped(*this);
        // The body's collision shape must not keep the old geometry.
        if (old)
            m_Actor->ReplaceInRoot(old, m_BtShape, m_Actor->ChildOf(*this));
        m_Actor->RebuildRoot();
    }
    // Last on purpose: until the steps above have run, the auxiliary object or the body's
    // collision shape still refers to the old shape.
    delete old;
}

// Marks are relative to the actor's m_SlotFront, so moving the front shifts every slot without
// touching the marks: mark 7 with front 2 is slot 5.
uint32_t Shape::Slot() const
{
    return m_SlotMark - m_Actor->m_SlotFront;
}

void Shape::SetGroup(uint16_t group)
{
    ZZ_FAIL_COND(group >= kGroupCount, "Shape::SetGroup: groups are 0 to 31");
    if (group == m_Group)
        return;
    m_Actor->m_Scene->SettleRoot();
    // The proxy refreshed below may wait on; any other enters with the old group.
    m_Actor->m_Scene->SettleFilter(m_Type == ShapeType::Wheel ? nullptr : m_Aux ? m_Aux : m_Actor->m_Body);
    // The shape is taken out of the actor's counts under its old group and added again under the
    // new one, so the two calls must stay on either side of the assignment.
    if (InRoot())
        m_Actor->CountRootShape(*this, -1);
    m_Group = group;
    if (InRoot())
        m_Actor->CountRootShape(*this, 1);
    if (m_Type == ShapeType::Wheel)
        return;
    if (m_Aux)
    {
        // Bullet asks the pair filter when a pair is added, not afterwards. The refresh drops the
        // proxy's pairs and makes it anew, so the new group also applies to shapes already
        // overlapping.
        if (m_Aux->getBroadphaseHandle())
            m_Actor->m_Scene->m_World->refreshBroadphaseProxy(m_Aux);
    }
    else if (m_Actor->m_Body->getBroadphaseHandle())
        m_Actor->m_Scene->m_World->refreshBroadphaseProxy(m_Actor->m_Body);
}

void Shape::SetFlag(uint32_t flag, bool value)
{
    const uint32_t next = value ? (m_Flags | flag) : (m_Flags & ~flag);
    // Triggers and disabled shapes are filtered apart: the broadphase must not see them change mid-way.
    if ((m_Flags ^ next) & (kShapeTriggerEnable | kShapeDisableCollision))
    {
        m_Actor->m_Scene->SettleRoot();
        // Only a shape that keeps its own object has just that refreshed below.
        const bool staysAux = UsesAuxObject() && (next & (kShapeTriggerEnable | kShapeDisableCollision)) != 0;
        m_Actor->m_Scene->SettleFilter(staysAux && m_Type != ShapeType::Wheel ? m_Aux : nullptr);
    }
    // Must be read before m_Flags changes, since the comparison below needs the answer for the old
    // flags.
    const bool wasAux = UsesAuxObject();
    const uint32_t old = m_Flags;
    m_Flags = next;
    if (m_Type == ShapeType::Wheel)
    {
        m_Flags &= ~kShapeNotForWheels;
        return;
    }
    const bool aux = UsesAuxObject();
    if (wasAux != aux)
    {
        if (aux)
            m_Actor->CreateAux(*this);
        else
            m_Actor->DestroyAux(*this);
        // The sign follows the move: -1 when the shape leaves the body's collision shape for its
        // own object, +1 when it comes back. Either way the body is rebuilt at the end.
        m_Actor->CountRootShape(*this, aux ? -1 : 1);
        m_Actor->ShapesChangedFrom(Slot());
        m_Actor->UpdateMassShare(Slot());
        m_Actor->RebuildRoot();
    }
    else if (aux && ((old ^ m_Flags) & (kShapeTriggerEnable | kShapeDisableCollision)) && m_Aux->getBroadphaseHandle())
        m_Actor->m_Scene->m_World->refreshBroadphaseProxy(m_Aux);
}

void Shape::SetLocalPose(const Pose& pose)
{
    ZZ_FAIL_COND(!pose.IsFinite(), "Shape::SetLocalPose: the pose must be finite");
    m_LocalPose = {pose.p, detail::Normalized(pose.q)};
    if (m_Type == ShapeType::Wheel)
        return;
    // The body's collision shape does not hold this one, so it needs no rebuild; the mass share
    // and the auxiliary object's place are enough.
    if (m_Aux)
    {
        m_Actor->UpdateMassShare(Slot());
        m_Actor->SyncAuxObjects();
        return;
    }
    m_Actor->ShapeMoved(*this);
}

void Shape::SetLocalPosition(const Vec3& position)
{
    SetLocalPose({position, m_LocalPose.q});
}

void Shape::SetLocalOrientation(const Quat& orientation)
{
    SetLocalPose({m_LocalPose.p, orientation});
}

// Moves the shape within its actor, not the actor: with an unrotated actor at x = 10, a global x
// of 12 is stored as a local x of 2.
void Shape::SetGlobalPose(const Pose& pose)
{
    SetLocalPose(m_Actor->GetGlobalPose().Inverse() * pose);
}

Pose Shape::GetGlobalPose() const
{
    return m_Actor->GetGlobalPose() * m_LocalPose;
}

// The cast trusts the type tag, so a shape of type Wheel must have been made as a WheelShape.
WheelShape* Shape::IsWheel()
{
    return m_Type == ShapeType::Wheel ? static_cast<WheelShape*>(this) : nullptr;
}

Bounds3 Shape::GetWorldBounds() const
{
    btVector3 lo;
    btVector3 hi;
    const Pose pose = GetGlobalPose();
    m_BtShape->getAabb(ToBt(pose), lo, hi);
    if (m_Type == ShapeType::Wheel)
    {
        // The wheel anywhere along its travel.
        btVector3 lo1;
        btVector3 hi1;
        const float travel = static_cast<const WheelShape*>(this)->GetSuspensionTravel();
        // The second box is the wheel lowered by its full travel along the shape's own Y. Upright
        // at height 1 with radius 0.5 and travel 0.3, the union runs from 0.2 to 1.5.
        m_BtShape->getAabb(ToBt(Pose{pose.Transform({0.0f, -travel, 0.0f}), pose.q}), lo1, hi1);
        lo.setMin(lo1);
        hi.setMax(hi1);
    }
    return {FromBt(lo), FromBt(hi)};
}

// A negative width means the kit's SkinWidth parameter, read on each call; zero is a width of its
// own. SaveToDesc writes the raw value, so the choice survives a copy.
float Shape::GetSkinWidth() const
{
    return m_SkinWidth >= 0.0f ? m_SkinWidth : m_Actor->GetScene().GetSdk().GetParameter(Parameter::SkinWidth);
}

// The skeleton is neither counted nor freed by the shape, unlike meshes. The actor's counts are
// taken down and up around the change, as in SetGroup.
void Shape::SetCcdSkeleton(CcdSkeleton* skeleton)
{
    if (InRoot())
        m_Actor->CountRootShape(*this, -1);
    m_Skeleton = skeleton;
    if (InRoot())
        m_Actor->CountRootShape(*this, 1);
    m_Actor->ApplyCcd();
}

bool Shape::Raycast(const Ray& ray, float maxDist, RaycastHit& hit) const
{
    return m_Type != ShapeType::Wheel && detail::SceneQuery::RaycastShape(*this, ray, maxDist, hit);
}

bool Shape::CheckOverlapSphere(const Sphere& sphere) const
{
    return m_Type != ShapeType::Wheel && detail::SceneQuery::ShapeOverlapsSphere(*this, sphere);
}

void Shape::SetDimensions(const Vec3& halfExtents)
{
    if (m_Type != ShapeType::Box)
        return;
    ZZ_FAIL_COND(!halfExtents.IsFinite() || halfExtents.x < 0.0f || halfExtents.y < 0.0f || halfExtents.z < 0.0f,
                 "Shape::SetDimensions: half extents must be finite and not negative");
    m_Dimensions = halfExtents;
    GeometryChanged();
}

void Shape::SetRadius(float radius)
{
    if (m_Type != ShapeType::Sphere && m_Type != ShapeType::Capsule && m_Type != ShapeType::Wheel)
        return;
    // Written as a negated comparison so that NaN is caught too; infinity is left to the second
    // test.
    ZZ_FAIL_COND(!(radius > 0.0f) || !std::isfinite(radius), "Shape::SetRadius: the radius must be positive and finite");
    m_Radius = radius;
    GeometryChanged();
}

void Shape::SetHeight(float height)
{
    if (m_Type != ShapeType::Capsule)
        return;
    ZZ_FAIL_COND(!(height >= 0.0f) || !std::isfinite(height), "Shape::SetHeight: the height must be finite and not negative");
    m_Height = height;
    GeometryChanged();
}

// Takes x and z in the shape's own space. With both scales 2, (3, 3.6) becomes grid position (1.5,
// 1.8): cell (1, 1), and 0.8 > 0.5 picks the second triangle. Points off the grid, and NaN, get
// the shape's own material.
uint16_t Shape::GetHeightFieldMaterialAt(float x, float z) const
{
    if (m_HeightField == nullptr)
        return m_Material;
    const float fx = x / m_RowScale;
    const float fz = z / m_ColumnScale;
    if (!(fx >= 0.0f) || !(fz >= 0.0f) || fx > float(m_HeightField->GetRows() - 1) ||
        fz > float(m_HeightField->GetColumns() - 1))
        return m_Material;
    // The far edge belongs to the last cell: with 5 rows, a position of exactly 4 gives row 3. The
    // subtraction is unsigned and counts on at least two rows and columns.
    const uint32_t row = std::min(uint32_t(fx), m_HeightField->GetRows() - 2);
    const uint32_t column = std::min(uint32_t(fz), m_HeightField->GetColumns() - 2);
    // The first triangle lies on the row side of the cell's diagonal.
    const bool second = (fz - float(column)) > (fx - float(row));
    return uint16_t(m_MaterialHighBits | m_HeightField->GetTriangleMaterial(row, column, second));
}

// Writes the state as kept, with the normalized orientation and, for wheels, the stripped flags.
// Mesh and height field pointers are copied without raising their reference counts, so the
// description does not keep them alive.
void Shape::SaveToDesc(ShapeDesc& desc) const
{
    desc.type = m_Type;
    desc.localPose = m_LocalPose;
    desc.shapeFlags = m_Flags;
    desc.group = m_Group;
    desc.materialIndex = m_Material;
    desc.userData = m_UserData;
    desc.skinWidth = m_SkinWidth;
    desc.ccdSkeleton = m_Skeleton;
    desc.dimensions = m_Dimensions;
    desc.radius = m_Radius;
    desc.height = m_Height;
    desc.capsuleFlags = m_CapsuleFlags;
    desc.triangleMesh = m_TriangleMesh;
    desc.convexMesh = m_ConvexMesh;
    desc.meshFlags = m_MeshFlags;
    desc.heightField = m_HeightField;
    desc.heightScale = m_HeightScale;
    desc.rowScale = m_RowScale;
    desc.columnScale = m_ColumnScale;
    desc.materialIndexHighBits = m_MaterialHighBits;
    desc.holeMaterial = m_HoleMaterial;
    if (m_Type == ShapeType::Wheel)
        static_cast<const WheelShape*>(this)->SaveWheelToDesc(desc);
}

} // namespace PhysicsKit

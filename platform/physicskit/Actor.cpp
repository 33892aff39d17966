/*
 * Implements a physics actor on one Bullet rigid body, whose origin is the centre of mass, so
 * poses are converted through the mass frame on the way in and out. Colliding shapes form the
 * body's root shape, directly or as children of a compound; others get collision objects of their
 * own. RebuildRoot only marks the actor as the scene's pending one, and methods that need a
 * finished root call SettleRoot first. Mass shares are cached per shape slot, so a mass update
 * sums from the first changed slot. Continuous forces and kinematic targets wait here, with the
 * actor queued in scene lists.
 */
#include "platform/physicskit/Actor.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <new>

#include <btBulletDynamicsCommon.h>

#include "foundation/Logging/LogAssert.h"
#include "platform/physicskit/detail/KeptBlocks.h"
#include "platform/physicskit/CcdSkeleton.h"
#include "platform/physicskit/ConvexMesh.h"
#include "platform/physicskit/Joint.h"
#include "platform/physicskit/PhysicsSdk.h"
#include "platform/physicskit/Scene.h"
#include "platform/physicskit/Shape.h"
#include "platform/physicskit/WheelShape.h"
#include "platform/physicskit/detail/BodyCompound.h"
#include "platform/physicskit/detail/BulletConvert.h"
#include "platform/physicskit/detail/SceneFilter.h"

namespace PhysicsKit
{
namespace
{

using detail::FromBt;
using detail::ToBt;

constexpr float kPi = 3.14159265358979f;

// Volume, centre and inertia about that centre at unit density, in the shape's frame.
bool ActorShapeMass(const Shape& shape, float& volume, btVector3& center, btMatrix3x3& inertia)
{
    center.setValue(0, 0, 0);
    inertia.setIdentity();
    switch (shape.GetType())
    {
    case ShapeType::Box:
    {
        // The dimensions are half extents, hence the factor 8. At unit density the mass equals the
        // volume: half extents 1, 2, 3 give volume 48, k = 16 and an x moment of 16 * (4 + 9) =
        // 208.
        const Vec3 e = shape.GetDimensions();
        volume = 8.0f * e.x * e.y * e.z;
        const float k = volume / 3.0f;
        inertia = btMatrix3x3(k * (e.y * e.y + e.z * e.z), 0, 0, 0, k * (e.x * e.x + e.z * e.z), 0, 0, 0, k * (e.x * e.x + e.y * e.y));
        return volume > 0.0f;
    }
    case ShapeType::Sphere:
    {
        const float r = shape.GetRadius();
        volume = 4.0f / 3.0f * kPi * r * r * r;
        const float k = 0.4f * volume * r * r;
        inertia = btMatrix3x3(k, 0, 0, 0, k, 0, 0, 0, k);
        return volume > 0.0f;
    }
    case ShapeType::Capsule:
    {
        // The capsule's axis is y, and h is the length of the cylinder without its caps. The two
        // caps together make one sphere; for ix they are moved out by h / 2, and the term 0.375 h
        // r comes from a half ball's centroid lying 3r / 8 from its flat face. With r = 1 and h =
        // 2 the volume is 2 pi + 4/3 pi, about 10.47.
        const float r = shape.GetRadius();
        const float h = shape.GetHeight();
        const float cylinder = kPi * r * r * h;
        const float caps = 4.0f / 3.0f * kPi * r * r * r;
        volume = cylinder + caps;
        const float iy = cylinder * r * r * 0.5f + caps * 0.4f * r * r;
        const float ix = cylinder * (3.0f * r * r + h * h) / 12.0f + caps * (0.4f * r * r + h * h * 0.25f + 0.375f * h * r);
        inertia = btMatrix3x3(ix, 0, 0, 0, iy, 0, 0, 0, ix);
        return volume > 0.0f;
    }
    case ShapeType::Convex:
    {
        // The one case whose centre may lie off the shape's origin: the mesh brings its own
        // volume, centre and nine inertia values, passed on row by row.
        const ConvexMesh* mesh = shape.GetConvexMesh();
        volume = mesh->GetVolume();
        center = ToBt(mesh->GetCenterOfMass());
        const float* i = mesh->GetInertia();
        inertia = btMatrix3x3(i[0], i[1], i[2], i[3], i[4], i[5], i[6], i[7], i[8]);
        return volume > 0.0f;
    }
    // Triangle meshes and the remaining types, wheels among them, count as having no volume. The
    // false result keeps them out of the mass sums.
    case ShapeType::TriangleMesh:
    default:
        volume = 0.0f;
        return false;
    }
}

btMatrix3x3 ActorOuter(const btVector3& a, const btVector3& b)
{
    return btMatrix3x3(a.x() * b.x(), a.x() * b.y(), a.x() * b.z(), a.y() * b.x(), a.y() * b.y(), a.y() * b.z(),
                       a.z() * b.x(), a.z() * b.y(), a.z() * b.z());
}

btMatrix3x3 ActorScaled(const btMatrix3x3& m, float s)
{
    btMatrix3x3 result;
    for (int r = 0; r < 3; ++r)
        result[r] = m[r] * s;
    return result;
}

// Inertia of a point mass m at offset c about the origin: m (|c|^2 E - c c^T).
btMatrix3x3 ActorParallelAxis(const btVector3& c, float m)
{
    btMatrix3x3 identity;
    identity.setIdentity();
    const btMatrix3x3 outer = ActorOuter(c, c);
    // For m = 2 and c = (3, 0, 0), d is 9 and the result is the diagonal 0, 18, 18: an offset
    // along x adds nothing to the moment about x.
    const float d = c.length2();
    btMatrix3x3 result;
    for (int r = 0; r < 3; ++r)
        result[r] = (identity[r] * d - outer[r]) * m;
    return result;
}

btMatrix3x3 ActorAdd(const btMatrix3x3& a, const btMatrix3x3& b)
{
    btMatrix3x3 result;
    for (int r = 0; r < 3; ++r)
        result[r] = a[r] + b[r];
    return result;
}

btMatrix3x3 ActorSub(const btMatrix3x3& a, const btMatrix3x3& b)
{
    btMatrix3x3 result;
    for (int r = 0; r < 3; ++r)
        result[r] = a[r] - b[r];
    return result;
}

} // namespace

void* Actor::operator new(size_t size)
{
    return detail::TakeRecordBlock(size);
}

void Actor::operator delete(void* block, size_t size) noexcept
{
    // The size goes back with the block, so memory taken by the matching operator new must be
    // returned through here and not to the global heap.
    detail::GiveRecordBlock(block, size);
}

Actor::Actor(Scene& scene, const ActorDesc& desc, uint32_t id)
    : m_Scene(&scene), m_Id(id), m_UserData(desc.userData), m_IsDynamic(desc.body != nullptr), m_Group(desc.group),
      m_ActorFlags(desc.flags)
{
    // The destructor gives both lists back with GiveKeptList; the two calls belong together.
    detail::TakeKeptList(m_Shapes);
    detail::TakeKeptList(m_Joints);
    // The body starts with mass 0, which Bullet treats as static, and with the scene's shared
    // empty shape, which stands in until a root is built. A static actor keeps that mass for good.
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, scene.m_EmptyShape, btVector3(0, 0, 0));
    m_Body = new btRigidBody(info);
    // The pointer leads from a Bullet object back to its actor. Auxiliary objects carry the same
    // pointer, so the user index is what tells the body from them.
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(detail::kRootObjectTag);
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Passing the member to its own setter fills the stored inverse, which has to exist before a
    // pose can be read. Static actors return below and rely on this call.
    SetCMassLocal(m_CMassLocal);
    if (m_Group < kGroupCount)
        ++scene.m_GroupActors[m_Group];
    if (!desc.body)
        return;

    const BodyDesc& body = *desc.body;
    const PhysicsSdk& sdk = scene.GetSdk();
    m_BodyFlags = body.flags & (kBodyFrozenMask | kBodyDisableGravity | kBodyKinematic);
    // A mass that is zero, negative or not a number becomes 1.
    m_Mass = body.mass > 0.0f ? body.mass : 1.0f;
    m_Inertia = body.massSpaceInertia;
    SetCMassLocal({body.massLocalPose.p, detail::Normalized(body.massLocalPose.q)});
    // A negative limit or threshold asks for the SDK's default. The sleep defaults are stored
    // squared, so they need the root.
    m_MaxAngularVelocity = body.maxAngularVelocity >= 0.0f ? body.maxAngularVelocity : sdk.GetParameter(Parameter::MaxAngularVelocity);
    m_SleepLinear = body.sleepLinearVelocity >= 0.0f ? body.sleepLinearVelocity
                                                     : std::sqrt(sdk.GetParameter(Parameter::DefaultSleepLinVelSquared));
    m_SleepAngular = body.sleepAngularVelocity >= 0.0f ? body.sleepAngularVelocity
                                                       : std::sqrt(sdk.GetParameter(Parameter::DefaultSleepAngVelSquared));
    m_SolverIterations = std::clamp(body.solverIterationCount, 1u, 255u);
    m_CcdMotionThreshold = body.ccdMotionThreshold;
    // A body must not be static when it joins the world, or Bullet never moves it.
    m_Body->setMassProps(1.0f, btVector3(1, 1, 1));
    m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
    SetLinearDamping(body.linearDamping);
    SetAngularDamping(body.angularDamping);
    ApplyBodyFlags(0);
}

Actor::~Actor()
{
    // Withdraws the actor from the scene's pending slot only if it is the one held there;
    // otherwise the scene would later rebuild a destroyed actor. The exchange writes the current
    // holder into its first argument when it fails, hence the local copy of this.
    Actor* self = this;
    m_Scene->m_PendingRoot.compare_exchange_strong(self, nullptr);
    if (m_Group < kGroupCount)
        --m_Scene->m_GroupActors[m_Group];
    // The body goes before m_Parts because its collision shape may be the compound inside m_Parts.
    // Shapes and joints are not deleted here, only the storage of their lists is returned;
    // DestroyAllShapes is what deletes shapes.
    delete m_Body;
    delete m_Parts;
    detail::GiveKeptList(m_Shapes);
    detail::GiveKeptList(m_Joints);
}

Shape* Actor::FirstCollidingShape() const
{
    for (Shape* shape : m_Shapes)
        if (shape->InRoot())
            return shape;
    return nullptr;
}

void Actor::SetGroup(uint16_t group)
{
    // Group numbers from kGroupCount up are stored but not counted. The same test guards both
    // changes, so the scene's counters stay balanced, also when the group stays the same.
    if (m_Group < kGroupCount)
        --m_Scene->m_GroupActors[m_Group];
    m_Group = group;
    if (m_Group < kGroupCount)
        ++m_Scene->m_GroupActors[m_Group];
}

void Actor::SetCMassLocal(const Pose& pose)
{
    // The inverse is built in raw member storage, and the assertion checks that a btTransform fits
    // there. It is computed together with the pose because pose reads, child transforms and
    // auxiliary objects all use it; setting m_CMassLocal alone would leave them on the old frame.
    static_assert(sizeof(btTransform) == sizeof(m_CMassInverse) && alignof(btTransform) <= 16);
    m_CMassLocal = pose;
    new (m_CMassInverse) btTransform(ToBt(pose).inverse());
}

const btTransform& Actor::CMassInverse() const
{
    return *std::launder(reinterpret_cast<const btTransform*>(m_CMassInverse));
}

namespace
{
// Compares the bits of the three used components of each vector, leaving out Bullet's fourth,
// which carries no value here. Unlike ==, it tells 0 from -0 and finds a NaN equal to itself.
bool SameBits(const btTransform& a, const btTransform& b)
{
    const auto same = [](const btVector3& u, const btVector3& v) {
        for (int i = 0; i < 3; ++i)
            if (std::bit_cast<uint32_t>(u[i]) != std::bit_cast<uint32_t>(v[i]))
                return false;
        return true;
    };
    for (int r = 0; r < 3; ++r)
        if (!same(a.getBasis()[r], b.getBasis()[r]))
            return false;
    return same(a.getOrigin(), b.getOrigin());
}
} // namespace

void Actor::PlaceBody(const Pose& actorPose)
{
    static_assert(sizeof(btTransform) == sizeof(m_PlacedBody) && alignof(btTransform) <= 16);
    // World pose of the mass frame. An unrotated actor at (10, 0, 0) whose mass centre is at (0,
    // 1, 0) puts the body at (10, 1, 0). Both the given pose and the resulting transform are kept,
    // so that GetGlobalPose can recognise a body that has not moved.
    const btTransform t = ToBt(actorPose) * ToBt(m_CMassLocal);
    m_Body->setWorldTransform(t);
    m_PlacedPose = actorPose;
    new (m_PlacedBody) btTransform(t);
    m_HasPlacedPose = true;
}

Pose Actor::GetGlobalPose() const
{
    // While the body still has exactly the bits PlaceBody wrote, the pose that was set is returned
    // as given. Going through the mass frame and back would round, and a caller that repeatedly
    // reads and sets the pose would make the actor drift.
    const btTransform& body = m_Body->getWorldTransform();
    if (m_HasPlacedPose && SameBits(body, *std::launder(reinterpret_cast<const btTransform*>(m_PlacedBody))))
        return m_PlacedPose;
    return FromBt(body * CMassInverse());
}

Pose Actor::GetCMassGlobalPose() const
{
    return FromBt(m_Body->getWorldTransform());
}

void Actor::SetBodyPose(const Pose& actorPose)
{
    // A pending root is finished first, because the bounds updated below are taken from the body's
    // shape.
    m_Scene->SettleRoot();
    PlaceBody(actorPose);
    // The interpolation transform jumps along, so the teleport is not taken for motion. The
    // inertia tensor in world space depends on the orientation and must be renewed too.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (m_IsDynamic)
        m_Body->updateInertiaTensor();
    // A body without a broadphase handle is not in the world, and Bullet would use the missing
    // handle if asked to update its bounds.
    if (m_Body->getBroadphaseHandle())
        m_Scene->m_World->updateSingleAabb(m_Body);
    SyncAuxObjects();
}

void Actor::SetGlobalPose(const Pose& pose)
{
    ZZ_FAIL_COND(!pose.IsFinite(), "Actor::SetGlobalPose: the pose must be finite");
    SetBodyPose({pose.p, detail::Normalized(pose.q)});
    // A sleeping body would stay where it was put, even in mid-air, so a simulated one is woken.
    // Kinematic and static actors have nothing to wake.
    if (IsSimulatedDynamic())
        m_Body->activate(true);
}

void Actor::SetGlobalPosition(const Vec3& position)
{
    SetGlobalPose({position, GetGlobalOrientation()});
}

void Actor::SetGlobalOrientation(const Quat& orientation)
{
    SetGlobalPose({GetGlobalPosition(), orientation});
}

void Actor::MoveGlobalPose(const Pose& pose)
{
    ZZ_FAIL_COND(!IsKinematic(), "Actor::MoveGlobalPose: only kinematic actors have targets; use SetGlobalPose");
    ZZ_FAIL_COND(!pose.IsFinite(), "Actor::MoveGlobalPose: the pose must be finite");
    // Only the target is stored; the body does not move here. The actor enters the scene's list
    // once, and a further call while a target is held just overwrites it, so the last one counts.
    m_TargetPose = {pose.p, detail::Normalized(pose.q)};
    if (!m_HasTarget)
    {
        m_HasTarget = true;
        m_Scene->m_TargetActors.push_back(this);
    }
}

void Actor::MoveGlobalPosition(const Vec3& position)
{
    // The half that is not given comes from a target already held, so moving the position and then
    // the orientation yields one target with both. Taking the current pose instead would undo the
    // first call.
    MoveGlobalPose({position, m_HasTarget ? m_TargetPose.q : GetGlobalOrientation()});
}

void Actor::MoveGlobalOrientation(const Quat& orientation)
{
    MoveGlobalPose({m_HasTarget ? m_TargetPose.p : GetGlobalPosition(), orientation});
}

Shape* Actor::CreateShape(const ShapeDesc& desc)
{
    if (!desc.IsValid())
    {
        m_Scene->GetSdk().Report(ErrorCode::InvalidParameter, __FILE__, __LINE__, "Actor::CreateShape: the shape description is invalid");
        return nullptr;
    }
    const uint32_t id = m_Scene->m_NextId++;
    Shape* shape = desc.type == ShapeType::Wheel ? new WheelShape(*this, desc, id) : new Shape(*this, desc, id);
    const uint32_t slot = static_cast<uint32_t>(m_Shapes.size());
    // The mark is the slot plus m_SlotFront, so a slot is read back as mark minus front. This lets
    // DetachShape drop the first shape without renumbering the others.
    shape->m_SlotMark = m_SlotFront + slot;
    m_Shapes.push_back(shape);
    if (!m_Parts)
        m_Parts = new detail::BodyCompound();
    // Shares run parallel to m_Shapes. The new one must exist before UpdateMassShare, which
    // returns without effect for a slot beyond the share count.
    m_Parts->AddShare();
    UpdateMassShare(slot);
    if (shape->InRoot())
        CountRootShape(*shape, 1);
    // A shape with an object of its own enters the world right away, while a root shape only
    // queues a rebuild. A row of colliding shapes added to one actor can thus share a single
    // rebuild.
    if (shape->UsesAuxObject())
        CreateAux(*shape);
    else if (shape->InRoot())
        RebuildRoot();
    return shape;
}

void Actor::ReleaseShape(Shape& shape)
{
    ZZ_FAIL_COND(shape.m_Actor != this, "Actor::ReleaseShape: the shape belongs to another actor");
    // The order matters: both the purge and the detaching still use the shape, so it is deleted
    // last. Shapes come from new in CreateShape.
    m_Scene->PurgeShape(shape);
    DetachShape(shape);
    delete &shape;
}

void Actor::DetachShape(Shape& shape)
{
    // Done while the shape still has its slot and child index, and before the caller can delete
    // it, so that neither the body nor the compound keeps a pointer to it.
    DropFromRoot(shape);
    const bool aux = shape.m_Aux != nullptr;
    if (aux)
        DestroyAux(shape);
    if (shape.InRoot())
        CountRootShape(shape, -1);
    const uint32_t slot = shape.Slot();
    m_Shapes.erase(m_Shapes.begin() + slot);
    m_Parts->EraseShare(slot);
    // With front 4 and marks 4, 5, 6, erasing slot 0 raises the front to 5, and marks 5 and 6 now
    // read as slots 0 and 1. Erasing slot 1 instead leaves the front alone and rewrites mark 6 to
    // 4 + 1 = 5.
    if (slot == 0)
        ++m_SlotFront;
    else
        for (uint32_t i = slot; i < m_Shapes.size(); ++i)
            m_Shapes[i]->m_SlotMark = m_SlotFront + i;
    m_Parts->SlotErased(slot);
    // Slots moved: contact points must not keep the old ones.
    RebuildRoot();
}

void Actor::DestroyAllShapes()
{
    // With m_Building set, RebuildRoot returns at once, so nothing is queued for shapes that are
    // going away.
    m_Building = true;
    for (Shape* shape : m_Shapes)
    {
        if (shape->m_Aux)
            DestroyAux(*shape);
        m_Scene->PurgeShape(*shape);
        delete shape;
    }
    // The list must be empty before ParkCompound runs, since that walks m_Shapes to reset child
    // marks and would write to deleted shapes.
    m_Shapes.clear();
    m_SlotFront = 0;
    if (m_Parts)
        m_Parts->ClearShares();
    // The root counters are reset in one go instead of through CountRootShape, so they must cover
    // the same fields as that method changes.
    m_RootShapes = 0;
    m_RootGroupCounts.fill(0);
    m_CollisionGroups = 0;
    m_RootSkeletons = 0;
    ParkCompound();
}

void Actor::CreateAux(Shape& shape)
{
    btCollisionObject* object = new btCollisionObject();
    object->setCollisionShape(shape.m_BtShape);
    object->setUserPointer(this);
    object->setUserIndex(detail::kAuxObjectTag);
    // The object reports contacts without pushing anything. On a dynamic actor it is kinematic,
    // because it is moved from outside the solver, and it is barred from falling asleep; on a
    // static actor it is static as well.
    int flags = btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    flags |= m_IsDynamic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    object->setCollisionFlags(flags);
    if (m_IsDynamic)
        object->setActivationState(DISABLE_DEACTIVATION);
    // Body transform times inverse mass frame gives the actor's transform, and the local pose then
    // places the shape in the world.
    object->setWorldTransform(m_Body->getWorldTransform() * CMassInverse() * ToBt(shape.m_LocalPose));
    shape.m_Aux = object;
    m_Scene->AddObject(object);
    ++m_Scene->m_AuxObjects;
    // The actor is listed with its first auxiliary object and unlisted by DestroyAux with its
    // last, so it appears once however many it has. Static actors stay off the list; SetBodyPose
    // moves their objects.
    if (m_AuxCount++ == 0 && m_IsDynamic)
        m_Scene->m_AuxActors.push_back(this);
}

void Actor::DestroyAux(Shape& shape)
{
    // The object leaves the world before it is deleted, or the world would keep a dangling
    // pointer.
    m_Scene->RemoveObject(shape.m_Aux);
    --m_Scene->m_AuxObjects;
    delete shape.m_Aux;
    shape.m_Aux = nullptr;
    if (--m_AuxCount == 0 && m_IsDynamic)
    {
        auto& list = m_Scene->m_AuxActors;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
}

void Actor::RebuildRoot()
{
    if (m_Building)
        return;
    // Raised even when this actor is already pending, because the shapes have changed again.
    m_Scene->m_ShapesReplaced = true;
    if (m_Scene->m_PendingRoot.load(std::memory_order_relaxed) == this)
        return;
    // The scene has room for one pending actor. Another one waiting there is settled before this
    // one takes its place, while repeated calls for the same actor return above and cost nothing
    // more.
    m_Scene->SettleRoot();
    m_Scene->m_PendingRoot.store(this, std::memory_order_release);
}

void Actor::DropFromRoot(const Shape& shape)
{
    // A single shape may serve as the root directly. The empty shape replaces it, because the
    // shape may be deleted before the rebuild.
    if (m_Body->getCollisionShape() == shape.m_BtShape)
        m_Body->setCollisionShape(m_Scene->m_EmptyShape);
    const int index = ChildOf(shape);
    if (!m_Compound || index < 0 || index >= m_Compound->getNumChildShapes())
        return;
    // The children after this one stay as they were written, one place down: a compound made
    // anew from the shapes left holds them alike as long as the mass frame stays, and a moved
    // one has them all written again at the rebuild.
    detail::BodyCompound& parts = *m_Parts;
    parts.compound.DropTree();
    parts.EraseChild(index);
    // The same scheme as for slots: child marks are offset by childFront, so losing the first
    // child takes one increment, while losing a later one moves down the marks behind it.
    if (index == 0)
        ++parts.childFront;
    else
        for (Shape* other : m_Shapes)
            if (ChildOf(*other) > index)
                --other->m_ChildMark;
    parts.FoldBounds();
    parts.compound.Touch();
    // Both logs name children by index, and the indices have just shifted. They are dropped along
    // with the tree request they would have served.
    parts.written.clear();
    parts.moves.clear();
    SetTreePending(false);
}

void Actor::ReplaceInRoot(const btCollisionShape* old, btCollisionShape* shape, int childIndex)
{
    // Swaps the geometry in place where the old shape is really in use. The child is compared with
    // the old pointer first, so an index that no longer fits leaves the compound untouched.
    if (m_Body->getCollisionShape() == old)
        m_Body->setCollisionShape(shape);
    if (m_Compound && childIndex >= 0 && childIndex < m_Compound->getNumChildShapes() &&
        m_Compound->getChildShape(childIndex) == old)
        m_Parts->compound.Reshape(childIndex, shape);
}

void Actor::RebuildRootNow()
{
    const btTransform toBody = CMassInverse();
    Shape* single = nullptr;
    if (m_RootShapes == 1)
        for (Shape* shape : m_Shapes)
            if (shape->InRoot())
                single = shape;
    btCollisionShape* root = m_Scene->m_EmptyShape;
    // A lone root shape that coincides with the mass frame needs no compound. A shape at (0, 1, 0)
    // with the mass centre also at (0, 1, 0), both unrotated, gives the identity and is used
    // directly; any other offset needs a compound child to carry it.
    if (single && detail::IsIdentity(toBody * ToBt(single->m_LocalPose)))
    {
        root = single->m_BtShape;
        ParkCompound();
    }
    else if (m_RootShapes > 0)
        root = SyncCompound(toBody);
    else
        ParkCompound();
    m_Body->setCollisionShape(root);
    // Bullet makes the proxy anew, which discards the pairs and cached collision algorithms that
    // belonged to the old shape.
    if (m_Body->getBroadphaseHandle())
        m_Scene->m_World->refreshBroadphaseProxy(m_Body);
    // The shapes in the root decide the swept radius, so it is worked out again last.
    ApplyCcd();
}

// The compound holds what one made anew from the shapes would: the children of the shapes
// whose slot, pose and geometry are unchanged stay, the rest are written again. A compound
// of more than eight children gets its child tree before the next step, made as a new
// compound's is (each child inserted in order).
btCollisionShape* Actor::SyncCompound(const btTransform& toBody)
{
    if (!m_Parts)
        m_Parts = new detail::BodyCompound();
    detail::BodyCompound& parts = *m_Parts;
    detail::KitCompound& compound = parts.compound;
    // Child transforms are relative to the mass frame. When that has moved, or the compound was
    // parked, no child can be kept and writing starts from slot 0.
    if (!parts.inUse || !detail::SameTransform(parts.toBody, toBody))
    {
        parts.currentSlots = 0;
        parts.toBody = toBody;
    }
    compound.DropTree();
    const uint32_t slots = static_cast<uint32_t>(m_Shapes.size());
    const uint32_t current = std::min(parts.currentSlots, slots);
    // The shapes before the first changed slot keep their children and indices.
    int child = 0;
    // Looks backwards for the last kept slot that has a child. If slots 0 to 3 hold children 0,
    // none, 1, 2 and slot 2 is the first changed, slot 0 is found and child becomes 1: the
    // compound is cut to one child, and slots 2 and 3 are appended as 1 and 2.
    for (uint32_t slot = current; slot-- > 0;)
        if (ChildOf(*m_Shapes[slot]) >= 0)
        {
            child = ChildOf(*m_Shapes[slot]) + 1;
            break;
        }
    compound.Truncate(child);
    // The first call cuts the per-child records back to the kept children, the second makes room
    // for the whole new set.
    parts.Resize(child);
    parts.Resize(static_cast<int>(m_RootShapes));
    for (uint32_t slot = current; slot < slots; ++slot)
    {
        Shape* shape = m_Shapes[slot];
        SetChild(*shape, -1);
        if (!shape->InRoot())
            continue;
        compound.Append(toBody * ToBt(shape->m_LocalPose), shape->m_BtShape);
        parts.ChildBounds(child);
        SetChild(*shape, child++);
    }
    // Only kept children need this. Slots from current on were just written with their present
    // geometry, and a kept slot without a child has nothing to replace.
    for (int i = 0; i < parts.reshaped.size(); ++i)
    {
        const uint32_t slot = parts.reshaped[i];
        if (slot >= current || ChildOf(*m_Shapes[slot]) < 0)
            continue;
        const int index = ChildOf(*m_Shapes[slot]);
        compound.Reshape(index, m_Shapes[slot]->m_BtShape);
        parts.ChildBounds(index);
    }
    parts.reshaped.clear();
    parts.currentSlots = slots;
    parts.FoldBounds();
    compound.Touch();
    parts.written.clear();
    parts.moves.clear();
    SetTreePending(child > 8);
    parts.inUse = true;
    m_Compound = &compound;
    return &compound;
}

void Actor::ParkCompound()
{
    // Empties the compound but keeps m_Parts, because the mass shares in it still describe the
    // shapes. Setting currentSlots to 0 and inUse to false makes the next SyncCompound write
    // everything again.
    m_Compound = nullptr;
    if (!m_Parts || !m_Parts->inUse)
        return;
    for (Shape* shape : m_Shapes)
        SetChild(*shape, -1);
    detail::BodyCompound& parts = *m_Parts;
    parts.inUse = false;
    parts.compound.DropTree();
    parts.compound.Truncate(0);
    parts.Resize(0);
    parts.FoldBounds();
    parts.compound.Touch();
    parts.reshaped.clear();
    parts.written.clear();
    parts.moves.clear();
    parts.currentSlots = 0;
    SetTreePending(false);
}

// The scene makes the child trees it holds before its next step.
void Actor::SetTreePending(bool pending)
{
    // The flag and the scene's list change together. Returning when nothing changes keeps an actor
    // from being listed twice.
    detail::BodyCompound& parts = *m_Parts;
    if (pending == parts.treePending)
        return;
    auto& held = m_Scene->m_HeldTrees;
    if (pending)
        held.push_back(this);
    else
        held.erase(std::remove(held.begin(), held.end(), this), held.end());
    parts.treePending = pending;
}

void Actor::BuildHeldTree()
{
    if (m_Parts)
        m_Parts->BuildTree();
}

void Actor::ShapesChangedFrom(uint32_t slot)
{
    if (!m_Parts)
        return;
    // Both marks only move down here, so an earlier change is not lost: from 5, a change at slot 2
    // gives 2, and a later one at slot 4 leaves it at 2.
    m_Parts->currentSlots = std::min(m_Parts->currentSlots, slot);
    m_Parts->sharesSummed = std::min(m_Parts->sharesSummed, slot);
}

void Actor::ShapeReshaped(Shape& shape)
{
    const uint32_t slot = shape.Slot();
    // Slots from currentSlots on are rewritten at the next rebuild anyway, so only those before it
    // are noted.
    if (m_Parts && slot < m_Parts->currentSlots)
        m_Parts->reshaped.push_back(slot);
    UpdateMassShare(slot);
}

void Actor::ShapeMoved(Shape& shape)
{
    // The child index and the compound are trustworthy only after a waiting rebuild has run.
    m_Scene->SettleRoot();
    const uint32_t slot = shape.Slot();
    UpdateMassShare(slot);
    const int index = ChildOf(shape);
    // Without a child there is nothing to move in place. That includes a lone shape used directly
    // as the root, which may need a compound once it leaves the mass frame.
    if (!m_Compound || index < 0 || index >= m_Compound->getNumChildShapes())
    {
        ShapesChangedFrom(slot);
        RebuildRoot();
        return;
    }
    detail::BodyCompound& parts = *m_Parts;
    const btTransform transform = CMassInverse() * ToBt(shape.m_LocalPose);
    if (parts.treePending)
    {
        // The tree is made later from the children as they were written, then moved as
        // the moves came.
        bool kept = false;
        // written keeps a child's transform from before its first move, once per child, while
        // moves records each move in order.
        for (int i = 0; i < parts.written.size(); ++i)
            kept = kept || parts.written[i].index == index;
        if (!kept)
            parts.written.push_back({index, parts.compound.getChildTransform(index)});
        parts.moves.push_back({index, transform});
        if (!detail::SameTransform(parts.compound.getChildTransform(index), transform))
        {
            parts.compound.Move(index, transform);
            parts.ChildBounds(index);
            parts.FoldBounds();
        }
    }
    else
    {
        // The tree moves the child as Bullet moves it; the bounds fold again from it on.
        parts.compound.updateChildTransform(index, transform, false);
        parts.ChildBounds(index);
        parts.FoldBounds();
    }
    // The body itself has not moved, but its bounds follow the child, and the broadphase must
    // learn of that.
    if (m_Body->getBroadphaseHandle())
        m_Scene->m_World->updateSingleAabb(m_Body);
}

void Actor::RefreshProxies()
{
    // Proxies are made anew so that the pairs are filtered again under the current flags. Objects
    // outside the world have no handle and are skipped.
    m_Scene->SettleRoot();
    if (m_Body->getBroadphaseHandle())
        m_Scene->m_World->refreshBroadphaseProxy(m_Body);
    for (Shape* shape : m_Shapes)
        if (shape->m_Aux && shape->m_Aux->getBroadphaseHandle())
            m_Scene->m_World->refreshBroadphaseProxy(shape->m_Aux);
}

void Actor::SyncAuxObjects()
{
    if (m_AuxCount == 0)
        return;
    // Settling comes after the early return, so actors without auxiliary objects do not force a
    // rebuild here.
    m_Scene->SettleRoot();
    const btTransform actorTransform = m_Body->getWorldTransform() * CMassInverse();
    for (Shape* shape : m_Shapes)
    {
        if (!shape->m_Aux)
            continue;
        shape->m_Aux->setWorldTransform(actorTransform * ToBt(shape->m_LocalPose));
        if (shape->m_Aux->getBroadphaseHandle())
            m_Scene->m_World->updateSingleAabb(shape->m_Aux);
    }
}

void Actor::CountRootShape(const Shape& shape, int change)
{
    // The body's groups are filtered on; its own waiting proxy may wait on when the body is
    // to be rebuilt before the broadphase is used again.
    Actor* pending = m_Scene->m_PendingRoot.load(std::memory_order_relaxed);
    m_Scene->SettleFilter(!m_Building && (pending == nullptr || pending == this) ? m_Body : nullptr);
    // The change is 1 or -1. Cast to unsigned, -1 becomes 4294967295, and the addition wraps round
    // to one less.
    m_RootShapes += static_cast<uint32_t>(change);
    // The group is reduced to a bit number from 0 to 31, so group 33 counts as 1. Its bit stays
    // set until the last root shape counted under it is gone.
    const uint32_t group = shape.m_Group & 31u;
    m_RootGroupCounts[group] += static_cast<uint32_t>(change);
    if (m_RootGroupCounts[group] > 0)
        m_CollisionGroups |= 1u << group;
    else
        m_CollisionGroups &= ~(1u << group);
    if (shape.m_Skeleton)
        m_RootSkeletons += static_cast<uint32_t>(change);
}

void Actor::RaiseActorFlag(uint32_t flag)
{
    // True only when the call switches collision off for an actor that had it on. Waiting root and
    // filter work is settled while the old flag still stands, because the change alters what the
    // filter decides.
    if (~m_ActorFlags & flag & kActorDisableCollision)
    {
        m_Scene->SettleRoot();
        m_Scene->SettleFilter(m_Body);
    }
    const uint32_t old = m_ActorFlags;
    m_ActorFlags |= flag;
    // Raising a flag that is already set changes nothing and leaves the proxies alone.
    if ((old ^ m_ActorFlags) & kActorDisableCollision)
        RefreshProxies();
}

void Actor::ClearActorFlag(uint32_t flag)
{
    if (m_ActorFlags & flag & kActorDisableCollision)
    {
        m_Scene->SettleRoot();
        m_Scene->SettleFilter(m_Body);
    }
    const uint32_t old = m_ActorFlags;
    m_ActorFlags &= ~flag;
    if ((old ^ m_ActorFlags) & kActorDisableCollision)
        RefreshProxies();
}

void Actor::RaiseBodyFlag(uint32_t flag)
{
    if (!m_IsDynamic)
        return;
    // Whether a body is kinematic decides which pairs the broadphase makes.
    if (~m_BodyFlags & flag & kBodyKinematic)
    {
        m_Scene->SettleRoot();
        m_Scene->SettleFilter(m_Body);
    }
    // The old value goes to ApplyBodyFlags, which finds from the difference whether the kinematic
    // state or gravity changed. Bits outside the three known kinds are dropped.
    const uint32_t old = m_BodyFlags;
    m_BodyFlags |= flag & (kBodyFrozenMask | kBodyDisableGravity | kBodyKinematic);
    ApplyBodyFlags(old);
}

void Actor::ClearBodyFlag(uint32_t flag)
{
    if (!m_IsDynamic)
        return;
    if (m_BodyFlags & flag & kBodyKinematic)
    {
        m_Scene->SettleRoot();
        m_Scene->SettleFilter(m_Body);
    }
    const uint32_t old = m_BodyFlags;
    m_BodyFlags &= ~flag;
    ApplyBodyFlags(old);
}

void Actor::ApplyBodyFlags(uint32_t oldFlags)
{
    const uint32_t changed = oldFlags ^ m_BodyFlags;
    // A frozen axis gets factor 0, a free one 1. The factors are written on each call, whether or
    // not a frozen bit changed.
    const auto free = [this](uint32_t bit) { return (m_BodyFlags & bit) ? 0.0f : 1.0f; };
    m_Body->setLinearFactor(btVector3(free(kBodyFrozenPosX), free(kBodyFrozenPosY), free(kBodyFrozenPosZ)));
    m_Body->setAngularFactor(btVector3(free(kBodyFrozenRotX), free(kBodyFrozenRotY), free(kBodyFrozenRotZ)));
    if (m_BodyFlags & kBodyDisableGravity)
    {
        // The flag keeps Bullet's world from giving the body its own gravity when the body is
        // added or the world's gravity is set; the zero removes what it has now.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(ToBt(m_Scene->m_Gravity));
    }
    if (changed & kBodyKinematic)
    {
        if (m_BodyFlags & kBodyKinematic)
        {
            // Takes the mass away and marks the body kinematic. Leftover velocities are cleared,
            // since forces no longer drive it, and it is kept from falling asleep.
            ApplyMassToBody();
            m_Body->setLinearVelocity(btVector3(0, 0, 0));
            m_Body->setAngularVelocity(btVector3(0, 0, 0));
            m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
            m_Body->forceActivationState(DISABLE_DEACTIVATION);
        }
        else
        {
            // The kinematic mark goes first and the real mass is restored after it, so the body is
            // an ordinary moving one by the time it is activated.
            m_Body->setCollisionFlags(m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            ApplyMassToBody();
            // Bullet's plain setActivationState leaves DISABLE_DEACTIVATION in place, so the state
            // must be forced; otherwise the body could not sleep again.
            m_Body->forceActivationState(ACTIVE_TAG);
            m_Body->activate(true);
            // A target still held would go on steering a body that is now simulated, so it is
            // dropped here and in the scene's list.
            m_HasTarget = false;
            auto& list = m_Scene->m_TargetActors;
            list.erase(std::remove(list.begin(), list.end(), this), list.end());
        }
        // Both depend on the kinematic state: sweeping applies to simulated bodies only, and pairs
        // are filtered by it.
        ApplyCcd();
        RefreshProxies();
    }
    // A sleeping body would hang in the air after its gravity returns, so it is woken.
    if ((changed & kBodyDisableGravity) && !(m_BodyFlags & kBodyDisableGravity))
        m_Body->activate(true);
}

void Actor::ApplyMassToBody()
{
    if (!m_IsDynamic)
        return;
    if (m_BodyFlags & kBodyKinematic)
    {
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        // Bullet marks massless bodies static; a kinematic body must stay in the moving set.
        int flags = m_Body->getCollisionFlags();
        flags &= ~btCollisionObject::CF_STATIC_OBJECT;
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        m_Body->setCollisionFlags(flags);
    }
    else
        m_Body->setMassProps(m_Mass, ToBt(m_Inertia));
    // Bullet keeps the inverse inertia in world space separately, and it must follow the new mass
    // values.
    m_Body->updateInertiaTensor();
}

void Actor::ApplyCcd()
{
    float radius = 0.0f;
    // Sweeping needs a root shape with a skeleton, a simulated body and the SDK switch. If one is
    // lacking, radius stays 0, which turns it off below.
    if (m_RootSkeletons > 0 && IsSimulatedDynamic() && m_Scene->GetSdk().GetParameter(Parameter::ContinuousCd) != 0.0f)
    {
        radius = kMaxReal;
        for (const Shape* shape : m_Shapes)
            if (shape->InRoot() && shape->m_Skeleton)
                radius = std::min(radius, shape->m_Skeleton->GetSweptRadius());
        if (radius == kMaxReal)
            radius = 0.0f;
    }
    m_Body->setCcdSweptSphereRadius(radius);
    // The threshold is at least the radius: radius 0.2 with a setting of 0.05 gives 0.2, with 0.5
    // it gives 0.5. In Bullet a threshold of 0 disables the sweep.
    m_Body->setCcdMotionThreshold(radius > 0.0f ? std::max(radius, m_CcdMotionThreshold) : 0.0f);
}

void Actor::SetMass(float mass)
{
    if (!m_IsDynamic)
        return;
    // Written as a negated comparison so that NaN fails as well.
    ZZ_FAIL_COND(!(mass > 0.0f) || !std::isfinite(mass), "Actor::SetMass: the mass must be positive and finite");
    m_Mass = mass;
    ApplyMassToBody();
}

void Actor::SetCMassOffsetLocalPose(const Pose& pose)
{
    if (!m_IsDynamic)
        return;
    ZZ_FAIL_COND(!pose.IsFinite(), "Actor::SetCMassOffsetLocalPose: the pose must be finite");
    ChangeCMass({pose.p, detail::Normalized(pose.q)});
}

void Actor::SetCMassOffsetLocalPosition(const Vec3& position)
{
    SetCMassOffsetLocalPose({position, m_CMassLocal.q});
}

void Actor::ChangeCMass(const Pose& newCMass)
{
    // The actor's pose and the old centre are copied before the frame changes, because PlaceBody
    // overwrites the body transform from which both are read. The actor stays in place and the
    // body's origin moves.
    const Pose actorPose = GetGlobalPose();
    const btVector3 oldCenter = m_Body->getCenterOfMassPosition();
    SetCMassLocal(newCMass);
    PlaceBody(actorPose);
    const btTransform& t = m_Body->getWorldTransform();
    m_Body->setInterpolationWorldTransform(t);
    const btVector3 w = m_Body->getAngularVelocity();
    // The stored velocity is that of the mass centre, so it must change with the centre to leave
    // the rigid motion alone. Turning at (0, 0, 2) and shifting the centre by (1, 0, 0) adds (0,
    // 2, 0).
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() + w.cross(t.getOrigin() - oldCenter));
    m_Body->updateInertiaTensor();
    // The compound's children are placed relative to the mass frame, and the joints are refreshed
    // because that frame has moved under them.
    RebuildRoot();
    for (Joint* joint : m_Joints)
        joint->Refresh();
}

void Actor::SetMassSpaceInertiaTensor(const Vec3& inertia)
{
    if (!m_IsDynamic)
        return;
    ZZ_FAIL_COND(!inertia.IsFinite() || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f,
                 "Actor::SetMassSpaceInertiaTensor: the inertia must be finite and not negative");
    m_Inertia = inertia;
    ApplyMassToBody();
}

int Actor::ChildOf(const Shape& shape) const
{
    // m_Parts is read only for a shape with a child mark, which SetChild gives relative to
    // childFront; a shape without one gives -1 even when there are no parts.
    return shape.m_ChildMark == Shape::kNoChild ? -1 : shape.m_ChildMark - m_Parts->childFront;
}

void Actor::SetChild(Shape& shape, int index) const
{
    shape.m_ChildMark = index < 0 ? Shape::kNoChild : m_Parts->childFront + index;
}

void Actor::UpdateMassShare(uint32_t slot)
{
    if (!m_Parts || slot >= static_cast<uint32_t>(m_Parts->ShareCount()))
        return;
    detail::MassShare& share = m_Parts->Share(slot);
    const Shape& shape = *m_Shapes[slot];
    float v = 0.0f;
    btVector3 c;
    btMatrix3x3 inertia;
    // Shapes outside the root and those without volume get an empty share, which the running sums
    // pass over.
    const bool counts = shape.InRoot() && ActorShapeMass(shape, v, c, inertia);
    detail::MassShare updated;
    updated.counts = counts;
    if (counts)
    {
        // The share is expressed in the actor's frame at unit density, with volume standing for
        // mass. The inertia is turned by the shape's rotation and moved to the actor's origin,
        // because only tensors about one common point can be added.
        const btTransform local = ToBt(shape.m_LocalPose);
        const btMatrix3x3 r = local.getBasis();
        const btVector3 center = local * c;
        updated.volume = v;
        updated.weighted = center * v;
        updated.inertia = ActorAdd(r * inertia * r.transpose(), ActorParallelAxis(center, v));
    }
    // A share that comes out the same (a pose set again) leaves the sums after it standing.
    if (detail::SameShare(share, updated))
        return;
    share.counts = updated.counts;
    share.volume = updated.volume;
    share.weighted = updated.weighted;
    share.inertia = updated.inertia;
    // Sums from this slot on contain the old share and must be made again; the ones before it
    // still hold.
    m_Parts->sharesSummed = std::min(m_Parts->sharesSummed, slot);
}

bool Actor::UpdateMassFromShapes(float density, float totalMass)
{
    if (!m_IsDynamic)
        return false;
    // Running sums over the slots in order, each slot's share kept from when its shape last
    // changed: the same additions in the same order as a sum over all shapes.
    float volume = 0.0f;
    btVector3 weightedCenter(0, 0, 0);
    btMatrix3x3 originInertia(0, 0, 0, 0, 0, 0, 0, 0, 0);
    if (m_Parts && m_Parts->ShareCount() > 0)
    {
        detail::MassShare* shares = &m_Parts->Share(0);
        const int slots = m_Parts->ShareCount();
        // Starts at the first slot whose sum is out of date. Volumes 2, 3, 4 have sums 2, 5, 9; if
        // slot 1 becomes 5, its sum starts from the 2 before it, and the sums become 7 and 11
        // without touching slot 0.
        for (int slot = static_cast<int>(m_Parts->sharesSummed); slot < slots; ++slot)
        {
            detail::MassShare& share = shares[slot];
            if (slot == 0)
            {
                share.sumVolume = 0.0f;
                share.sumWeighted.setValue(0, 0, 0);
                share.sumInertia.setValue(0, 0, 0, 0, 0, 0, 0, 0, 0);
            }
            else
            {
                const detail::MassShare& before = shares[slot - 1];
                share.sumVolume = before.sumVolume;
                share.sumWeighted = before.sumWeighted;
                share.sumInertia = before.sumInertia;
            }
            if (!share.counts)
                continue;
            share.sumInertia = ActorAdd(share.sumInertia, share.inertia);
            share.sumWeighted += share.weighted;
            share.sumVolume += share.volume;
        }
        m_Parts->sharesSummed = static_cast<uint32_t>(slots);
        volume = shares[slots - 1].sumVolume;
        weightedCenter = shares[slots - 1].sumWeighted;
        originInertia = shares[slots - 1].sumInertia;
    }
    // Without volume there is no centre or tensor to derive. A given total mass is still taken,
    // otherwise the old mass stays; the inertia becomes 1 on each axis, the mass frame returns to
    // the actor's origin, and false tells the caller that the shapes did not decide.
    if (!(volume > 0.0f))
    {
        if (totalMass > 0.0f)
            m_Mass = totalMass;
        m_Inertia = Vec3(1.0f, 1.0f, 1.0f);
        ChangeCMass(Pose());
        ApplyMassToBody();
        return false;
    }
    // A positive total mass takes precedence over the density: mass 10 over volume 4 gives 2.5. If
    // neither is positive, the actor keeps its mass, inertia and frame.
    const float actualDensity = totalMass > 0.0f ? totalMass / volume : density;
    if (!(actualDensity > 0.0f))
        return false;
    const btVector3 center = weightedCenter / volume;
    // The sums are about the actor's origin. Subtracting the whole volume's offset term moves them
    // to the common centre, and the density turns volume into mass.
    btMatrix3x3 tensor = ActorScaled(ActorSub(originInertia, ActorParallelAxis(center, volume)), actualDensity);
    btMatrix3x3 axes;
    // Leaves the principal moments on the diagonal of tensor and the matching axes in the columns
    // of axes.
    tensor.diagonalize(axes, 1e-6f, 32);
    // A negative determinant means a mirrored set of axes, which no quaternion can express.
    // Flipping the first column makes it a rotation and leaves the moments as they are.
    if (axes.determinant() < 0.0f)
        axes = btMatrix3x3(-axes[0][0], axes[0][1], axes[0][2], -axes[1][0], axes[1][1], axes[1][2], -axes[2][0], axes[2][1], axes[2][2]);
    btQuaternion rotation;
    axes.getRotation(rotation);
    m_Mass = actualDensity * volume;
    // Rounding can push a moment that should be 0 slightly below it, hence the clamp.
    m_Inertia = Vec3(std::max(tensor[0][0], 0.0f), std::max(tensor[1][1], 0.0f), std::max(tensor[2][2], 0.0f));
    // The frame is changed before the mass is applied, so the inertia tensor is finally computed
    // with both the new axes and the new moments.
    ChangeCMass({FromBt(center), detail::Normalized(FromBt(rotation))});
    ApplyMassToBody();
    return true;
}

void Actor::SetLinearDamping(float damping)
{
    ZZ_FAIL_COND(!(damping >= 0.0f), "Actor::SetLinearDamping: the damping must not be negative");
    // A damping of 0.5 gives d of about 0.393, which leaves about 0.607 of the speed after one
    // second; 0 gives 0 and no loss.
    m_LinearDamping = damping;
    // Bullet scales velocities by (1 - d)^dt per step: d = 1 - exp(-damping) decays as exp(-damping t).
    m_Body->setDamping(1.0f - std::exp(-m_LinearDamping), 1.0f - std::exp(-m_AngularDamping));
}

void Actor::SetAngularDamping(float damping)
{
    ZZ_FAIL_COND(!(damping >= 0.0f), "Actor::SetAngularDamping: the damping must not be negative");
    m_AngularDamping = damping;
    // Bullet takes both factors in one call, so the unchanged linear one is passed again.
    m_Body->setDamping(1.0f - std::exp(-m_LinearDamping), 1.0f - std::exp(-m_AngularDamping));
}

void Actor::SetLinearVelocity(const Vec3& velocity)
{
    if (!IsSimulatedDynamic())
        return;
    ZZ_FAIL_COND(!velocity.IsFinite(), "Actor::SetLinearVelocity: the velocity must be finite");
    m_Body->setLinearVelocity(ToBt(velocity));
    // A zero velocity does not wake a sleeping body, so stopping an actor at rest leaves it
    // asleep.
    if (velocity.Dot(velocity) > 0.0f)
        m_Body->activate(true);
}

Vec3 Actor::GetLinearVelocity() const
{
    return m_IsDynamic ? FromBt(m_Body->getLinearVelocity()) : Vec3();
}

void Actor::SetAngularVelocity(const Vec3& velocity)
{
    if (!IsSimulatedDynamic())
        return;
    ZZ_FAIL_COND(!velocity.IsFinite(), "Actor::SetAngularVelocity: the velocity must be finite");
    m_Body->setAngularVelocity(ToBt(velocity));
    if (velocity.Dot(velocity) > 0.0f)
        m_Body->activate(true);
}

Vec3 Actor::GetAngularVelocity() const
{
    return m_IsDynamic ? FromBt(m_Body->getAngularVelocity()) : Vec3();
}

void Actor::SetMaxAngularVelocity(float maxAngularVelocity)
{
    ZZ_FAIL_COND(!(maxAngularVelocity > 0.0f), "Actor::SetMaxAngularVelocity: the limit must be positive");
    m_MaxAngularVelocity = maxAngularVelocity;
}

Vec3 Actor::GetPointVelocity(const Vec3& point) const
{
    if (!m_IsDynamic)
        return Vec3();
    // Bullet expects the offset from the mass centre along world axes, and adds the part due to
    // rotation to the centre's velocity.
    return FromBt(m_Body->getVelocityInLocalPoint(ToBt(point) - m_Body->getCenterOfMassPosition()));
}

Vec3 Actor::GetLocalPointVelocity(const Vec3& point) const
{
    return GetPointVelocity(GetGlobalPose().Transform(point));
}

void Actor::AccumulateForce(const Vec3& force, const Vec3& torque, ForceMode mode, bool wakeUp)
{
    // Calls for static or kinematic actors and values that are not finite are dropped without a
    // report.
    if (!IsSimulatedDynamic() || !force.IsFinite() || !torque.IsFinite())
        return;
    // World inertia, for torques given as angular accelerations or velocity changes.
    const auto worldInertia = [this](const Vec3& v) {
        // m_Inertia holds moments along the axes of the mass frame, so the vector is turned into
        // that frame, scaled per axis and turned back.
        const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
        const btVector3 local = basis.transpose() * ToBt(v);
        return FromBt(basis * btVector3(local.x() * m_Inertia.x, local.y() * m_Inertia.y, local.z() * m_Inertia.z));
    };
    switch (mode)
    {
    case ForceMode::Force:
    case ForceMode::Acceleration:
    {
        const bool acceleration = mode == ForceMode::Acceleration;
        // Forces and torques add up until the scene takes them; an acceleration becomes a force
        // first, so 2 on a mass of 3 adds 6. The flag keeps the actor from being listed more than
        // once.
        m_PendingForce += acceleration ? force * m_Mass : force;
        m_PendingTorque += acceleration ? worldInertia(torque) : torque;
        if (!m_HasPendingForce)
        {
            m_HasPendingForce = true;
            m_Scene->m_ForceActors.push_back(this);
        }
        break;
    }
    case ForceMode::Impulse:
    case ForceMode::SmoothImpulse:
        // Impulses change the velocity at once and do not wait in the pending sums.
        m_Body->applyCentralImpulse(ToBt(force));
        m_Body->applyTorqueImpulse(ToBt(torque));
        break;
    case ForceMode::VelocityChange:
    case ForceMode::SmoothVelocityChange:
        // Bullet divides an impulse by the mass, so multiplying by it first leaves exactly the
        // velocity change asked for. The torque is treated alike with the inertia.
        m_Body->applyCentralImpulse(ToBt(force * m_Mass));
        m_Body->applyTorqueImpulse(ToBt(worldInertia(torque)));
        break;
    }
    if (wakeUp)
        m_Body->activate(true);
}

void Actor::AddForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    AccumulateForce(force, Vec3(), mode, wakeUp);
}

void Actor::AddLocalForce(const Vec3& force, ForceMode mode, bool wakeUp)
{
    // Only the rotation is applied, as a force has a direction but no position.
    AccumulateForce(GetGlobalOrientation().Rotate(force), Vec3(), mode, wakeUp);
}

void Actor::AddForceAtPos(const Vec3& force, const Vec3& pos, ForceMode mode, bool wakeUp)
{
    // A velocity change at a point scales like a mass-weighted force; the torque follows the lever.
    const Vec3 lever = pos - FromBt(m_Body->getCenterOfMassPosition());
    const bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange || mode == ForceMode::SmoothVelocityChange;
    const Vec3 weighted = perMass ? force * m_Mass : force;
    // The mass is already in the weighted force, so the mode becomes one that does not multiply
    // again. With mass 2, acceleration (0, 3, 0) and lever (1, 0, 0), it passes force (0, 6, 0)
    // and torque (0, 0, 6) as ForceMode::Force.
    const ForceMode plain = (mode == ForceMode::Acceleration) ? ForceMode::Force
                            : (mode == ForceMode::VelocityChange || mode == ForceMode::SmoothVelocityChange) ? ForceMode::Impulse
                                                                                                              : mode;
    AccumulateForce(weighted, lever.Cross(weighted), plain, wakeUp);
}

void Actor::AddForceAtLocalPos(const Vec3& force, const Vec3& pos, ForceMode mode, bool wakeUp)
{
    AddForceAtPos(force, GetGlobalPose().Transform(pos), mode, wakeUp);
}

void Actor::AddLocalForceAtPos(const Vec3& force, const Vec3& pos, ForceMode mode, bool wakeUp)
{
    // Only the force is in the actor's frame here; the position is already in world space.
    AddForceAtPos(GetGlobalOrientation().Rotate(force), pos, mode, wakeUp);
}

void Actor::AddLocalForceAtLocalPos(const Vec3& force, const Vec3& pos, ForceMode mode, bool wakeUp)
{
    const Pose pose = GetGlobalPose();
    AddForceAtPos(pose.q.Rotate(force), pose.Transform(pos), mode, wakeUp);
}

void Actor::AddTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    AccumulateForce(Vec3(), torque, mode, wakeUp);
}

void Actor::AddLocalTorque(const Vec3& torque, ForceMode mode, bool wakeUp)
{
    AccumulateForce(Vec3(), GetGlobalOrientation().Rotate(torque), mode, wakeUp);
}

bool Actor::IsSleeping() const
{
    // Static and kinematic actors report false, whatever state Bullet keeps for them.
    return IsSimulatedDynamic() && m_Body->getActivationState() == ISLAND_SLEEPING;
}

void Actor::WakeUp(float wakeCounter)
{
    if (!IsSimulatedDynamic())
        return;
    // Activation resets the deactivation time to 0, so it must come before the line that sets it.
    // If gDeactivationTime is 2, a counter of 0.4 starts the time at 1.6 and leaves 0.4 seconds of
    // rest before sleep; a counter above 2 starts it below zero and lasts longer.
    m_Body->activate(true);
    m_Body->setDeactivationTime(gDeactivationTime - wakeCounter);
}

void Actor::PutToSleep()
{
    if (!IsSimulatedDynamic())
        return;
    // The velocities are cleared so that the body does not resume its old motion when something
    // wakes it.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->setActivationState(ISLAND_SLEEPING);
}

void Actor::SetSleepLinearVelocity(float threshold)
{
    if (!m_IsDynamic)
        return;
    // As in the constructor, a negative threshold means the SDK's default, which is stored
    // squared. Both thresholds go to Bullet together.
    m_SleepLinear = threshold >= 0.0f ? threshold : std::sqrt(m_Scene->GetSdk().GetParameter(Parameter::DefaultSleepLinVelSquared));
    m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
}

void Actor::SetSleepAngularVelocity(float threshold)
{
    if (!m_IsDynamic)
        return;
    m_SleepAngular = threshold >= 0.0f ? threshold : std::sqrt(m_Scene->GetSdk().GetParameter(Parameter::DefaultSleepAngVelSquared));
    m_Body->setSleepingThresholds(m_SleepLinear, m_SleepAngular);
}

void Actor::SetSolverIterationCount(uint32_t count)
{
    if (!m_IsDynamic)
        return;
    // Clamped before use, because the count is an index into the scene's histogram. The old entry
    // is lowered before the member changes and the new one raised after it, and only then does the
    // scene work out its iterations.
    count = std::clamp(count, 1u, 255u);
    m_Scene->m_IterationHistogram[m_SolverIterations]--;
    m_SolverIterations = count;
    m_Scene->m_IterationHistogram[m_SolverIterations]++;
    m_Scene->UpdateSolverIterations();
}

void Actor::SetCcdMotionThreshold(float threshold)
{
    // Negative values and NaN become 0, which leaves the swept radius alone to set the threshold
    // in ApplyCcd.
    m_CcdMotionThreshold = threshold > 0.0f ? threshold : 0.0f;
    ApplyCcd();
}

bool Actor::SaveBodyToDesc(BodyDesc& desc) const
{
    if (!m_IsDynamic)
        return false;
    desc.massLocalPose = m_CMassLocal;
    desc.massSpaceInertia = m_Inertia;
    desc.mass = m_Mass;
    desc.linearVelocity = GetLinearVelocity();
    desc.angularVelocity = GetAngularVelocity();
    // The reverse of WakeUp: with gDeactivationTime at 2, a body that has rested for 1.6 seconds
    // has 0.4 left. A sleeping body gives 0, and the result is kept from going negative.
    desc.wakeUpCounter = IsSleeping() ? 0.0f : std::max(0.0f, gDeactivationTime - m_Body->getDeactivationTime());
    desc.linearDamping = m_LinearDamping;
    desc.angularDamping = m_AngularDamping;
    desc.maxAngularVelocity = m_MaxAngularVelocity;
    desc.sleepLinearVelocity = m_SleepLinear;
    desc.sleepAngularVelocity = m_SleepAngular;
    desc.ccdMotionThreshold = m_CcdMotionThreshold;
    desc.solverIterationCount = m_SolverIterations;
    desc.flags = m_BodyFlags;
    return true;
}

} // namespace PhysicsKit

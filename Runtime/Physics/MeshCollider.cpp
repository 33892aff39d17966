/*
 * Builds, rebuilds and tears down the collision shape of a mesh. Create resolves the mesh, picks a
 * shared or a private kit mesh, joins the mesh's user list and hands the kit mesh to AttachMesh,
 * while Cleanup undoes this in an order that keeps the kit mesh reachable until its shape is gone.
 * The setters, scale changes and loading all come back to Create, which reads the current fields.
 * m_SharedKitMesh records who owns the kit mesh, and m_MeshInUse which mesh the last Create
 * resolved.
 */
#include "Runtime/Physics/MeshCollider.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// Sent when a mesh is deleted. The shape goes with it, but m_Mesh keeps its reference.
void MeshColliderMeshDeleted(Object* receiver, int32_t, MessageData&)
{
    static_cast<MeshCollider*>(receiver)->Cleanup();
}

// Create only compares the result with zero. Each topology counts in its own units, with a quad as
// two triangles: 10 quad indices give 10 / 4 * 2 = 4, the two spare indices being dropped by the
// integer division.
uint32_t PrimitiveCount(const PhysicsMeshData& data)
{
    uint32_t count = 0;
    for (const PhysicsSubMesh& subMesh : data.subMeshes)
    {
        const uint32_t n = subMesh.indexCount;
        switch (subMesh.topology)
        {
        case kMeshTopologyTriangles: count += n / 3; break;
        // The guard keeps the unsigned subtraction from wrapping: one index would otherwise count
        // as 4294967295 triangles.
        case kMeshTopologyTriangleStrip: count += n >= 2 ? n - 2 : 0; break;
        case kMeshTopologyQuads: count += n / 4 * 2; break;
        case kMeshTopologyLines: count += n / 2; break;
        case kMeshTopologyLineStrip: count += n >= 1 ? n - 1 : 0; break;
        case kMeshTopologyPoints: count += n; break;
        default: break;
        }
    }
    return count;
}

// The convex flag must match the real kind of the mesh, as it decides the cast. Without an SDK
// there is nothing left to release through, so the call does nothing.
void ReleaseKitMesh(void* kitMesh, bool convex)
{
    KitSdk* sdk = PhysicsManager::GetSdk();
    if (sdk == nullptr || kitMesh == nullptr)
        return;
    if (convex)
        sdk->ReleaseConvexMesh(*static_cast<KitConvexMesh*>(kitMesh));
    else
        sdk->ReleaseTriangleMesh(*static_cast<KitTriangleMesh*>(kitMesh));
}

void* KitMeshOfShape(const KitShape& shape)
{
    if (shape.GetType() == Kit::ShapeType::Convex)
        return shape.GetConvexMesh();
    return shape.GetTriangleMesh();
}
} // namespace

ZZ_IMPLEMENT_OBJECT_CLASS(MeshCollider, false)

MeshCollider::MeshCollider(MemoryLabel label)
    : Collider(label), m_SmoothSphereCollisions(0), m_Convex(0), m_SharedKitMesh(false), m_MeshInUse(0), m_LinkedMesh(0)
{
}

MeshCollider::~MeshCollider()
{
    // Virtual dispatch no longer reaches derived classes in a destructor; the qualified name makes
    // that plain.
    MeshCollider::Cleanup();
}

void MeshCollider::InitializeClass()
{
    RegisterMessageHandler(kClassIDMeshCollider, kOnDidModifyMeshDelete, &MeshColliderMeshDeleted, kClassIDMesh);
}

void MeshCollider::Reset()
{
    Super::Reset();
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    const PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    // An assigned mesh is kept; only an empty reference is filled from the object's mesh filter.
    if (gameObject && m_Mesh.IsNull() && hooks.getMeshFilterMesh)
    {
        if (Zozez::Component* filter = gameObject->QueryComponentExact(kClassIDMeshFilter))
        {
            MeshReference mesh;
            mesh.SetInstanceID(hooks.getMeshFilterMesh(*filter));
            if (mesh.GetInstanceID() != m_Mesh.GetInstanceID())
            {
                m_Mesh = mesh;
                if (ShouldHaveShape())
                    Create(nullptr);
            }
        }
    }
    m_SmoothSphereCollisions = 0;
}

void MeshCollider::LinkToMesh(Object& mesh)
{
    // Linking twice to one mesh is a no-op, so a rebuild does not enter the collider in the user
    // list again.
    if (m_LinkedMesh == mesh.GetInstanceID())
        return;
    UnlinkFromMesh();
    if (GetPhysicsMeshHooks().linkUser)
        GetPhysicsMeshHooks().linkUser(mesh, *this);
    m_LinkedMesh = mesh.GetInstanceID();
}

void MeshCollider::UnlinkFromMesh()
{
    if (m_LinkedMesh == 0)
        return;
    // The mesh is looked up by ID because it may already be gone; the link is then just forgotten.
    Object* mesh = Object::IDToPointer(m_LinkedMesh);
    if (mesh && GetPhysicsMeshHooks().unlinkUser)
        GetPhysicsMeshHooks().unlinkUser(*mesh, *this);
    m_LinkedMesh = 0;
}

void MeshCollider::Create(Rigidbody* ignoredBody)
{
    if (m_Shape)
        Cleanup();
    Object* mesh = ResolveMeshReference(m_Mesh);
    if (mesh == nullptr)
    {
        m_MeshInUse = 0;
        return;
    }
    // Set before the steps that can fail, so SetSharedMesh treats this mesh as handled even when
    // no shape came out of it.
    m_MeshInUse = mesh->GetInstanceID();

    const PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    PhysicsMeshData data;
    if (hooks.getMeshData == nullptr || !hooks.getMeshData(*mesh, data) || data.vertexCount == 0 ||
        PrimitiveCount(data) == 0)
        return;

    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    Matrix4x4f scaleMatrix;
    const uint8_t transformType = transform->GetWorldScaleOnlyMatrix(scaleMatrix);
    const bool wantsPrivate = hooks.wantsPrivateColliderMeshes && hooks.wantsPrivateColliderMeshes(*mesh);

    void* kitMesh = nullptr;
    // A shared kit mesh has no room for one collider's scale, so any scale in the transform leads
    // to a private one.
    if (transformType != kNoScaleTransform || wantsPrivate)
    {
        m_SharedKitMesh = false;
        kitMesh = CreateKitMeshFromMesh(*mesh, m_Convex != 0, scaleMatrix, transformType);
    }
    else
    {
        m_SharedKitMesh = true;
        kitMesh = hooks.getSharedKitMesh ? hooks.getSharedKitMesh(*mesh, m_Convex != 0) : nullptr;
    }
    if (kitMesh == nullptr)
        return;
    LinkToMesh(*mesh);
    AttachMesh(kitMesh, ignoredBody);
    // A private mesh the shape did not take would otherwise be lost.
    if (m_Shape == nullptr && !m_SharedKitMesh)
        ReleaseKitMesh(kitMesh, m_Convex != 0);
}

void MeshCollider::AttachMesh(void* kitMesh, Rigidbody* ignoredBody)
{
    if (kitMesh == nullptr)
        return;
    KitShapeDesc description = m_Convex ? KitShapeDesc::MakeConvex(static_cast<KitConvexMesh*>(kitMesh))
                                        : KitShapeDesc::MakeTriangleMesh(static_cast<KitTriangleMesh*>(kitMesh));
    if (m_SmoothSphereCollisions)
        description.meshFlags = Kit::kMeshSmoothSphereCollisions;
    AttachShape(description, true, ignoredBody);
}

// Also runs without a shape, since Create links to the mesh before AttachMesh and the link can
// outlive a refused shape.
void MeshCollider::Cleanup()
{
    UnlinkFromMesh();
    if (m_Shape == nullptr)
        return;
    // Kind and kit mesh are read before the base class drops the shape. The kind comes from the
    // shape, not from m_Convex, because SetConvex has already changed that field when Create calls
    // this.
    const bool convex = m_Shape->GetType() == Kit::ShapeType::Convex;
    void* kitMesh = KitMeshOfShape(*m_Shape);
    Collider::Cleanup();
    if (!m_SharedKitMesh)
        ReleaseKitMesh(kitMesh, convex);
}

void MeshCollider::ReCreate()
{
    if (m_Shape == nullptr)
        return;
    // The kit mesh is held across the base cleanup, which leaves it and the mesh link alone, so no
    // cooking is needed.
    void* kitMesh = KitMeshOfShape(*m_Shape);
    Collider::Cleanup();
    AttachMesh(kitMesh, nullptr);
    if (m_Shape == nullptr && !m_SharedKitMesh)
        ReleaseKitMesh(kitMesh, m_Convex != 0);
}

void MeshCollider::ScaleChanged()
{
    Create(nullptr);
}

void MeshCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape == nullptr)
    {
        // A shape built here already has the current scale and pose, so the steps below are
        // skipped.
        if (ShouldHaveShape())
            Create(nullptr);
        return;
    }
    ApplyPoseAfterMove(mask);
    if ((mask & kScaleChanged) != 0)
        ScaleChanged();
}

void MeshCollider::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // Loading writes the fields directly, past the setters. The shape still tells what it was
    // built with, so a mismatch in kind or smoothing flag means it must be rebuilt.
    if (m_Shape && (m_Convex != 0) != (m_Shape->GetType() == Kit::ShapeType::Convex))
        Create(nullptr);
    if (m_Shape && ((m_Shape->GetMeshFlags() & Kit::kMeshSmoothSphereCollisions) != 0) != (m_SmoothSphereCollisions != 0))
        Create(nullptr);
    SetSharedMesh(m_Mesh);
    Super::AwakeFromLoad(mode);
}

void MeshCollider::SetSharedMesh(const MeshReference& mesh)
{
    // Compared with the mesh last built from, not with m_Mesh, so AwakeFromLoad can pass m_Mesh
    // itself and still notice a newly loaded reference.
    if (mesh.GetInstanceID() == m_MeshInUse)
        return;
    m_Mesh = mesh;
    if (ShouldHaveShape())
        Create(nullptr);
}

void MeshCollider::SetConvex(bool convex)
{
    if ((m_Convex != 0) == convex)
        return;
    m_Convex = convex ? 1 : 0;
    if (ShouldHaveShape())
        Create(nullptr);
}

void MeshCollider::SetSmoothSphereCollisions(bool smooth)
{
    if ((m_SmoothSphereCollisions != 0) == smooth)
        return;
    m_SmoothSphereCollisions = smooth ? 1 : 0;
    if (ShouldHaveShape())
        Create(nullptr);
}

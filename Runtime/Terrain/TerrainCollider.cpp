/*
 * Gives a terrain its physics shape and its per-tree capsules. Create is the one path that builds:
 * it cleans up, fetches the height field through the terrain manager, attaches the shape, links to
 * the heightmap and, in a playing world, adds the trees. SetTerrainData and the heightmap link's
 * rebuild callback both end in Create, while the link's release callback and the destroyed-data
 * message end in Cleanup. Poses are computed from the transform's position alone, so rotation
 * never tilts the height field.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsTransfer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Rendering/TerrainManagerInterface.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(TerrainCollider, false)

template <class TransferFunction>
void TerrainCollider::Transfer(TransferFunction& transfer)
{
    // The base class fields come first in the stream, and Align pads after them so that
    // m_TerrainData starts on an aligned offset. Reordering these calls changes the stored layout.
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_TerrainData, "m_TerrainData");
    TransferByteAsBool(transfer, m_CreateTreeColliders, "m_CreateTreeColliders");
}

ZZ_IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

namespace
{
// Compares the whole value instead of testing a bit, so the message has to carry exactly
// DataDestroyed, as the TerrainData destructor sends it. A value combined with other flags would
// be ignored.
void TerrainColliderTerrainChanged(Object* receiver, int32_t, MessageData& data)
{
    // A reloaded heightmap reaches the collider through its collider list; only the
    // destruction of the data matters here.
    if (int32_t(data.data) == DataDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

// Called through m_HeightmapLink. Create unlinks and then links the same link again, so the
// heightmap's collider list changes while this callback runs.
void RebuildLinkedCollider(TerrainCollider& collider)
{
    collider.Create(nullptr);
}

void ReleaseLinkedCollider(TerrainCollider& collider)
{
    collider.Cleanup();
}

} // namespace

void TerrainCollider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTerrainChanged, &TerrainColliderTerrainChanged, 0);
}

// The link is an embedded member that carries a back pointer and two plain functions, so the
// heightmap can reach the collider without knowing its class. The owner pointer is this object's
// address, which must stay fixed while linked.
TerrainCollider::TerrainCollider(MemoryLabel label)
    : Collider(label), m_CreateTreeColliders(1), m_TerrainSizeInverse(Vector3f::one)
{
    m_HeightmapLink.owner = this;
    m_HeightmapLink.rebuild = &RebuildLinkedCollider;
    m_HeightmapLink.release = &ReleaseLinkedCollider;
}

// The link lives inside this object, so it has to leave the heightmap's list before the memory
// goes; otherwise the list would keep a dangling entry.
TerrainCollider::~TerrainCollider()
{
    ReleaseTreeColliders();
    m_HeightmapLink.Unlink();
}

void TerrainCollider::Reset()
{
    Super::Reset();
    m_CreateTreeColliders = 1;
}

void TerrainCollider::SetTerrainData(TerrainData* terrainData)
{
    // Null becomes id 0. Passing null when data was set therefore still reaches Create, which
    // removes the old shape and stops at its null data check.
    const int32_t id = terrainData ? terrainData->GetInstanceID() : 0;
    if (id == m_TerrainData.GetInstanceID())
        return;
    m_TerrainData.SetInstanceID(id);
    Create(nullptr);
}

void TerrainCollider::Create(Rigidbody* ignoredBody)
{
    // Cleaning up first means that each early return below leaves the collider with no shape, no
    // capsules and no link, never with parts of the previous terrain.
    Cleanup();
    TerrainData* data = m_TerrainData.Get();
    ITerrainManager* terrains = GetITerrainManager();
    if (data == nullptr || terrains == nullptr || !ShouldHaveShape())
        return;
    // Physics data comes through the terrain manager: without a physics module it has no
    // height field to give.
    Heightmap& heightmap = data->GetHeightmap();
    if (terrains->GetHeightFieldForPhysics(heightmap) == nullptr)
        return;
    KitShapeDesc description = KitShapeDesc::MakeHeightField(nullptr, 1.0F, 1.0F, 1.0F);
    KitHeightField* field = static_cast<KitHeightField*>(terrains->GetHeightFieldForPhysics(heightmap));
    if (field == nullptr)
        return;
    description.heightField = field;
    const Vector3f size = terrains->GetTerrainSize(heightmap);
    // Stored per axis as a reciprocal: a terrain 500 units wide gives x = 0.002. It keeps its last
    // value when Create returns earlier than this.
    m_TerrainSizeInverse = Vector3f(1.0F / size.x, 1.0F / size.y, 1.0F / size.z);
    const Vector3f& scale = heightmap.GetScale();
    // Samples are integers up to kMaxHeightSample, so a sample at that maximum comes out exactly
    // scale.y high. Row spacing follows x and column spacing follows z.
    description.heightScale = scale.y / Heightmap::kMaxHeightSample;
    description.rowScale = scale.x;
    description.columnScale = scale.z;
    // The low seven bits of the material travel in every sample; the shape keeps the rest.
    const int material = terrains->GetDefaultMaterialIndex(heightmap);
    // For example, material 300 splits into 256 here and 44 in the samples' low seven bits.
    description.materialIndexHighBits = uint16_t(material & ~0x7F);
    description.holeMaterial = 1;
    description.meshFlags = Kit::kMeshSmoothSphereCollisions;
    description.materialIndex = uint16_t(material);
    AttachShape(description, false, ignoredBody);
    if (m_Shape == nullptr)
        return;
    // Linked only once a shape exists, so a failed attach leaves nothing for the heightmap to
    // rebuild.
    heightmap.LinkCollider(m_HeightmapLink);
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTreeColliders();
}

// Create runs this even on a collider that never had a shape, so each step has to accept having
// nothing to release.
void TerrainCollider::Cleanup()
{
    Collider::Cleanup();
    ReleaseTreeColliders();
    m_HeightmapLink.Unlink();
}

void TerrainCollider::ReleaseTreeColliders()
{
    // Each capsule has an actor of its own, reached through the stored shape. Without a scene
    // nothing is released, but the list is still emptied so that no old pointers stay behind.
    KitScene* scene = PhysicsManager::GetMainScene();
    if (scene != nullptr)
        for (KitShape* shape : m_TreeCapsules)
            scene->ReleaseActor(shape->GetActor());
    m_TreeCapsules.clear();
}

void TerrainCollider::CreateTreeColliders()
{
    TerrainData* data = m_TerrainData.Get();
    KitScene* scene = PhysicsManager::GetMainScene();
    Zozez::GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = GetTransformPtr();
    if (data == nullptr || scene == nullptr || gameObject == nullptr || transform == nullptr)
        return;
    const TreeStore& store = data->GetTreeStore();
    const auto& prototypes = store.GetTreePrototypes();
    const auto& instances = store.GetTreeInstances();
    if (instances.empty())
        return;

    KitShapeDesc capsule = KitShapeDesc::MakeCapsule(1.0F, 1.0F);
    capsule.group = uint16_t(gameObject->GetLayer() & 0xFFu);
    capsule.materialIndex = uint16_t(GetMaterialIndex());
    KitActorDesc actor;
    // The actor description points at the one local capsule description, so changing capsule in
    // the loop changes what the next CreateActor builds.
    actor.shapes = &capsule;
    actor.shapeCount = 1;
    const uint32_t capabilities = gameObject->GetMessageMaskBits();
    // Bit 0 wins over bit 1: a mask of 3 gives group 2, a mask of 2 gives group 1 and a mask
    // without either bit gives 0.
    actor.group = (capabilities & 1u) ? 2 : ((capabilities & 2u) ? 1 : 0);

    const Vector3f origin = transform->GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    for (const TreeInstance& tree : instances)
    {
        // Trees with an index outside the prototype list, without a prefab or without a capsule
        // collider are skipped, so m_TreeCapsules can be shorter than the instance list and its
        // positions do not match tree indices.
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
            continue;
        Zozez::GameObject* prefab = prototypes[size_t(tree.index)].prefab.Get();
        if (prefab == nullptr)
            continue;
        CapsuleCollider* collider =
            static_cast<CapsuleCollider*>(prefab->QueryComponentDerived(CapsuleCollider::kClassID));
        if (collider == nullptr)
            continue;
        const float width = std::fabs(tree.widthScale);
        capsule.radius = std::max(0.00001F, width * collider->GetRadius());
        // The capsule height leaves out the two round ends. With radius 0.5, height 4, width scale
        // 2 and height scale 1.5, the radius is 1 and the height is 6 - 2 = 4. A prefab no taller
        // than its diameter falls back to 0.00001, which keeps the value positive.
        capsule.height = std::max(0.00001F, std::max(0.00001F, std::fabs(tree.heightScale * collider->GetHeight())) -
                                                2.0F * width * collider->GetRadius());
        capsule.group = uint16_t(prefab->GetLayer() & 0xFFu);
        const Vector3f& center = collider->GetCenter();
        // Tree positions are fractions of the terrain size: 0.5 on a 1000 unit side lands 500
        // units from the origin. The capsule's centre offset is scaled with the tree and added on
        // top.
        const Vector3f position = origin + Scale(size, tree.position) +
                                  Vector3f(center.x * tree.widthScale, center.y * tree.heightScale,
                                           center.z * tree.widthScale);
        actor.globalPose = MakeKitPose(position, Quaternionf::identity());
        KitActor* created = scene->CreateActor(actor);
        // One failure gives up on all trees: the capsules gathered so far are released and the
        // terrain keeps only its height field.
        if (created == nullptr || created->GetNbShapes() == 0)
        {
            ZZ_LOG_ERROR_OBJECT(GetInstanceID(), "Could not create tree colliders. Maybe there are more Trees then PhysX can handle?");
            ReleaseTreeColliders();
            return;
        }
        m_TreeCapsules.push_back(created->GetShape(0));
    }
}

void TerrainCollider::PlaceShapeAtTransform()
{
    if (m_Shape == nullptr)
        return;
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return;
    m_Shape->SetGlobalPose(MakeKitPose(transform->GetPosition(), Quaternionf::identity()));
}

// Expresses the terrain's unrotated world pose in the body's space. With an unrotated body at x =
// 10 and the terrain at x = 15, the result is x = 5. Inverting the body's rotation keeps the
// height field aligned to the world axes. The first argument is unused, as the collider reads its
// own transform.
bool TerrainCollider::ComputeShapePose(Transform&, Transform& bodyTransform, KitPose& out)
{
    Transform* transform = GetTransformPtr();
    if (transform == nullptr)
        return false;
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    out = MakeKitPose(bodyPosition, bodyRotation).Inverse() * MakeKitPose(transform->GetPosition(), Quaternionf::identity());
    return CheckShapePoseFinite(out);
}

void TerrainCollider::TransformChanged(uint32_t mask)
{
    Collider::TransformChanged(mask);
    if (m_Shape != nullptr)
        ApplyPoseAfterMove(mask);
}

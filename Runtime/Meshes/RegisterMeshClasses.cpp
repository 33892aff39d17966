/*
 * Connects the mesh classes to the rest of the engine through callbacks, so that physics, 2D
 * physics and graphics can use meshes and sprites without calling their classes directly.
 * RegisterMeshClasses hands the class callbacks to the registry, and the entry for Mesh also
 * carries the set-up and tear-down of the whole library. The set-up fills the hook tables with the
 * adapter functions defined first, which take plain Object references and check the class ID
 * before casting. The tear-down empties those tables again.
 */
#include "Runtime/Meshes/RegisterMeshClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Meshes/GameObjectBounds.h"
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Meshes/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Skinning.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Meshes/SpriteOutline.h"
#include "Runtime/Meshes/SpriteRenderer.h"
#include "Runtime/Meshes/TextGeneratorMesh.h"
#include "Runtime/Meshes/TextMesh.h"
#include "Runtime/Physics/2D/IPhysics2D.h"
#include "Runtime/Physics/PhysicsMeshAccess.h"
#include "Runtime/Rendering/Intersection.h"

namespace
{
Mesh* AsMesh(Object& object)
{
    // The match is on the exact class ID, which makes the static cast valid; any other object
    // gives null, and the hooks below turn that into false, null or no action.
    return object.GetClassID() == kClassIDMesh ? static_cast<Mesh*>(&object) : nullptr;
}

bool MeshDataForPhysics(Object& object, PhysicsMeshData& out)
{
    Mesh* mesh = AsMesh(object);
    if (mesh == nullptr)
        return false;
    const std::vector<Vector3f>& positions = mesh->GetPhysicsPositions();
    // The vertex and index data are handed over as pointers, not copies, so out must not be used
    // after the mesh changes or dies.
    out.vertices = positions.data();
    out.vertexCount = uint32_t(positions.size());
    out.readable = mesh->HasVertexData();
    // The caller may pass the same record again, so sub-meshes from an earlier mesh are removed
    // before the new ones are added.
    out.subMeshes.clear();
    for (int i = 0; i < mesh->GetSubMeshCount(); ++i)
    {
        const SubMesh& sub = mesh->GetSubMeshFast(i);
        out.subMeshes.push_back({sub.topology, mesh->GetSubMeshIndexPointer(i), sub.indexCount});
    }
    return true;
}

bool MeshWantsPrivateColliderMeshes(Object& object)
{
    Mesh* mesh = AsMesh(object);
    // An object that isn't a mesh answers false here, the same as a mesh whose collision data is
    // not dirty.
    return mesh != nullptr && mesh->IsCollisionMeshDirty();
}

void* MeshSharedKitMesh(Object& object, bool convex)
{
    Mesh* mesh = AsMesh(object);
    if (mesh == nullptr)
        return nullptr;
    return convex ? mesh->GetSharedConvexMesh() : mesh->GetSharedTriangleMesh();
}

void MeshLinkUser(Object& object, Object& user)
{
    if (Mesh* mesh = AsMesh(object))
        mesh->AddPlainUser(user);
}

void MeshUnlinkUser(Object& object, Object& user)
{
    if (Mesh* mesh = AsMesh(object))
        mesh->RemovePlainUser(user);
}

int32_t MeshFilterMesh(Object& object)
{
    // Zero stands for "no mesh filter"; otherwise the caller receives the instance ID of the
    // shared mesh rather than a pointer.
    if (object.GetClassID() != kClassIDMeshFilter)
        return 0;
    return static_cast<MeshFilter&>(object).GetSharedMesh().GetInstanceID();
}

bool LocalBoundsForColliders2D(Zozez::GameObject& gameObject, Vector3f& center, Vector3f& extents)
{
    AABB bounds;
    const bool found = CalculateGameObjectLocalBounds(gameObject, bounds);
    // Both outputs are written even when no bounds were found, so the caller has to look at the
    // return value before it uses them.
    center = bounds.m_Center;
    extents = bounds.m_Extent;
    return found;
}

// The outline of the sprite of the game object's own sprite renderer.
bool SpriteOutlineForColliders2D(Zozez::GameObject& gameObject, Polygon2D& paths, float detail, uint8_t alphaTolerance,
                                 bool holeDetection)
{
    // The query asks for exactly this class ID, so the cast holds. A missing renderer and a
    // renderer without a sprite both end in false, with paths untouched.
    auto* renderer = static_cast<SpriteRenderer*>(gameObject.QueryComponentExact(kClassIDSpriteRenderer));
    Sprite* sprite = renderer != nullptr ? renderer->GetSprite().Get() : nullptr;
    if (sprite == nullptr)
        return false;
    GenerateFromSprite(paths, *sprite, detail, alphaTolerance, holeDetection, Vector2f(0.0F, 0.0F));
    return true;
}

// Runs as the initialize callback of Mesh. A hook added here needs its counterpart in
// CleanupMeshLibrary, or the table would keep a pointer after the library has shut down.
void InitializeMeshLibrary()
{
    PhysicsMeshHooks& hooks = GetPhysicsMeshHooks();
    hooks.getMeshData = &MeshDataForPhysics;
    hooks.wantsPrivateColliderMeshes = &MeshWantsPrivateColliderMeshes;
    hooks.getSharedKitMesh = &MeshSharedKitMesh;
    hooks.linkUser = &MeshLinkUser;
    hooks.unlinkUser = &MeshUnlinkUser;
    hooks.getMeshFilterMesh = &MeshFilterMesh;
    hooks.calculateGameObjectLocalBounds = &CalculateGameObjectLocalBounds;
    GetPhysics2DServices().calculateLocalBounds = &LocalBoundsForColliders2D;
    GetPhysics2DServices().generateSpriteOutline = &SpriteOutlineForColliders2D;
    InstallSkinMeshRoutines();
    GetGraphicsHooks().markAllSpritesDirty = &MarkAllSpritesDirty;
    InstallTextGeneratorMeshHooks();
}

void CleanupMeshLibrary()
{
    // Assigning a default-constructed table resets all physics mesh hooks at once, including ones
    // added later.
    GetPhysicsMeshHooks() = PhysicsMeshHooks();
    GetPhysics2DServices().calculateLocalBounds = nullptr;
    GetPhysics2DServices().generateSpriteOutline = nullptr;
    ClearMeshFilterTargets();
    // Cleared only while it still points to this library's function, so that a replacement
    // installed by other code survives.
    if (GetGraphicsHooks().markAllSpritesDirty == &MarkAllSpritesDirty)
        GetGraphicsHooks().markAllSpritesDirty = nullptr;
    RemoveTextGeneratorMeshHooks();
}
} // namespace

void RegisterMeshClasses()
{
    // The library-wide callbacks are attached to Mesh alone, so they are registered once and not
    // again with each renderer class.
    RegisterClassCallbacks(Mesh::kClassID, &Mesh::RegisterClass, &InitializeMeshLibrary, nullptr, &CleanupMeshLibrary);
    RegisterClassCallbacks(MeshFilter::kClassID, &MeshFilter::RegisterClass, &MeshFilter::InitializeClass);
    // Sprite has no set-up or tear-down of its own here; its hooks are installed by
    // InitializeMeshLibrary.
    RegisterClassCallbacks(Sprite::kClassID, &Sprite::RegisterClass);
    RegisterClassCallbacks(MeshRenderer::kClassID, &MeshRenderer::RegisterClass, &MeshRenderer::InitializeClass,
                           nullptr, &MeshRenderer::CleanupClass);
    RegisterClassCallbacks(SkinnedMeshRenderer::kClassID, &SkinnedMeshRenderer::RegisterClass,
                           &SkinnedMeshRenderer::InitializeClass, nullptr, &SkinnedMeshRenderer::CleanupClass);
    RegisterClassCallbacks(SpriteRenderer::kClassID, &SpriteRenderer::RegisterClass, &SpriteRenderer::InitializeClass,
                           nullptr, &SpriteRenderer::CleanupClass);
    RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClass, &LineRenderer::InitializeClass);
    RegisterClassCallbacks(TextMesh::kClassID, &TextMesh::RegisterClass, &TextMesh::InitializeClass, nullptr,
                           &TextMesh::CleanupClass);
}

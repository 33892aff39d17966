/*
 * Runs the enabled terrains through each camera pass and answers height and physics queries about
 * them. SelectForCamera fills m_PassList with the terrains the culling mask lets through, picks
 * their patch levels, links neighbours and balances them; PrepareTerrainsForCamera then draws from
 * that list. Renderer sets are looked up by camera and culling mask, so selection and drawing have
 * to use the same pair. Both lists hold plain pointers that RegisterTerrain and UnregisterTerrain
 * keep current.
 */
#include "Runtime/Terrain/TerrainManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/PatchIndexLists.h"
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Time/TimeManager.h"
#include "Runtime/Utilities/ModuleInterfaces.h"

#include <algorithm>
#include <cfloat>

namespace
{
TerrainManager* s_Manager = nullptr;
} // namespace

// Creates the manager once and publishes it through the module interface, which is how
// TerrainCollider reaches it. A repeated call changes nothing.
void TerrainManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new TerrainManager();
    SetITerrainManager(s_Manager);
}

// The interface is cleared as well, so a collider created later sees no manager and gets no shape.
// Retired renderer sets are kept outside the manager and need their own call.
void TerrainManager::Destroy()
{
    delete s_Manager;
    s_Manager = nullptr;
    SetITerrainManager(nullptr);
    NativeTerrain::DestroyRetiredSets();
}

TerrainManager* TerrainManager::Get()
{
    return s_Manager;
}

// Returned as an untyped pointer, which the collider casts back to its height field type. Null
// means that there is no physics data, and the collider then stays without a shape.
void* TerrainManager::GetHeightFieldForPhysics(Heightmap& heightmap)
{
    return heightmap.GetHeightField();
}

int TerrainManager::GetDefaultMaterialIndex(const Heightmap& heightmap)
{
    return heightmap.GetPhysicMaterialIndex();
}

Vector3f TerrainManager::GetTerrainSize(const Heightmap& heightmap)
{
    return heightmap.GetSize();
}

// Converts the world position into fractions of the terrain's width and depth and interpolates the
// height there. Only the terrain's position is taken into account, not a rotation. On false,
// outHeight is left as it was.
bool TerrainManager::SampleWorldHeight(Object* object, const Vector3f& terrainPosition, const Vector3f& worldPosition,
                                       float& outHeight)
{
    if (object == nullptr || !object->IsDerivedFromClass(TerrainData::kClassID))
        return false;
    const Heightmap& heightmap = static_cast<TerrainData*>(object)->GetHeightmap();
    const Vector3f& scale = heightmap.GetScale();
    // A row of samples has one gap fewer than samples: 513 samples spaced 2 apart span 1024 units,
    // so a point 256 units from the corner gives u = 0.25. The negated range test below also turns
    // away NaN.
    const float u = (worldPosition.x - terrainPosition.x) * (1.0F / (scale.x * float(heightmap.GetWidth() - 1)));
    if (!(u >= 0.0F && u <= 1.0F))
        return false;
    const float v = (worldPosition.z - terrainPosition.z) * (1.0F / (scale.z * float(heightmap.GetHeight() - 1)));
    if (!(v >= 0.0F && v <= 1.0F))
        return false;
    outHeight = terrainPosition.y + heightmap.InterpolateHeight(u, v);
    return true;
}

// A camera without a game object or transform keeps the view's default position; the other values
// come from the camera itself.
PatchCameraView TerrainManager::ViewOf(Camera& camera)
{
    PatchCameraView view;
    if (Zozez::GameObject* owner = camera.GetGameObjectPtr())
        if (const Transform* transform = static_cast<const Transform*>(owner->GetTransform()))
            view.position = transform->GetPosition();
    view.fieldOfView = camera.GetFov();
    view.nearClip = camera.GetNear();
    view.screenHeight = camera.GetRenderTargetRect(true).height;
    return view;
}

// Selects and balances without drawing, for callers that supply their own view. The frame is the
// manager's own m_Frame, not the time manager's count.
void TerrainManager::PrepareTerrainsForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view)
{
    SelectForCamera(camera, cullingMask, view, m_Frame);
}

namespace
{
// Shared by drawing and by CollectTreeSceneNodes, so that both agree on which terrains show trees.
// A distance of 0.001 or less counts as switched off.
bool DrawsTrees(const NativeTerrain& terrain)
{
    return (terrain.GetEditorRenderFlags() & kTerrainDrawTrees) != 0 && terrain.GetDrawTreesAndFoliage() &&
           terrain.GetTreeDistance() > 0.001F;
}
} // namespace

void TerrainManager::PrepareTerrainsForCamera(Camera& camera, uint32_t cullingMask)
{
    // Whatever earlier passes dropped has been drawn by now.
    NativeTerrain::DestroyRetiredSets();
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the frame falls back to m_Frame.
    const uint32_t frame = time != nullptr ? uint32_t(time->GetFrameCount()) : m_Frame;
    SelectForCamera(&camera, cullingMask, ViewOf(camera), frame);
    std::vector<Light*> lights;
    for (NativeTerrain* terrain : m_PassList)
    {
        // Same camera, mask and frame as in SelectForCamera, so this finds the set whose levels
        // were just chosen.
        TerrainRendererSet* set = terrain->GetRendererSet(&camera, cullingMask, frame);
        if (set == nullptr)
            continue;
        Zozez::GameObject* owner = terrain->GetGameObject();
        const int layer = owner != nullptr ? int(owner->GetLayer()) : 0;
        lights.clear();
        // Gathered anew for each terrain, because the mask test depends on that terrain's layer:
        // layer 8 needs bit 256 in the light's culling mask. Only the tree renderer takes the
        // list.
        GetLightManager().ForEach([&](Light& light) {
            if (light.GetType() == 1 && (light.GetCullingMask() & (1u << (layer & 31))) != 0)
                lights.push_back(&light);
        });
        if ((terrain->GetEditorRenderFlags() & kTerrainDrawHeightmap) != 0)
        {
            PPtr<Material> templateMaterial;
            templateMaterial.SetInstanceID(terrain->GetMaterialTemplateInstanceID());
            set->patchRenderer->Render(&camera, layer, terrain->GetCastShadows(), templateMaterial.Get());
        }
        // Details need their editor flag, the terrain's own switch and a distance above 0.001;
        // failing one of them skips details but not the heightmap or the trees.
        if ((terrain->GetEditorRenderFlags() & kTerrainDrawDetails) != 0 && terrain->GetDrawTreesAndFoliage() &&
            terrain->GetDetailObjectDistance() > 0.001F)
            set->detailRenderer->Render(camera, terrain->GetDetailObjectDistance(), layer,
                                        terrain->GetDetailObjectDensity(), terrain->GetCollectDetailPatches());
        if (DrawsTrees(*terrain))
            set->treeRenderer->Render(camera, lights, terrain->GetTreeBillboardDistance(), terrain->GetTreeDistance(),
                                      terrain->GetTreeCrossFadeLength(), terrain->GetTreeMaximumFullLODCount(), layer);
    }
}

// Walks all registered terrains, not the pass list, and uses the camera's own culling mask to look
// up the renderer set.
void TerrainManager::CollectTreeSceneNodes(Camera& camera, std::vector<SceneNode>& nodes, std::vector<AABB>& bounds)
{
    const TimeManager* time = GetTimeManagerPtr();
    const uint32_t frame = time != nullptr ? uint32_t(time->GetFrameCount()) : m_Frame;
    for (NativeTerrain* terrain : m_Terrains)
    {
        if (!DrawsTrees(*terrain))
            continue;
        if (TerrainRendererSet* set = terrain->GetRendererSet(&camera, camera.GetCullingMask(), frame))
            set->treeRenderer->AppendMeshTreeNodes(nodes, bounds);
    }
}

void TerrainManager::ReleaseAllVertexBuffers()
{
    for (NativeTerrain* terrain : m_Terrains)
    {
        // A copy of the set array: releasing touches nothing of it, but the walk stays safe.
        std::vector<PatchQuadTree*> trees;
        // The pointers are borrowed from the sets, which stay the owners, so they are valid only
        // while no set is destroyed.
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            trees.push_back(set.patchRenderer.get());
        for (PatchQuadTree* tree : trees)
            tree->ReleaseAllVertexBuffers();
    }
}

void TerrainManager::VisitPatchRenderers()
{
    for (NativeTerrain* terrain : m_Terrains)
        for (const TerrainRendererSet& set : terrain->GetRendererSets())
            static_cast<void>(set.patchRenderer.get());
}

void TerrainManager::SelectForCamera(TerrainCameraID camera, uint32_t cullingMask, const PatchCameraView& view,
                                     uint32_t frame)
{
    // The list describes the latest selection only; each call starts it again from nothing.
    m_PassList.clear();
    for (NativeTerrain* terrain : m_Terrains)
    {
        Zozez::GameObject* gameObject = terrain->GetGameObject();
        // A terrain without a game object is treated as layer 0. For layer 3 the mask has to
        // contain bit 8.
        const uint32_t layer = gameObject ? gameObject->GetLayer() : 0;
        if ((cullingMask & (1u << (layer & 31u))) == 0)
            continue;
        m_PassList.push_back(terrain);
        terrain->UpdateCachedPosition();
        // Old sets are expired and pending changes applied before the set is fetched, so the
        // levels below are chosen from current data.
        terrain->ExpireRendererSets(frame);
        terrain->ApplyPendingChanges();
        TerrainRendererSet* set = terrain->GetRendererSet(camera, cullingMask, frame);
        if (set == nullptr)
            continue;
        if (TerrainData* data = terrain->GetTerrainData())
            data->GetSplatDatabase().EnsureBaseMapUpToDate();
        if ((terrain->GetEditorRenderFlags() & kTerrainDrawHeightmap) == 0)
            continue;
        // When the heightmap is the only thing drawn, the base map distance is pushed out to
        // FLT_MAX, so no patch lies beyond it.
        const float baseMapDistance = terrain->GetEditorRenderFlags() == kTerrainDrawHeightmap ? FLT_MAX
                                                                                               : terrain->GetBasemapDistance();
        set->patchRenderer->SelectLevels(view, terrain->GetHeightmapMaximumLOD(), terrain->GetHeightmapPixelError(),
                                         baseMapDistance);
    }
    // Links and balance run over every terrain before any drawing, so balancing sees
    // every neighbour's selection.
    for (NativeTerrain* terrain : m_PassList)
    {
        PatchQuadTree* tree = terrain->FindPatchQuadTree(camera, cullingMask);
        if (tree == nullptr || (terrain->GetEditorRenderFlags() & kTerrainDrawHeightmap) == 0)
            continue;
        // Slots start as null, and a side without a registered neighbour stays that way. The
        // neighbour's tree is looked up for the same camera and mask, since trees of another
        // camera hold a different selection.
        PatchQuadTree* neighbors[4] = {};
        for (int direction = 0; direction < 4; ++direction)
        {
            NativeTerrain* neighbor = terrain->GetNeighbor(direction);
            // A neighbour that is not enabled may be gone: only listed terrains are read.
            if (neighbor != nullptr && std::find(m_Terrains.begin(), m_Terrains.end(), neighbor) != m_Terrains.end())
                neighbors[direction] = neighbor->FindPatchQuadTree(camera, cullingMask);
        }
        tree->SetNeighbors(neighbors[PatchQuadTree::kLeft], neighbors[PatchQuadTree::kTop],
                           neighbors[PatchQuadTree::kRight], neighbors[PatchQuadTree::kBottom]);
    }
    // Kept apart from the loop above, because balancing one tree relies on links that must already
    // be set on the others.
    for (NativeTerrain* terrain : m_PassList)
    {
        PatchQuadTree* tree = terrain->FindPatchQuadTree(camera, cullingMask);
        if (tree != nullptr && (terrain->GetEditorRenderFlags() & kTerrainDrawHeightmap) != 0)
            tree->BalanceNeighbors();
    }
}

void TerrainManager::SetLightmapIndexForAll(int index)
{
    for (NativeTerrain* terrain : m_Terrains)
        terrain->SetLightmapIndex(index);
}

void TerrainManager::OffsetLightmapIndices(int offset)
{
    // Only indices from 0 to 253 move: with an offset of 3, index 5 becomes 8, while -1 and 254
    // stay as they are.
    for (NativeTerrain* terrain : m_Terrains)
        if (terrain->GetLightmapIndex() >= 0 && terrain->GetLightmapIndex() < 254)
            terrain->SetLightmapIndex(terrain->GetLightmapIndex() + offset);
}

// Registering a terrain again adds no second entry but still makes it the active one.
void TerrainManager::RegisterTerrain(NativeTerrain* terrain)
{
    if (std::find(m_Terrains.begin(), m_Terrains.end(), terrain) == m_Terrains.end())
        m_Terrains.push_back(terrain);
    m_ActiveTerrain = terrain;
}

void TerrainManager::UnregisterTerrain(NativeTerrain* terrain)
{
    auto it = std::find(m_Terrains.begin(), m_Terrains.end(), terrain);
    if (it != m_Terrains.end())
        m_Terrains.erase(it);
    // No other terrain takes over; the active terrain stays null until the next registration.
    if (m_ActiveTerrain == terrain)
        m_ActiveTerrain = nullptr;
    // The pass list outlives the call that filled it, so the terrain has to leave it too, or a
    // later walk could follow a dead pointer.
    m_PassList.erase(std::remove(m_PassList.begin(), m_PassList.end(), terrain), m_PassList.end());
}

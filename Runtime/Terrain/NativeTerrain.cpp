/*
 * Keeps a terrain's per-camera renderers in step with its data and maps script handles to live
 * instances. GetRendererSet builds a set when a camera has none and hands the same one back on
 * later passes. Data changes either reach the sets at once or gather as bits in m_PendingChanges
 * until ApplyPendingChanges. Flushed and expired sets move to one list shared by all terrains,
 * which DestroyRetiredSets empties. New sets are built at m_CachedPosition, so
 * UpdateCachedPosition has to run before GetRendererSet.
 */
#include "Runtime/Terrain/NativeTerrain.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <unordered_map>

// These members are defaulted here because the header only forward-declares the renderer types,
// and unique_ptr needs the complete type wherever it may delete one.
TerrainRendererSet::TerrainRendererSet() = default;
TerrainRendererSet::TerrainRendererSet(TerrainRendererSet&&) noexcept = default;
TerrainRendererSet& TerrainRendererSet::operator=(TerrainRendererSet&&) noexcept = default;
// Without the explicit resets the members would go in reverse order of declaration: details,
// trees, patches. On a moved-from set the pointers are null and the resets do nothing.
TerrainRendererSet::~TerrainRendererSet()
{
    // Trees, then patches, then details.
    treeRenderer.reset();
    patchRenderer.reset();
    detailRenderer.reset();
}

namespace
{
// Live instances by handle; handles count up and are never reused.
std::unordered_map<TerrainHandle, NativeTerrain*>& LiveTerrains()
{
    static std::unordered_map<TerrainHandle, NativeTerrain*> terrains;
    return terrains;
}
// Starts at 1, so 0 can mark an instance that was never registered.
TerrainHandle s_NextHandle = 1;

// Sets dropped while a camera may still draw what they submitted.
std::vector<TerrainRendererSet>& RetiredSets()
{
    static std::vector<TerrainRendererSet> sets;
    return sets;
}
} // namespace

void NativeTerrain::DestroyRetiredSets()
{
    std::vector<TerrainRendererSet> sets;
    // The swap empties the shared list before any destructor runs; the sets die with the local
    // vector, and one retired meanwhile would wait for the next call.
    sets.swap(RetiredSets());
}

TerrainHandle NativeTerrain::Construct(Zozez::GameObject* owner, int32_t componentInstanceID)
{
    NativeTerrain* terrain = new NativeTerrain(owner);
    terrain->m_ComponentInstanceID = componentInstanceID;
    terrain->m_Handle = s_NextHandle++;
    LiveTerrains()[terrain->m_Handle] = terrain;
    return terrain->m_Handle;
}

NativeTerrain* NativeTerrain::Resolve(TerrainHandle handle)
{
    auto& terrains = LiveTerrains();
    auto it = terrains.find(handle);
    return it == terrains.end() ? nullptr : it->second;
}

bool NativeTerrain::Cleanup(TerrainHandle handle)
{
    NativeTerrain* terrain = Resolve(handle);
    if (terrain == nullptr)
        return false;
    // The destructor takes the handle out of the live map, so a second Cleanup with the same
    // handle finds nothing and returns false.
    delete terrain;
    return true;
}

NativeTerrain::NativeTerrain(Zozez::GameObject* owner) : m_GameObject(owner) {}

NativeTerrain::~NativeTerrain()
{
    // The sets outlive the terrain: they wait in the shared list until the next
    // DestroyRetiredSets.
    Flush();
    auto& terrains = LiveTerrains();
    if (m_Handle != 0)
        terrains.erase(m_Handle);
    // Neighbour links are raw pointers, so the other live terrains must forget this one before its
    // memory goes.
    for (auto& entry : terrains)
        entry.second->ClearNeighbor(this);
}

TerrainData* NativeTerrain::GetTerrainData() const
{
    return m_TerrainData.Get();
}

void NativeTerrain::SetTerrainData(TerrainData* data)
{
    m_TerrainData = data;
}

void NativeTerrain::OnEnable()
{
    if (TerrainData* data = m_TerrainData.Get())
        data->AddUser(m_GameObject);
}

void NativeTerrain::OnDisable()
{
    if (TerrainData* data = m_TerrainData.Get())
        data->RemoveUser(m_GameObject);
}

void NativeTerrain::Flush()
{
    std::vector<TerrainRendererSet>& retired = RetiredSets();
    for (TerrainRendererSet& set : m_RendererSets)
        retired.push_back(std::move(set));
    // Swapping with a temporary also gives back the vector's capacity, which clear() would keep.
    std::vector<TerrainRendererSet>().swap(m_RendererSets);
}

Vector3f NativeTerrain::GetPosition() const
{
    if (m_GameObject == nullptr)
        return Vector3f::zero;
    const Transform* transform = static_cast<const Transform*>(m_GameObject->GetTransform());
    return transform ? transform->GetPosition() : Vector3f::zero;
}

bool NativeTerrain::UpdateCachedPosition()
{
    const Vector3f position = GetPosition();
    if (position == m_CachedPosition)
        return false;
    m_CachedPosition = position;
    // Renderers receive the position only when constructed here, so a move means building new
    // sets.
    Flush();
    return true;
}

float NativeTerrain::SampleHeight(const Vector3f& worldPosition) const
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return 0.0F;
    const Vector3f p = GetPosition();
    const Vector3f size = data->GetHeightmap().GetSize();
    // Turns the world position into a 0 to 1 fraction of the terrain: with the terrain at x = 100
    // and 500 wide, world x = 350 gives 0.5.
    return data->GetHeightmap().InterpolateHeight((worldPosition.x - p.x) / size.x, (worldPosition.z - p.z) / size.z);
}

void NativeTerrain::ApplyDelayedHeightmapModification()
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    std::vector<int> refreshed;
    // The indices matter only as a sign that something was stale; an empty list skips all the work
    // below.
    data->GetHeightmap().RefreshStalePatches(refreshed);
    if (refreshed.empty())
        return;
    // Re-seating notifies TreesChanged: the tree renderers rebuild at the next camera pass.
    data->GetTreeStore().ReseatTrees();
    for (TerrainRendererSet& set : m_RendererSets)
    {
        set.patchRenderer->RefreshErrors();
        set.patchRenderer->RefreshBounds();
        set.detailRenderer->DropAllPatches();
    }
    // The physics height field follows the new heights too, so collisions match the ground.
    data->GetHeightmap().AwakeFromLoad();
}

void NativeTerrain::AddTreeInstance(const TreeInstance& instance)
{
    TerrainData* data = m_TerrainData.Get();
    if (data == nullptr)
        return;
    TreeStore& store = data->GetTreeStore();
    // Must be read before AddTree, which would make the store non-empty either way.
    const bool hadTrees = !store.GetTreeInstances().empty();
    if (!store.AddTree(instance))
        return;
    // The store's TreesChanged is pending: it rebuilds the renderers at the next pass, and
    // until then the new tree is in them already.
    for (TerrainRendererSet& set : m_RendererSets)
    {
        // The first tree gets a whole new renderer, built from a store that already holds it, so
        // it must not be appended as well.
        if (!hadTrees)
            set.treeRenderer = std::make_unique<TreeCameraRenderer>(store, m_CachedPosition, m_LightmapIndex);
        else
            set.treeRenderer->AppendNewestTree();
    }
}

void NativeTerrain::RemoveTrees(float x, float z, float radius, int prototype)
{
    TerrainData* data = m_TerrainData.Get();
    // The store is edited first; when it removed nothing, the renderers are left alone.
    if (data == nullptr || data->GetTreeStore().RemoveTrees(x, z, radius, prototype) == 0)
        return;
    for (TerrainRendererSet& set : m_RendererSets)
        set.treeRenderer->RemoveTrees(x, z, radius, prototype);
}

void NativeTerrain::SetNeighbors(NativeTerrain* left, NativeTerrain* top, NativeTerrain* right, NativeTerrain* bottom)
{
    // Arguments come as left, top, right, bottom while the array runs left, right, top, bottom,
    // hence the named indices. Links are one-way: the neighbour's own array is untouched, and null
    // clears a side.
    m_Neighbors[PatchQuadTree::kLeft] = left;
    m_Neighbors[PatchQuadTree::kTop] = top;
    m_Neighbors[PatchQuadTree::kRight] = right;
    m_Neighbors[PatchQuadTree::kBottom] = bottom;
}

void NativeTerrain::ClearNeighbor(const NativeTerrain* terrain)
{
    for (NativeTerrain*& neighbor : m_Neighbors)
        if (neighbor == terrain)
            neighbor = nullptr;
}

void NativeTerrain::SetDetailObjectDensity(float value)
{
    const float previous = m_DetailObjectDensity;
    m_DetailObjectDensity = std::clamp(value, 0.0F, 1.0F);
    // Compares the clamped value: going from 1.0 to 3.0 stores 1.0 again and keeps the built
    // patches.
    if (m_DetailObjectDensity != previous)
        for (TerrainRendererSet& set : m_RendererSets)
            set.detailRenderer->DropAllPatches();
}

void NativeTerrain::SetLightmapIndex(int index)
{
    m_LightmapIndex = index;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        set.patchRenderer->SetLightmapIndex(index);
        set.treeRenderer->SetLightmapIndex(index);
        set.detailRenderer->SetLightmapIndex(index);
    }
}

void NativeTerrain::OnTerrainChanged(int32_t flags)
{
    if ((flags & DirtyDetailsChanged) != 0)
        for (TerrainRendererSet& set : m_RendererSets)
            set.detailRenderer->DropDirtyPatches();
    // The renderers hold the data's stores: they go with it.
    if ((flags & (FlushRenderers | DataDestroyed)) != 0)
    {
        // Returning here leaves this call's flags out of m_PendingChanges; sets created later are
        // built from the data as it then stands.
        Flush();
        return;
    }
    m_PendingChanges |= flags;
}

// Each kind of refresh runs over every set before the next kind starts, and a heightmap change
// triggers trees, details and patches in turn. The flags are cleared only at the end because all
// four loops test them.
void NativeTerrain::ApplyPendingChanges()
{
    for (TerrainRendererSet& set : m_RendererSets)
        if ((m_PendingChanges & PatchErrorsChanged) != 0)
            set.patchRenderer->RefreshErrors();
    for (TerrainRendererSet& set : m_RendererSets)
        if ((m_PendingChanges & (HeightmapChanged | TreesChanged)) != 0)
            set.treeRenderer->RebuildFromStore();
    for (TerrainRendererSet& set : m_RendererSets)
        if ((m_PendingChanges & HeightmapChanged) != 0)
            set.detailRenderer->DropAllPatches();
    for (TerrainRendererSet& set : m_RendererSets)
        if ((m_PendingChanges & HeightmapChanged) != 0)
            set.patchRenderer->Rebuild();
    m_PendingChanges = 0;
}

void NativeTerrain::ExpireRendererSets(uint32_t frame)
{
    auto expired = [frame](const TerrainRendererSet& set) {
        // Unsigned subtraction stays right when the frame counter wraps. A set last used in frame
        // 10 survives frame 110 (difference 100) and expires in frame 111.
        return set.camera == nullptr || frame - set.lastUsedFrame > kRendererSetLifetime;
    };
    for (size_t i = 0; i < m_RendererSets.size();)
    {
        if (!expired(m_RendererSets[i]))
        {
            ++i;
            continue;
        }
        // Moving the set out first leaves null pointers in the slot, so the shifting done by erase
        // destroys no renderer. The index stays put because the next set slides into it.
        RetiredSets().push_back(std::move(m_RendererSets[i]));
        m_RendererSets.erase(m_RendererSets.begin() + std::ptrdiff_t(i));
    }
}

bool NativeTerrain::CullsLayer(uint32_t cullingMask) const
{
    const uint32_t layer = m_GameObject ? m_GameObject->GetLayer() : 0;
    // Layer 8 tests bit 0x100 of the mask. The & 31 keeps the shift within 32 bits, and a terrain
    // without a game object counts as layer 0.
    return (cullingMask & (1u << (layer & 31u))) == 0;
}

// The returned pointer points into m_RendererSets, so creating another set, a flush or an expiry
// can invalidate it. A culled camera returns before lastUsedFrame is updated, so its set keeps
// ageing.
TerrainRendererSet* NativeTerrain::GetRendererSet(TerrainCameraID camera, uint32_t cullingMask, uint32_t frame)
{
    if (CullsLayer(cullingMask))
        return nullptr;
    for (TerrainRendererSet& set : m_RendererSets)
    {
        if (set.camera != camera)
            continue;
        if (set.patchRenderer->GetTerrainData() != nullptr)
        {
            set.lastUsedFrame = frame;
            return &set;
        }
        // The set's data no longer resolves, so all sets go. The loop has to stop here, since
        // Flush empties the vector it walks; a new set is then tried below.
        Flush();
        break;
    }
    TerrainData* data = m_TerrainData.Get();
    // Checked before any renderer is built, so the quadtree never starts from arrays that don't
    // match the patch layout.
    if (data == nullptr || !data->GetHeightmap().IsLayoutConsistent())
        return nullptr;
    // One more slot per new camera, no reserve beyond it.
    m_RendererSets.reserve(m_RendererSets.size() + 1);
    TerrainRendererSet set;
    set.camera = camera;
    set.patchRenderer = std::make_unique<PatchQuadTree>(data, m_CachedPosition, m_LightmapIndex);
    set.treeRenderer = std::make_unique<TreeCameraRenderer>(data->GetTreeStore(), m_CachedPosition, m_LightmapIndex);
    set.detailRenderer = std::make_unique<DetailObjectRenderer>(data, m_CachedPosition, m_LightmapIndex);
    set.lastUsedFrame = frame;
    m_RendererSets.push_back(std::move(set));
    return &m_RendererSets.back();
}

// A pure lookup, unlike GetRendererSet: it neither creates a set nor marks one as used, so calling
// it does not delay expiry.
PatchQuadTree* NativeTerrain::FindPatchQuadTree(TerrainCameraID camera, uint32_t cullingMask) const
{
    if (CullsLayer(cullingMask))
        return nullptr;
    for (const TerrainRendererSet& set : m_RendererSets)
        if (set.camera == camera)
            return set.patchRenderer.get();
    return nullptr;
}

/*
 * Turns the terrain's tree prototypes into render records and keeps the placed instances valid.
 * RebuildPrototypeData fills one TreePrototypeData per prototype, in the same order, so an
 * instance's index selects the prototype and its record alike. Records hold material copies by
 * instance id, and nothing frees those until Release runs, so it has to come before a record is
 * dropped. The instance edits share one path: change the list, let RepairInstances clamp and prune
 * it, then notify the terrain's users once the list is consistent.
 */
#include "Runtime/Terrain/TreeStore.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshFilter.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/SplatDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/PropertyNames.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace
{
// An id that no longer resolves to an object is just cleared. Zeroing it through the reference
// keeps a slot from naming a destroyed material.
void DestroyMaterialID(int32_t& id)
{
    if (Object* object = Object::IDToPointer(id))
        DestroyObjectHighLevel(object, true);
    id = 0;
}

// One material slot's copies; false when its shader has no "BillboardShader".
bool BuildPrototypeMaterial(TreePrototypeData& record, size_t i, Material& material)
{
    // The property ids are looked up on the first call and shared by later ones.
    static const int color = PropertyNameToID("_Color");
    static const int cutoff = PropertyNameToID("_Cutoff");
    static const int halfOverCutoff = PropertyNameToID("_HalfOverCutoff");
    static const int bendTree = PropertyNameToID("_TerrainEngineBendTree");
    // A slot beyond the arrays counts as success, so the caller logs no shader warning for it.
    if (i >= record.materials.size())
        return true;
    record.baseColors[i] = material.HasProperty(color) ? material.GetColor(color) : ColorRGBAf(1, 1, 1, 1);
    record.cutoffScale[i] = 1.0F;
    // A cutoff of 0.25 gives a scale of 2, and a cutoff of 0.5 gives 1, the same as a material
    // without the property.
    if (material.HasProperty(cutoff))
        record.cutoffScale[i] = 0.5F / material.GetFloat(cutoff);
    // The old copy goes before its id is overwritten, because the id is the record's only hold on
    // it.
    DestroyMaterialID(record.materials[i]);
    Material* copy = Material::CreateCopy(material, kTerrainRunTimeHideFlags);
    record.materials[i] = copy != nullptr ? copy->GetInstanceID() : 0;
    DestroyMaterialID(record.billboardMaterials[i]);
    Material* billboard = Material::CreateCopy(material, kTerrainRunTimeHideFlags);
    record.billboardMaterials[i] = billboard != nullptr ? billboard->GetInstanceID() : 0;
    Shader* shader = billboard != nullptr ? billboard->GetShader() : nullptr;
    Shader* billboardShader = shader != nullptr ? shader->GetDependency("BillboardShader") : nullptr;
    // On this exit the billboard copy keeps the source material's shader and stays in the record,
    // so Release still destroys it.
    if (billboardShader == nullptr)
        return false;
    billboard->SetShader(billboardShader);
    billboard->SetColor(color, record.baseColors[i]);
    billboard->SetFloat(halfOverCutoff, record.cutoffScale[i]);
    Matrix4x4f identity;
    identity.SetIdentity();
    billboard->SetMatrix(bendTree, identity);
    return true;
}

// Fills a fresh record step by step and stops at the first problem, leaving the remaining fields
// at their defaults. Without a prefab or mesh the record has no mesh; with a missing material it
// has the mesh but empty material arrays and zero dimensions.
void BuildPrototypeData(TreePrototypeData& record, const TreePrototype& prototype, const TerrainData& data)
{
    record.prefab = prototype.prefab;
    Zozez::GameObject* prefab = prototype.prefab.Get();
    if (prefab == nullptr)
    {
        ZZ_LOG_ERROR_OBJECT(data.GetInstanceID(),
                            "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of "
                            "the %s asset in a scene and make it reference only tree prefabs that exist.",
                            data.GetName());
        return;
    }
    const std::string name = prefab->GetName();
    auto* filter = static_cast<MeshFilter*>(prefab->QueryComponentDerived(kClassIDMeshFilter));
    auto* renderer = static_cast<Renderer*>(prefab->QueryComponentDerived(kClassIDRenderer));
    Mesh* mesh = filter != nullptr ? filter->GetSharedMesh().Get() : nullptr;
    if (mesh == nullptr || renderer == nullptr)
    {
        ZZ_LOG_WARNING_OBJECT(prefab->GetInstanceID(), "%s",
                              ("The tree " + name + " couldn't be instanced because the prefab contains no valid mesh "
                                                    "renderer").c_str());
        return;
    }
    record.mesh = mesh;
    const int count = renderer->GetMaterialCount();
    // Every material is checked before the first copy is made, so this exit leaves no half-built
    // set of copies.
    for (int i = 0; i < count; ++i)
        if (renderer->GetMaterial(i).Get() == nullptr)
        {
            ZZ_LOG_WARNING_OBJECT(prefab->GetInstanceID(), "%s",
                                  ("The tree " + name + " couldn't be instanced because one of the materials is missing")
                                      .c_str());
            return;
        }
    record.billboardMaterials.assign(size_t(count), 0);
    record.materials.assign(size_t(count), 0);
    record.baseColors.assign(size_t(count), ColorRGBAf(1, 1, 1, 1));
    record.cutoffScale.assign(size_t(count), 1.0F);
    // A failed slot only logs a warning; the other slots and the dimensions below are still filled
    // in.
    for (int i = 0; i < count; ++i)
        if (!BuildPrototypeMaterial(record, size_t(i), *renderer->GetMaterial(i).Get()))
            ZZ_LOG_WARNING_OBJECT(prefab->GetInstanceID(), "%s",
                                  ("The tree " + name +
                                   " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will not "
                                   "work correctly.")
                                      .c_str());
    const AABB& bounds = mesh->GetBounds();
    record.bounds = bounds;
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    // Extents are half sizes: a centre y of 3 with an extent of 3 gives a height of 6 and a top at
    // 6.
    record.meshHeight = 2.0F * e.y;
    record.meshTop = c.y + e.y;
    // Takes the box side farthest from the prefab's own vertical axis, not half the box width, so
    // an off-centre crown still counts in full. With centre x 1 and extent 2 the sides lie at -1
    // and 3; if z reaches no farther than 3, the width is 1.9 * 3 = 5.7.
    record.billboardWidth = 1.9F * std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                            std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    // A flat mesh gets an aspect of 0 instead of a division by zero.
    record.billboardAspect = record.meshHeight > 0.0F ? record.billboardWidth / record.meshHeight : 0.0F;
    record.bendFactor = prototype.bendFactor;
}
} // namespace

// The struct has no destructor that does this, so the code dropping a record must call it first.
// The ids are zeroed on the way, but the arrays keep their size.
void TreePrototypeData::Release()
{
    for (int32_t& id : billboardMaterials)
        DestroyMaterialID(id);
    for (int32_t& id : materials)
        DestroyMaterialID(id);
}

TreeStore::~TreeStore()
{
    for (TreePrototypeData& record : m_Prototypes)
        record.Release();
}

void TreeStore::RebuildPrototypeData()
{
    // Clearing the vector frees only the ids, so the materials behind them must be destroyed
    // beforehand.
    for (TreePrototypeData& record : m_Prototypes)
        record.Release();
    m_Prototypes.clear();
    // A prototype that fails to build still keeps its slot; otherwise later records would no
    // longer line up with the instances' indices.
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        BuildPrototypeData(m_Prototypes[i], m_TreePrototypes[i], *m_TerrainData);
    m_TerrainData->NotifyUsers(FlushRenderers);
}

// Changes the list without notifying anyone, which is left to the caller.
void TreeStore::RepairInstances()
{
    std::set<int32_t> invalid;
    const int32_t prototypeCount = int32_t(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreeInstances.size();)
    {
        TreeInstance& tree = m_TreeInstances[i];
        tree.position.x = std::clamp(tree.position.x, 0.0F, 1.0F);
        tree.position.y = std::clamp(tree.position.y, 0.0F, 1.0F);
        tree.position.z = std::clamp(tree.position.z, 0.0F, 1.0F);
        if (tree.index < 0 || tree.index >= prototypeCount)
        {
            invalid.insert(tree.index);
            m_TreeInstances.erase(m_TreeInstances.begin() + std::ptrdiff_t(i));
            // The next tree has moved into slot i, so i must not advance here or that tree would
            // be skipped.
            continue;
        }
        ++i;
    }
    // With two prototypes, trees of index 7, 7 and -1 log two errors, for -1 and 7.
    for (int32_t index : invalid)
        ZZ_LOG_ERROR_OBJECT(m_TerrainData ? m_TerrainData->GetInstanceID() : 0,
                            "Tree removed: invalid prototype index %d", index);
}

void TreeStore::ReseatTrees()
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float scaleY = heightmap.GetScale().y;
    // Positions are stored as a fraction of the terrain height: a ground height of 150 with a y
    // scale of 600 is stored as 0.25.
    for (TreeInstance& tree : m_TreeInstances)
        tree.position.y = heightmap.InterpolateHeight(tree.position.x, tree.position.z) / scaleY;
    RepairInstances();
    m_TerrainData->NotifyUsers(TreesChanged);
}

bool TreeStore::AddTree(const TreeInstance& instance)
{
    // Checked before the append, so a refused tree leaves the list untouched and sends no
    // notification.
    if (instance.index < 0 || instance.index >= int32_t(m_TreePrototypes.size()))
    {
        ZZ_LOG_ERROR_OBJECT(m_TerrainData ? m_TerrainData->GetInstanceID() : 0,
                            "Cannot add tree instance: invalid prototype index %d", instance.index);
        return false;
    }
    m_TreeInstances.push_back(instance);
    TreeInstance& added = m_TreeInstances.back();
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    // The height given by the caller is overwritten with that of the ground.
    added.position.y = heightmap.InterpolateHeight(added.position.x, added.position.z) / heightmap.GetScale().y;
    RepairInstances();
    m_TerrainData->NotifyUsers(TreesChanged);
    return true;
}

// Distance is measured in the x, z plane and height is ignored. Squares are compared to avoid a
// root: with radius 0.1, a tree 0.03 and 0.04 away gives 0.0025 against 0.01 and is removed.
int TreeStore::RemoveTrees(float x, float z, float radius, int prototype)
{
    std::vector<TreeInstance> staying;
    staying.reserve(m_TreeInstances.size());
    for (const TreeInstance& tree : m_TreeInstances)
    {
        const float dx = tree.position.x - x;
        const float dz = tree.position.z - z;
        const bool otherPrototype = prototype != -1 && prototype != tree.index;
        if (otherPrototype || dx * dx + dz * dz > radius * radius)
            staying.push_back(tree);
    }
    // Counted before the repair, so trees that RepairInstances drops are not part of the result.
    // When nothing matched, the list stays as it is and no one is notified.
    const int removed = int(m_TreeInstances.size() - staying.size());
    if (removed == 0)
        return 0;
    m_TreeInstances.swap(staying);
    RepairInstances();
    m_TerrainData->NotifyUsers(TreesChanged);
    return removed;
}

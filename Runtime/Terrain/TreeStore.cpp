#include "Runtime/Terrain/TreeStore.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <set>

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
            continue;
        }
        ++i;
    }
    for (int32_t index : invalid)
        ZZ_LOG_ERROR_OBJECT(m_TerrainData ? m_TerrainData->GetInstanceID() : 0,
                            "Tree removed: invalid prototype index %d", index);
}

void TreeStore::ReseatTrees()
{
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float scaleY = heightmap.GetScale().y;
    for (TreeInstance& tree : m_TreeInstances)
        tree.position.y = heightmap.InterpolateHeight(tree.position.x, tree.position.z) / scaleY;
    RepairInstances();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
}

bool TreeStore::AddTree(const TreeInstance& instance)
{
    if (instance.index < 0 || instance.index >= int32_t(m_TreePrototypes.size()))
    {
        ZZ_LOG_ERROR_OBJECT(m_TerrainData ? m_TerrainData->GetInstanceID() : 0,
                            "Cannot add tree instance: invalid prototype index %d", instance.index);
        return false;
    }
    m_TreeInstances.push_back(instance);
    TreeInstance& added = m_TreeInstances.back();
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    added.position.y = heightmap.InterpolateHeight(added.position.x, added.position.z) / heightmap.GetScale().y;
    RepairInstances();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return true;
}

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
    const int removed = int(m_TreeInstances.size() - staying.size());
    if (removed == 0)
        return 0;
    m_TreeInstances.swap(staying);
    RepairInstances();
    m_TerrainData->NotifyUsers(kTerrainTreesChanged);
    return removed;
}

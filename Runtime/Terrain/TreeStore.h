#pragma once
// The trees of a terrain: the prototype list (a prefab with a bend factor) and the placed
// instances in normalised terrain coordinates, with the rules for adding, removing,
// validating and grounding instances. Every change tells the terrain's users through
// "OnTerrainChanged". Lives inside TerrainData. Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace Zozez
{
class GameObject;
}
class Mesh;
class TerrainData;

struct TreePrototype
{
    PPtr<Zozez::GameObject> prefab;
    float bendFactor = 1.0F;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct TreeInstance
{
    Vector3f position;
    float widthScale = 1.0F;
    float heightScale = 1.0F;
    ColorRGBA32 color{255, 255, 255, 255};
    ColorRGBA32 lightmapColor{255, 255, 255, 255};
    int32_t index = 0;
    float viewDistanceSq = 0.0F; // run time only: written by the tree renderer

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// What the tree renderers draw a prototype with, made from its prefab: the mesh, private
// copies of the renderer's materials and a billboard copy of each (the shader's
// "BillboardShader"), colours, cutoffs and the tree's dimensions. Owns its material copies.
struct TreePrototypeData
{
    PPtr<Zozez::GameObject> prefab;
    PPtr<Mesh> mesh;
    std::vector<float> cutoffScale;       // 0.5 / "_Cutoff", or 1
    std::vector<int32_t> materials;       // instance ids of the copies
    std::vector<ColorRGBAf> baseColors;   // "_Color", or white
    std::vector<int32_t> billboardMaterials;
    float meshHeight = 0.0F;
    float meshTop = 0.0F;
    float billboardWidth = 0.0F;
    float billboardAspect = 0.0F;
    AABB bounds = AABB(Vector3f::zero, Vector3f::zero);
    float bendFactor = 0.0F;

    // Destroys the material copies.
    void Release();
};

class TreeStore
{
public:
    explicit TreeStore(TerrainData* owner) : m_TerrainData(owner) {}
    ~TreeStore();
    TreeStore(const TreeStore&) = delete;
    TreeStore& operator=(const TreeStore&) = delete;

    // Rebuilds the render data of every prototype from its prefab (problems logged, the
    // prototype left without what failed), then tells the users FlushRenderers.
    void RebuildPrototypeData();
    const std::vector<TreePrototypeData>& GetPrototypeData() const { return m_Prototypes; }
    TerrainData* GetTerrainData() const { return m_TerrainData; }

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetTreeInstances() { return m_TreeInstances; }
    const std::vector<TreeInstance>& GetTreeInstances() const { return m_TreeInstances; }

    // Clamps positions to [0, 1] and removes instances of unknown prototypes, logging
    // "Tree removed: invalid prototype index %d" once per distinct index.
    void RepairInstances();
    // Puts every tree on the ground of the heightmap, repairs, notifies TreesChanged.
    void ReseatTrees();
    // Appends a grounded copy; false (logged) for an unknown prototype.
    bool AddTree(const TreeInstance& instance);
    // Removes the trees of the prototype (-1: any) within radius of (x, z), all normalised;
    // returns how many went.
    int RemoveTrees(float x, float z, float radius, int prototype);

private:
    TerrainData* m_TerrainData;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<TreePrototypeData> m_Prototypes;
};

#pragma once
// The trees of one terrain for one camera. By horizontal distance from the camera, trees
// are drawn as full meshes (long-lived renderers handed to scene culling), as meshes
// squashed toward a billboard in the cross-fade band, or as billboards from the imposter
// atlas up to the tree distance. Billboards are binned in a split tree of at most 500
// trees a leaf: a leaf wholly in the billboard band draws as one pre-built batch whose
// quads are re-sorted only when the camera changes side; trees of other leaves are culled
// one by one and the visible billboards drawn as one batch sorted far to near. Owned by a
// terrain's per-camera renderer set; main thread.

#include "foundation/Allocator/FixedBlockArena.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/Plane.h"
#include "Runtime/Rendering/SceneNode.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class Light;
class Mesh;
class TreeImposter;
class TreeStore;
struct TreeInstance;
struct TreePrototypeData;

// One submesh of one tree instance, with its placement and per-frame properties.
class TreeMeshIntermediateRenderer final : public IntermediateRenderer
{
public:
    void SetMesh(int32_t meshID, int subMesh)
    {
        m_Mesh = meshID;
        m_SubMesh = subMesh;
    }
    void Render(int subsetIndex, const ChannelAssigns& channels) override;
    // The block allocator of its tree renderer owns the memory.
    void Destroy() override { this->~TreeMeshIntermediateRenderer(); }
    int GetSubsetIndex(int) const override { return m_SubMesh; }
    MaterialPropertyBlock& Properties() { return m_Properties; }
    // Layer, shadows, lightmap and the properties for this frame.
    void ApplyTreeRendererState(int layer, bool shadows, int lightmapIndex);

private:
    int32_t m_Mesh = 0;
    int32_t m_SubMesh = 0;
    MaterialPropertyBlock m_Properties;
};

// A run-time billboard mesh a node or renderer owns: named "tree billboard", hide flags 4,
// destroyed through the object model with its holder.
class TreeBillboardMesh
{
public:
    static constexpr int kMaxQuads = 16384;

    TreeBillboardMesh() = default;
    ~TreeBillboardMesh() { Reset(); }
    TreeBillboardMesh(const TreeBillboardMesh&) = delete;
    TreeBillboardMesh& operator=(const TreeBillboardMesh&) = delete;

    Mesh* Get() const;
    int32_t GetInstanceID() const { return m_Mesh; }
    // Makes a new mesh (destroying any old one); dynamic when it is rebuilt every frame.
    Mesh& Create(bool dynamic);
    void Reset();
    explicit operator bool() const { return m_Mesh != 0; }

private:
    int32_t m_Mesh = 0;
};

// A node of the billboard bins.
struct TreeSplitTree
{
    const TreeStore* m_Store = nullptr;
    std::vector<int> instances; // empty for an inner node
    AABB bounds;
    TreeBillboardMesh billboardMesh; // a leaf's billboards, when built
    int lastSector = -1;
    int currentSector = -1;
    int meshState = 0; // 0 none, 1 listed this frame, -1 kept from an earlier frame
    Plane plane;
    std::vector<int> prototypes;
    std::unique_ptr<TreeSplitTree> left; // the positive side of the plane
    std::unique_ptr<TreeSplitTree> right;

    bool IsLeaf() const { return left == nullptr; }
};

class TreeCameraRenderer
{
public:
    static constexpr int kLeafLimit = 500;

    TreeCameraRenderer(TreeStore& store, const Vector3f& position, int lightmapIndex);
    ~TreeCameraRenderer();
    TreeCameraRenderer(const TreeCameraRenderer&) = delete;
    TreeCameraRenderer& operator=(const TreeCameraRenderer&) = delete;

    // The per-camera pass: distances, billboard culling and batches, lights, the imposter
    // pictures, billboard submission and the mesh trees' properties.
    void Render(Camera& camera, const std::vector<Light*>& lights, float billboardDistance, float treeDistance,
                float crossFadeLength, int maximumFullLODCount, int layer);
    // The mesh trees the last Render chose, for scene culling.
    void AppendMeshTreeNodes(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const;
    // After TreesChanged or HeightmapChanged: bins and renderers made again.
    void RebuildFromStore();
    // After the store removed trees: the arguments are not used, the renderer rebuilds.
    void RemoveTrees(float x, float z, float radius, int prototype)
    {
        (void)x, (void)z, (void)radius, (void)prototype;
        RebuildFromStore();
    }
    // After one tree was appended to a store that had trees.
    void AppendNewestTree();
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }

    bool IsEmpty() const { return m_Store == nullptr; }
    const TreeSplitTree* GetSplitTree() const { return m_SplitTree.get(); }
    const std::vector<int>& GetMeshCandidates() const { return m_MeshCandidates; }
    size_t GetDrawnLeafCount() const { return m_DrawnLeaves.size(); }
    // The individually drawn billboards of the last pass, far to near; null until needed.
    const Mesh* GetBandBillboardMesh() const { return m_BandBillboardMesh.Get(); }
    const TreeImposter* GetImposter() const { return m_Imposter.get(); }
    // The scene nodes of the mesh-tree renderers, one a submesh of every instance.
    const std::vector<SceneNode>& GetRendererNodes() const { return m_RendererNodes; }

    // Distance bands: squared tree distance, fade length, squared fade end and the start
    // of the billboards.
    struct Bands
    {
        float treeDistanceSq = 0.0F;
        float fade = 0.0F;
        float fadeEndSq = 0.0F;
        float start = 0.0F;
    };
    static Bands ComputeBands(bool billboards, float billboardDistance, float treeDistance, float crossFadeLength);
    // The mesh weight of a tree at horizontal distance d: 1 before the billboards start,
    // smoothly 0 at the fade end.
    static float FadeWeight(float distance, const Bands& bands);
    // "_TerrainEngineBendTree": the bend away from the wind times the noise sway.
    static Matrix4x4f BendMatrix(const Vector4f& wind, float weight, float bendFactor, float x, float z, float time);
    // Bins of the store's instances (every index in order, split while over limit).
    static std::unique_ptr<TreeSplitTree> BuildSplitTree(const TreeStore& store, const Vector3f& position,
                                                         const Vector3f& size, int limit);
    // Four vertices a tree of instances (in list order) and the union of their boxes as the
    // mesh's bounds; with buildIndices the quads in list order as submesh 0's triangles.
    void FillBillboardMesh(Mesh& mesh, const std::vector<int>& instances, bool buildIndices) const;

private:
    void BuildInstanceRenderers(int index);
    void DestroyInstanceRenderers();
    void CullSplitTree(TreeSplitTree* node, const Vector3f& eye, const Plane* planes, std::vector<int>& band);
    void EnsureLeafMesh(TreeSplitTree& leaf);
    void DropBillboardMeshes();
    void SubmitBillboardMesh(Mesh& mesh, Camera& camera, int layer);
    // The billboard camera properties shared by every billboard draw of this frame; kept
    // as they were while billboards are not available.
    void FillBillboardViewProperties(const Vector3f& eye);
    void ApplyLights(const std::vector<Light*>& lights);
    Vector3f Pivot(const TreeInstance& instance) const;

    TreeStore* m_Store = nullptr;
    int32_t m_BillboardMaterial = 0;
    MaterialPropertyBlock m_BillboardProperties;
    Vector3f m_TerrainSize;
    Vector3f m_TerrainPosition;
    std::unique_ptr<TreeSplitTree> m_SplitTree;
    float m_TreeDistanceSq = 0.0F;
    float m_FadeLength = 0.0F;
    float m_FadeEndSq = 0.0F;
    int32_t m_LightmapIndex = -1;
    TreeBillboardMesh m_BandBillboardMesh;
    std::vector<int> m_MeshCandidates;
    std::vector<TreeSplitTree*> m_DrawnLeaves;
    std::unique_ptr<TreeImposter> m_Imposter;
    int32_t m_ColorSpace = 0;
    // The mesh-tree renderers live in 8192-byte blocks, released all at once by a rebuild;
    // their scene nodes and world boxes in two parallel arrays.
    FixedBlockArena m_RendererBlocks;
    std::vector<SceneNode> m_RendererNodes;
    std::vector<AABB> m_RendererBounds;
    std::vector<std::pair<int32_t, int32_t>> m_InstanceRanges; // first renderer, count
};

#pragma once
// PatchQuadTree: one terrain's heightmap patches for one camera. It holds every patch of
// every level, selects per frame which to draw so that the projected height error stays
// under a pixel bound, keeps drawn patches within one level of their neighbours (also
// across neighbouring terrains) so edges can be stitched, and gives each drawn patch the
// edge mask of its stitched sides. Owned by a terrain's per-camera renderer set; main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Shaders/MaterialFwd.h"
#include "Runtime/Terrain/Heightmap.h"

#include <cstdint>
#include <memory>
#include <vector>

class Camera;
class SplatPassMaterials;
class TerrainData;
class VBO;
struct ChannelAssigns;

enum PatchState : int32_t
{
    kPatchHidden = 0, // an ancestor is drawn
    kPatchSplit = 1,  // the children decide
    kPatchDrawn = 2,
};

enum PatchFlags : uint8_t
{
    kPatchNear = 1,          // closer than the base-map distance: drawn with the splat passes
    kPatchVerticesDirty = 2,
    kPatchIndicesDirty = 4,
};

struct PatchNode
{
    VBO* vertexBuffer = nullptr;
    int32_t drawRecord[5] = {}; // first index, index count, topology, first vertex, vertex count
    AABB localBounds;
    int32_t edgeMask = -1;
    float error = 1.0F;
    int32_t state = kPatchHidden;
    int32_t previousState = kPatchHidden;
    int32_t x = 0, y = 0, level = 0;
    AABB worldBounds;
    uint8_t flags = 0;
};

// What selection needs of the camera.
struct PatchCameraView
{
    Vector3f position;
    float fieldOfView = 60.0F; // degrees, vertical
    float nearClip = 0.3F;
    float screenHeight = 480.0F; // pixels of the render target
};

class PatchQuadTree
{
public:
    // Directions of neighbours and edge bits.
    enum Direction
    {
        kLeft = 0,   // x - 1
        kRight = 1,  // x + 1
        kTop = 2,    // y + 1
        kBottom = 3, // y - 1
    };

    PatchQuadTree(TerrainData* terrainData, const Vector3f& position, int lightmapIndex);
    // Destroys the pass materials and every vertex buffer it holds.
    ~PatchQuadTree();
    PatchQuadTree(const PatchQuadTree&) = delete;
    PatchQuadTree& operator=(const PatchQuadTree&) = delete;

    // The live quadtree of an id (ids are never reused), or null: what one-frame node
    // renderers hold, so a quadtree dropped before they draw leaves them drawing nothing.
    static PatchQuadTree* Resolve(uint32_t id);
    uint32_t GetID() const { return m_ID; }

    void SetNeighbors(PatchQuadTree* left, PatchQuadTree* top, PatchQuadTree* right, PatchQuadTree* bottom);
    PatchQuadTree* GetNeighbor(int direction) const;

    void SelectLevels(const PatchCameraView& camera, int maximumLOD, float pixelError, float baseMapDistance);
    void BalanceNeighbors();
    // Edge mask of a drawn node: a bit is clear where the neighbour is drawn coarser.
    int ComputeEdgeMask(const PatchNode& node) const;
    // The drawn nodes, root first, depth first (the order rendering submits them).
    void CollectDrawnNodes(std::vector<const PatchNode*>& out) const;

    PatchNode* FindNode(int x, int y, int level);
    PatchNode* FindNodeWithOwner(int x, int y, int level, PatchQuadTree*& owner);
    PatchNode& GetRoot() { return m_Nodes.back(); }
    std::vector<PatchNode>& GetNodes() { return m_Nodes; }
    int GetLevels() const { return m_Levels; }
    int GetMaximumLevel() const { return m_MaximumLevel; }

    // Walks the selection: drawn patches are submitted to the camera (one renderer per
    // splat pass near the camera, the base map farther away), buffers of patches that
    // stopped being drawn go back to the free list. A null camera submits to the scene.
    void Render(Camera* camera, int layer, bool castShadows, Material* templateMaterial);
    // The most recently freed buffer, or a new one from the device.
    VBO* AcquireVertexBuffer();
    void ReleaseVertexBuffer(PatchNode& node);
    // Every buffer released and deleted; every node marked stale.
    void ReleaseAllVertexBuffers();
    size_t GetFreeBufferCount() const { return m_FreeBuffers.size(); }
    SplatPassMaterials& GetSplatPassMaterials() { return *m_SplatPassMaterials; }

    void RefreshErrors();
    void RefreshBounds();
    void ResetNodes();
    // After HeightmapChanged: layout copied again and every node rebuilt.
    void Rebuild();

    TerrainData* GetTerrainData() const { return m_TerrainData.Get(); }
    int32_t GetTerrainDataInstanceID() const { return m_TerrainData.GetInstanceID(); }
    int GetLightmapIndex() const { return m_LightmapIndex; }
    void SetLightmapIndex(int index) { m_LightmapIndex = index; }
    const Vector3f& GetPosition() const { return m_Position; }

private:
    void BuildNodes();
    int NodeIndex(int x, int y, int level) const;
    PatchNode& Node(int x, int y, int level) { return m_Nodes[size_t(NodeIndex(x, y, level))]; }
    void SelectNode(PatchNode& node);
    void HideSubtree(PatchNode& node);
    void BalanceNode(PatchNode& node);
    void ForceSplitParent(PatchNode& node);
    void MarkNear(PatchNode& node) const;
    // A node drawn now that was not last walk: its buffer goes, local bounds and full refill.
    void BecomeVisible(PatchNode& node);
    void RenderNode(PatchNode& node);
    void ReleaseSubtree(PatchNode& node);
    void SubmitNode(PatchNode& node);
    PatchNode& Child(const PatchNode& node, int i) { return Node(2 * node.x + (i & 1), 2 * node.y + (i >> 1), node.level - 1); }

    // Neighbouring terrains' quadtrees for this camera; may be null.
    PatchQuadTree* m_TopNeighbor = nullptr;    // y + 1
    PatchQuadTree* m_RightNeighbor = nullptr;  // x + 1
    PatchQuadTree* m_BottomNeighbor = nullptr; // y - 1
    PatchQuadTree* m_LeftNeighbor = nullptr;   // x - 1
    Vector3f m_Scale;
    std::vector<PatchNode> m_Nodes;
    int32_t m_Levels = 0;
    std::unique_ptr<SplatPassMaterials> m_SplatPassMaterials;
    Vector3f m_Position;
    bool m_CastShadows = true;
    Vector3f m_CameraPosition;
    int32_t m_MaximumLevel = 0;
    float m_LODScale = 0.0F;
    float m_BaseMapDistanceSq = 0.0F;
    int32_t m_Layer = 0;
    Camera* m_Camera = nullptr;
    // Of the last Render, owned by the splat pass materials.
    Material* m_BaseMapMaterial = nullptr;
    int32_t m_PassCount = 0;
    Material* const* m_PassMaterials = nullptr;
    PPtr<TerrainData> m_TerrainData;
    int32_t m_LightmapIndex = -1;
    std::vector<VBO*> m_FreeBuffers;
    uint32_t m_ID = 0;
};

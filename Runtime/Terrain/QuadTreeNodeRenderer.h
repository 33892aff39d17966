#pragma once
// The one-frame renderer of one drawn terrain patch with one material: submitted to the
// camera by its PatchQuadTree, it refills the patch's vertex buffer (vertices from the
// heightmap, indices from the stitched strips) when the node says they are stale, then
// draws it. It holds its quadtree by checked id and its node by index, so a quadtree
// dropped between culling and drawing leaves it drawing nothing. Main thread.

#include "Runtime/Rendering/IntermediateRenderer.h"

#include <cstdint>

class Camera;
class Heightmap;
class PatchQuadTree;
class VBO;
struct PatchNode;

class QuadTreeNodeRenderer : public MeshIntermediateRenderer
{
public:
    // A renderer from the pool with no mesh and submesh 0, initialised and added to the
    // camera's list (the scene's list without a camera); layers of 32 and above become 0.
    static QuadTreeNodeRenderer* AllocateNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds, int32_t material,
                                          int layer, bool castShadows, bool receiveShadows, Camera* camera);
    void Destroy() override;

    void SetNode(uint32_t quadTreeID, int32_t nodeIndex)
    {
        m_QuadTree = quadTreeID;
        m_Node = nodeIndex;
    }
    // Takes a buffer for the node when it has none, refills what its flags say is stale,
    // then draws the node's record.
    void Render(int subsetIndex, const ChannelAssigns& channels) override;

    // Fills a patch's 289 vertices (position, normal, uv0 with uv1 reading the same bytes,
    // in the default channel formats) and uploads them; the record's vertex count follows.
    // The edge mask leaves vertices alone: stitching is all in the index strips.
    static void RefreshPatchVertices(const Heightmap& heightmap, VBO& buffer, int32_t (&drawRecord)[5], int x, int z,
                                     int level, int edgeMask, const PatchQuadTree& quadTree);
    // Uploads the stitched index strip of the edge mask; the record's count and topology follow.
    static void RefreshPatchIndices(const Heightmap& heightmap, VBO& buffer, int32_t (&drawRecord)[5], int x, int z,
                                    int level, int edgeMask);

    // The renderers' pool, made and freed by the start-up and shut-down callbacks.
    static void InitializePool();
    static void CleanupPool();

private:
    uint32_t m_QuadTree = 0;
    int32_t m_Node = -1;
};

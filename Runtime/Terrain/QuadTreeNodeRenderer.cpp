/*
 * Allocates the one-frame renderers that draw terrain patches, and fills a patch's buffers at the
 * moment one of them draws. The quadtree's walk calls AllocateNodeRenderer and then SetNode, and
 * the renderer waits in the list of a camera or of the scene. Render finds the node again by tree
 * id and index, gets it a buffer, refills what the node's flags mark as stale and draws from its
 * drawRecord. The renderers share one pool, which has to exist before the first allocation and
 * outlast the last renderer.
 */
#include "Runtime/Terrain/QuadTreeNodeRenderer.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/PatchIndexLists.h"
#include "Runtime/Terrain/PatchQuadTree.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Utilities/RuntimeInitialize.h"

#include <cstring>
#include <new>

namespace
{
PoolAllocator* s_Pool = nullptr;

constexpr int kVertexCount = Heightmap::kPatchVertices * Heightmap::kPatchVertices;

// Registered while statics are made: this file is linked wherever patch renderers are
// allocated, so the registration cannot be dropped with it.
[[maybe_unused]] void* const s_PoolRegistration = RegisterRuntimeInitializeAndCleanup(
    &s_Pool, &QuadTreeNodeRenderer::InitializePool, &QuadTreeNodeRenderer::CleanupPool);
} // namespace

void QuadTreeNodeRenderer::InitializePool()
{
    // A second call keeps the existing pool and the renderers in it.
    if (s_Pool == nullptr)
        s_Pool = new PoolAllocator("QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)), 32768, kMemRenderer);
}

QuadTreeNodeRenderer* QuadTreeNodeRenderer::AllocateNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
                                                     int32_t material, int layer, bool castShadows,
                                                     bool receiveShadows, Camera* camera)
{
    // Without a pool, before start-up or after clean-up, the result is null, and SubmitNode then
    // skips the patch.
    if (s_Pool == nullptr)
        return nullptr;
    void* memory = s_Pool->Allocate(sizeof(QuadTreeNodeRenderer));
    if (memory == nullptr)
        return nullptr;
    QuadTreeNodeRenderer* renderer = new (memory) QuadTreeNodeRenderer();
    // Id 0 is never issued and -1 is no valid index, so Render draws nothing until SetNode has
    // been called.
    renderer->m_QuadTree = 0;
    renderer->m_Node = -1;
    renderer->Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    renderer->SetMesh(nullptr, 0);
    IntermediateRenderers& list =
        camera != nullptr ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
    // Added only after Initialize, which receives the layer that the list is given here.
    list.Add(renderer, renderer->GetLayer());
    return renderer;
}

// The object was made by placement new in pool memory, so its destructor is called by hand and the
// block goes back to the pool. If the pool is already gone, only the destructor runs.
void QuadTreeNodeRenderer::Destroy()
{
    this->~QuadTreeNodeRenderer();
    if (s_Pool != nullptr)
        s_Pool->Deallocate(this);
}

void QuadTreeNodeRenderer::CleanupPool()
{
    delete s_Pool;
    // Null makes AllocateNodeRenderer decline and lets InitializePool create a new pool.
    s_Pool = nullptr;
}

void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    PatchQuadTree* tree = PatchQuadTree::Resolve(m_QuadTree);
    // Since submission the tree may have been destroyed, or rebuilt with fewer nodes, so both the
    // id and the index are checked before use.
    if (tree == nullptr || m_Node < 0 || size_t(m_Node) >= tree->GetNodes().size())
        return;
    PatchNode& node = tree->GetNodes()[size_t(m_Node)];
    if (node.vertexBuffer == nullptr)
        node.vertexBuffer = tree->AcquireVertexBuffer();
    TerrainData* data = tree->GetTerrainData();
    // Returning here leaves the dirty flags set, so the refill still happens at a later draw.
    if (node.vertexBuffer == nullptr || data == nullptr)
        return;
    // Renderers of several splat passes share one node: the first to draw refills the buffer and
    // clears the flag, and the others draw it as it is.
    if ((node.flags & kPatchVerticesDirty) != 0)
    {
        const Heightmap& heightmap = data->GetHeightmap();
        RefreshPatchVertices(heightmap, *node.vertexBuffer, node.drawRecord, node.x, node.y, node.level, node.edgeMask,
                             *tree);
        // Renewed for the next walk, whose SubmitNode passes these bounds on, since a patch that
        // stays drawn does not go through BecomeVisible again.
        node.localBounds = heightmap.GetPatchBounds(node.x, node.y, node.level);
        node.flags &= uint8_t(~kPatchVerticesDirty);
    }
    if ((node.flags & kPatchIndicesDirty) != 0)
    {
        RefreshPatchIndices(data->GetHeightmap(), *node.vertexBuffer, node.drawRecord, node.x, node.y, node.level,
                            node.edgeMask);
        node.flags &= uint8_t(~kPatchIndicesDirty);
    }
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        SetDeviceMaterialProperties(GetGfxDevice(), *block);
    // Elements 1 and 2 are set with the indices and element 4 with the vertices; neither refresh
    // writes 0 and 3, which start at zero.
    node.vertexBuffer->DrawVBO(channels, uint32_t(node.drawRecord[0]), uint32_t(node.drawRecord[1]), node.drawRecord[2],
                               uint32_t(node.drawRecord[3]), uint32_t(node.drawRecord[4]));
}

// Writes position, normal and uv interleaved into a temporary block, then uploads it. With sizes
// of 12, 12 and 8 bytes the stride would be 32 and the offsets 0, 12 and 24. The edge mask
// parameter is unnamed because the vertices do not depend on it: stitching is done by the indices
// alone.
void QuadTreeNodeRenderer::RefreshPatchVertices(const Heightmap& heightmap, VBO& buffer, int32_t (&drawRecord)[5],
                                                int x, int z, int level, int, const PatchQuadTree& quadTree)
{
    const int positionSize = GetDefaultChannelSize(kShaderChannelVertex);
    const int normalSize = GetDefaultChannelSize(kShaderChannelNormal);
    const int uvSize = GetDefaultChannelSize(kShaderChannelTexCoord0);
    const int stride = positionSize + normalSize + uvSize;
    auto* vertices = static_cast<uint8_t*>(MallocWithLabel(size_t(kVertexCount) * size_t(stride), 32, kMemTempAlloc));

    VertexBufferData data;
    const auto channel = [&](int index, int offset, int source) {
        data.channels[index].stream = 0;
        data.channels[index].offset = uint8_t(offset);
        data.channels[index].format = uint8_t(GetDefaultChannelFormat(source));
        data.channels[index].dimension = uint8_t(GetDefaultChannelDimension(source));
    };
    channel(kShaderChannelVertex, 0, kShaderChannelVertex);
    channel(kShaderChannelNormal, positionSize, kShaderChannelNormal);
    channel(kShaderChannelTexCoord0, positionSize + normalSize, kShaderChannelTexCoord0);
    // The second uv set reads the first one's bytes.
    channel(kShaderChannelTexCoord1, positionSize + normalSize, kShaderChannelTexCoord0);
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                  (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    data.streams[0].offset = 0;
    // Stored in one byte, so the three channels together may take at most 255 bytes.
    data.streams[0].stride = uint8_t(stride);
    data.buffer = vertices;
    data.bufferSize = int32_t(kVertexCount * stride);
    data.vertexCount = kVertexCount;

    float* base = reinterpret_cast<float*>(vertices);
    // Pointers and step are counted in floats, so the channel sizes must be multiples of four
    // bytes: an offset of 24 bytes becomes 6 floats.
    heightmap.WritePatchVertices(x, z, level, base, base + positionSize / int(sizeof(float)),
                                 base + (positionSize + normalSize) / int(sizeof(float)),
                                 size_t(stride) / sizeof(float), &quadTree);
    buffer.UpdateVertexData(data);
    drawRecord[4] = kVertexCount;
    // data.buffer points into this block, so it must not be read after this line.
    FreeWithLabel(vertices, kMemTempAlloc);
}

void QuadTreeNodeRenderer::RefreshPatchIndices(const Heightmap&, VBO& buffer, int32_t (&drawRecord)[5], int, int, int,
                                               int edgeMask)
{
    // The strip is shared by patches with the same mask and belongs to the cache, so it is not
    // freed here. The masking turns a node's initial edge mask of -1 into 15. An empty slot puts a
    // count of 0 into the draw record.
    const PatchIndexLists::Slot strip = PatchIndexLists::Get(edgeMask & 15);
    IndexBufferData data;
    data.indices = strip.indices;
    data.count = strip.count;
    buffer.UpdateIndexData(data);
    drawRecord[1] = strip.count;
    drawRecord[2] = kPrimitiveTriangleStrip;
}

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

#include <cstring>
#include <new>
#include <vector>

namespace
{
PoolAllocator* s_Pool = nullptr;

constexpr int kVertexCount = Heightmap::kPatchVertices * Heightmap::kPatchVertices;

struct PatchVertex
{
    float position[3];
    float normal[3];
    float uv[2];
};
static_assert(sizeof(PatchVertex) == 32, "patch vertices are 32 bytes");
} // namespace

QuadTreeNodeRenderer* QuadTreeNodeRenderer::AllocateNodeRenderer(const Matrix4x4f& matrix, const AABB& localBounds,
                                                     int32_t material, int layer, bool castShadows,
                                                     bool receiveShadows, Camera* camera)
{
    if (s_Pool == nullptr)
        s_Pool = new PoolAllocator("QuadTreeNodeRenderer", int(sizeof(QuadTreeNodeRenderer)), 32768, kMemRenderer);
    void* memory = s_Pool->Allocate(sizeof(QuadTreeNodeRenderer));
    if (memory == nullptr)
        return nullptr;
    QuadTreeNodeRenderer* renderer = new (memory) QuadTreeNodeRenderer();
    renderer->m_QuadTree = 0;
    renderer->m_Node = -1;
    renderer->Initialize(matrix, localBounds, material, layer, castShadows, receiveShadows);
    renderer->SetMesh(nullptr, 0);
    IntermediateRenderers& list =
        camera != nullptr ? camera->GetIntermediateRenderers() : GetRendererScene().GetIntermediateRenderers();
    list.Add(renderer, renderer->GetLayer());
    return renderer;
}

void QuadTreeNodeRenderer::Destroy()
{
    this->~QuadTreeNodeRenderer();
    if (s_Pool != nullptr)
        s_Pool->Deallocate(this);
}

void QuadTreeNodeRenderer::CleanupPool()
{
    delete s_Pool;
    s_Pool = nullptr;
}

void QuadTreeNodeRenderer::Render(int, const ChannelAssigns& channels)
{
    PatchQuadTree* tree = PatchQuadTree::Resolve(m_QuadTree);
    if (tree == nullptr || m_Node < 0 || size_t(m_Node) >= tree->GetNodes().size())
        return;
    PatchNode& node = tree->GetNodes()[size_t(m_Node)];
    if (node.vertexBuffer == nullptr)
        node.vertexBuffer = tree->AcquireVertexBuffer();
    TerrainData* data = tree->GetTerrainData();
    if (node.vertexBuffer == nullptr || data == nullptr)
        return;
    if ((node.flags & kPatchVerticesDirty) != 0)
    {
        RefreshPatchVertices(data->GetHeightmap(), *node.vertexBuffer, node, *tree);
        node.flags &= uint8_t(~kPatchVerticesDirty);
    }
    if ((node.flags & kPatchIndicesDirty) != 0)
    {
        RefreshPatchIndices(*node.vertexBuffer, node);
        node.flags &= uint8_t(~kPatchIndicesDirty);
    }
    if (const MaterialPropertyBlock* block = GetCustomProperties())
        SetDeviceMaterialProperties(GetGfxDevice(), *block);
    node.vertexBuffer->DrawVBO(channels, uint32_t(node.drawRecord[0]), uint32_t(node.drawRecord[1]), node.drawRecord[2],
                               uint32_t(node.drawRecord[3]), uint32_t(node.drawRecord[4]));
}

void QuadTreeNodeRenderer::RefreshPatchVertices(const Heightmap& heightmap, VBO& buffer, PatchNode& node,
                                                const PatchQuadTree& quadTree)
{
    std::vector<PatchVertex> vertices(kVertexCount);
    constexpr size_t kStride = sizeof(PatchVertex) / sizeof(float);
    heightmap.WritePatchVertices(node.x, node.y, node.level, vertices[0].position, vertices[0].normal, vertices[0].uv,
                                 kStride, &quadTree);

    VertexBufferData data;
    const auto channel = [&](int index, uint8_t offset, uint8_t dimension) {
        data.channels[index].stream = 0;
        data.channels[index].offset = offset;
        data.channels[index].format = kChannelFormatFloat;
        data.channels[index].dimension = dimension;
    };
    channel(kShaderChannelVertex, 0, 3);
    channel(kShaderChannelNormal, 12, 3);
    channel(kShaderChannelTexCoord0, 24, 2);
    channel(kShaderChannelTexCoord1, 24, 2);
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal) |
                                  (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);
    data.streams[0].offset = 0;
    data.streams[0].stride = sizeof(PatchVertex);
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.bufferSize = int32_t(vertices.size() * sizeof(PatchVertex));
    data.vertexCount = kVertexCount;
    buffer.UpdateVertexData(data);
    node.drawRecord[4] = kVertexCount;
    node.localBounds = heightmap.GetPatchBounds(node.x, node.y, node.level);
}

void QuadTreeNodeRenderer::RefreshPatchIndices(VBO& buffer, PatchNode& node)
{
    const PatchIndexLists::Slot strip = PatchIndexLists::Get(node.edgeMask & 15);
    IndexBufferData data;
    data.indices = strip.indices;
    data.count = strip.count;
    buffer.UpdateIndexData(data);
    node.drawRecord[1] = strip.count;
    node.drawRecord[2] = kPrimitiveTriangleStrip;
}

#pragma once
// Geometry of the Metal device: mesh buffers (MetalVBO, up to four streams and 16-bit
// indices in shared buffers), the per-frame dynamic buffer (DynamicMetalVBO, also used
// by immediate mode), frame-indexed rings of three buffers that never hand out memory
// of a frame the GPU has not finished, and the cache of vertex layouts that turn
// channel assignments into vertex descriptors. Device thread.

#include "Runtime/GfxDevice/VBO.h"
#include "platform/metal/Metal.h"

#include <cstdint>

// A vertex descriptor and whether it reads the default colour stream (buffer index 5).
struct VertexLayoutMetal
{
    MTLVertexDescriptorRef descriptor;
    bool usesDefaultColorStream = false;
};

// One slot of a frame-indexed ring.
struct MetalRingSlot
{
    MTLBufferRef buffer;
    int capacity = 0;
    int used = 0;
    int frame = -1;
};

// The ring advance after a write: n + 64 with bit 6 of the sum cleared, so n itself when
// bit 6 of n is clear and n + 64 when it is set.
inline int Pad(int n)
{
    return (n + 64) & ~64;
}
// Makes room for bytes in a slot: a new buffer of exactly Pad(bytes) + used bytes when it
// does not fit.
void Reserve(MetalRingSlot& slot, int bytes);
// Picks slot frame % 3; a slot whose frame has not completed gets capacity 0, so the next
// Reserve replaces its buffer.
void MetalRingStartFrame(MetalRingSlot* slots, MetalRingSlot*& current, int frame);

// The process-wide index ring (converted quads, custom indices): room for indices (at
// most 64000); the slot and the byte offset reserved.
uint16_t* ReserveMetalIndexRing(int indexCount, MTLBufferRef& outBuffer, int& outOffset, int& outBytes);
void AdvanceMetalIndexRing(int bytes);
void StartMetalIndexRingFrame(int frame);
void ReleaseMetalIndexRing();

// The cached layout for a buffer draw and for an immediate draw.
const VertexLayoutMetal* GetVertexLayout(const ChannelAssigns& channels, const ChannelInfo* channelRecords,
                                         uint32_t strides);
const VertexLayoutMetal* GetImmediateVertexLayout(int texCoordCount, uint32_t sourceMask, uint32_t positionMask,
                                                  uint32_t normalMask);
size_t GetVertexLayoutCacheSize();
void ReleaseMetalVertexLayouts();

// The engine's primitive type as a Metal primitive.
MTLPrimitiveType MetalPrimitiveType(int topology);

class MetalVBO : public VBO
{
public:
    MetalVBO() = default;
    ~MetalVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override;

    const MTLBufferRef& GetVertexBuffer(int copy, int stream) const { return m_VertexBuffers[copy][stream]; }
    const MTLBufferRef& GetIndexBuffer() const { return m_IndexBuffer; }
    int GetCurrentCopy() const { return m_CurrentCopy; }

private:
    bool BindForDraw(const ChannelAssigns& channels);

    MTLBufferRef m_VertexBuffers[3][kMaxVertexStreams];
    MTLBufferRef m_IndexBuffer;
    ChannelInfo m_Channels[kShaderChannelCount];
    int m_IndexBufferSize = 0;
    int m_VertexCount = 0;
    uint32_t m_StreamStrides = 0;
    int m_CurrentCopy = 0;
};

class DynamicMetalVBO : public DynamicVBO
{
public:
    DynamicMetalVBO(int vertexBytes, int indexBytes);
    ~DynamicMetalVBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    // Draws immediate-mode vertices (76 bytes each).
    void DrawImmediate(int topology, int texCoordCount, const ChannelAssigns& channels, int vertexCount,
                       const void* vertices);
    void StartFrame(int frame);

    const MetalRingSlot& GetVertexSlot(int i) const { return m_VertexSlots[i]; }
    const MetalRingSlot* GetCurrentVertexSlot() const { return m_CurrentVertex; }

private:
    MetalRingSlot m_IndexSlots[3];
    MetalRingSlot m_VertexSlots[3];
    MetalRingSlot* m_CurrentVertex = nullptr;
    MetalRingSlot* m_CurrentIndex = nullptr;
    int m_VertexOffset = 0;
    int m_IndexOffset = 0;
    MTLBufferRef m_QuadIndexBuffer;
    int m_VertexBytes;
    int m_IndexBytes;
};

// The shared quad index buffer (16380 quads), built on first use.
const MTLBufferRef& GetMetalQuadIndexBuffer(MTLBufferRef& cache);

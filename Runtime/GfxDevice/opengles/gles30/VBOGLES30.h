#pragma once
// Vertex buffers of the OpenGL ES 3 device: GLES3VBO keeps up to four vertex streams and
// a 16-bit index list in pooled GL buffers (each stream cycles through three buffers when
// it is rewritten while recent draws may still read it) plus a CPU copy from which the
// buffers are rebuilt after a context loss; DynamicGLES3VBO stages small per-frame
// chunks in memory and writes large ones straight into mapped buffers. Both point their
// vertex attributes by hand before each draw, on the default vertex array; the element
// buffer is unbound after the draw. Render thread only.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

class DataBufferGLES30;
class DataBufferPoolGLES30;
class GfxDeviceGLES30;

constexpr int kMaxVertexAttributesGLES30 = 11;

// What ApplyVertexAttributeSetup binds: attribute i (0 position, 1 colour, 2 normal,
// 3..10 texture coordinates) reads buffer at offset (a client address when buffer is 0).
struct VertexAttributeSetupGLES30
{
    struct Attribute
    {
        uint32_t buffer = 0;
        uintptr_t offset = 0;
        int32_t stride = 0;
        int32_t format = kChannelFormatFloat; // VertexChannelFormat
        int32_t dimension = 0;
    };
    uint32_t enabledMask = 0;
    Attribute attributes[kMaxVertexAttributesGLES30];

    void Set(int attribute, uint32_t buffer, uintptr_t offset, int stride, int format, int dimension);
    // Same enabled attributes reading the same buffers the same way.
    bool SameAs(const VertexAttributeSetupGLES30& other) const;
};

// Enables, points and disables attribute arrays where they differ from the last setup.
void ApplyVertexAttributeSetup(const VertexAttributeSetupGLES30& setup);
// Disables every attribute array below the attribute limit (device state invalidation).
void DisableAllVertexAttributes();
// The process-wide mask of enabled attribute arrays (tests).
uint32_t GetEnabledVertexAttributeMask();
// The shader input (channel-assignment entry) attribute i reads.
int GetAttributeInputGLES30(int attribute);

class GLES3VBO final : public VBO
{
public:
    explicit GLES3VBO(GfxDeviceGLES30& device);
    ~GLES3VBO() override;

    // Meshes come and go during a run: a deleted buffer object's storage waits for the next
    // one made instead of going back to the heap, and so do its CPU copies (see the .cpp).
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* memory, size_t size, std::align_val_t alignment) noexcept;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferMissing() const override { return false; }
    bool IsIndexBufferMissing() const override { return true; }
    int GetRuntimeMemorySize() const override;

    // Hands every buffer back to the pool and frees the CPU copies.
    void DeleteBuffers();
    // The GL buffer of stream 0 that transform feedback writes into (usage 2).
    uint32_t GetTransformFeedbackDestination();

    int GetVertexCount() const { return m_VertexCount; }
    int GetRingIndex(unsigned stream) const { return m_StreamBuffers[stream].ring; }
    // The buffers with every draw so far noted on them.
    DataBufferGLES30* GetCurrentStreamBuffer(unsigned stream) const;
    DataBufferGLES30* GetIndexBuffer() const;
    // The vertex-array cache: nothing in this device fills it (tests).
    int GetVertexArrayCount() const { return m_VertexArrayCount; }

    static constexpr int kVertexArrayCacheSize = 8;

private:
    struct StreamBuffers
    {
        uint32_t channelMask = 0;
        int32_t stride = 0;
        int32_t ring = 0;
        DataBufferGLES30* slots[3] = {};
        uint8_t* cpuCopy = nullptr;
        int32_t size = 0;
        int32_t copyCapacity = 0; // bytes of cpuCopy, at least size
    };
    // temporaryIndices: a pooled buffer the draw reads instead of the mesh's own indices.
    void DrawIndexedGLES30(DataBufferGLES30* temporaryIndices, const ChannelAssigns& channels, int topology,
                     uint32_t indexCount, uint32_t firstIndexByte, uint32_t vertexCount);
    void DrawTemporaryIndices(const ChannelAssigns& channels, const uint16_t* indices, uint32_t indexCount,
                              int topology, uint32_t vertexCount);
    void BuildVBOAttributeSetup(const ChannelAssigns& channels, VertexAttributeSetupGLES30& setup) const;
    void ReleaseStreams();
    int StreamUsage(unsigned stream) const;
    DataBufferGLES30* CurrentStreamBuffer(unsigned stream) const;
    // Notes a draw of the frame on the current stream buffers and indexBuffer (may be null).
    void RecordRenders(DataBufferGLES30* indexBuffer, uint32_t frame) const;
    // Draws of the own index buffer only stamp the frame here; this notes the stamp on the
    // buffers, and must run before they are read, swapped or released.
    void FlushRecordedRenders() const;
    // Deletes what the vertex-array cache holds; after a context loss the names are only forgotten.
    void ClearVertexArrayCache(bool deleteNames = true);

    struct VertexArrayEntry
    {
        uint32_t name = 0;
        uint32_t indexBuffer = 0;
        VertexAttributeSetupGLES30 setup;
    };

    // What every draw reads and writes, together on one cache line of its own: the device,
    // the pool, the index count and the frame of the last draw not yet noted on the buffers.
    alignas(64) GfxDeviceGLES30* m_Device;
    DataBufferPoolGLES30* m_Pool; // the process pool, which is never destroyed
    uint32_t m_IndexCount = 0; // indices in m_Indices
    uint32_t m_RenderFrame = 0;
    mutable bool m_RendersPending = false; // m_RenderFrame is still to be noted on the buffers
    bool m_HasColorChannel = false;

    DataBufferGLES30* m_IndexBuffer = nullptr;
    uint16_t* m_Indices = nullptr; // the CPU copy of the indices, m_IndexCapacity bytes
    uint32_t m_IndexCapacity = 0;
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamBuffers m_StreamBuffers[kMaxVertexStreams];
    int32_t m_VertexCount = 0;
    int32_t m_VertexArrayCount = 0;
    // Eight entries when allocated; nothing in this device allocates them.
    VertexArrayEntry* m_VertexArrays = nullptr;
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    explicit DynamicGLES3VBO(GfxDeviceGLES30& device) : m_Device(device) {}
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    // After a context loss: drops the chunk and the quad buffer without deleting GL names.
    void Recreate() override;

    // The shared quad index buffer, grown to cover vertexCount / 4 quads.
    DataBufferGLES30* GetQuadIndexBuffer(uint32_t vertexCount);
    bool ChunkVerticesInBuffer() const { return m_ChunkVertexBuffer != nullptr; }
    bool ChunkIndicesInBuffer() const { return m_ChunkIndexBuffer != nullptr; }

private:
    void ResetDynamicChunk();
    // The attributes of the chunk's channels, at the running sums of their sizes.
    void BuildDynamicAttributeSetup(const ChannelAssigns& channels, VertexAttributeSetupGLES30& setup) const;

    GfxDeviceGLES30& m_Device;
    std::vector<uint8_t> m_CPUVertices;
    std::vector<uint16_t> m_CPUIndices;
    DataBufferGLES30* m_ChunkVertexBuffer = nullptr;
    DataBufferGLES30* m_ChunkIndexBuffer = nullptr;
    bool m_VerticesMapped = false;
    bool m_IndicesMapped = false;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
};


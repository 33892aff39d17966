#pragma once
// Vertex buffers of the OpenGL ES 3 device: GLES3VBO keeps up to four vertex streams and
// a 16-bit index list in pooled GL buffers (each stream cycles through three buffers when
// it is rewritten while recent draws may still read it) plus a CPU copy from which the
// buffers are rebuilt after a context loss; DynamicGLES3VBO stages small per-frame
// chunks in memory and writes large ones straight into mapped buffers. A mesh drawn with
// its own index buffer keeps each attribute layout with that buffer in a vertex array
// object (up to eight per mesh), so a draw binds one object instead of re-pointing its
// attributes; other draws bind attributes by hand on the default vertex array, which is
// bound again after every draw. Render thread only.

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <vector>

class DataBufferGLES30;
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

class GLES3VBO : public VBO
{
public:
    explicit GLES3VBO(GfxDeviceGLES30& device) : m_Device(device) {}
    ~GLES3VBO() override;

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
    DataBufferGLES30* GetCurrentStreamBuffer(unsigned stream) const;
    DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    // Vertex array objects cached for this mesh's attribute layouts (tests).
    int GetVertexArrayCount() const { return m_VertexArrayCount; }
    uint32_t GetVertexArray(int i) const { return i >= 0 && i < m_VertexArrayCount ? m_VertexArrays[i].name : 0u; }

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
    };
    void DrawIndexed(DataBufferGLES30* indexBuffer, const ChannelAssigns& channels, int topology, uint32_t indexCount,
                     uint32_t firstIndexByte, uint32_t vertexCount);
    void DrawTemporaryIndices(const ChannelAssigns& channels, const uint16_t* indices, uint32_t indexCount,
                              int topology, uint32_t vertexCount);
    void BuildAttributeSetup(const ChannelAssigns& channels, VertexAttributeSetupGLES30& setup) const;
    void ReleaseStreams();
    int StreamUsage(unsigned stream) const;
    // Binds the cached vertex array of this layout and index buffer, building it when
    // missing; false (nothing bound) when an attribute reads client memory.
    bool BindVertexArray(const VertexAttributeSetupGLES30& setup, uint32_t indexBuffer);
    // Binds the entry of the last draw when channels, texgen and buffers are unchanged.
    bool BindLastVertexArray(const ChannelAssigns& channels) const;
    // Deletes the cached vertex arrays; after a context loss their names are only forgotten.
    void ClearVertexArrayCache(bool deleteNames = true);

    struct VertexArrayEntry
    {
        uint32_t name = 0;
        uint32_t indexBuffer = 0;
        VertexAttributeSetupGLES30 setup;
    };

    GfxDeviceGLES30& m_Device;
    // The entry the last draw used, with what chose it: a repeated draw skips the set-up.
    // Kept ahead of the entries, next to the rest of what a draw reads (index buffer,
    // channels, streams), so a draw touches the first lines of the object only.
    int32_t m_LastVertexArray = -1;
    uint32_t m_LastVertexArrayName = 0; // valid while m_LastVertexArray is
    uint32_t m_LastTexGenMasks[2] = {};
    ChannelAssigns m_LastChannels;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    std::vector<uint16_t> m_Indices;
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamBuffers m_StreamBuffers[kMaxVertexStreams];
    int32_t m_VertexCount = 0;
    int32_t m_VertexArrayCount = 0;
    int32_t m_NextVertexArrayVictim = 0;
    VertexArrayEntry m_VertexArrays[kVertexArrayCacheSize];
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


#pragma once
// Vertex buffers of the OpenGL ES 2 device: GLES2VBO for mesh data and the single
// DynamicGLES2VBO for transient geometry, the binding of vertex channels to the fixed
// attribute locations, and the indexed draw with its statistics. Small dynamic data
// and all transient geometry stay in client memory. Context thread only.

#include "Runtime/GfxDevice/VBO.h"

#include <cstdint>
#include <vector>

class GfxDeviceGLES20;

class GLES2VBO : public BufferedVBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device) : m_Device(device) {}
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override { return m_VerticesInBuffers && m_VertexBuffers[0] == 0; }
    bool IsIndexBufferLost() const override { return m_IndicesInBuffer && m_IndexBuffer == 0; }
    bool IsVertexBufferMissing() const override { return m_VertexBuffers[0] == 0; }
    bool IsIndexBufferMissing() const override { return m_IndexBuffer == 0; }
    void MarkBuffersLost() override { ForgetBufferNames(); }
    int GetRuntimeMemorySize() const override;

    void ForgetBufferNames();
    bool UsesVertexBuffers() const { return m_VerticesInBuffers; }
    bool UsesIndexBuffer() const { return m_IndicesInBuffer; }
    int GetVertexBufferCount() const;

private:
    void UploadVertexBufferGLES2(bool define);
    void UploadIndexBufferGLES2();
    void DeleteBuffers();
    void DrawIndexedGLES2(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                     uint32_t vertexCount, bool indexBufferBound);

    // Where each vertex channel is for the attribute set-up: offsets into the bound buffer,
    // or addresses in the source data.
    struct AttributeLayout
    {
        const void* pointers[kShaderChannelCount] = {};
        int strides[kShaderChannelCount] = {};
        int components[kShaderChannelCount] = {};
        uint32_t types[kShaderChannelCount] = {};
        uint32_t missing = 0;
    };
    // False when a channel has a format GL cannot take (left out as missing).
    bool BuildAttributeLayout(bool inBuffers, bool logInvalid, AttributeLayout& out) const;

    GfxDeviceGLES20& m_Device;
    uint32_t m_VertexBuffers[3] = {};
    int32_t m_CurrentBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    uint32_t m_UploadedIndexBytes = 0;
    uint32_t m_DefinedVertexBytes = 0; // the size the vertex buffers were last defined with
    uint32_t m_VertexUsage = 0;
    uint32_t m_IndexUsage = 0;
    bool m_VerticesInBuffers = false;
    bool m_IndicesInBuffer = false;
    bool m_MappedWholeOES = false;
    // The layout of vertices in buffers, built when the vertex data changes.
    bool m_BufferLayoutValid = false;
    AttributeLayout m_BufferLayout;
    std::vector<uint16_t> m_Indices;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    void Recreate() override { m_QuadIndexBuffer = 0; }

    // Client arrays for immediate mode and callers that stream their own data: the vertex
    // array (GL_ARRAY_BUFFER) or the index array (GL_ELEMENT_ARRAY_BUFFER), grown to size;
    // the buffer to bind for it afterwards is 0 (client memory).
    void* AcquireDynamicStream(uint32_t target, uint32_t size);
    uint32_t CommitDynamicStream() const { return 0; }
    uint32_t GetVertexCapacity() const { return m_VertexCapacity; }
    uint32_t GetIndexCapacity() const { return m_IndexCapacity; }
    bool IsLastChunkDrawable() const { return m_Drawable; }

private:
    GfxDeviceGLES20& m_Device;
    uint8_t* m_Vertices = nullptr;
    uint32_t m_VertexCapacity = 0;
    uint16_t* m_IndicesArray = nullptr;
    uint32_t m_IndexCapacity = 0;
    const uint8_t* m_ChannelAddresses[6] = {};
    std::vector<uint16_t> m_QuadIndices;
    uint32_t m_QuadIndexBuffer = 0;
    bool m_Drawable = false;
};

// Points the fixed attribute locations at the given channels; inputs whose channel is
// missing stay disabled; attributes no longer used are disabled.
void SetupVertexAttributesGLES2(GfxDeviceGLES20& device, const ChannelAssigns& channels, const void* const pointers[6],
                                const int strides[6], const int components[6], const uint32_t types[6],
                                uint32_t missingChannels);
void DisableAllVertexAttributesGLES2();
// Forgets which attributes are enabled (a new context).
void InvalidateVertexAttributesGLES2();

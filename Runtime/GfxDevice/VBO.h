#pragma once
// Vertex and index buffer objects: the VBO operation set every back end implements, the
// BufferedVBO base that keeps a main-memory copy of the vertex streams, the per-device
// DynamicVBO with its chunk protocol, and the default dynamic vertex layout. Buffers
// are created and deleted through their device and used on its thread.

#include "Runtime/GfxDevice/ChannelAssigns.h"

#include <cstddef>
#include <cstdint>

constexpr int kMaxVertexStreams = 4;

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2, // four packed bytes
    kChannelFormatByte = 3,
};

enum VertexStreamMode : uint8_t
{
    kStreamModeStatic = 0,
    kStreamModeDynamic = 1,
    kStreamModeStreamed = 2, // rewritten every frame
};

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: channel absent
    bool IsValid() const { return dimension != 0; }
};

// frequency and dividerOp are stored and loaded with a mesh; nothing interprets them.
struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint16_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;
};
static_assert(sizeof(StreamInfo) == 12, "stream records are 12 bytes");

// The vertex data a mesh hands to UpdateVertexData: six channels, four streams, bytes.
struct VertexBufferData
{
    ChannelInfo channels[kShaderChannelCount];
    StreamInfo streams[kMaxVertexStreams];
    uint8_t* buffer = nullptr;
    int32_t bufferSize = 0;
    int32_t vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr;
    int32_t count = 0;
};

// What MapVertexStream hands out.
struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    int32_t stride = 0;
    int32_t vertexCount = 0;
};

// Intrusive link of the device's list of live buffers.
class VBO;
struct VBOListNode
{
    VBOListNode* next = nullptr;
    VBOListNode* prev = nullptr;
    VBO* owner = nullptr;
    bool IsInList() const { return next != nullptr; }
    void RemoveFromList();
    void InsertAfter(VBOListNode& where);
};

class VBO
{
public:
    VBO() { m_ListNode.owner = this; }
    virtual ~VBO();
    VBO(const VBO&) = delete;
    VBO& operator=(const VBO&) = delete;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    virtual void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         int topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                   int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& out, unsigned stream) = 0;
    virtual void UnmapVertexStream(unsigned stream) = 0;
    virtual bool IsVertexStreamMapped(unsigned stream) const { return m_IsStreamMapped[stream]; }
    virtual bool IsVertexBufferLost() const { return false; }
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool IsVertexBufferMissing() const { return false; }
    virtual bool IsIndexBufferMissing() const { return false; }
    // Whether drawing reads the CPU arrays handed to UpdateVertexData / UpdateIndexData
    // directly; every buffer here keeps its own copy.
    virtual bool IsUsingSourceVertices() const { return false; }
    virtual bool IsUsingSourceIndices() const { return false; }
    // Drops the main-memory copy of the vertex streams once the device holds them.
    virtual void UnloadSourceVertices() {}
    virtual void SetDiscardSourceData(bool) {}
    virtual void SetVertexStreamMode(unsigned stream, int mode) { m_StreamModes[stream] = uint8_t(mode); }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void MarkBuffersLost() {}
    virtual void Notify() {}
    virtual void ReleaseDynamicBuffers() {}

    bool HasStreamWithMode(int mode) const;
    int GetStreamMode(unsigned stream) const { return m_StreamModes[stream]; }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    const StreamInfo& GetStream(unsigned stream) const { return m_Streams[stream]; }

    VBOListNode& GetListNode() { return m_ListNode; }

protected:
    StreamInfo m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams] = {};
    bool m_IsStreamMapped[kMaxVertexStreams] = {};
    bool m_IndicesDynamic = false;

private:
    VBOListNode m_ListNode;
};

// A VBO with a main-memory copy of its vertex streams: one 32-byte aligned block, each
// stream starting on a 16-byte boundary.
class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    void UnloadSourceVertices() override;
    int GetRuntimeMemorySize() const override { return int(m_SourceAllocatedSize); }

    void CopyVertexData(const VertexBufferData& data);
    void CopyDynamicVertexData(const VertexBufferData& data);
    uint8_t* GetSourceStreamPointer(unsigned stream) const;
    void* GetChannelPointer(int channel, int& outStride) const;
    void GetChannelPointers(void* out[kShaderChannelCount], int strides[kShaderChannelCount]) const;
    void GetChannelOffsets(int out[kShaderChannelCount], int strides[kShaderChannelCount]) const;

    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetSourceStream(unsigned stream) const { return m_SourceStreams[stream]; }
    uint8_t* GetSourceData() const { return m_SourceData; }
    uint32_t GetSourceDataSize() const { return m_SourceDataSize; }
    uint32_t GetSourceAllocatedSize() const { return m_SourceAllocatedSize; }
    int GetVertexCount() const { return m_VertexCount; }

protected:
    void CopyStreams(const VertexBufferData& data, bool dynamicOnly);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_SourceStreams[kMaxVertexStreams];
    uint8_t* m_SourceData = nullptr;
    uint32_t m_SourceDataSize = 0;
    int32_t m_VertexCount = 0;
    uint32_t m_SourceAllocatedSize = 0;
};

// Topologies of dynamic chunks.
enum DynamicChunkTopology : int32_t
{
    kDrawTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuads = 6,
};

// The device's buffer for geometry generated each frame. A caller takes a chunk, writes
// at most the vertices and indices it asked for in the default layout, releases it with
// the counts it wrote and draws it. One chunk at a time.
class DynamicVBO
{
public:
    DynamicVBO() = default;
    virtual ~DynamicVBO() = default;
    DynamicVBO(const DynamicVBO&) = delete;
    DynamicVBO& operator=(const DynamicVBO&) = delete;

    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                          void** outVertices, uint16_t** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels) = 0;
    virtual void Recreate() {}

    bool IsChunkInUse() const { return m_ChunkInUse != 0; }

protected:
    uint32_t m_ChannelMask = 0;
    uint32_t m_Stride = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_IndexCount = 0;
    int32_t m_Topology = 0;
    uint8_t m_ChunkInUse = 0;
};

// The default dynamic vertex layout, channels 0 to 5.
int GetDefaultChannelSize(int channel);
int GetDefaultChannelFormat(int channel);
int GetDefaultChannelDimension(int channel);
// Sum of the default sizes of the channels 0 to 5 present in mask.
uint32_t GetDefaultVertexStride(uint32_t channelMask);

// Writes each of the first min(destBytes / 12, quadCount) quads (a, b, c, d) as a, b, c, a, c, d.
void ConvertQuadIndices(uint16_t* dest, int destBytes, const uint16_t* quads, int quadCount);

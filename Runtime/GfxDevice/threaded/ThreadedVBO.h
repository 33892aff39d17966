#pragma once
// The main-thread proxy of a real vertex buffer. It keeps the sizes and flags the main
// thread needs and a copy of the dynamic vertex streams, and turns every operation into
// a command for the worker; when the client calls the device directly (no render thread,
// not recording) it forwards to the real buffer. Main thread.

#include "Runtime/GfxDevice/VBO.h"

#include <atomic>
#include <cstdint>
#include <vector>

class GfxDeviceClient;

class ThreadedVBO : public BufferedVBO
{
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    void SetDiscardSourceData(bool discard) override { m_DiscardSourceData = discard; }
    void SetVertexStreamMode(unsigned stream, int mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override;
    void Notify() override;
    void ReleaseDynamicBuffers() override;

    // The cell through which the worker hands the real buffer over (render thread writes).
    std::atomic<VBO*>* GetRealCell() const { return m_RealCell; }

private:
    bool Serializing() const;
    VBO* Real() const { return m_RealCell->load(std::memory_order_acquire); }

    GfxDeviceClient& m_Client;
    std::atomic<VBO*>* m_RealCell = nullptr;
    VBO* m_RealVBO = nullptr;
    int32_t m_VertexDataSize = 0;
    int32_t m_IndexDataSize = 0;
    bool m_DiscardSourceData = false;
    bool m_VertexBufferLost = false;
    bool m_IndexBufferLost = false;
};

// The proxy of the real device's per-frame dynamic vertex buffer: a chunk is collected
// on the main thread and sent whole when released. Main thread.
class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology, void** outVertices,
                  uint16_t** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_VertexScratch;
    std::vector<uint16_t> m_IndexScratch;
    bool m_Drawable = false;
    bool m_DirectChunk = false; // the chunk in use lives in the real dynamic buffer
};

#pragma once
// GPU buffers of the OpenGL ES 3 device and the process-wide pool they come from.
// Buffers are never deleted when their user lets go of them: they wait until no draw of
// the last two frames can still read them, then serve the next request of the same
// usage and a similar size; buffers left idle are deleted after a number of frames that
// shrinks with their size. The device's end of frame is the pool's clock. Everything
// runs on the thread that owns the GL context; there are no locks.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// The usage fixes a buffer's GL target and usage hint for its whole life.
enum DataBufferUsage : int32_t
{
    kDataBufferStaticVertex = 0,
    kDataBufferDynamicVertex = 1,
    kDataBufferTransformFeedback = 2,
    kDataBufferStaticIndex = 3,
    kDataBufferDynamicIndex = 4,
    kDataBufferStaticUniform = 5,
    kDataBufferDynamicUniform = 6,
    kDataBufferUsageCount = 7,
};

class DataBufferPoolGLES30;

class DataBufferGLES30
{
public:
    // Creates the GL name; the storage is made by the first write.
    DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int usage);
    // Deletes the GL buffer unless its name was forgotten.
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    // Buffers come and go as meshes change size and idle ones are collected: a deleted
    // buffer's storage waits for the next one made instead of going back to the heap.
    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size) noexcept;

    // Hands the buffer back to its pool; the caller must not use it afterwards.
    void Release();

    // New storage of size bytes filled from data (null: undefined contents).
    void RecreateWithData(int size, const void* data);
    void RecreateStorage(int size) { RecreateWithData(size, nullptr); }
    // New storage only when there is none or it is smaller than size.
    void EnsureStorage(int size);
    void UploadSubData(int offset, int size, const void* data);
    // A writable view of the range until Unmap. Never null: when the driver refuses the
    // mapping the bytes are staged in memory and sent at Unmap.
    void* Map(int offset, int size, uint32_t access);
    void FlushMappedRange(int offset, int size);
    void Unmap();

    // Frame bookkeeping: a completed write, and a draw that read the buffer (called after
    // the draw is issued).
    void MarkWritten();
    void RecordRender();
    // A draw of the given pool frame read the buffer (a holder that stamps its draws and
    // notes them later).
    void RecordRenderInFrame(uint32_t frame) { m_LastRenderFrame = frame; }
    // Whether a draw of this frame or the previous one may still read the buffer.
    bool IsInUseByGpu() const;
    // Drops the GL name without deleting it (the context that owned it is gone).
    void ForgetName();

    uint32_t GetName() const { return m_Name; }
    int GetCapacity() const { return m_Capacity; }
    int GetUsage() const { return m_Usage; }
    uint32_t GetTarget() const { return m_Target; }
    uint32_t GetUsageHint() const { return m_UsageHint; }
    bool IsAllocated() const { return m_Allocated; }
    uint32_t GetAllocFrame() const { return m_AllocFrame; }
    uint32_t GetLastWriteFrame() const { return m_LastWriteFrame; }
    uint32_t GetLastRenderFrame() const { return m_LastRenderFrame; }
    bool IsMapped() const { return m_Mapped; }

private:
    friend class DataBufferPoolGLES30;
    void RecordStorage(int size);

    DataBufferPoolGLES30* m_Pool;
    uint32_t m_Name = 0;
    int32_t m_Capacity;
    int32_t m_Usage;
    uint32_t m_Target = 0;
    uint32_t m_UsageHint = 0;
    bool m_Allocated = false;
    uint32_t m_AllocFrame = 0;
    uint32_t m_LastWriteFrame = 0;
    uint32_t m_LastRenderFrame = 0;
    // A mapping the driver refused, kept in memory until Unmap.
    bool m_Mapped = false;
    int32_t m_StagedOffset = 0;
    std::vector<uint8_t> m_Staging;
};

class DataBufferPoolGLES30
{
public:
    DataBufferPoolGLES30() = default;
    // Deletes every buffer the pool holds (tests; the process pool lives for ever).
    ~DataBufferPoolGLES30();
    DataBufferPoolGLES30(const DataBufferPoolGLES30&) = delete;
    DataBufferPoolGLES30& operator=(const DataBufferPoolGLES30&) = delete;

    // A free buffer of the usage whose capacity is at least size and below twice size
    // (storage and contents as they were), else a new buffer without storage. The caller
    // owns it until Release.
    DataBufferGLES30* AcquireBuffer(int size, int usage);
    // Takes a buffer back: pending while the GPU may read it, else free.
    void ReleaseBuffer(DataBufferGLES30* buffer);
    // Once per frame: moves buffers that can no longer be read to the free lists and, every
    // tenth frame, deletes buffers that stayed idle.
    void AdvanceFrame();
    // Drops every buffer the pool holds without GL calls (after a context loss). The frame
    // counter keeps its value.
    void ForgetAll();

    uint32_t GetFrame() const { return m_Frame; }
    int GetPendingCount() const { return int(m_Pending.size()); }
    int GetFreeCount(int usage) const;

private:
    void ProcessPendingReleases();
    void CollectIdleBuffers();
    void InsertFree(DataBufferGLES30* buffer);

    uint32_t m_Frame = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    std::multimap<int32_t, DataBufferGLES30*> m_Free[kDataBufferUsageCount];
    // Nodes of the free lists kept when a buffer is taken, so returning one allocates nothing.
    std::vector<std::multimap<int32_t, DataBufferGLES30*>::node_type> m_SpareNodes;
};

// The vertex array object bound on the context. A mesh's vertex array stays bound after
// its draw until another is needed, so everything that binds an index buffer or sets up
// attributes on the default vertex array binds that one first (UseDefaultVertexArrayGLES30).
// After GL state changed behind the device, ForgetVertexArrayBindingGLES30 makes the next
// bind reach GL. GL-context thread only.
void BindVertexArrayGLES30(uint32_t name);
void UseDefaultVertexArrayGLES30();
void DeleteVertexArrayGLES30(uint32_t& name);
void ForgetVertexArrayBindingGLES30();

// The process-wide pool (created on first use, never destroyed). GL-context thread only.
DataBufferPoolGLES30& GetDataBufferPool();

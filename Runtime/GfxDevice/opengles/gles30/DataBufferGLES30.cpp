/*
 * Recycles GL buffers through free lists kept per usage and ordered by capacity. A buffer is
 * acquired, written by upload or by Map and Unmap, stamped when a draw reads it, and released; it
 * then waits as pending until its last draw is two frames old. AdvanceFrame drives this, since the
 * stamps are compared with the pool's frame counter. Index-buffer binds also depend on the cached
 * vertex array binding, which has to match what GL really has bound.
 */
#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/detail/SpareStorageGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
struct UsageBinding
{
    GLenum target;
    GLenum hint;
};

// Indexed by DataBufferUsage, so the rows must stay in the order of that enum.
const UsageBinding kUsageBindings[kDataBufferUsageCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STATIC_COPY},
    {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// Memory-tracker key of a GL buffer: the name with the buffer kind in the top bits.
const void* DataBufferMemoryKey(uint32_t name)
{
    return reinterpret_cast<const void*>(uintptr_t(name | 0xC0000000u));
}

// Frames a free buffer has been idle plus a size term; 59 or more deletes it, so small
// buffers live 59 idle frames and buffers of 300,000 bytes or more only 9.
bool IsIdleLongEnough(const DataBufferGLES30& buffer, uint32_t frame)
{
    // The factor is about 1/6000 per byte: a 60,000-byte buffer scores about 10 and goes after 49
    // idle frames.
    const float sizeTerm = std::min(float(buffer.GetCapacity()) * 0.00016666666f, 50.0f);
    // The unsigned difference stays right when the frame counter wraps. A buffer that was never
    // stamped still has frame 0 and counts as idle since then.
    const float idle = float(frame - buffer.GetLastRenderFrame());
    return idle + sizeTerm >= 59.0f;
}

bool CanBeReused(const DataBufferGLES30& buffer, uint32_t frame)
{
    return frame - buffer.GetLastRenderFrame() >= 2u;
}

uint32_t g_BoundVertexArray = 0;
// False until the first bind and after ForgetVertexArrayBindingGLES30; the cached name means
// nothing while it is false, so the next bind goes to GL.
bool g_BoundVertexArrayKnown = false;

// An index-buffer bind would otherwise land in the bound mesh's vertex array.
void BindBufferTarget(GLenum target, uint32_t name)
{
    if (target == GL_ELEMENT_ARRAY_BUFFER)
        UseDefaultVertexArrayGLES30();
    glBindBuffer(target, name);
}
} // namespace

void BindVertexArrayGLES30(uint32_t name)
{
    if (g_BoundVertexArrayKnown && g_BoundVertexArray == name)
        return;
    glBindVertexArray(name);
    g_BoundVertexArray = name;
    g_BoundVertexArrayKnown = true;
}

void UseDefaultVertexArrayGLES30()
{
    BindVertexArrayGLES30(0);
}

void DeleteVertexArrayGLES30(uint32_t& name)
{
    if (name == 0)
        return;
    // GL falls back to the default vertex array when the bound one goes.
    if (g_BoundVertexArray == name)
        g_BoundVertexArray = 0;
    glDeleteVertexArrays(1, &name);
    name = 0;
}

void ForgetVertexArrayBindingGLES30()
{
    g_BoundVertexArrayKnown = false;
}

// --- Buffer -------------------------------------------------------------------------------

namespace
{
// Storage of deleted buffers, for the next buffer made on the same thread.
using SpareBuffers = SpareStorageGLES30<sizeof(DataBufferGLES30), __STDCPP_DEFAULT_NEW_ALIGNMENT__, 256>;
} // namespace

// The spare blocks fit exactly one DataBufferGLES30, so another size, as from a derived class,
// goes to the heap. The delete below applies the same size test before keeping a block.
void* DataBufferGLES30::operator new(size_t size)
{
    if (size == sizeof(DataBufferGLES30))
        if (void* memory = SpareBuffers::Take())
            return memory;
    return ::operator new(size);
}

void DataBufferGLES30::operator delete(void* memory, size_t size) noexcept
{
    if (memory == nullptr || (size == sizeof(DataBufferGLES30) && SpareBuffers::Keep(memory)))
        return;
    ::operator delete(memory);
}

// Records the requested size as capacity while m_Allocated stays false; the first write or Map
// creates storage from it.
DataBufferGLES30::DataBufferGLES30(DataBufferPoolGLES30& pool, int size, int usage)
    : m_Pool(&pool), m_Capacity(size), m_Usage(usage)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        m_Target = kUsageBindings[usage].target;
        m_UsageHint = kUsageBindings[usage].hint;
    }
    else
    {
        // The buffer still works through a neutral target, but no free list exists for its usage,
        // so InsertFree deletes it once it is given back.
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 binding: %d", usage);
        ConsolePrintf("ERROR: Invalid DataBufferGLES30 usage: %d", usage);
        m_Target = GL_COPY_WRITE_BUFFER;
        m_UsageHint = GL_DYNAMIC_DRAW;
    }
    glGenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    // ForgetName leaves a zero name, which lets the object be deleted without GL calls after a
    // context loss.
    if (m_Name == 0)
        return;
    UnregisterExternalAllocation(DataBufferMemoryKey(m_Name));
    glDeleteBuffers(1, &m_Name);
}

void DataBufferGLES30::Release()
{
    m_Pool->ReleaseBuffer(this);
}

void DataBufferGLES30::RecordStorage(int size)
{
    m_Capacity = size;
    m_AllocFrame = m_Pool->GetFrame();
    m_Allocated = true;
    // The key depends only on the name, so the entry for the previous storage is removed before
    // the new size is registered.
    UnregisterExternalAllocation(DataBufferMemoryKey(m_Name));
    RegisterExternalAllocation(DataBufferMemoryKey(m_Name), size_t(std::max(size, 0)), this, __FILE__, __LINE__);
}

void DataBufferGLES30::RecreateWithData(int size, const void* data)
{
    BindBufferTarget(m_Target, m_Name);
    glBufferData(m_Target, GLsizeiptr(std::max(size, 0)), data, m_UsageHint);
    glBindBuffer(m_Target, 0);
    RecordStorage(size);
}

void DataBufferGLES30::EnsureStorage(int size)
{
    // Storage only grows here. Growing replaces the whole store, so earlier contents are lost.
    if (!m_Allocated || m_Capacity < size)
        RecreateStorage(size);
}

void DataBufferGLES30::UploadSubData(int offset, int size, const void* data)
{
    if (!m_Allocated)
    {
        // A first write that covers the whole buffer allocates and fills it in one glBufferData
        // call. With capacity 1024, a first write of 256 bytes at offset 256 instead creates all
        // 1024 bytes undefined and then fills its range.
        if (offset == 0 && size == m_Capacity)
        {
            RecreateWithData(size, data);
            m_LastWriteFrame = m_Pool->GetFrame();
            return;
        }
        RecreateStorage(m_Capacity);
    }
    BindBufferTarget(m_Target, m_Name);
    void* mapped = nullptr;
    if (GetGraphicsCapsGLES30().orphanBuffersOnUpdate)
        mapped = glMapBufferRange(m_Target, offset, size,
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    // Null means either that the caps turn mapping off or that the driver refused it;
    // glBufferSubData then sends the same bytes.
    if (mapped != nullptr)
    {
        std::memcpy(mapped, data, size_t(size));
        glUnmapBuffer(m_Target);
    }
    else
    {
        glBufferSubData(m_Target, offset, size, data);
    }
    glBindBuffer(m_Target, 0);
    m_LastWriteFrame = m_Pool->GetFrame();
}

void* DataBufferGLES30::Map(int offset, int size, uint32_t access)
{
    if (!m_Allocated)
        RecreateStorage(m_Capacity);
    BindBufferTarget(m_Target, m_Name);
    void* mapped = glMapBufferRange(m_Target, offset, size, access);
    // A mapping belongs to the buffer object, not to the binding, so it stays valid after the
    // target is unbound.
    glBindBuffer(m_Target, 0);
    m_Mapped = true;
    if (mapped != nullptr)
    {
        // FlushMappedRange and Unmap treat a non-empty m_Staging as a staged write, so a real
        // mapping must leave it empty.
        m_Staging.clear();
        return mapped;
    }
    // Callers have no failure path: they get memory of the right size, sent at Unmap.
    ZZ_LOG_ERROR_ONCE("glMapBufferRange failed; buffer writes go through a copy");
    m_StagedOffset = offset;
    m_Staging.assign(size_t(std::max(size, 1)), 0);
    return m_Staging.data();
}

void DataBufferGLES30::FlushMappedRange(int offset, int size)
{
    // Staged bytes are sent whole at Unmap, so there is nothing to flush. For a real mapping, GL
    // counts the offset from the start of the mapped range and requires the explicit-flush bit in
    // the access given to Map.
    if (!m_Staging.empty())
        return;
    BindBufferTarget(m_Target, m_Name);
    glFlushMappedBufferRange(m_Target, offset, size);
    glBindBuffer(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    BindBufferTarget(m_Target, m_Name);
    if (m_Staging.empty())
        glUnmapBuffer(m_Target);
    else
        glBufferSubData(m_Target, m_StagedOffset, GLsizeiptr(m_Staging.size()), m_Staging.data());
    glBindBuffer(m_Target, 0);
    m_Staging.clear();
    m_Mapped = false;
    m_LastWriteFrame = m_Pool->GetFrame();
}

void DataBufferGLES30::MarkWritten()
{
    m_LastWriteFrame = m_Pool->GetFrame();
}

void DataBufferGLES30::RecordRender()
{
    m_LastRenderFrame = m_Pool->GetFrame();
}

void DataBufferGLES30::ForgetName()
{
    // The tracker entry is found through the name, so it must go before the name is cleared.
    if (m_Name != 0)
        UnregisterExternalAllocation(DataBufferMemoryKey(m_Name));
    m_Name = 0;
}

bool DataBufferGLES30::IsInUseByGpu() const
{
    // A buffer drawn in frame 10 is in use in frames 10 and 11 and reusable from 12. CanBeReused
    // is the exact opposite, and the two must change together.
    return m_Pool->GetFrame() - m_LastRenderFrame < 2u;
}

// --- Pool -----------------------------------------------------------------------------------

DataBufferPoolGLES30::~DataBufferPoolGLES30()
{
    // Buffers still held by callers are in neither list and are not deleted here. They keep a
    // pointer to this pool, so they must be gone before it.
    for (DataBufferGLES30* buffer : m_Pending)
        delete buffer;
    for (auto& list : m_Free)
        for (auto& entry : list)
            delete entry.second;
}

DataBufferGLES30* DataBufferPoolGLES30::AcquireBuffer(int size, int usage)
{
    if (usage >= 0 && usage < kDataBufferUsageCount)
    {
        auto& list = m_Free[usage];
        auto it = list.lower_bound(size);
        // lower_bound finds the smallest capacity that fits, so if that one is too big, all others
        // are too. For size 1000 a free 1500 is taken, while 2000 is refused and a new buffer is
        // made. Doubling in 64 bits avoids overflow for sizes above 2^30.
        if (it != list.end() && int64_t(it->first) < 2 * int64_t(size))
        {
            auto node = list.extract(it);
            DataBufferGLES30* buffer = node.mapped();
            m_SpareNodes.push_back(std::move(node));
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, usage);
}

void DataBufferPoolGLES30::InsertFree(DataBufferGLES30* buffer)
{
    if (buffer->GetUsage() < 0 || buffer->GetUsage() >= kDataBufferUsageCount)
    {
        delete buffer;
        return;
    }
    auto& list = m_Free[buffer->GetUsage()];
    if (m_SpareNodes.empty())
    {
        list.emplace(buffer->GetCapacity(), buffer);
        return;
    }
    auto node = std::move(m_SpareNodes.back());
    m_SpareNodes.pop_back();
    // The key is read again on each return, because the buffer may have been given larger storage
    // while it was out. Spare nodes fit the list of any usage, as all lists have the same type.
    node.key() = buffer->GetCapacity();
    node.mapped() = buffer;
    list.insert(std::move(node));
}

// Ownership passes to the pool, so each acquired buffer must be given back only once; a second
// release would list the same pointer twice.
void DataBufferPoolGLES30::ReleaseBuffer(DataBufferGLES30* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->IsInUseByGpu())
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void DataBufferPoolGLES30::ProcessPendingReleases()
{
    size_t i = 0;
    while (i < m_Pending.size())
    {
        DataBufferGLES30* buffer = m_Pending[i];
        if (!CanBeReused(*buffer, m_Frame))
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, so i stays put and the moved entry is examined next. Order
        // among pending buffers does not matter.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertFree(buffer);
    }
}

void DataBufferPoolGLES30::CollectIdleBuffers()
{
    for (auto& list : m_Free)
    {
        for (auto it = list.begin(); it != list.end();)
        {
            if (IsIdleLongEnough(*it->second, m_Frame))
            {
                // The node waits for the next buffer given back.
                delete it->second;
                // The successor is taken before extract removes the node from the list. The
                // deleted pointer left in the node is overwritten when InsertFree reuses it.
                const auto next = std::next(it);
                m_SpareNodes.push_back(list.extract(it));
                it = next;
            }
            else
            {
                ++it;
            }
        }
    }
}

void DataBufferPoolGLES30::AdvanceFrame()
{
    // The counter moves first, so pending buffers are judged against the new frame. A small buffer
    // last drawn in frame 5 reaches 59 idle frames at 64 and is deleted at 70, the next multiple
    // of ten.
    ++m_Frame;
    ProcessPendingReleases();
    if (m_Frame % 10u == 0u)
        CollectIdleBuffers();
}

void DataBufferPoolGLES30::ForgetAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
    {
        // Forgetting the name first keeps the destructor from calling glDeleteBuffers on a name
        // the current context may have given to something else. Buffers still held by callers are
        // not reached from here.
        buffer->ForgetName();
        delete buffer;
    }
    m_Pending.clear();
    for (auto& list : m_Free)
    {
        for (auto& entry : list)
        {
            entry.second->ForgetName();
            delete entry.second;
        }
        list.clear();
    }
}

int DataBufferPoolGLES30::GetFreeCount(int usage) const
{
    return usage >= 0 && usage < kDataBufferUsageCount ? int(m_Free[usage].size()) : 0;
}

DataBufferPoolGLES30& GetDataBufferPool()
{
    // Held by a pointer that is never deleted, so no buffer destructor makes GL calls during
    // static destruction at exit.
    static DataBufferPoolGLES30* pool = new DataBufferPoolGLES30();
    return *pool;
}

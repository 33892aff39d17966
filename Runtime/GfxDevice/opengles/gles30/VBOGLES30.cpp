/*
 * Turns mesh data and short-lived geometry into OpenGL ES 3.0 draw calls. GLES3VBO keeps CPU
 * copies of vertex streams and indices beside pooled GPU buffers; DynamicGLES3VBO hands out one
 * chunk at a time, which is filled between GetChunk and ReleaseChunk and then drawn by DrawChunk.
 * Both describe their vertex layout in a VertexAttributeSetupGLES30, which
 * ApplyVertexAttributeSetup compares with a file-wide mask of enabled attributes before it touches
 * GL. Draws are stamped with a frame on the buffers they read, so later writes can move to another
 * buffer while the GPU still uses the old one. After a context loss, Recreate drops the dead
 * buffer names without returning them to the pool.
 */
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/GraphicsCapsGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/detail/SpareStorageGLES30.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/DrawTimerGLES.h"
#include "Runtime/Platform/PlatformClock.h"
#include "platform/egl/GLESApi.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Channel-assignment entry each attribute location reads (entry 4 is never bound).
const int kAttributeInputs[kMaxVertexAttributesGLES30] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
// Indexed by a channel's format number; PointAttribute clamps the number to 0..3 before the
// lookup.
const GLenum kChannelFormatTypes[4] = {GL_FLOAT, GL_HALF_FLOAT, GL_UNSIGNED_BYTE, GL_BYTE};
// Entries 0 and 2 are both GL_TRIANGLES. Quads are rewritten as triangle indices before a mesh
// draw looks its mode up here.
const GLenum kTopologyModes[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};

// Mirrors which attribute arrays are enabled in the default vertex array, so that
// ApplyVertexAttributeSetup can skip redundant enable and disable calls. Code that toggles arrays
// there without updating this mask makes the next set-up skip a call it needs.
uint32_t g_EnabledAttributes = 0;

// Unsynchronized means the driver does not wait for draws still reading the buffer, which is why
// MapVertexStream first steps off a slot the GPU is using. Invalidating discards the old contents,
// so a caller has to write the whole stream.
constexpr GLbitfield kStreamMapAccess = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
// With explicit flushing, just the ranges passed to FlushMappedRange are sure to reach the buffer.
// ReleaseChunk does that once the number of bytes really written is known.
constexpr GLbitfield kChunkMapAccess =
    GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT | GL_MAP_FLUSH_EXPLICIT_BIT | GL_MAP_UNSYNCHRONIZED_BIT;
// Chunks below this many bytes are drawn from client memory.
constexpr uint32_t kClientMemoryLimit = 1024;

// The smaller of what the context offers and what the set-up structure can hold; locations at or
// above it are not passed to GL.
int AttributeLimit()
{
    return std::min(GetGraphicsCaps().gles.maxVertexAttribs, kMaxVertexAttributesGLES30);
}

// Rounds up to a multiple of 64: 0 stays 0, 64 stays 64, and 65 becomes 128.
uint32_t RoundUp64(uint32_t value)
{
    return (value + 63u) & ~63u;
}

// An unknown topology falls back to triangles instead of reading past the table.
GLenum TopologyMode(int topology)
{
    return topology >= 0 && topology < 6 ? kTopologyModes[topology] : GL_TRIANGLES;
}

// Gives the type that primitives are counted and drawn as, since quads reach GL as triangles.
int PrimitiveTypeForTopology(int topology)
{
    return topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
}

// Takes the pointer by reference and nulls it, so the same slot can be passed twice without a
// second Release.
void ReleaseToPool(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
        buffer->Release();
    buffer = nullptr;
}

// For buffers of a lost context: the names belong to nobody any more.
void DropForgotten(DataBufferGLES30*& buffer)
{
    if (buffer != nullptr)
    {
        buffer->ForgetName();
        delete buffer;
    }
    buffer = nullptr;
}

// Texture units that generate coordinates from positions or normals read them on their
// texture-coordinate attribute.
void AddTexGenInputs(const GfxDeviceGLES30& device, VertexAttributeSetupGLES30& setup,
                     const VertexAttributeSetupGLES30::Attribute* position,
                     const VertexAttributeSetupGLES30::Attribute* normal)
{
    // At most eight units, because unit n uses attribute 3 + n: unit 7 lands on 10, the last valid
    // location.
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 8);
    const uint32_t positionMask = position != nullptr ? device.GetPositionTexGenMask() : 0u;
    const uint32_t normalMask = normal != nullptr ? device.GetNormalTexGenMask() : 0u;
    for (int unit = 0; unit < units; ++unit)
    {
        // Position wins when a unit's bit is set in both masks. With bit 2 set in the position
        // mask, attribute 5 gets the position's buffer, offset and format, replacing whatever a
        // mesh channel had put there.
        const VertexAttributeSetupGLES30::Attribute* source = nullptr;
        if (positionMask & (1u << unit))
            source = position;
        else if (normalMask & (1u << unit))
            source = normal;
        if (source != nullptr)
            setup.Set(3 + unit, source->buffer, source->offset, source->stride, source->format, source->dimension);
    }
}

// Reads the timer at the moment of the call, so it has to follow the draw directly for the time to
// cover little else.
void AddDrawStats(GfxDeviceGLES30& device, int primitives, int vertices, const DrawTimerGLES& timer)
{
    device.GetFrameStats().AddDrawCall(primitives, vertices, timer.Seconds());
}

// Freed CPU copies of vertex streams and indices: each block
// waits on a list of its size class (16 bytes to 64 KiB, at most 2 MiB in all) for the next
// request of that class, so a mesh made after others were deleted takes nothing from the
// heap. Larger blocks come from the heap and go back to it. Per thread, like the buffers;
// once a thread's lists are gone (the thread ends) its blocks go straight to the heap.
class KeptBlocks
{
public:
    static constexpr size_t kSmallest = 16;
    static constexpr size_t kLargest = size_t(64) << 10;
    static constexpr size_t kMostBytes = size_t(2) << 20;

    // The capacity a block of size bytes is made with: its class's size, or size itself
    // past the largest class.
    static size_t Capacity(size_t size) { return size > kLargest ? size : std::bit_ceil(std::max(size, kSmallest)); }

    // A block of capacity bytes (a Capacity result), 16-byte aligned, contents undefined.
    static void* Take(size_t capacity)
    {
        // A negative list means the capacity belongs to no size class, so the request goes to the
        // heap.
        const int list = ListOf(capacity);
        if (list >= 0 && !s_Gone)
        {
            KeptBlocks& kept = ThisThread();
            if (void* block = kept.m_Lists[list])
            {
                // A waiting block stores the pointer to the next one in its own first bytes, so
                // the lists need no extra memory. The 16-byte minimum leaves room for that
                // pointer.
                kept.m_Lists[list] = *static_cast<void**>(block);
                kept.m_Bytes -= capacity;
                return block;
            }
        }
        return MallocWithLabel(capacity, 16, kMemVertexData, 0, __FILE__, __LINE__);
    }

    // Takes back a block of Take(capacity) (null: nothing).
    static void Give(void* block, size_t capacity)
    {
        if (block == nullptr)
            return;
        // The capacity has to be the one the block was taken with: it picks the list, and a wrong
        // value would later hand out a block smaller than its class promises.
        const int list = ListOf(capacity);
        if (list >= 0 && !s_Gone)
        {
            KeptBlocks& kept = ThisThread();
            // Past the byte limit the block is freed instead; a total of exactly 2 MiB is still
            // accepted.
            if (kept.m_Bytes + capacity <= kMostBytes)
            {
                *static_cast<void**>(block) = kept.m_Lists[list];
                kept.m_Lists[list] = block;
                kept.m_Bytes += capacity;
                return;
            }
        }
        FreeWithLabel(block, kMemVertexData);
    }

    KeptBlocks() = default;
    KeptBlocks(const KeptBlocks&) = delete;
    KeptBlocks& operator=(const KeptBlocks&) = delete;
    ~KeptBlocks()
    {
        // Each block's link is read before the block is freed, because the link lives inside it.
        for (void*& list : m_Lists)
            while (list != nullptr)
            {
                void* next = *static_cast<void**>(list);
                FreeWithLabel(list, kMemVertexData);
                list = next;
            }
        // Other thread-local or static objects may still give blocks back after this destructor
        // has run. The flag sends them to the heap instead of into a destroyed object.
        s_Gone = true;
    }

private:
    static KeptBlocks& ThisThread()
    {
        thread_local KeptBlocks kept;
        return kept;
    }

    // Maps a class size to its list by the power of two: 16 gives 0, 128 gives 7 - 4 = 3, and 64
    // KiB gives 16 - 4 = 12. A request for 100 bytes gets capacity 128 and so uses list 3.
    static int ListOf(size_t capacity)
    {
        if (capacity < kSmallest || capacity > kLargest || !std::has_single_bit(capacity))
            return -1;
        return std::countr_zero(capacity) - std::countr_zero(kSmallest);
    }

    // Kept outside the object's own members because it is read after the object is gone; a plain
    // bool has no destructor, so it stays readable until the thread's storage ends.
    static thread_local bool s_Gone;
    // One list head for each power of two from 16 bytes to 64 KiB, 13 in all.
    void* m_Lists[std::countr_zero(kLargest) - std::countr_zero(kSmallest) + 1] = {};
    size_t m_Bytes = 0;
};

thread_local bool KeptBlocks::s_Gone = false;

// Storage of deleted vertex buffer objects, for the next one made on the same thread.
using SpareVBOs = SpareStorageGLES30<sizeof(GLES3VBO), alignof(GLES3VBO), 256>;
} // namespace

// --- Attribute set-up -----------------------------------------------------------------------------

void VertexAttributeSetupGLES30::Set(int attribute, uint32_t buffer, uintptr_t offset, int stride, int format,
                                     int dimension)
{
    // Out-of-range locations are ignored, so callers can compute a location without checking it
    // first.
    if (attribute < 0 || attribute >= kMaxVertexAttributesGLES30)
        return;
    // Colours are one packed value of four bytes, so their dimension is forced to 4 whatever the
    // caller passed.
    attributes[attribute] = Attribute{buffer, offset, stride, format, format == kChannelFormatColor ? 4 : dimension};
    enabledMask |= 1u << attribute;
}

// Compares just the enabled attributes. What a disabled entry holds has no effect on drawing and
// does not make two set-ups differ.
bool VertexAttributeSetupGLES30::SameAs(const VertexAttributeSetupGLES30& other) const
{
    if (enabledMask != other.enabledMask)
        return false;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        if (!(enabledMask & (1u << i)))
            continue;
        const Attribute& a = attributes[i];
        const Attribute& b = other.attributes[i];
        if (a.buffer != b.buffer || a.offset != b.offset || a.stride != b.stride || a.format != b.format ||
            a.dimension != b.dimension)
            return false;
    }
    return true;
}

namespace
{
// Points attribute i at its buffer; the array buffer is re-bound only when it changes.
void PointAttribute(int i, const VertexAttributeSetupGLES30::Attribute& a, uint32_t& boundBuffer)
{
    // glVertexAttribPointer captures the array buffer bound at the time of the call, so
    // boundBuffer must match the real GL binding on entry. With buffer 0 the offset is taken as a
    // client memory address.
    if (a.buffer != boundBuffer)
    {
        glBindBuffer(GL_ARRAY_BUFFER, a.buffer);
        boundBuffer = a.buffer;
    }
    // Normalized bytes reach the shader as fractions, for example 255 as 1.0 for an unsigned byte.
    // Attribute 0 is left out and receives the plain integer values as floats.
    const bool normalized = (a.format == kChannelFormatColor || a.format == kChannelFormatByte) && i != 0;
    glVertexAttribPointer(GLuint(i), a.dimension, kChannelFormatTypes[std::clamp(a.format, 0, 3)],
                          normalized ? GL_TRUE : GL_FALSE, a.stride, reinterpret_cast<const void*>(a.offset));
}
} // namespace

// Makes GL match the set-up: wanted arrays are enabled if they were off and pointed at their data,
// the others are disabled if they were on. Pointers are set again on each call, as buffers and
// offsets may differ even when the mask does not.
void ApplyVertexAttributeSetup(const VertexAttributeSetupGLES30& setup)
{
    // The enabled mask describes the default vertex array, and OpenGL ES 3.0 accepts client memory
    // pointers only there, which small dynamic chunks depend on.
    UseDefaultVertexArrayGLES30();
    // Gives PointAttribute a known starting point: the binding and the local variable both begin
    // at 0.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    uint32_t bound = 0;
    const int limit = AttributeLimit();
    uint32_t enabled = 0;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        const uint32_t bit = 1u << i;
        if ((setup.enabledMask & bit) && i < limit)
        {
            if (!(g_EnabledAttributes & bit))
                glEnableVertexAttribArray(GLuint(i));
            PointAttribute(i, setup.attributes[i], bound);
            // Records what was really enabled. Attributes beyond the context's limit stay out of
            // the mask even if the set-up asked for them.
            enabled |= bit;
        }
        else if (g_EnabledAttributes & bit)
        {
            glDisableVertexAttribArray(GLuint(i));
        }
    }
    g_EnabledAttributes = enabled;
}

// Disables each location without consulting the mask, so GL and the mask agree afterwards even if
// they had drifted apart.
void DisableAllVertexAttributes()
{
    UseDefaultVertexArrayGLES30();
    for (int i = 0; i < AttributeLimit(); ++i)
        glDisableVertexAttribArray(GLuint(i));
    g_EnabledAttributes = 0;
}

uint32_t GetEnabledVertexAttributeMask()
{
    return g_EnabledAttributes;
}

// Returns the channel-assignment entry a location reads, or -1 for a location outside the table.
int GetAttributeInputGLES30(int attribute)
{
    return attribute >= 0 && attribute < kMaxVertexAttributesGLES30 ? kAttributeInputs[attribute] : -1;
}

// --- GLES3VBO ---------------------------------------------------------------------------------------

GLES3VBO::GLES3VBO(GfxDeviceGLES30& device) : m_Device(&device), m_Pool(&GetDataBufferPool()) {}

GLES3VBO::~GLES3VBO()
{
    // Has to come before the block of vertex array entries is given back, since clearing the cache
    // walks those entries.
    DeleteBuffers();
    if (m_VertexArrays != nullptr)
        KeptBlocks::Give(m_VertexArrays, KeptBlocks::Capacity(sizeof(VertexArrayEntry) * kVertexArrayCacheSize));
}

// Reuses the storage of a deleted object when size and alignment match exactly. A derived class of
// another size falls through to the global allocator.
void* GLES3VBO::operator new(size_t size, std::align_val_t alignment)
{
    if (size == sizeof(GLES3VBO) && alignment == std::align_val_t(alignof(GLES3VBO)))
        if (void* memory = SpareVBOs::Take())
            return memory;
    return ::operator new(size, alignment);
}

void GLES3VBO::operator delete(void* memory, size_t size, std::align_val_t alignment) noexcept
{
    if (memory == nullptr)
        return;
    // Uses the same test as operator new, so the spare storage holds blocks of just this one size.
    // When Keep declines the block, it goes back to the global allocator.
    if (size == sizeof(GLES3VBO) && alignment == std::align_val_t(alignof(GLES3VBO)) && SpareVBOs::Keep(memory))
        return;
    ::operator delete(memory, alignment);
}

// Picks the pool's usage class; streams rewritten often ask for dynamic buffers.
int GLES3VBO::StreamUsage(unsigned stream) const
{
    return m_StreamModes[stream] == kStreamModeStreamed ? kDataBufferDynamicVertex : kDataBufferStaticVertex;
}

// Reads the current ring slot without flushing the pending stamp, which lets RecordRenders use it
// in the middle of a flush.
DataBufferGLES30* GLES3VBO::CurrentStreamBuffer(unsigned stream) const
{
    const StreamBuffers& s = m_StreamBuffers[stream];
    return s.slots[s.ring];
}

// Flushes first, so that a caller asking the buffer whether the GPU uses it also sees draws whose
// stamp was still waiting here.
DataBufferGLES30* GLES3VBO::GetCurrentStreamBuffer(unsigned stream) const
{
    FlushRecordedRenders();
    return CurrentStreamBuffer(stream);
}

DataBufferGLES30* GLES3VBO::GetIndexBuffer() const
{
    FlushRecordedRenders();
    return m_IndexBuffer;
}

void GLES3VBO::ReleaseStreams()
{
    // The stamp must reach the buffers before they go back to the pool; otherwise the pool could
    // not tell that recent draws still read them.
    FlushRecordedRenders();
    ClearVertexArrayCache();
    for (StreamBuffers& s : m_StreamBuffers)
    {
        for (DataBufferGLES30*& slot : s.slots)
            ReleaseToPool(slot);
        KeptBlocks::Give(s.cpuCopy, size_t(s.copyCapacity));
        s = StreamBuffers();
    }
}

void GLES3VBO::DeleteBuffers()
{
    // Runs before the index buffer is released: once m_IndexBuffer is null, a later flush would
    // stamp the streams but miss the indices.
    FlushRecordedRenders();
    ClearVertexArrayCache();
    ReleaseToPool(m_IndexBuffer);
    ReleaseStreams();
    KeptBlocks::Give(m_Indices, m_IndexCapacity);
    m_Indices = nullptr;
    m_IndexCapacity = 0;
    m_IndexCount = 0;
}

// Replaces all streams at once. CPU copies are set aside, the old buffers are released, and each
// stream with channels gets a fresh buffer and a copy of its bytes. Streams with an empty channel
// mask end up without either.
void GLES3VBO::UpdateVertexData(const VertexBufferData& data)
{
    // A stream keeps its CPU copy while the copy holds the new size (a mesh rewritten every
    // frame, growing or shrinking, allocates only past its largest size); the others are
    // freed below.
    uint8_t* keptCopies[kMaxVertexStreams] = {};
    int32_t keptSizes[kMaxVertexStreams] = {};
    for (unsigned stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        keptCopies[stream] = m_StreamBuffers[stream].cpuCopy;
        keptSizes[stream] = m_StreamBuffers[stream].copyCapacity;
        // Nulled so that ReleaseStreams does not give back a copy that may be used again below.
        m_StreamBuffers[stream].cpuCopy = nullptr;
    }
    // Also hands out the pending stamp, which needs the old m_Streams masks and so must come
    // before they are overwritten.
    ReleaseStreams();
    for (unsigned stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        const StreamInfo& info = data.streams[stream];
        m_Streams[stream] = info;
        if (info.channelMask == 0)
            continue;
        StreamBuffers& s = m_StreamBuffers[stream];
        const int size = data.vertexCount * int(info.stride);
        const uint8_t* source = data.buffer != nullptr ? data.buffer + info.offset : nullptr;
        // Added in 64 bits so that a large offset plus size cannot wrap round and pass the test. A
        // stream that does not fit is still created, but zero-filled.
        if (source != nullptr && int64_t(info.offset) + size > int64_t(data.bufferSize))
        {
            ZZ_LOG_ERROR("Vertex stream %u needs %d bytes at %u, the data has %d", stream, size, info.offset,
                         data.bufferSize);
            source = nullptr;
        }
        s.channelMask = info.channelMask;
        s.stride = info.stride;
        s.size = size;
        DataBufferGLES30* buffer = GetDataBufferPool().AcquireBuffer(size, StreamUsage(stream));
        s.slots[s.ring] = buffer;
        if (source != nullptr)
            buffer->RecreateWithData(size, source);
        else
            buffer->RecreateStorage(size);
        // Tests the capacity, not the last size. A stream of 1000 bytes gets a 1024-byte block, so
        // growing to 1024 keeps it while 1025 takes a block of 2048. An empty stream counts as one
        // byte, so it has a non-null copy too.
        if (keptCopies[stream] != nullptr && keptSizes[stream] >= std::max(size, 1))
        {
            s.cpuCopy = keptCopies[stream];
            s.copyCapacity = keptSizes[stream];
            // Marks the copy as taken over, so that the loop at the end does not give it back
            // while it is in use.
            keptCopies[stream] = nullptr;
        }
        else
        {
            s.copyCapacity = int32_t(KeptBlocks::Capacity(size_t(std::max(size, 1))));
            s.cpuCopy = static_cast<uint8_t*>(KeptBlocks::Take(size_t(s.copyCapacity)));
        }
        if (source != nullptr)
            std::memcpy(s.cpuCopy, source, size_t(size));
        else
            std::memset(s.cpuCopy, 0, size_t(std::max(size, 1)));
    }
    // Returns copies that were too small or whose stream is now unused; null entries are ignored.
    for (unsigned stream = 0; stream < kMaxVertexStreams; ++stream)
        KeptBlocks::Give(keptCopies[stream], size_t(keptSizes[stream]));
    m_VertexCount = data.vertexCount;
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_HasColorChannel = m_Channels[kShaderChannelColor].IsValid();
}

void GLES3VBO::UpdateIndexData(const IndexBufferData& data)
{
    // A null pointer or a negative count is treated as no indices at all.
    const int count = data.indices != nullptr ? std::max(data.count, 0) : 0;
    const int size = count * 2;
    const int usage = m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex;
    FlushRecordedRenders();
    // A buffer the GPU may still read is swapped for another one instead of being rewritten. The
    // flush just above makes this answer include the latest draws.
    if (m_IndexBuffer != nullptr && m_IndexBuffer->IsInUseByGpu())
        ReleaseToPool(m_IndexBuffer);
    if (m_IndexBuffer == nullptr)
        m_IndexBuffer = GetDataBufferPool().AcquireBuffer(size, usage);
    m_IndexBuffer->RecreateWithData(size, data.indices);
    // The CPU copy grows but does not shrink. It serves quad conversion in DrawVBO and the rebuild
    // in Recreate.
    if (m_IndexCapacity < uint32_t(size))
    {
        KeptBlocks::Give(m_Indices, m_IndexCapacity);
        m_IndexCapacity = uint32_t(KeptBlocks::Capacity(size_t(size)));
        m_Indices = static_cast<uint16_t*>(KeptBlocks::Take(m_IndexCapacity));
    }
    // With no indices ever set, both pointers can be null, which memcpy does not allow even for
    // zero bytes.
    if (count > 0)
        std::memcpy(m_Indices, data.indices, size_t(size));
    m_IndexCount = uint32_t(count);
}

// Opens a stream for writing and must be paired with UnmapVertexStream, which sends the data to
// GL. The caller gets either mapped buffer memory or the CPU copy, depending on the context's
// capabilities.
bool GLES3VBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    FlushRecordedRenders();
    StreamBuffers& s = m_StreamBuffers[stream];
    const int size = m_VertexCount * s.stride;
    DataBufferGLES30* current = s.slots[s.ring];
    if (current != nullptr && current->IsInUseByGpu())
    {
        // Moves on round a ring of three buffers, 0 to 1 to 2 and back to 0, so that writing need
        // not disturb draws of the previous contents. Slots are filled the first time they are
        // reached.
        s.ring = (s.ring + 1) % 3;
        if (s.slots[s.ring] == nullptr)
            s.slots[s.ring] = GetDataBufferPool().AcquireBuffer(size, StreamUsage(stream));
    }
    if (s.slots[s.ring] == nullptr)
        s.slots[s.ring] = GetDataBufferPool().AcquireBuffer(size, StreamUsage(stream));
    if (GetGraphicsCapsGLES30().mapBuffersForWriting)
        out.buffer = static_cast<uint8_t*>(s.slots[s.ring]->Map(0, size, kStreamMapAccess));
    else
        out.buffer = s.cpuCopy;
    out.channelMask = s.channelMask;
    out.stride = s.stride;
    out.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = true;
    return true;
}

void GLES3VBO::UnmapVertexStream(unsigned stream)
{
    // An unmap without a matching map does nothing.
    if (stream >= kMaxVertexStreams || !m_IsStreamMapped[stream])
        return;
    StreamBuffers& s = m_StreamBuffers[stream];
    DataBufferGLES30* current = s.slots[s.ring];
    // Must take the same branch as MapVertexStream did. The ring has not moved since then, so the
    // current slot is the one that was mapped.
    if (GetGraphicsCapsGLES30().mapBuffersForWriting)
        current->Unmap();
    else
        current->RecreateWithData(m_VertexCount * s.stride, s.cpuCopy);
    m_IsStreamMapped[stream] = false;
}

// Translates channel assignments into attribute pointers for the current ring slots. It has to run
// for each draw, because mapping a stream can change the slot and with it the buffer name.
void GLES3VBO::BuildVBOAttributeSetup(const ChannelAssigns& channels, VertexAttributeSetupGLES30& setup) const
{
    setup = VertexAttributeSetupGLES30();
    auto channelAttribute = [this](int channel, VertexAttributeSetupGLES30::Attribute& out) {
        // A channel the mesh does not have is reported as absent, which leaves its attribute
        // disabled.
        if (channel < 0 || channel >= kShaderChannelCount || !m_Channels[channel].IsValid())
            return false;
        const ChannelInfo& info = m_Channels[channel];
        // The mask keeps the stream index within 0..3.
        const StreamBuffers& s = m_StreamBuffers[info.stream & 3];
        const DataBufferGLES30* buffer = s.slots[s.ring];
        if (buffer == nullptr)
            return false;
        out = VertexAttributeSetupGLES30::Attribute{buffer->GetName(), info.offset, s.stride, info.format,
                                                    info.format == kChannelFormatColor ? 4 : info.dimension};
        return true;
    };
    VertexAttributeSetupGLES30::Attribute a;
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        if (channelAttribute(channels.GetSourceForTarget(kAttributeInputs[i]), a))
            setup.Set(i, a.buffer, a.offset, a.stride, a.format, a.dimension);
    }
    VertexAttributeSetupGLES30::Attribute position;
    VertexAttributeSetupGLES30::Attribute normal;
    const bool hasPosition = channelAttribute(kShaderChannelVertex, position);
    const bool hasNormal = channelAttribute(kShaderChannelNormal, normal);
    // Generated coordinates are set up only for meshes with positions, even for units that read
    // normals. They come last because they override the mesh's own texture coordinates.
    if (hasPosition)
        AddTexGenInputs(*m_Device, setup, &position, hasNormal ? &normal : nullptr);
}

// The common path of mesh draws. A null temporaryIndices means the mesh's own index buffer, with
// firstIndexByte as an offset into it; vertexCount feeds the statistics alone.
void GLES3VBO::DrawIndexedGLES30(DataBufferGLES30* temporaryIndices, const ChannelAssigns& channels, int topology,
                           uint32_t indexCount, uint32_t firstIndexByte, uint32_t vertexCount)
{
    GfxDeviceGLES30& device = *m_Device;
    // The flag needs both the assignment and real colour data: a mesh without a colour channel
    // must not claim vertex colours. It is set before BeforeDrawCall, as is the primitive type.
    device.SetVertexColorFlag(channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor &&
                              m_HasColorChannel);
    device.SetPrimitiveType(PrimitiveTypeForTopology(topology));
    const bool ownIndices = temporaryIndices == nullptr;
    if (device.SkipsBackBufferDraw()) [[unlikely]]
    {
        // Nothing is drawn: the programme, its uniforms and the vertex layout stay as they are.
        device.SkipDrawCall();
        const DrawTimerGLES timer(device.GetFrameStats());
        AddDrawStats(device, GetPrimitiveCount(int(indexCount), PrimitiveTypeForTopology(topology)), int(vertexCount),
                     timer);
    }
    else
    {
        device.BeforeDrawCall(false);
        VertexAttributeSetupGLES30 setup;
        BuildVBOAttributeSetup(channels, setup);
        ApplyVertexAttributeSetup(setup);
        DataBufferGLES30* indexBuffer = ownIndices ? m_IndexBuffer : temporaryIndices;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer != nullptr ? indexBuffer->GetName() : 0);
        const DrawTimerGLES timer(device.GetFrameStats());
        // With an index buffer bound, GL reads this pointer argument as a byte offset into that
        // buffer.
        device.DrawElements(TopologyMode(topology), GLsizei(indexCount),
                            reinterpret_cast<const void*>(uintptr_t(firstIndexByte)));
        AddDrawStats(device, GetPrimitiveCount(int(indexCount), PrimitiveTypeForTopology(topology)), int(vertexCount),
                     timer);
        // Left bound, the buffer would make a later draw with client memory indices treat its
        // pointer as an offset.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    if (ownIndices) [[likely]]
    {
        // Stamped here, handed to the buffers by FlushRecordedRenders.
        m_RenderFrame = m_Pool->GetFrame();
        m_RendersPending = true;
    }
    else
    {
        // The temporary buffer is released by the caller straight after the draw, so its stamp
        // cannot wait.
        RecordRenders(temporaryIndices, m_Pool->GetFrame());
    }
}

// Marks the buffers that are current now, so it must run before the ring moves or a buffer is
// replaced.
void GLES3VBO::RecordRenders(DataBufferGLES30* indexBuffer, uint32_t frame) const
{
    // A stream with no channels in its mask has nothing a draw reads.
    for (unsigned stream = 0; stream < kMaxVertexStreams; ++stream)
        if (m_Streams[stream].channelMask != 0)
            if (DataBufferGLES30* buffer = CurrentStreamBuffer(stream))
                buffer->RecordRenderInFrame(frame);
    if (indexBuffer != nullptr)
        indexBuffer->RecordRenderInFrame(frame);
}

// Hands the last draw's frame to the buffers it used. Anything that asks about GPU use, or changes
// a slot, the ring or the index buffer, calls this first. It is const because the const getters
// need it.
void GLES3VBO::FlushRecordedRenders() const
{
    if (!m_RendersPending)
        return;
    m_RendersPending = false;
    RecordRenders(m_IndexBuffer, m_RenderFrame);
}

// Empties the cache but keeps its memory. Recreate passes false for deleteNames, since names from
// a lost context could by now belong to other objects.
void GLES3VBO::ClearVertexArrayCache(bool deleteNames)
{
    for (int e = 0; e < m_VertexArrayCount; ++e)
    {
        if (deleteNames)
            DeleteVertexArrayGLES30(m_VertexArrays[e].name);
        m_VertexArrays[e] = VertexArrayEntry();
    }
    m_VertexArrayCount = 0;
}

// Draws indices that are not in the mesh's index buffer by uploading them to a pooled buffer for
// this one draw.
void GLES3VBO::DrawTemporaryIndices(const ChannelAssigns& channels, const uint16_t* indices, uint32_t indexCount,
                                    int topology, uint32_t vertexCount)
{
    std::vector<uint16_t> triangles;
    if (topology == kPrimitiveQuads)
    {
        // An incomplete quad at the end is dropped: 10 indices make 2 quads, hence 12 triangle
        // indices or 24 bytes.
        const int quads = int(indexCount / 4);
        triangles.resize(size_t(quads) * 6);
        ConvertQuadIndices(triangles.data(), int(triangles.size() * 2), indices, quads);
        indices = triangles.data();
        indexCount = uint32_t(triangles.size());
        topology = kPrimitiveTriangles;
    }
    DataBufferGLES30* buffer = GetDataBufferPool().AcquireBuffer(int(indexCount * 2), kDataBufferDynamicIndex);
    buffer->UploadSubData(0, int(indexCount * 2), indices);
    // The streams are marked directly below: earlier draws' stamp goes to them first.
    FlushRecordedRenders();
    DrawIndexedGLES30(buffer, channels, topology, indexCount, 0, vertexCount);
    // Comes after the draw has stamped the buffer with the current frame, so it enters the pool
    // already marked as used.
    buffer->Release();
}

void GLES3VBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t, uint32_t vertexCount)
{
    // Computed in 64 bits so that a huge count cannot wrap. Starting at byte 12 with 30 indices
    // needs 6 + 30 = 36 indices in the mesh.
    ZZ_FAIL_COND(uint64_t(firstIndexByte) / 2 + indexCount > m_IndexCount,
                 "the index range lies beyond the VBO's indices");
    if (topology != kPrimitiveQuads) [[likely]]
    {
        DrawIndexedGLES30(nullptr, channels, topology, indexCount, firstIndexByte, vertexCount);
        return;
    }
    // Quads have to be converted on the CPU, so they start from the CPU copy, where the byte
    // offset becomes an element offset.
    DrawTemporaryIndices(channels, m_Indices + firstIndexByte / 2, indexCount, topology, vertexCount);
}

// Indices are read as 16-bit values. The vertex range only supplies the vertex count for the
// statistics and does not limit the draw.
void GLES3VBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount,
                                 int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t)
{
    if (indices == nullptr || indexCount == 0)
        return;
    DrawTemporaryIndices(channels, static_cast<const uint16_t*>(indices), indexCount, topology,
                         vertexRangeEnd - vertexRangeBegin);
}

// Rebuilds the GPU side in a new context from the CPU copies. Old buffers are deleted rather than
// released, so that dead names stay out of the pool.
void GLES3VBO::Recreate()
{
    // The stamp belongs to the buffers of the lost context, which go now.
    m_RendersPending = false;
    ClearVertexArrayCache(false);
    DropForgotten(m_IndexBuffer);
    const int indexBytes = int(m_IndexCount * 2);
    m_IndexBuffer = GetDataBufferPool().AcquireBuffer(indexBytes,
                                                      m_IndicesDynamic ? kDataBufferDynamicIndex : kDataBufferStaticIndex);
    m_IndexBuffer->RecreateWithData(indexBytes, m_IndexCount == 0 ? nullptr : m_Indices);
    for (unsigned stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        StreamBuffers& s = m_StreamBuffers[stream];
        for (DataBufferGLES30*& slot : s.slots)
            DropForgotten(slot);
        // Just slot 0 is refilled; the other two are created again when the ring reaches them.
        s.ring = 0;
        // No CPU copy means the stream has no channels, so it needs no buffer.
        if (s.cpuCopy == nullptr)
            continue;
        s.slots[0] = GetDataBufferPool().AcquireBuffer(s.size, StreamUsage(stream));
        s.slots[0]->RecreateWithData(s.size, s.cpuCopy);
    }
}

// Counts the capacity of GPU buffers, including all ring slots; the CPU copies are not part of the
// sum.
int GLES3VBO::GetRuntimeMemorySize() const
{
    int total = m_IndexBuffer != nullptr ? m_IndexBuffer->GetCapacity() : 0;
    for (const StreamBuffers& s : m_StreamBuffers)
        for (const DataBufferGLES30* slot : s.slots)
            if (slot != nullptr)
                total += slot->GetCapacity();
    return total;
}

// Prepares stream 0 to be written by the GPU and returns the buffer name to bind. Old contents are
// not carried over, so the transform feedback pass has to fill the whole stream.
uint32_t GLES3VBO::GetTransformFeedbackDestination()
{
    FlushRecordedRenders();
    StreamBuffers& s = m_StreamBuffers[0];
    const int size = m_VertexCount * s.stride;
    // A slot holding an ordinary vertex buffer is exchanged for one with feedback usage; a slot
    // that already has one is kept, so later calls settle into reuse.
    auto takeFeedbackBuffer = [this, size](DataBufferGLES30*& slot) {
        if (slot != nullptr && slot->GetUsage() == kDataBufferTransformFeedback)
            return;
        ReleaseToPool(slot);
        slot = GetDataBufferPool().AcquireBuffer(size, kDataBufferTransformFeedback);
        slot->EnsureStorage(size);
    };
    takeFeedbackBuffer(s.slots[s.ring]);
    // Skinned output of an earlier draw may still be read, so the write goes to the next slot,
    // which then becomes the one that draws use.
    if (s.slots[s.ring]->IsInUseByGpu())
    {
        s.ring = (s.ring + 1) % 3;
        takeFeedbackBuffer(s.slots[s.ring]);
    }
    s.slots[s.ring]->MarkWritten();
    return s.slots[s.ring]->GetName();
}

// --- DynamicGLES3VBO ----------------------------------------------------------------------------------

DynamicGLES3VBO::~DynamicGLES3VBO()
{
    ResetDynamicChunk();
    // The quad indices do not belong to a chunk and so survive ResetDynamicChunk; they are
    // released here.
    ReleaseToPool(m_QuadIndexBuffer);
}

// Ends the current chunk, even one that was not released. Buffers are unmapped before they return
// to the pool, because the next user could not draw from a mapped one.
void DynamicGLES3VBO::ResetDynamicChunk()
{
    if (m_VerticesMapped && m_ChunkVertexBuffer != nullptr)
        m_ChunkVertexBuffer->Unmap();
    if (m_IndicesMapped && m_ChunkIndexBuffer != nullptr)
        m_ChunkIndexBuffer->Unmap();
    m_VerticesMapped = m_IndicesMapped = false;
    ReleaseToPool(m_ChunkVertexBuffer);
    ReleaseToPool(m_ChunkIndexBuffer);
    m_VertexCount = m_IndexCount = 0;
}

// Gives the caller memory for at most maxVertices and maxIndices. The pointers hold until
// ReleaseChunk or the next GetChunk, and nothing is drawable until ReleaseChunk sets the real
// counts.
bool DynamicGLES3VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                               void** outVertices, uint16_t** outIndices)
{
    ResetDynamicChunk();
    m_Stride = GetDefaultVertexStride(channelMask);
    const uint32_t vertexBytes = RoundUp64(maxVertices * m_Stride);
    const uint32_t indexBytes = RoundUp64(maxIndices * 2);
    const GraphicsCapsGLES30& caps = GetGraphicsCapsGLES30();
    const bool mapping = caps.mapBuffersForWriting && !GetGraphicsCaps().gles.noGLBuffersForDynamicGeometry;
    const bool orphan = caps.orphanBuffersOnUpdate;
    // Small chunks skip the buffer. At a stride of 24, 40 vertices take 960 bytes and use client
    // memory, while 43 take 1032, rounded to 1088, and are mapped. When the context orphans
    // buffers on update, small chunks are mapped too.
    if (mapping && (vertexBytes >= kClientMemoryLimit || orphan))
    {
        m_ChunkVertexBuffer = GetDataBufferPool().AcquireBuffer(int(vertexBytes), kDataBufferDynamicVertex);
        *outVertices = m_ChunkVertexBuffer->Map(0, int(vertexBytes), kChunkMapAccess);
        m_VerticesMapped = true;
    }
    else
    {
        // Client memory grows to the largest chunk seen and is then reused without allocating.
        if (m_CPUVertices.size() < vertexBytes)
            m_CPUVertices.resize(vertexBytes);
        *outVertices = m_CPUVertices.data();
    }
    // Callers without indices (line strips) pass no index pointer.
    if (outIndices != nullptr && mapping && (indexBytes >= kClientMemoryLimit || (indexBytes > 0 && orphan)))
    {
        m_ChunkIndexBuffer = GetDataBufferPool().AcquireBuffer(int(indexBytes), kDataBufferDynamicIndex);
        *outIndices = static_cast<uint16_t*>(m_ChunkIndexBuffer->Map(0, int(indexBytes), kChunkMapAccess));
        m_IndicesMapped = true;
    }
    else if (outIndices != nullptr)
    {
        if (m_CPUIndices.size() * 2 < indexBytes)
            m_CPUIndices.resize(indexBytes / 2);
        *outIndices = m_CPUIndices.empty() ? nullptr : m_CPUIndices.data();
    }
    m_Topology = topology;
    m_ChannelMask = channelMask;
    m_MaxVertices = maxVertices;
    m_MaxIndices = maxIndices;
    m_ChunkInUse = 1;
    return true;
}

// Closes the chunk with the counts really written. Mapped data is flushed and unmapped, large
// client data is uploaded, and small client data stays where it is for DrawChunk to read directly.
void DynamicGLES3VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    ZZ_FAIL_COND(!m_ChunkInUse, "ReleaseChunk without GetChunk");
    // Counts are cut to what GetChunk reserved, which keeps the flushes and uploads below inside
    // that memory.
    actualVertices = std::min(actualVertices, m_MaxVertices);
    actualIndices = std::min(actualIndices, m_MaxIndices);
    const uint32_t vertexBytes = actualVertices * m_Stride;
    if (m_VerticesMapped)
    {
        // The rounded range still fits the mapping, because the reserved size was rounded in the
        // same way.
        m_ChunkVertexBuffer->FlushMappedRange(0, int(RoundUp64(vertexBytes)));
        m_ChunkVertexBuffer->Unmap();
        m_VerticesMapped = false;
    }
    else if (vertexBytes >= kClientMemoryLimit)
    {
        m_ChunkVertexBuffer = GetDataBufferPool().AcquireBuffer(int(RoundUp64(vertexBytes)), kDataBufferDynamicVertex);
        m_ChunkVertexBuffer->UploadSubData(0, int(RoundUp64(vertexBytes)), m_CPUVertices.data());
    }
    const uint32_t indexBytes = actualIndices * 2;
    if (m_IndicesMapped)
    {
        m_ChunkIndexBuffer->FlushMappedRange(0, int(RoundUp64(indexBytes)));
        m_ChunkIndexBuffer->Unmap();
        m_IndicesMapped = false;
    }
    else if (indexBytes >= kClientMemoryLimit)
    {
        m_ChunkIndexBuffer = GetDataBufferPool().AcquireBuffer(int(RoundUp64(indexBytes)), kDataBufferDynamicIndex);
        m_ChunkIndexBuffer->UploadSubData(0, int(RoundUp64(indexBytes)), m_CPUIndices.data());
    }
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
    m_ChunkInUse = 0;
}

// Returns a shared index buffer that draws each four vertices as two triangles. It is kept between
// chunks, and one built for many quads also serves fewer.
DataBufferGLES30* DynamicGLES3VBO::GetQuadIndexBuffer(uint32_t vertexCount)
{
    const int quads = int(vertexCount / 4);
    // Six 16-bit indices make 12 bytes a quad: 100 vertices are 25 quads and need 300 bytes.
    const int needed = quads * 12;
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->IsAllocated() && m_QuadIndexBuffer->GetCapacity() >= needed)
        return m_QuadIndexBuffer;
    std::vector<uint16_t> indices(size_t(quads) * 6);
    BuildQuadIndicesGLES(indices.data(), quads);
    // Growing must not overwrite indices that the GPU may still be reading.
    if (m_QuadIndexBuffer != nullptr && m_QuadIndexBuffer->IsInUseByGpu())
        ReleaseToPool(m_QuadIndexBuffer);
    if (m_QuadIndexBuffer == nullptr)
        m_QuadIndexBuffer = GetDataBufferPool().AcquireBuffer(needed, kDataBufferStaticIndex);
    m_QuadIndexBuffer->RecreateWithData(needed, indices.data());
    return m_QuadIndexBuffer;
}

void DynamicGLES3VBO::BuildDynamicAttributeSetup(const ChannelAssigns& channels,
                                                 VertexAttributeSetupGLES30& setup) const
{
    const uint32_t vertexBuffer = m_ChunkVertexBuffer != nullptr ? m_ChunkVertexBuffer->GetName() : 0;
    // Without a vertex buffer the offsets become real addresses in client memory. They are valid
    // only until m_CPUVertices is resized, so the set-up is built right before its draw.
    const uintptr_t base = vertexBuffer != 0 ? 0 : reinterpret_cast<uintptr_t>(m_CPUVertices.data());
    VertexAttributeSetupGLES30::Attribute byChannel[kShaderChannelCount];
    bool present[kShaderChannelCount] = {};
    // Vertices are interleaved and tightly packed in rising channel number, skipping absent
    // channels; whoever fills a chunk must write them in that order.
    uintptr_t offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        if (!(m_ChannelMask & (1u << channel)))
            continue;
        byChannel[channel] = VertexAttributeSetupGLES30::Attribute{vertexBuffer, base + offset, int32_t(m_Stride),
                                                                   GetDefaultChannelFormat(channel),
                                                                   GetDefaultChannelDimension(channel)};
        present[channel] = true;
        offset += uintptr_t(GetDefaultChannelSize(channel));
    }
    for (int i = 0; i < kMaxVertexAttributesGLES30; ++i)
    {
        const int channel = channels.GetSourceForTarget(kAttributeInputs[i]);
        if (channel >= 0 && channel < kShaderChannelCount && present[channel])
        {
            const VertexAttributeSetupGLES30::Attribute& a = byChannel[channel];
            setup.Set(i, a.buffer, a.offset, a.stride, a.format, a.dimension);
        }
    }
    if (present[kShaderChannelVertex])
        AddTexGenInputs(m_Device, setup, &byChannel[kShaderChannelVertex],
                        present[kShaderChannelNormal] ? &byChannel[kShaderChannelNormal] : nullptr);
}

void DynamicGLES3VBO::DrawChunk(const ChannelAssigns& channels)
{
    // Also covers a chunk that was opened but not released, whose count is still zero.
    if (m_VertexCount == 0)
        return;
    m_Device.SetPrimitiveType(FixedFunctionPrimitiveForTopology(m_Topology));
    m_Device.SetVertexColorFlag((m_ChannelMask & (1u << kShaderChannelColor)) != 0 &&
                                channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    // Nothing is drawn: the programme, its uniforms and the vertex layout stay as they are.
    const bool skipped = m_Device.SkipsBackBufferDraw();
    if (skipped) [[unlikely]]
        m_Device.SkipDrawCall();
    else
    {
        VertexAttributeSetupGLES30 setup;
        BuildDynamicAttributeSetup(channels, setup);
        m_Device.BeforeDrawCall(false);
        ApplyVertexAttributeSetup(setup);
    }

    // A null pointer with a bound index buffer means offset 0; otherwise this is the address of
    // the client memory indices.
    const void* indices = nullptr;
    if (m_ChunkIndexBuffer != nullptr)
    {
        if (!skipped)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ChunkIndexBuffer->GetName());
    }
    else
        indices = m_CPUIndices.empty() ? nullptr : m_CPUIndices.data();
    const GLsizei vertices = GLsizei(m_VertexCount);
    const GLsizei indexCount = GLsizei(m_IndexCount);
    const DrawTimerGLES timer(m_Device.GetFrameStats());
    int primitives = 0;
    DataBufferGLES30* quadBuffer = nullptr;
    switch (m_Topology)
    {
    case kDrawTriangleStrip:
        m_Device.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
        // Each vertex after the first two adds a triangle, so 6 vertices count as 4.
        primitives = vertices - 2;
        break;
    case kDrawQuads:
        quadBuffer = GetQuadIndexBuffer(m_VertexCount);
        if (!skipped)
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadBuffer->GetName());
        // Dividing first drops an incomplete quad: 8 vertices give 2 quads, 12 indices and 4
        // triangles.
        m_Device.DrawElements(GL_TRIANGLES, vertices / 4 * 6, nullptr);
        primitives = vertices / 2;
        quadBuffer->RecordRender();
        break;
    case kDrawIndexedTriangleStrip:
        m_Device.DrawElements(GL_TRIANGLE_STRIP, indexCount, indices);
        // Fewer than three indices form no triangle; the test keeps the count from going negative.
        primitives = indexCount < 3 ? 0 : indexCount - 2;
        break;
    case kDrawIndexedLines:
        m_Device.DrawElements(GL_LINES, indexCount, indices);
        primitives = indexCount;
        break;
    case kDrawIndexedPoints:
        m_Device.DrawElements(GL_POINTS, indexCount, indices);
        primitives = indexCount * 2;
        break;
    case kDrawTriangles:
    case kDrawIndexedQuads:
        // Indexed quads share this case, so their indices must already be a triangle list, six for
        // each quad.
        m_Device.DrawElements(GL_TRIANGLES, indexCount, indices);
        primitives = indexCount / 3;
        break;
    default: break;
    }
    // Stamps the chunk's buffers so that they count as in use after the next GetChunk has released
    // them to the pool.
    if (m_ChunkVertexBuffer != nullptr)
        m_ChunkVertexBuffer->RecordRender();
    if (m_ChunkIndexBuffer != nullptr)
        m_ChunkIndexBuffer->RecordRender();
    // Restores the unbound state that draws with client memory indices rely on.
    if (!skipped && (m_ChunkIndexBuffer != nullptr || quadBuffer != nullptr))
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    AddDrawStats(m_Device, primitives, int(m_VertexCount), timer);
}

void DynamicGLES3VBO::Recreate()
{
    // The pool forgot its buffers already; these must not re-enter it with dead names.
    m_VerticesMapped = m_IndicesMapped = false;
    DropForgotten(m_ChunkVertexBuffer);
    DropForgotten(m_ChunkIndexBuffer);
    // GetQuadIndexBuffer builds these indices again at the next quad draw.
    DropForgotten(m_QuadIndexBuffer);
    // The chunk's contents are lost, so DrawChunk does nothing until a new chunk has been filled.
    m_VertexCount = m_IndexCount = 0;
}

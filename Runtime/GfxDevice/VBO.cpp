/*
 * Links buffers into their device's list, packs mesh vertex streams into one main-memory block and
 * supplies the default dynamic layout. CopyStreams sets the channel table, the stream table and
 * the block together; mapping and the channel lookups then read all three. Unloading frees just
 * the block, so pointer lookups give null afterwards while offsets can still be computed.
 */
#include "Runtime/GfxDevice/VBO.h"

#include "foundation/Allocator/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// The two tables must agree: each size is four bytes per dimension.
const int kDefaultChannelSizes[kShaderChannelCount] = {12, 12, 4, 8, 8, 16};
const int kDefaultChannelDimensions[kShaderChannelCount] = {3, 3, 1, 2, 2, 4};
} // namespace

void VBOListNode::RemoveFromList()
{
    // A null next marks an unlinked node, so removing twice is harmless.
    if (next == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    next = prev = nullptr;
}

void VBOListNode::InsertAfter(VBOListNode& where)
{
    // Leaves any former list first. The node where must be a different one and already linked in a
    // ring, because its next pointer is dereferenced below.
    RemoveFromList();
    next = where.next;
    prev = &where;
    where.next->prev = this;
    where.next = this;
}

VBO::~VBO()
{
    m_ListNode.RemoveFromList();
}

bool VBO::HasStreamWithMode(int mode) const
{
    // A mode counts only when its stream holds channels.
    for (int i = 0; i < kMaxVertexStreams; ++i)
        if (m_StreamModes[i] == mode && m_Streams[i].channelMask != 0)
            return true;
    return false;
}

BufferedVBO::BufferedVBO() = default;

BufferedVBO::~BufferedVBO()
{
    BufferedVBO::UnloadSourceVertices();
}

void BufferedVBO::CopyVertexData(const VertexBufferData& data)
{
    CopyStreams(data, false);
}

void BufferedVBO::CopyDynamicVertexData(const VertexBufferData& data)
{
    CopyStreams(data, true);
}

// Works in two passes: the first lays out the accepted streams and finds the total size, the
// second copies the bytes. With dynamicOnly, static streams are left out of the new layout.
void BufferedVBO::CopyStreams(const VertexBufferData& data, bool dynamicOnly)
{
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    uint32_t total = 0;
    for (int j = 0; j < kMaxVertexStreams; ++j)
    {
        const bool modeAccepted = !dynamicOnly || m_StreamModes[j] == kStreamModeDynamic ||
                                  m_StreamModes[j] == kStreamModeStreamed;
        if (modeAccepted && data.streams[j].channelMask != 0)
        {
            m_SourceStreams[j] = data.streams[j];
            m_SourceStreams[j].offset = total;
            total += uint32_t(data.streams[j].stride) * uint32_t(std::max(data.vertexCount, 0));
            // Rounds up to the next 16-byte boundary. Ten vertices of stride 12 take 120 bytes, so
            // the next stream starts at 128; with stride 8 it ends at 208, and 224 bytes are
            // allocated.
            total = (total + 15u) & ~15u;
        }
        else
        {
            // A zero channel mask makes the copy loop below skip this stream.
            m_SourceStreams[j] = StreamInfo();
        }
    }
    // An equal size reuses the block, and pointers into it stay valid; another size frees it. The
    // extra 16 bytes keep the size nonzero even without vertices, since 0 means that no block is
    // held.
    if (total + 16 != m_SourceAllocatedSize)
    {
        UnloadSourceVertices();
        m_SourceData = static_cast<uint8_t*>(MallocWithLabel(total + 16, 32, kMemVertexData, 0, __FILE__, __LINE__));
        // Padding between and after the streams is never vertex data, but the block goes
        // to GL whole: keep every byte defined.
        std::memset(m_SourceData, 0, total + 16);
        m_SourceAllocatedSize = total + 16;
    }
    m_SourceDataSize = total;
    m_VertexCount = data.vertexCount;
    for (int j = 0; j < kMaxVertexStreams; ++j)
    {
        if (m_SourceStreams[j].channelMask == 0)
            continue;
        // Source and destination offsets differ because the streams were repacked above. Without a
        // source buffer the stream is zeroed.
        const size_t bytes = size_t(data.vertexCount) * data.streams[j].stride;
        if (data.buffer != nullptr)
            std::memcpy(m_SourceData + m_SourceStreams[j].offset, data.buffer + data.streams[j].offset, bytes);
        else
            std::memset(m_SourceData + m_SourceStreams[j].offset, 0, bytes);
    }
}

uint8_t* BufferedVBO::GetSourceStreamPointer(unsigned stream) const
{
    return m_SourceData + m_SourceStreams[stream].offset;
}

bool BufferedVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    // Static streams cannot be mapped, so the mode must be set beforehand. On failure out is left
    // untouched.
    if (stream >= kMaxVertexStreams || m_StreamModes[stream] == kStreamModeStatic || m_SourceData == nullptr)
        return false;
    // Points straight into the main-memory copy, so writes land there at once and unmapping just
    // clears the flag.
    out.buffer = GetSourceStreamPointer(stream);
    out.channelMask = m_SourceStreams[stream].channelMask;
    out.stride = m_SourceStreams[stream].stride;
    out.vertexCount = m_VertexCount;
    m_IsStreamMapped[stream] = true;
    return true;
}

void BufferedVBO::UnmapVertexStream(unsigned stream)
{
    if (stream < kMaxVertexStreams)
        m_IsStreamMapped[stream] = false;
}

void BufferedVBO::UnloadSourceVertices()
{
    if (m_SourceAllocatedSize != 0)
        FreeWithLabel(m_SourceData, kMemVertexData);
    // Size 0 makes the next CopyStreams allocate again and a second unload do nothing.
    m_SourceAllocatedSize = 0;
    m_SourceData = nullptr;
}

void* BufferedVBO::GetChannelPointer(int channel, int& outStride) const
{
    const ChannelInfo& info = m_Channels[channel];
    if (!info.IsValid() || m_SourceData == nullptr)
    {
        outStride = 0;
        return nullptr;
    }
    const StreamInfo& stream = m_SourceStreams[info.stream];
    outStride = stream.stride;
    return m_SourceData + stream.offset + info.offset;
}

void BufferedVBO::GetChannelPointers(void* out[kShaderChannelCount], int strides[kShaderChannelCount]) const
{
    for (int i = 0; i < kShaderChannelCount; ++i)
        out[i] = GetChannelPointer(i, strides[i]);
}

// Gives positions from the start of the block, which need not exist: a stream at 128 with a
// channel at 12 yields 140. Absent channels report 0, which is also a real offset.
void BufferedVBO::GetChannelOffsets(int out[kShaderChannelCount], int strides[kShaderChannelCount]) const
{
    for (int i = 0; i < kShaderChannelCount; ++i)
    {
        const ChannelInfo& info = m_Channels[i];
        if (!info.IsValid())
        {
            out[i] = 0;
            strides[i] = 0;
            continue;
        }
        const StreamInfo& stream = m_SourceStreams[info.stream];
        out[i] = int(stream.offset + info.offset);
        strides[i] = stream.stride;
    }
}

int GetDefaultChannelSize(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kDefaultChannelSizes[channel] : 0;
}

int GetDefaultChannelFormat(int channel)
{
    return channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat;
}

int GetDefaultChannelDimension(int channel)
{
    return channel >= 0 && channel < kShaderChannelCount ? kDefaultChannelDimensions[channel] : 0;
}

uint32_t GetDefaultVertexStride(uint32_t channelMask)
{
    uint32_t stride = 0;
    // Bits above channel 5 are ignored. Mask 5 selects channels 0 and 2, giving 12 + 4 = 16.
    for (int i = 0; i < kShaderChannelCount; ++i)
        if (channelMask & (1u << i))
            stride += uint32_t(kDefaultChannelSizes[i]);
    return stride;
}

void ConvertQuadIndices(uint16_t* dest, int destBytes, const uint16_t* quads, int quadCount)
{
    // Six 16-bit indices take 12 bytes, so 30 bytes hold two whole quads.
    const int count = std::min(destBytes / 12, quadCount);
    for (int q = 0; q < count; ++q)
    {
        const uint16_t* s = quads + q * 4;
        uint16_t* d = dest + q * 6;
        // Splits along the diagonal from first to third corner, keeping the winding: 4, 5, 6, 7
        // becomes 4, 5, 6, 4, 6, 7. Converting in place would overwrite quads not yet read.
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        d[3] = s[0];
        d[4] = s[2];
        d[5] = s[3];
    }
}

/*
 * Keeps a mesh's vertices in one block that holds up to four interleaved streams. UpdateStreams
 * derives offsets, strides and sizes from channel masks and formats, and Resize and the reading
 * side of Transfer both rely on it before they provide the memory. Resize either grows the block
 * in place or moves the shared channels into another one with CopyChannels, which also converts
 * formats. Blocks let go by Resize and the destructor pass through a per-thread store of spares.
 * The two transform functions at the end write transformed vertices into memory the caller
 * supplies.
 */
#include "Runtime/Meshes/VertexData.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Image/HalfConversion.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/VertexKernels.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// The default puts all channels into one interleaved stream. The skinned layout keeps positions,
// normals and tangents apart from colours and texture coordinates, so the first group can be
// rewritten without touching the second.
const StreamsLayout kDefaultStreamsLayout = {{kChannelMaskAll, 0, 0, 0}};
const StreamsLayout kSkinnedStreamsLayout = {{kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent,
                                              kChannelMaskColor | kChannelMaskTexCoord0 | kChannelMaskTexCoord1, 0, 0}};

namespace
{
// Blocks keep 16 spare bytes so vector code may read past the last vertex.
constexpr uint32_t kVertexBlockSpare = 16;
// Both the allocation and the reallocation use this alignment. The spare store does not record it,
// so a block allocated with another one must not be given to the store.
constexpr size_t kVertexBlockAlignment = 32;

// One row per mode, one column per channel, in the order position, normal, colour, two texture
// coordinates, tangent. With all channels a vertex takes 60, 40 or 32 bytes. The smaller formats
// hold normals with four components, so each channel's size stays a multiple of 4.
const ChannelsLayout kChannelsLayouts[3] = {
    {{{kChannelFormatFloat, 3},
      {kChannelFormatFloat, 3},
      {kChannelFormatColor, 1},
      {kChannelFormatFloat, 2},
      {kChannelFormatFloat, 2},
      {kChannelFormatFloat, 4}}},
    {{{kChannelFormatFloat, 3},
      {kChannelFormatFloat16, 4},
      {kChannelFormatColor, 1},
      {kChannelFormatFloat16, 2},
      {kChannelFormatFloat16, 2},
      {kChannelFormatFloat16, 4}}},
    {{{kChannelFormatFloat, 3},
      {kChannelFormatByte, 4},
      {kChannelFormatColor, 1},
      {kChannelFormatFloat16, 2},
      {kChannelFormatFloat16, 2},
      {kChannelFormatByte, 4}}},
};

// Blocks that re-lays and destroyed vertex data let go on this thread, kept for the next
// blocks made: a mesh that goes back and forth between two layouts (a scaled copy made again
// with its source's channels, then given default colours again by its next upload), or hidden
// text meshes made and destroyed every frame for a running clock, take nothing from the heap.
// A level change destroys the last level's meshes before the next level makes its own.
// Up to 256 blocks of at most 64 KiB each and 4 MiB in all, a block handed out only to
// requests of at least half its size less 256 bytes (a sprite's quad made with positions
// alone takes the block of a destroyed quad that had normals and texture coordinates too);
// past that, the oldest go back to the heap, and all of them do when their thread ends.
class SpareVertexBlock
{
public:
    // Limits on the block size with its spare bytes, on the number of blocks and on their total,
    // all per thread.
    static constexpr size_t kLargest = size_t(64) << 10;
    static constexpr int kSlots = 256;
    static constexpr size_t kMostKeptBytes = size_t(4) << 20;

    SpareVertexBlock() = default;
    SpareVertexBlock(const SpareVertexBlock&) = delete;
    SpareVertexBlock& operator=(const SpareVertexBlock&) = delete;
    ~SpareVertexBlock()
    {
        for (int i = 0; i < m_Count; ++i)
            FreeWithLabel(m_Blocks[i].block, kMemVertexData);
        m_Count = 0;
        // Set last, so vertex data destroyed later on this thread no longer reaches for the store.
        t_Ended = true;
    }

    // The smallest kept block of at least bytes (the newest of equal ones), or null: a quad's
    // first layout does not take the block its later, larger layouts need.
    static uint8_t* Take(size_t bytes)
    {
        // Checked before ThisThread, because using a thread-local object after its destructor has
        // run is undefined.
        if (t_Ended)
            return nullptr;
        SpareVertexBlock& spare = ThisThread();
        int best = -1;
        // Runs from newest to oldest, and only a strictly smaller block replaces the best one, so
        // the newest of equals wins. A request for 64 bytes accepts blocks of 64 to 640 bytes, and
        // an exact match ends the search.
        for (int i = spare.m_Count; i-- > 0;)
        {
            const size_t kept = spare.m_Blocks[i].bytes;
            if (kept < bytes || kept > 2 * bytes + 512)
                continue;
            if (best < 0 || kept < spare.m_Blocks[best].bytes)
                best = i;
            if (kept == bytes)
                break;
        }
        if (best < 0)
            return nullptr;
        // Copied out first, because closing the gap overwrites this slot. The shift keeps the rest
        // in order of age, on which the eviction in Give depends.
        const Kept kept = spare.m_Blocks[best];
        std::copy(spare.m_Blocks + best + 1, spare.m_Blocks + spare.m_Count, spare.m_Blocks + best);
        --spare.m_Count;
        spare.m_Bytes -= kept.bytes;
        return kept.block;
    }

    // block holds at least bytes; kept as the newest, the oldest going back past four.
    static void Give(uint8_t* block, size_t bytes)
    {
        // Vertex data destroyed after this thread's spares (statics at exit) is freed at once.
        if (bytes > kLargest || t_Ended)
        {
            FreeWithLabel(block, kMemVertexData);
            return;
        }
        SpareVertexBlock& spare = ThisThread();
        // Evicts from the front until both the slot count and the total allow the new block. With
        // 64 blocks of 64 KiB the total is exactly 4 MiB, so one more pushes out the oldest. The
        // loop always ends, since an accepted block alone is far below the total.
        while (spare.m_Count > 0 && (spare.m_Count == kSlots || spare.m_Bytes + bytes > kMostKeptBytes))
        {
            FreeWithLabel(spare.m_Blocks[0].block, kMemVertexData);
            spare.m_Bytes -= spare.m_Blocks[0].bytes;
            std::copy(spare.m_Blocks + 1, spare.m_Blocks + spare.m_Count, spare.m_Blocks);
            --spare.m_Count;
        }
        // The recorded size comes from the block's last layout. A block reused for a smaller
        // request may really be larger, so the figure is a lower bound, which is what Take needs.
        spare.m_Blocks[spare.m_Count++] = Kept{block, bytes};
        spare.m_Bytes += bytes;
    }

private:
    struct Kept
    {
        uint8_t* block = nullptr;
        size_t bytes = 0;
    };

    // Created on a thread's first use, so no locking is needed.
    static SpareVertexBlock& ThisThread()
    {
        thread_local SpareVertexBlock spare;
        return spare;
    }

    // A plain bool has no destructor, so it can still be read after the store itself is gone.
    static thread_local bool t_Ended;
    Kept m_Blocks[kSlots];
    int m_Count = 0;
    size_t m_Bytes = 0;
};

thread_local bool SpareVertexBlock::t_Ended = false;

// Stream and offset count as well as format: a channel that merely moved within the vertex makes
// the layouts differ.
bool SameChannel(const ChannelInfo& a, const ChannelInfo& b)
{
    return a.stream == b.stream && a.offset == b.offset && a.format == b.format && a.dimension == b.dimension;
}

bool SameStream(const StreamInfo& a, const StreamInfo& b)
{
    return a.channelMask == b.channelMask && a.offset == b.offset && a.frequency == b.frequency &&
           a.stride == b.stride && a.dividerOp == b.dividerOp;
}

// Signed normalized byte as the devices read it: b / 127, clamped at -1.
float DecodeSignedByte(int8_t value)
{
    return std::max(float(value) / 127.0F, -1.0F);
}

// A channel record's type-tree node.
struct ChannelInfoProxy
{
    ChannelInfo& info;
    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(info.stream, "stream");
        transfer.Transfer(info.offset, "offset");
        transfer.Transfer(info.format, "format");
        transfer.Transfer(info.dimension, "dimension");
    }
};
} // namespace

// Modes other than 1 and 2 get the uncompressed layout, so no argument can index outside the
// table.
const ChannelsLayout& GetChannelsLayoutForMode(int mode)
{
    return kChannelsLayouts[(mode == 1 || mode == 2) ? mode : 0];
}

// The block goes to the spares of the thread that runs the destructor, which need not be the one
// that allocated it.
VertexData::~VertexData()
{
    // Every finished operation leaves the block at the data size and its spare bytes.
    if (m_Data != nullptr)
        SpareVertexBlock::Give(m_Data, size_t(m_DataSize) + kVertexBlockSpare);
    m_Data = nullptr;
}

// Bytes per component. A colour is one component of 4 bytes, and 0 marks an unknown format, which
// the reading side of Transfer uses to drop a channel.
int VertexData::GetChannelFormatSize(int format)
{
    switch (format)
    {
    case kChannelFormatFloat:
        return 4;
    case kChannelFormatFloat16:
        return 2;
    case kChannelFormatColor:
        return 4;
    case kChannelFormatByte:
        return 1;
    default:
        return 0;
    }
}

// Recomputes the description only; the block is neither allocated nor moved, so the caller must
// bring m_Data in line. Three vertices with all channels in the skinned layout give a first stream
// of 40 bytes per vertex, or 120 in all. The second then starts at 128 with a stride of 20, and
// the data size is 188.
void VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams,
                               const ChannelsLayout& channels)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint32_t offset = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        // Starts from a fresh record, so a stream without channels keeps no old offset or stride.
        stream = StreamInfo();
        stream.channelMask = channelMask & streams.channelMasks[s];
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if ((stream.channelMask & (1u << c)) == 0)
                continue;
            ChannelInfo& info = m_Channels[c];
            info.stream = uint8_t(s);
            // The offset is the stride gathered so far, so channels pack in index order without
            // gaps: in the default layout, position, normal and colour start at 0, 12 and 24.
            info.offset = uint8_t(stride);
            info.format = channels.channels[c].format;
            info.dimension = channels.channels[c].dimension;
            stride += uint32_t(GetChannelFormatSize(info.format)) * info.dimension;
        }
        // Each stream starts on a multiple of 16. Padding goes only before a stream, never after
        // the last one.
        offset = (offset + 15u) & ~15u;
        stream.offset = offset;
        stream.stride = uint8_t(stride);
        m_VertexSize += stride;
        offset += vertexCount * stride;
    }
    // Absent channels are reset, so Resize does not see leftovers as a layout difference and the
    // compatibility checks can skip them.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if ((m_CurrentChannels & (1u << c)) == 0)
            m_Channels[c] = ChannelInfo();
    m_DataSize = offset;
}

// Worked out from the streams alone, whereas a read sets m_DataSize from the stored block. The
// product is taken in 64 bits, so a huge vertex count does not wrap it.
uint64_t VertexData::GetLayoutDataSize() const
{
    uint64_t end = 0;
    for (const StreamInfo& stream : m_Streams)
        if (stream.channelMask != 0)
            end = std::max<uint64_t>(end, uint64_t(stream.offset) + uint64_t(stream.stride) * m_VertexCount);
    return end;
}

// Overwrites m_Data without freeing it, so callers release or save the old block first. m_DataSize
// is left to the caller.
void VertexData::AllocateZeroed(uint32_t dataSize)
{
    m_Data = static_cast<uint8_t*>(MallocWithLabel(size_t(dataSize) + kVertexBlockSpare, kVertexBlockAlignment,
                                                   kMemVertexData, 0, __FILE__, __LINE__));
    std::memset(m_Data, 0, size_t(dataSize) + kVertexBlockSpare);
}

// Keeps the contents of the vertices and channels that the old and new layouts share and zeroes
// the rest. The old description is saved first, because UpdateStreams overwrites it and the copy
// needs both.
void VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                        const ChannelsLayout& channels)
{
    ChannelInfo oldChannels[kShaderChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(m_Channels, m_Channels + kShaderChannelCount, oldChannels);
    std::copy(m_Streams, m_Streams + kMaxVertexStreams, oldStreams);
    const uint32_t oldMask = m_CurrentChannels;
    const uint32_t oldDataSize = m_DataSize;
    const uint32_t oldCount = m_VertexCount;
    uint8_t* oldData = m_Data;

    UpdateStreams(channelMask, vertexCount, streams, channels);

    // Stream offsets are part of the comparison. With one stream a new vertex count leaves the
    // layout the same, but with two it can move the second: at 40 bytes per vertex, going from 3
    // to 4 vertices moves it from 128 to 160.
    bool sameLayout = true;
    for (int c = 0; c < kShaderChannelCount && sameLayout; ++c)
        sameLayout = SameChannel(oldChannels[c], m_Channels[c]);
    for (int s = 0; s < kMaxVertexStreams && sameLayout; ++s)
        sameLayout = SameStream(oldStreams[s], m_Streams[s]);

    // Each kept vertex stays at its place, so the block can grow or shrink as a whole.
    if (oldData != nullptr && sameLayout)
    {
        m_Data = static_cast<uint8_t*>(ReallocWithLabel(oldData, size_t(m_DataSize) + kVertexBlockSpare,
                                                        kVertexBlockAlignment, kMemVertexData, 0, __FILE__, __LINE__));
        // The old spare bytes may hold anything a caller wrote past the end.
        const uint32_t keep = std::min(oldDataSize, m_DataSize);
        // Going from 4 to 6 vertices of 12 bytes keeps 48 bytes and clears 40: the 24 new ones and
        // the 16 spare.
        std::memset(m_Data + keep, 0, size_t(m_DataSize) + kVertexBlockSpare - keep);
        return;
    }

    const size_t bytes = size_t(m_DataSize) + kVertexBlockSpare;
    if (uint8_t* spare = SpareVertexBlock::Take(bytes))
    {
        m_Data = spare;
        // A spare block still holds another mesh's vertices. CopyChannels fills only shared
        // channels and vertices, so whatever it skips must be zero beforehand.
        std::memset(m_Data, 0, bytes);
    }
    else
        AllocateZeroed(m_DataSize);
    if (oldData != nullptr)
    {
        // The old block is given away only after the copy has read it.
        CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldChannels, oldStreams, oldData,
                     m_Channels, m_Streams, m_Data);
        SpareVertexBlock::Give(oldData, size_t(oldDataSize) + kVertexBlockSpare);
    }
}

// Frees directly, without the spare store. Counts, sizes and layout stay as they were, so a caller
// must allocate again or set them anew.
void VertexData::Deallocate()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemVertexData);
    m_Data = nullptr;
}

// Exchanges pointers, not vertices. A new member that describes the block or its layout must be
// swapped here too, or the two objects end up with mismatched descriptions.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
    std::swap(m_Data, other.m_Data);
}

void VertexData::CopyFrom(const VertexData& other)
{
    // Without this check, copying an object to itself would free the block before reading it.
    if (&other == this)
        return;
    Deallocate();
    std::copy(other.m_Channels, other.m_Channels + kShaderChannelCount, m_Channels);
    std::copy(other.m_Streams, other.m_Streams + kMaxVertexStreams, m_Streams);
    m_CurrentChannels = other.m_CurrentChannels;
    m_VertexSize = other.m_VertexSize;
    m_VertexCount = other.m_VertexCount;
    m_DataSize = other.m_DataSize;
    if (other.m_Data != nullptr)
    {
        AllocateZeroed(m_DataSize);
        // Only the data is copied; the spare bytes stay zero from the allocation. A source without
        // a block leaves this object without one.
        std::memcpy(m_Data, other.m_Data, m_DataSize);
    }
}

void VertexData::GetChannelsLayout(ChannelsLayout& out) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
        out.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
}

// A subset test: a stream may hold fewer channels than the layout allows, but none outside it.
// Positions alone fit both layouts above, while a colour in the first stream does not fit the
// skinned one.
bool VertexData::IsStreamsLayoutCompatible(const StreamsLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

// Only channels that are present are compared; where they sit in a stream does not matter here.
bool VertexData::IsChannelsLayoutCompatible(const ChannelsLayout& layout) const
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        const ChannelInfo& info = m_Channels[c];
        if (info.dimension == 0)
            continue;
        if (info.format != layout.channels[c].format || info.dimension != layout.channels[c].dimension)
            return false;
    }
    return true;
}

// Copies channel by channel with a separate stride on each side, so the two layouts may differ in
// streams, offsets and formats. The blocks must not overlap. Channels absent from the mask or from
// either side are skipped, and their destination bytes stay as they were.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const ChannelInfo* srcChannels,
                  const StreamInfo* srcStreams, const uint8_t* srcData, const ChannelInfo* dstChannels,
                  const StreamInfo* dstStreams, uint8_t* dstData)
{
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if ((channelMask & (1u << c)) == 0)
            continue;
        const ChannelInfo& src = srcChannels[c];
        const ChannelInfo& dst = dstChannels[c];
        if (src.dimension == 0 || dst.dimension == 0)
            continue;
        const size_t srcStride = srcStreams[src.stream].stride;
        const size_t dstStride = dstStreams[dst.stream].stride;
        const uint8_t* in = srcData + srcStreams[src.stream].offset + src.offset;
        uint8_t* out = dstData + dstStreams[dst.stream].offset + dst.offset;
        const int srcSize = VertexData::GetChannelFormatSize(src.format);
        const int dstSize = VertexData::GetChannelFormatSize(dst.format);
        // The smaller dimension limits what is read. The converting branches write zero into
        // further destination components, while the same-format branch leaves them alone.
        const int common = std::min<int>(src.dimension, dst.dimension);

        if (src.format == dst.format)
        {
            // Same format: copy what both hold (equal dimensions in every layout the engine builds).
            const size_t bytes = size_t(srcSize) * size_t(common);
            // Three floats are the common case; a constant size lets the compiler replace the
            // memcpy calls with plain moves.
            if (bytes == 12)
            {
                for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
                {
                    uint32_t words[3];
                    std::memcpy(words, in, 12);
                    std::memcpy(out, words, 12);
                }
            }
            else
            {
                for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
                    std::memcpy(out, in, bytes);
            }
        }
        else if (src.format == kChannelFormatFloat16 && dst.format == kChannelFormatFloat)
        {
            for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
            {
                // Four values cover the largest dimension used, and those beyond the source stay
                // zero. A four-component half normal going to three floats loses its last
                // component.
                float values[4] = {0, 0, 0, 0};
                for (int k = 0; k < common; ++k)
                {
                    uint16_t half;
                    std::memcpy(&half, in + 2 * k, 2);
                    values[k] = ConvertHalfToFloat(half);
                }
                std::memcpy(out, values, size_t(dstSize) * dst.dimension);
            }
        }
        else if (src.format == kChannelFormatByte && dst.format == kChannelFormatFloat)
        {
            for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
            {
                float values[4] = {0, 0, 0, 0};
                for (int k = 0; k < common; ++k)
                    values[k] = DecodeSignedByte(int8_t(in[k]));
                std::memcpy(out, values, size_t(dstSize) * dst.dimension);
            }
        }
        else if (src.format == kChannelFormatFloat && dst.format == kChannelFormatFloat16)
        {
            // Float data laid out for a stream-compressed mesh (decompressed or combined meshes).
            for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
                for (int k = 0; k < dst.dimension; ++k)
                {
                    float value = 0.0F;
                    if (k < common)
                        std::memcpy(&value, in + 4 * k, 4);
                    const uint16_t half = ConvertFloatToHalf(value);
                    std::memcpy(out + 2 * k, &half, 2);
                }
        }
        else if (src.format == kChannelFormatFloat && dst.format == kChannelFormatByte)
        {
            for (uint32_t v = 0; v < vertexCount; ++v, in += srcStride, out += dstStride)
                for (int k = 0; k < dst.dimension; ++k)
                {
                    float value = 0.0F;
                    if (k < common)
                        std::memcpy(&value, in + 4 * k, 4);
                    // NaN is replaced first, because clamp would pass it on and lround has no
                    // defined result for it. After that 1 becomes 127, 0.5 becomes 64 and -1
                    // becomes -127, so -128 is never written.
                    value = std::isnan(value) ? 0.0F : std::clamp(value, -1.0F, 1.0F);
                    out[k] = uint8_t(int8_t(std::lround(value * 127.0F)));
                }
        }
        else
        {
            ZZ_LOG_ERROR("Unsupported conversion of vertex formats");
        }
    }
}

// Writes tightly packed vertices in the order position, normal, colour, texture coordinates,
// tangent, and returns the address just past the last one. Null iterators leave their channel out,
// except for the position, which is required. All six channels take 60 bytes per vertex, the same
// arrangement UpdateStreams gives for the default layout.
uint8_t* TransformVertices(uint8_t* dest, StrideIterator<const float> position, StrideIterator<const float> normal,
                           StrideIterator<const uint32_t> color, StrideIterator<const float> texCoord0,
                           StrideIterator<const float> texCoord1, StrideIterator<const float> tangent,
                           const Matrix4x4f& matrix, uint32_t vertexCount, bool multiStream)
{
    (void)multiStream; // one general loop serves every stream arrangement
    Matrix4x4f direction = matrix;
    // One factor, taken from the x axis, removes the scale from directions: a uniform scale of 2
    // gives 0.5, so unit normals stay unit length. A near-zero axis skips this, which avoids
    // dividing by zero.
    const float length = Magnitude(matrix.GetAxisX());
    if (length > 1e-6F)
    {
        const float inverse = 1.0F / length;
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                direction.Get(row, column) *= inverse;
    }
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        const float* p = &position[v];
        const Vector3f pos = matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]));
        std::memcpy(dest, &pos, 12);
        dest += 12;
        if (!normal.IsNull())
        {
            const float* n = &normal[v];
            const Vector3f out = direction.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
            std::memcpy(dest, &out, 12);
            dest += 12;
        }
        if (!color.IsNull())
        {
            std::memcpy(dest, &color[v], 4);
            dest += 4;
        }
        if (!texCoord0.IsNull())
        {
            std::memcpy(dest, &texCoord0[v], 8);
            dest += 8;
        }
        if (!texCoord1.IsNull())
        {
            std::memcpy(dest, &texCoord1[v], 8);
            dest += 8;
        }
        if (!tangent.IsNull())
        {
            const float* t = &tangent[v];
            const Vector3f out = direction.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
            std::memcpy(dest, &out, 12);
            // The tangent's fourth component is not part of the direction, so it is copied
            // untransformed.
            std::memcpy(dest + 12, t + 3, 4);
            dest += 16;
        }
    }
    return dest;
}

// Picks a kernel for interleaved vertices that begin with the position and then the normal, with a
// tangent in the last 16 bytes of the stride. Tangents count only together with normals; without
// them their bytes are treated as extra words. Nothing is written when the stride is too small or
// no kernel exists.
void TransformVerticesStrided(void* dest, const Matrix4x4f& matrix, const void* begin, const void* end, size_t stride,
                              bool hasNormals, bool hasTangents)
{
    const VertexChannelSet set = !hasNormals   ? VertexChannelSet::kPositions
                                 : hasTangents ? VertexChannelSet::kPositionsNormalsTangents
                                               : VertexChannelSet::kPositionsNormals;
    const size_t tangentBytes = set == VertexChannelSet::kPositionsNormalsTangents ? 16 : 0;
    const size_t head = hasNormals ? 24 : 12;
    // Also keeps the unsigned subtraction below from wrapping.
    if (stride < head + tangentBytes)
        return;
    // Words between the head and the tangent: a stride of 52 with normals and tangents leaves 52 -
    // 24 - 16 = 12 bytes, or 3 words. The limit keeps the number within the kernel table.
    const int extraWords =
        int(std::min<size_t>((stride - head - tangentBytes) / 4, kTransformVerticesExtraWordCount - 1));
    const uint8_t* base = static_cast<const uint8_t*>(begin);
    const TransformVerticesFunc kernel = GetTransformVerticesKernel(set, extraWords);
    if (kernel == nullptr)
        return;
    kernel(begin, end, base + head, &matrix, dest, stride, tangentBytes != 0 ? base + stride - tangentBytes : nullptr);
}

// Serialized form: "m_CurrentChannels", "m_VertexCount", "m_Channels" (six records),
// "m_Streams" (four records: channelMask, offset, stride, dividerOp, frequency), then the
// raw block as "m_DataSize". The stored offsets and strides are never trusted: the layout
// is recomputed from the masks, formats and dimensions read.
template <class TransferFunction> void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels", kMetaFlagStored1);
    transfer.Transfer(m_VertexCount, "m_VertexCount", kMetaFlagStored1);

    // The branches read, write, remap references or describe the types. Reading, writing and
    // describing must keep the same fields in the same order.
    if constexpr (TransferFunction::kIsReading)
    {
        auto& reader = transfer.GetCachedReader();
        ChannelInfo channels[kShaderChannelCount];
        StreamInfo streams[kMaxVertexStreams];
        int32_t channelCount = 0;
        reader.ReadValue(channelCount);
        bool channelsOk = channelCount == kShaderChannelCount;
        // A channel record takes 4 bytes. A negative count, or one beyond the remaining input, is
        // dropped before the loop can run on it.
        if (channelCount < 0 || !reader.CanRead(uint64_t(channelCount) * 4))
            channelCount = 0, channelsOk = false;
        for (int32_t i = 0; i < channelCount; ++i)
        {
            ChannelInfo info;
            reader.ReadValue(info.stream);
            reader.ReadValue(info.offset);
            reader.ReadValue(info.format);
            reader.ReadValue(info.dimension);
            // Records past the sixth are still read, so the reader stays in step with the stream.
            if (i < kShaderChannelCount)
                channels[i] = info;
        }
        int32_t streamCount = 0;
        reader.ReadValue(streamCount);
        const bool streamsOk = streamCount == kMaxVertexStreams;
        // A stream record takes 12 bytes: two 32-bit fields, two bytes and one 16-bit field.
        if (streamCount < 0 || !reader.CanRead(uint64_t(streamCount) * 12))
            streamCount = 0;
        for (int32_t i = 0; i < streamCount; ++i)
        {
            StreamInfo info;
            reader.ReadValue(info.channelMask);
            reader.ReadValue(info.offset);
            reader.ReadValue(info.stride);
            reader.ReadValue(info.dividerOp);
            reader.ReadValue(info.frequency);
            if (i < kMaxVertexStreams)
                streams[i] = info;
        }
        if (channelsOk)
            std::copy(channels, channels + kShaderChannelCount, m_Channels);
        // A wrong stream count clears the records, which leaves the union mask at zero and leads
        // to the default layout below.
        if (!streamsOk)
            std::fill(streams, streams + kMaxVertexStreams, StreamInfo());

        StreamsLayout streamsLayout{};
        uint32_t unionMask = 0;
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            // Bits outside the known channels are removed, since they would have no record to
            // point to.
            streamsLayout.channelMasks[s] = streams[s].channelMask & kChannelMaskAll;
            unionMask |= streamsLayout.channelMasks[s];
        }
        if (unionMask != 0)
        {
            ChannelsLayout channelsLayout;
            GetChannelsLayout(channelsLayout);
            // A channel a stream names but whose format is unknown or dimension absent
            // cannot be laid out: it is dropped.
            for (int c = 0; c < kShaderChannelCount; ++c)
            {
                const ChannelsLayout::Channel ch = channelsLayout.channels[c];
                if (ch.dimension == 0 || ch.dimension > 4 || GetChannelFormatSize(ch.format) == 0)
                {
                    // The channel must leave both the union and each stream's mask, so that no
                    // stride reserves room for it.
                    unionMask &= ~(1u << c);
                    for (uint32_t& mask : streamsLayout.channelMasks)
                        mask &= ~(1u << c);
                }
            }
            UpdateStreams(unionMask, m_VertexCount, streamsLayout, channelsLayout);
        }
        else
        {
            // Without usable streams, the stored channel mask is laid out as one uncompressed
            // stream.
            UpdateStreams(m_CurrentChannels & kChannelMaskAll, m_VertexCount, kDefaultStreamsLayout,
                          GetChannelsLayoutForMode(0));
        }

        uint32_t dataSize = 0;
        transfer.TransferRawLength(dataSize, "m_DataSize", kMetaFlagStored1);
        // The old block goes before the new one replaces the pointer. m_DataSize then takes the
        // stored length instead of the one UpdateStreams computed, so it describes the block just
        // allocated.
        Deallocate();
        AllocateZeroed(dataSize);
        transfer.TransferRawBytes(dataSize, m_Data);
        m_DataSize = dataSize;
    }
    else if constexpr (TransferFunction::kIsWriting)
    {
        auto& writer = transfer.GetCachedWriter();
        writer.WriteValue(int32_t(kShaderChannelCount));
        for (const ChannelInfo& info : m_Channels)
        {
            writer.WriteValue(info.stream);
            writer.WriteValue(info.offset);
            writer.WriteValue(info.format);
            writer.WriteValue(info.dimension);
        }
        writer.WriteValue(int32_t(kMaxVertexStreams));
        for (const StreamInfo& info : m_Streams)
        {
            writer.WriteValue(info.channelMask);
            writer.WriteValue(info.offset);
            writer.WriteValue(info.stride);
            writer.WriteValue(info.dividerOp);
            writer.WriteValue(info.frequency);
        }
        // Without a block the length is written as 0, whatever m_DataSize says.
        uint32_t dataSize = m_Data != nullptr ? m_DataSize : 0;
        transfer.TransferRawLength(dataSize, "m_DataSize", kMetaFlagStored1);
        transfer.TransferRawBytes(dataSize, m_Data);
    }
    else if constexpr (TransferFunction::kIsRemapping)
    {
        // No references.
    }
    else
    {
        // Type tree.
        transfer.BeginTransfer("m_Channels", "vector", nullptr, kMetaFlagStored1);
        // The locals from here on only supply types and names for the tree; their values carry no
        // vertex data.
        int32_t count = 0;
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        ChannelInfo channel;
        ChannelInfoProxy channelProxy{channel};
        transfer.Transfer(channelProxy, "data");
        transfer.EndArrayTransfer();
        transfer.EndTransfer();

        transfer.BeginTransfer("m_Streams", "vector", nullptr, kMetaFlagStored1);
        transfer.BeginArrayTransfer("Array", "Array", &count, 0);
        transfer.BeginTransfer("data", "StreamInfo", nullptr, 0);
        uint32_t word = 0;
        uint8_t byte = 0;
        uint16_t half = 0;
        transfer.Transfer(word, "channelMask");
        transfer.Transfer(word, "offset");
        transfer.Transfer(byte, "stride");
        transfer.Transfer(byte, "dividerOp");
        transfer.Transfer(half, "frequency");
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();

        uint32_t dataSize = 0;
        transfer.TransferRawLength(dataSize, "m_DataSize", kMetaFlagStored1);
        transfer.TransferRawBytes(dataSize, nullptr);
    }
}

// Transfer is defined in this file, so each transfer type used elsewhere needs an instantiation
// here to link.
template void VertexData::Transfer(StreamedBinaryRead&);
template void VertexData::Transfer(StreamedBinaryWrite&);
template void VertexData::Transfer(RemapPPtrTransfer&);
template void VertexData::Transfer(TypeTreeGenerator&);

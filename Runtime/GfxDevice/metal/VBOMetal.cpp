/*
 * Turns vertex and index data into Metal buffers, builds the vertex descriptors that describe
 * them, and encodes the draws. Static geometry lives in buffers kept by a MetalVBO, while
 * per-frame data is written into rings of three slots picked by frame number. A draw binds its
 * streams, fetches a cached layout, binds the default color stream if that layout needs it, calls
 * PrepareDraw and only then asks for the encoder. The index ring and both layout caches are
 * file-level state shared by all buffers here, with no locking. StartFrameRings has to run before
 * a frame's first ring writes.
 */
#include "Runtime/GfxDevice/metal/VBOMetal.h"

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "foundation/Logging/LogAssert.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <map>
#include <memory>

namespace
{
// Upper limit of one index reservation. 64000 indices take 128000 bytes, which stays below the
// 131072 bytes a slot's first buffer gets.
constexpr int kMaxRingIndices = 64000;
constexpr int kIndexRingMinimum = 131072;
// Four vertices per quad make 65520 vertices, so the highest index is 65519 and still fits in 16
// bits.
constexpr int kQuadIndexBufferQuads = 16380;
// Bytes of one immediate vertex: position 12, normal 12, color 4 and four texture coordinates of
// 12 each, 28 + 48 = 76.
constexpr int kImmediateStride = 76;

// One slot per frame modulo three, so that the CPU can fill one while the GPU still reads the
// others.
MetalRingSlot g_IndexSlots[3];
MetalRingSlot* g_IndexCurrent = nullptr;

using LayoutKey = std::array<uint8_t, 76>;
using ImmediateKey = std::array<uint8_t, 16>;
// The caches own the layouts. Callers get plain pointers, which stay valid while the maps grow and
// end with ReleaseMetalVertexLayouts.
std::map<LayoutKey, std::unique_ptr<VertexLayoutMetal>> g_Layouts;
std::map<ImmediateKey, std::unique_ptr<VertexLayoutMetal>> g_ImmediateLayouts;

const MTLDeviceRef& Device()
{
    return GetMetalContext().device;
}

// Null without a device; a negative size is treated as zero.
MTLBufferRef NewBuffer(int bytes)
{
    return Device() ? Device()->newBufferWithLength(size_t(std::max(bytes, 0)), 0) : nullptr;
}

// Keeps the old buffer when its length matches exactly and overwrites it in place, otherwise makes
// a new one. With null bytes a matching buffer keeps its contents and a new one is left unfilled.
// outLength is 0 when no buffer could be made.
MTLBufferRef ReuseOrCreate(const MTLBufferRef& old, const void* bytes, int length, int& outLength)
{
    MTLBufferRef buffer = old;
    if (!old || int(old->length()) != length)
    {
        buffer = !Device()           ? nullptr
                 : bytes != nullptr ? Device()->newBufferWithBytes(bytes, size_t(length), 0)
                                    : Device()->newBufferWithLength(size_t(length), 0);
    }
    else if (bytes != nullptr)
    {
        std::memcpy(old->contents(), bytes, size_t(length));
    }
    outLength = buffer ? int(buffer->length()) : 0;
    return buffer;
}

// A slot gets its first buffer at the ring's size; later it grows through Reserve.
void ReserveAtLeast(MetalRingSlot& slot, int bytes, int minimum)
{
    // The minimum applies only while the slot has no buffer: a first request for 200 bytes in the
    // index ring allocates 131072. If the allocation fails the buffer stays null, so the next call
    // comes through here again.
    if (!slot.buffer)
    {
        const int size = std::max(Pad(bytes), minimum);
        slot.buffer = NewBuffer(size);
        slot.capacity = size;
        slot.used = 0;
        return;
    }
    Reserve(slot, bytes);
}

// The write position is the first unused byte. Null means the slot has no buffer, and callers have
// to test for it.
uint8_t* SlotData(const MetalRingSlot& slot)
{
    return slot.buffer ? static_cast<uint8_t*>(slot.buffer->contents()) + slot.used : nullptr;
}

void CountDraw(int primitives, int vertices)
{
    if (GfxDeviceMetal* device = GetGfxDeviceMetal())
        device->GetFrameStats().AddDrawCall(primitives, vertices, 0.0);
}

// Used for the statistics only. Incomplete primitives are dropped, and for quads the division
// comes first: 10 indices are 2 quads, hence 4 triangles, not 5.
int PrimitivesFor(int topology, int count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return count / 3;
    case kPrimitiveTriangleStrip:
        return std::max(count - 2, 0);
    case kPrimitiveQuads:
        return count / 4 * 2;
    case kPrimitiveLines:
        return count / 2;
    case kPrimitiveLineStrip:
        return std::max(count - 1, 0);
    case kPrimitivePoints:
        return count;
    default:
        return 0;
    }
}

// The dimension is the index into each table, so it is checked against 4 before the lookup.
// Dimension 0 has no format, nor do single-component half floats and bytes.
MTLVertexFormat VertexFormatFor(const ChannelInfo& info)
{
    switch (info.format)
    {
    case kChannelFormatFloat:
    {
        static constexpr MTLVertexFormat kFloat[5] = {MTLVertexFormatInvalid, MTLVertexFormatFloat,
                                                      MTLVertexFormatFloat2, MTLVertexFormatFloat3,
                                                      MTLVertexFormatFloat4};
        return info.dimension <= 4 ? kFloat[info.dimension] : MTLVertexFormatInvalid;
    }
    case kChannelFormatFloat16:
    {
        static constexpr MTLVertexFormat kHalf[5] = {MTLVertexFormatInvalid, MTLVertexFormatInvalid,
                                                     MTLVertexFormatHalf2, MTLVertexFormatHalf3, MTLVertexFormatHalf4};
        return info.dimension <= 4 ? kHalf[info.dimension] : MTLVertexFormatInvalid;
    }
    // Colors ignore the dimension: they are four bytes that the shader sees as values from 0 to 1.
    case kChannelFormatColor:
        return MTLVertexFormatUChar4Normalized;
    case kChannelFormatByte:
    {
        static constexpr MTLVertexFormat kByte[5] = {MTLVertexFormatInvalid, MTLVertexFormatInvalid,
                                                     MTLVertexFormatUChar2, MTLVertexFormatUChar3,
                                                     MTLVertexFormatUChar4};
        return info.dimension <= 4 ? kByte[info.dimension] : MTLVertexFormatInvalid;
    }
    default:
        return MTLVertexFormatInvalid;
    }
}

// The default dynamic layout of a channel mask as channel records (stream 0).
void DefaultChannelRecords(uint32_t mask, ChannelInfo out[kShaderChannelCount], uint32_t& stride)
{
    int offset = 0;
    for (int channel = 0; channel < kShaderChannelCount; ++channel)
    {
        // A channel missing from the mask gets a default record and takes no space, so the
        // channels after it move up. The order of channel numbers is therefore the order in the
        // vertex.
        out[channel] = ChannelInfo();
        if (!(mask & (1u << channel)))
            continue;
        out[channel].stream = 0;
        out[channel].offset = uint8_t(offset);
        out[channel].format = uint8_t(GetDefaultChannelFormat(channel));
        out[channel].dimension = uint8_t(GetDefaultChannelDimension(channel));
        offset += GetDefaultChannelSize(channel);
    }
    stride = uint32_t(offset);
}

// Draws indices from the index ring in chunks that never pass what was written.
void DrawFromIndexRing(MTLRenderCommandEncoder& encoder, MTLPrimitiveType primitive, const uint16_t* source,
                       int indexCount, bool quads)
{
    // Chunks stay whole primitives: 6 indices per converted quad, else a multiple of 6.
    const int chunkSource = quads ? (kMaxRingIndices / 6) * 4 : (kMaxRingIndices / 6) * 6;
    // kMaxRingIndices / 6 is 10666, so a chunk takes up to 42664 quad indices, which grow to 63996
    // in the ring, or 63996 plain indices. Both stay under the reservation limit, and a multiple
    // of 6 splits neither lines nor triangles.
    for (int done = 0; done < indexCount;)
    {
        int take = std::min(indexCount - done, chunkSource);
        if (quads)
            take -= take % 4;
        // One to three leftover quad indices round down to zero. Without this exit the loop would
        // no longer advance and never end.
        if (take <= 0)
            break;
        const int written = quads ? take / 4 * 6 : take;
        MTLBufferRef buffer;
        int offset = 0;
        int bytes = 0;
        // Reserved anew for each chunk, because the ring may switch to another buffer between two
        // chunks.
        uint16_t* dest = ReserveMetalIndexRing(written, buffer, offset, bytes);
        if (dest == nullptr)
            return;
        if (quads)
            ConvertQuadIndices(dest, bytes, source + done, take / 4);
        else
            std::memcpy(dest, source + done, size_t(take) * 2);
        encoder.drawIndexedPrimitives(primitive, written, MTLIndexTypeUInt16, buffer, offset);
        // Moves past this chunk; otherwise the next reservation would overwrite indices that the
        // GPU has yet to read.
        AdvanceMetalIndexRing(bytes);
        done += take;
    }
}
} // namespace

// Quads fall into the default case. That fits because their indices are expanded to triangles
// before they are drawn.
MTLPrimitiveType MetalPrimitiveType(int topology)
{
    switch (topology)
    {
    case kPrimitiveTriangleStrip:
        return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines:
        return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip:
        return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints:
        return MTLPrimitiveTypePoint;
    default:
        return MTLPrimitiveTypeTriangle;
    }
}

// --- Rings -------------------------------------------------------------------------------------------

void Reserve(MetalRingSlot& slot, int bytes)
{
    // The new size includes what the old buffer had in use. With 131000 of 131072 bytes used, a
    // request for 200 allocates 131000 plus the padded 200 and starts at offset 0, leaving room
    // for later requests. Nothing is copied over, so offsets taken earlier belong to the old
    // buffer only.
    const int needed = Pad(bytes) + slot.used;
    if (needed > slot.capacity)
    {
        // Earlier draws keep the old buffer alive; this one starts a fresh buffer.
        slot.buffer = NewBuffer(needed);
        slot.capacity = needed;
        slot.used = 0;
    }
}

void MetalRingStartFrame(MetalRingSlot* slots, MetalRingSlot*& current, int frame)
{
    // The double modulo keeps the index in range for negative frames: frame 7 gives slot 1, frame
    // -1 gives slot 2.
    MetalRingSlot& slot = slots[((frame % 3) + 3) % 3];
    // The frame that last filled this slot may not have finished on the GPU. A capacity of 0 makes
    // the next Reserve allocate a fresh buffer instead of writing over data still being read. If
    // that frame has completed, the buffer is reused from the start.
    if (slot.frame > GetMetalContext().completedFrame.load(std::memory_order_relaxed))
        slot.capacity = 0;
    slot.frame = frame;
    slot.used = 0;
    current = &slot;
}

// Reserves without claiming: until AdvanceMetalIndexRing is called, a second reservation can
// return the same bytes. Callers write, draw with outBuffer and outOffset, then advance by
// outBytes. The count is clamped to 0 through kMaxRingIndices, so outBytes may be less than was
// asked for. Returns null if there is no buffer.
uint16_t* ReserveMetalIndexRing(int indexCount, MTLBufferRef& outBuffer, int& outOffset, int& outBytes)
{
    // Lets the ring work before the first frame has been started.
    if (g_IndexCurrent == nullptr)
        g_IndexCurrent = &g_IndexSlots[0];
    const int bytes = std::min(std::max(indexCount, 0), kMaxRingIndices) * 2;
    ReserveAtLeast(*g_IndexCurrent, bytes, kIndexRingMinimum);
    // Read after the reservation, which may have replaced the buffer and set the offset back to 0.
    outBuffer = g_IndexCurrent->buffer;
    outOffset = g_IndexCurrent->used;
    outBytes = bytes;
    return reinterpret_cast<uint16_t*>(SlotData(*g_IndexCurrent));
}

void AdvanceMetalIndexRing(int bytes)
{
    // Padded as in Reserve, so that the offset moves by the same amount that was checked against
    // the capacity.
    if (g_IndexCurrent != nullptr)
        g_IndexCurrent->used += Pad(bytes);
}

void StartMetalIndexRingFrame(int frame)
{
    MetalRingStartFrame(g_IndexSlots, g_IndexCurrent, frame);
}

// Drops the ring's references to its buffers. A later reservation starts over with slot 0 and a
// first-size buffer.
void ReleaseMetalIndexRing()
{
    for (MetalRingSlot& slot : g_IndexSlots)
        slot = MetalRingSlot();
    g_IndexCurrent = nullptr;
}

// --- Vertex layouts ------------------------------------------------------------------------------------

const VertexLayoutMetal* GetVertexLayout(const ChannelAssigns& channels, const ChannelInfo* records, uint32_t strides)
{
    // Packs everything that shapes the descriptor into one key and builds a layout only when the
    // key is new. The result belongs to the cache.
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    // Only the assignment's fields: its padding bytes hold no defined values.
    LayoutKey key{};
    std::memcpy(key.data(), &channels, offsetof(ChannelAssigns, directlyWired) + 1);
    // Key bytes 40 to 63 hold the records, 64 to 67 the strides and 68 to 75 the two
    // texture-generation masks. The key is zeroed first so that unused bytes compare equal.
    std::memcpy(key.data() + 40, records, 24);
    std::memcpy(key.data() + 64, &strides, 4);
    // Texture generation changes where a texture coordinate is read from, so equal assignments
    // with different generation state need separate layouts.
    uint32_t masks[2] = {0, 0};
    if (device != nullptr)
        for (int unit = 0; unit < 8; ++unit)
        {
            masks[0] |= device->IsPositionRequiredForTexGen(unit) ? (1u << unit) : 0u;
            masks[1] |= device->IsNormalRequiredForTexGen(unit) ? (1u << unit) : 0u;
        }
    std::memcpy(key.data() + 68, masks, 8);
    auto found = g_Layouts.find(key);
    if (found != g_Layouts.end())
        return found->second.get();

    auto layout = std::make_unique<VertexLayoutMetal>();
    layout->descriptor = std::make_shared<MTLVertexDescriptor>();
    MTLVertexDescriptor& desc = *layout->descriptor;
    // One conventional target with a real source is enough to select the fixed-function numbering;
    // otherwise only the generic attributes are visited.
    bool fixedFunction = false;
    for (int input = kVertexCompVertex; input <= kVertexCompTexCoord7; ++input)
    {
        const int source = channels.GetSourceForTarget(input);
        if ((channels.GetTargetMap() & (1u << input)) && source >= 0 && source < kShaderChannelCount)
            fixedFunction = true;
    }
    // Stands in for a channel the mesh lacks: four floats at offset 0 of stream 4, the constant
    // default color stream. The attribute then still has something to read.
    static const ChannelInfo kDefaultRecord{4, 0, kChannelFormatFloat, 4};
    bool streamUsed[kMaxVertexStreams] = {};
    int attribute = 0;
    const int first = fixedFunction ? kVertexCompVertex : kVertexCompAttrib0;
    const int last = fixedFunction ? kVertexCompTexCoord7 : kVertexCompCount - 1;
    for (int input = first; input <= last; ++input)
    {
        int source = channels.GetSourceForTarget(input);
        bool takesPart = (channels.GetTargetMap() & (1u << input)) != 0;
        if (fixedFunction && input >= kVertexCompTexCoord0)
        {
            const int unit = input - kVertexCompTexCoord0;
            // A unit that generates coordinates reads the position or the normal instead of its
            // own channel, even if the assignment does not list it. The position wins when both
            // bits are set.
            if (masks[0] & (1u << unit))
            {
                source = kShaderChannelVertex;
                takesPart = true;
            }
            else if (masks[1] & (1u << unit))
            {
                source = kShaderChannelNormal;
                takesPart = true;
            }
        }
        if (!takesPart)
            continue;
        // Fixed-function attributes are packed in the order they take part: vertex, normal and one
        // texture coordinate become 0, 1 and 2. Generic attributes keep their own number, so
        // attribute 3 stays 3 even when 0 to 2 are absent.
        const int number = fixedFunction ? attribute++ : input - kVertexCompAttrib0;
        if (number >= MTLVertexDescriptor::kMaxAttributes)
            continue;
        ChannelInfo info = source >= 0 && source < kShaderChannelCount ? records[source] : kDefaultRecord;
        if (info.dimension == 0)
            info = kDefaultRecord;
        if (info.stream == 4)
            layout->usesDefaultColorStream = true;
        else if (info.stream < kMaxVertexStreams)
            streamUsed[info.stream] = true;
        desc.attributes[number].format = VertexFormatFor(info);
        desc.attributes[number].offset = info.offset;
        // Streams begin at buffer index 1, so stream 0 is index 1 and the default color stream 4
        // is index 5. The layouts below use the same shift.
        desc.attributes[number].bufferIndex = info.stream + 1;
    }
    for (int stream = 0; stream < kMaxVertexStreams; ++stream)
    {
        // Strides are packed one byte per stream, stream 0 lowest: 0x0C20 means 32 bytes for
        // stream 0 and 12 for stream 1.
        const int stride = int((strides >> (stream * 8)) & 0xFFu);
        if (streamUsed[stream] && stride != 0)
            desc.layouts[stream + 1] = {stride, MTLVertexStepFunctionPerVertex, 1};
    }
    // A constant step with rate 0 makes all vertices read the same 16 bytes.
    if (layout->usesDefaultColorStream)
        desc.layouts[5] = {16, MTLVertexStepFunctionConstant, 0};
    return g_Layouts.emplace(key, std::move(layout)).first->second.get();
}

// Describes the fixed 76-byte immediate vertex. Attributes are numbered in the order they are
// added here: position, normal, color, texture coordinates, tangent. A part missing from the
// source mask takes no number, but the byte offsets of the others do not change.
const VertexLayoutMetal* GetImmediateVertexLayout(int texCoordCount, uint32_t sourceMask, uint32_t positionMask,
                                                  uint32_t normalMask)
{
    ImmediateKey key{};
    // These four words fill the 16-byte key exactly and are all that the layout depends on.
    const uint32_t words[4] = {uint32_t(texCoordCount), sourceMask, positionMask, normalMask};
    std::memcpy(key.data(), words, sizeof(words));
    auto found = g_ImmediateLayouts.find(key);
    if (found != g_ImmediateLayouts.end())
        return found->second.get();
    auto layout = std::make_unique<VertexLayoutMetal>();
    layout->descriptor = std::make_shared<MTLVertexDescriptor>();
    MTLVertexDescriptor& desc = *layout->descriptor;
    int attribute = 0;
    auto add = [&](MTLVertexFormat format, int offset, int bufferIndex)
    {
        desc.attributes[attribute].format = format;
        desc.attributes[attribute].offset = offset;
        desc.attributes[attribute].bufferIndex = bufferIndex;
        ++attribute;
    };
    if (sourceMask & (1u << kShaderChannelVertex))
        add(MTLVertexFormatFloat3, 0, 1);
    if (sourceMask & (1u << kShaderChannelNormal))
        add(MTLVertexFormatFloat3, 12, 1);
    if (sourceMask & (1u << kShaderChannelColor))
        add(MTLVertexFormatUChar4Normalized, 24, 1);
    // A generating unit reads the position at 0 or the normal at 12, with the position first.
    // Otherwise unit 2, for example, is at 28 + 24 = 52.
    auto texCoordOffset = [&](int unit)
    {
        if (positionMask & (1u << unit))
            return 0;
        if (normalMask & (1u << unit))
            return 12;
        return 28 + 12 * unit;
    };
    // Without an explicit count, only the first two units are considered, and each needs
    // generation or a source channel. With a count, that many units are added whatever the source
    // mask says, up to the four the vertex has room for.
    if (texCoordCount < 1)
    {
        for (int unit = 0; unit < 2; ++unit)
            if (((positionMask | normalMask) & (1u << unit)) || (sourceMask & (1u << (kShaderChannelTexCoord0 + unit))))
                add(MTLVertexFormatFloat3, texCoordOffset(unit), 1);
    }
    else
        for (int unit = 0; unit < texCoordCount && unit < 4; ++unit)
            add(MTLVertexFormatFloat3, texCoordOffset(unit), 1);
    desc.layouts[1] = {kImmediateStride, MTLVertexStepFunctionPerVertex, 1};
    // The immediate vertex has no tangent, so it is read from the constant stream at buffer index
    // 5. The flag tells the caller to bind that stream.
    if (sourceMask & (1u << kShaderChannelTangent))
    {
        add(MTLVertexFormatFloat4, 0, 5);
        desc.layouts[5] = {16, MTLVertexStepFunctionConstant, 0};
        layout->usesDefaultColorStream = true;
    }
    return g_ImmediateLayouts.emplace(key, std::move(layout)).first->second.get();
}

size_t GetVertexLayoutCacheSize()
{
    return g_Layouts.size() + g_ImmediateLayouts.size();
}

// Layout pointers handed out earlier are invalid after this.
void ReleaseMetalVertexLayouts()
{
    g_Layouts.clear();
    g_ImmediateLayouts.clear();
}

// Built on first use and kept in the caller's reference. If creation fails the cache stays null
// and the next call tries again.
const MTLBufferRef& GetMetalQuadIndexBuffer(MTLBufferRef& cache)
{
    if (!cache)
    {
        std::vector<uint16_t> indices(size_t(kQuadIndexBufferQuads) * 6);
        for (int k = 0; k < kQuadIndexBufferQuads; ++k)
        {
            // Quad k covers vertices 4k to 4k + 3 as two triangles. For k = 1 the indices are 5,
            // 6, 4 and 6, 7, 4.
            const uint16_t a = uint16_t(4 * k);
            const uint16_t quad[6] = {uint16_t(a + 1), uint16_t(a + 2), a, uint16_t(a + 2), uint16_t(a + 3), a};
            std::memcpy(&indices[size_t(k) * 6], quad, sizeof(quad));
        }
        int length = 0;
        cache = ReuseOrCreate(cache, indices.data(), int(indices.size() * 2), length);
    }
    return cache;
}

// --- MetalVBO ----------------------------------------------------------------------------------------------

MetalVBO::~MetalVBO() = default;

void MetalVBO::UpdateVertexData(const VertexBufferData& data)
{
    // A single streamed stream with channels gives all streams three copies, because a draw takes
    // its streams from one copy index.
    int copies = 1;
    for (int j = 0; j < kMaxVertexStreams; ++j)
        if (m_StreamModes[j] == kStreamModeStreamed && data.streams[j].channelMask != 0)
            copies = 3;
    m_StreamStrides = 0;
    for (int j = 0; j < kMaxVertexStreams; ++j)
    {
        m_Streams[j] = data.streams[j];
        const int stride = data.streams[j].stride;
        const int size = data.vertexCount * stride;
        // The sum is done in 64 bits so that a large offset cannot wrap. A stream whose range is
        // not within the source still gets a buffer of the right size, only without data copied
        // into it.
        const bool inside =
            data.buffer != nullptr && size > 0 && int64_t(data.streams[j].offset) + size <= int64_t(data.bufferSize);
        for (int k = 0; k < 3; ++k)
        {
            int length = 0;
            // Unused copies and empty streams release their buffers, so BindForDraw skips them.
            if (size != 0 && k < copies)
                m_VertexBuffers[k][j] = ReuseOrCreate(m_VertexBuffers[k][j],
                                                      inside ? data.buffer + data.streams[j].offset : nullptr, size,
                                                      length);
            else
                m_VertexBuffers[k][j].reset();
        }
        // Packed in the form GetVertexLayout unpacks. Empty streams keep stride 0 and get no
        // layout entry.
        if (size != 0)
            m_StreamStrides |= uint32_t(stride & 0xFF) << (j * 8);
    }
    std::memcpy(m_Channels, data.channels, sizeof(m_Channels));
    m_VertexCount = data.vertexCount;
}

void MetalVBO::UpdateIndexData(const IndexBufferData& data)
{
    // Indices are 16 bits wide, hence two bytes each. Empty input drops the buffer and sets the
    // size to 0, which makes DrawVBO return at once.
    if (data.indices != nullptr && data.count > 0)
    {
        m_IndexBuffer = ReuseOrCreate(m_IndexBuffer, data.indices, data.count * 2, m_IndexBufferSize);
    }
    else
    {
        m_IndexBuffer.reset();
        m_IndexBufferSize = 0;
    }
}

// Binds the current copy's streams and the matching layout. On false the device is not ready to
// draw, and callers must not encode anything.
bool MetalVBO::BindForDraw(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr)
        return false;
    for (int j = 0; j < kMaxVertexStreams; ++j)
        if (m_VertexBuffers[m_CurrentCopy][j])
            device->SetVertexStream(m_VertexBuffers[m_CurrentCopy][j], 0, j);
    const VertexLayoutMetal* layout = GetVertexLayout(channels, m_Channels, m_StreamStrides);
    if (layout != nullptr && layout->usesDefaultColorStream)
        device->BindDefaultColorStream();
    return device->PrepareDraw(layout, channels);
}

// Draws from the stored index buffer, starting at a byte offset rather than an index number. In a
// 12-byte buffer, offset 8 with 6 indices leaves (12 - 8) / 2 = 2 to draw.
void MetalVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t, uint32_t vertexCount)
{
    if (m_IndexBufferSize == 0)
        return;
    if (!m_VertexBuffers[m_CurrentCopy][0] || !m_IndexBuffer)
    {
        ConsolePrintf("metal: VB or IB is null\n");
        return;
    }
    // Indices past the buffer are not drawn.
    if (int64_t(firstIndexByte) + int64_t(indexCount) * 2 > m_IndexBufferSize)
        indexCount =
            firstIndexByte < uint32_t(m_IndexBufferSize) ? (uint32_t(m_IndexBufferSize) - firstIndexByte) / 2 : 0;
    if (!BindForDraw(channels))
        return;
    MTLRenderCommandEncoder* encoder = GetGfxDeviceMetal()->GetEncoder();
    if (encoder == nullptr)
        return;
    // Metal has no quad primitive, so the stored indices are read back on the CPU and expanded to
    // triangles in the index ring.
    if (topology == kPrimitiveQuads)
    {
        const uint16_t* source =
            reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(m_IndexBuffer->contents()) + firstIndexByte);
        DrawFromIndexRing(*encoder, MTLPrimitiveTypeTriangle, source, int(indexCount), true);
    }
    else
        encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), int(indexCount), MTLIndexTypeUInt16, m_IndexBuffer,
                                       int(firstIndexByte));
    CountDraw(PrimitivesFor(topology, int(indexCount)), int(vertexCount));
}

// Draws the stored vertices with indices from the caller's memory. They are copied into the index
// ring before the call returns, so the caller need not keep them.
void MetalVBO::DrawCustomIndexed(const ChannelAssigns& channels, const void* indices, uint32_t indexCount, int topology,
                                 uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (!m_VertexBuffers[m_CurrentCopy][0])
    {
        ConsolePrintf("metal: VB is null\n");
        return;
    }
    if (indices == nullptr || indexCount == 0 || !BindForDraw(channels))
        return;
    MTLRenderCommandEncoder* encoder = GetGfxDeviceMetal()->GetEncoder();
    if (encoder == nullptr)
        return;
    const auto* source = static_cast<const uint16_t*>(indices);
    // Lists lose an incomplete last primitive: 5 line indices become 4, 8 triangle indices become
    // 6. Quads are trimmed later, in DrawFromIndexRing.
    int count = int(indexCount);
    // Strips cannot be split: at most what one reservation holds.
    if (topology == kPrimitiveTriangleStrip || topology == kPrimitiveLineStrip)
        count = std::min(count, kMaxRingIndices);
    else if (topology == kPrimitiveLines)
        count -= count % 2;
    else if (topology == kPrimitiveTriangles)
        count -= count % 3;
    if (topology == kPrimitiveTriangleStrip || topology == kPrimitiveLineStrip)
    {
        MTLBufferRef buffer;
        int offset = 0;
        int bytes = 0;
        uint16_t* dest = ReserveMetalIndexRing(count, buffer, offset, bytes);
        if (dest == nullptr)
            return;
        std::memcpy(dest, source, size_t(count) * 2);
        encoder->drawIndexedPrimitives(MetalPrimitiveType(topology), count, MTLIndexTypeUInt16, buffer, offset);
        AdvanceMetalIndexRing(bytes);
    }
    else
        DrawFromIndexRing(*encoder, MetalPrimitiveType(topology), source, count, topology == kPrimitiveQuads);
    CountDraw(PrimitivesFor(topology, count), int(drawVertexCount));
}

bool MetalVBO::MapVertexStream(VertexStreamData& out, unsigned stream)
{
    if (stream >= unsigned(kMaxVertexStreams))
        return false;
    // With a streamed stream, each call moves on to the next copy, 0, 1, 2 and back to 0, so that
    // writing avoids the copy drawn last. Later draws read all their streams from the new copy.
    m_CurrentCopy = HasStreamWithMode(kStreamModeStreamed) ? (m_CurrentCopy + 1) % 3 : 0;
    const MTLBufferRef& buffer = m_VertexBuffers[m_CurrentCopy][stream];
    if (!buffer)
    {
        ConsolePrintf("metal: attempt to map null vertex buffer\n");
        return false;
    }
    out.buffer = static_cast<uint8_t*>(buffer->contents());
    out.channelMask = m_Streams[stream].channelMask;
    out.stride = m_Streams[stream].stride;
    out.vertexCount = m_VertexCount;
    return true;
}

// Counts one copy of the vertices plus the indices. Strides of 32 and 12 with 100 vertices give
// 4400 bytes before the index buffer.
int MetalVBO::GetRuntimeMemorySize() const
{
    int strides = 0;
    for (int j = 0; j < kMaxVertexStreams; ++j)
        strides += int((m_StreamStrides >> (j * 8)) & 0xFFu);
    return strides * m_VertexCount + m_IndexBufferSize;
}

// --- DynamicMetalVBO -----------------------------------------------------------------------------------------

DynamicMetalVBO::DynamicMetalVBO(int vertexBytes, int indexBytes) : m_VertexBytes(vertexBytes), m_IndexBytes(indexBytes)
{
    // Slot 0 is current from the start, so chunks work before the first StartFrame. The two sizes
    // are only the minimum for first buffers; nothing is allocated yet.
    m_CurrentVertex = &m_VertexSlots[0];
    m_CurrentIndex = &m_IndexSlots[0];
}

DynamicMetalVBO::~DynamicMetalVBO() = default;

void DynamicMetalVBO::StartFrame(int frame)
{
    MetalRingStartFrame(m_VertexSlots, m_CurrentVertex, frame);
    MetalRingStartFrame(m_IndexSlots, m_CurrentIndex, frame);
}

bool DynamicMetalVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int topology,
                               void** outVertices, uint16_t** outIndices)
{
    // Starts a chunk: the caller writes through the returned pointers, calls ReleaseChunk with the
    // real counts, then DrawChunk. A failed allocation shows as a null pointer, as the return
    // value is true either way.
    m_ChunkInUse = 1;
    m_Topology = topology;
    m_ChannelMask = channelMask;
    m_Stride = GetDefaultVertexStride(channelMask);
    // A maximum of 0 reserves room for 8 vertices.
    const int vertexBytes = int(m_Stride) * int(maxVertices == 0 ? 8 : maxVertices);
    ReserveAtLeast(*m_CurrentVertex, vertexBytes, m_VertexBytes);
    // Taken after the reservation, which may have moved the slot to a new buffer at offset 0.
    m_VertexOffset = m_CurrentVertex->used;
    if (outVertices != nullptr)
        *outVertices = SlotData(*m_CurrentVertex);
    // Plain strips are drawn without indices and quads use the shared quad index buffer, so
    // neither gets index space.
    if (maxIndices != 0 && topology != kDrawTriangleStrip && topology != kDrawQuads)
    {
        ReserveAtLeast(*m_CurrentIndex, int(maxIndices) * 2, m_IndexBytes);
        m_IndexOffset = m_CurrentIndex->used;
        if (outIndices != nullptr)
            *outIndices = reinterpret_cast<uint16_t*>(SlotData(*m_CurrentIndex));
    }
    else if (outIndices != nullptr)
        *outIndices = nullptr;
    return true;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_ChunkInUse = 0;
    m_VertexCount = actualVertices;
    m_IndexCount = actualIndices;
    // Only what was really written is claimed: 40 vertices of 32 bytes advance by 1280 padded
    // bytes, however many were reserved. An empty chunk claims nothing, and its zero mask makes
    // DrawChunk return early.
    if (actualVertices != 0 && (actualIndices != 0 || m_Topology == kDrawTriangleStrip || m_Topology == kDrawQuads))
    {
        m_CurrentVertex->used += Pad(int(actualVertices * m_Stride));
        m_CurrentIndex->used += Pad(int(actualIndices) * 2);
    }
    else
        m_ChannelMask = 0;
}

// Draws the last released chunk. It pairs the saved offsets with the slots' current buffers, so it
// has to come before the next GetChunk, DrawImmediate or StartFrame, any of which may change the
// buffer or the slot.
void DynamicMetalVBO::DrawChunk(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (m_ChannelMask == 0 || device == nullptr)
        return;
    device->SetVertexStream(m_CurrentVertex->buffer, m_VertexOffset, 0);
    ChannelInfo records[kShaderChannelCount];
    uint32_t stride = 0;
    DefaultChannelRecords(m_ChannelMask, records, stride);
    const VertexLayoutMetal* layout = GetVertexLayout(channels, records, stride & 0xFFu);
    if (layout != nullptr && layout->usesDefaultColorStream)
        device->BindDefaultColorStream();
    if (!device->PrepareDraw(layout, channels))
        return;
    MTLRenderCommandEncoder* encoder = device->GetEncoder();
    if (encoder == nullptr)
        return;
    const int vertices = int(m_VertexCount);
    const int indices = int(m_IndexCount);
    switch (m_Topology)
    {
    case kDrawTriangleStrip:
        // Starts at vertex 0 because the stream was already bound at the chunk's offset.
        encoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, vertices);
        CountDraw(std::max(vertices - 2, 0), vertices);
        return;
    case kDrawQuads:
    {
        // Leftover vertices are dropped and the shared index buffer sets the limit: 10 vertices
        // draw 2 quads, 70000 draw 16380 instead of 17500.
        const int quads = std::min(vertices / 4, kQuadIndexBufferQuads);
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, quads * 6, MTLIndexTypeUInt16,
                                       GetMetalQuadIndexBuffer(m_QuadIndexBuffer), 0);
        CountDraw(quads * 2, vertices);
        return;
    }
    default:
        break;
    }
    MTLPrimitiveType primitive = MTLPrimitiveTypeTriangle;
    int primitives = 0;
    switch (m_Topology)
    {
    case kDrawIndexedTriangleStrip:
        primitive = MTLPrimitiveTypeTriangleStrip;
        primitives = std::max(indices - 2, 0);
        break;
    case kDrawIndexedLines:
        primitive = MTLPrimitiveTypeLine;
        primitives = indices / 2;
        break;
    case kDrawIndexedPoints:
        primitive = MTLPrimitiveTypePoint;
        primitives = indices;
        break;
    // Indexed quads are drawn as a plain triangle list, with no conversion here, so three indices
    // count as one primitive.
    case kDrawTriangles:
    case kDrawIndexedQuads:
        primitives = indices / 3;
        break;
    default:
        break;
    }
    encoder->drawIndexedPrimitives(primitive, indices, MTLIndexTypeUInt16, m_CurrentIndex->buffer, m_IndexOffset);
    CountDraw(primitives, vertices);
}

// Copies the vertices into the vertex ring and draws them at once. The source must hold
// vertexCount times 76 bytes in the immediate layout.
void DynamicMetalVBO::DrawImmediate(int topology, int texCoordCount, const ChannelAssigns& channels, int vertexCount,
                                    const void* vertices)
{
    GfxDeviceMetal* device = GetGfxDeviceMetal();
    if (device == nullptr || vertexCount <= 0)
        return;
    const int bytes = vertexCount * kImmediateStride;
    ReserveAtLeast(*m_CurrentVertex, bytes, m_VertexBytes);
    // Kept before the slot advances, since the draw needs the start of this copy and not its end.
    const int offset = m_CurrentVertex->used;
    if (uint8_t* dest = SlotData(*m_CurrentVertex))
        std::memcpy(dest, vertices, size_t(bytes));
    m_CurrentVertex->used += Pad(bytes);
    device->SetVertexStream(m_CurrentVertex->buffer, offset, 0);
    // The same two masks that GetVertexLayout gathers, passed in here because the immediate cache
    // does not query the device.
    uint32_t positionMask = 0;
    uint32_t normalMask = 0;
    for (int unit = 0; unit < 8; ++unit)
    {
        positionMask |= device->IsPositionRequiredForTexGen(unit) ? (1u << unit) : 0u;
        normalMask |= device->IsNormalRequiredForTexGen(unit) ? (1u << unit) : 0u;
    }
    const VertexLayoutMetal* layout =
        GetImmediateVertexLayout(texCoordCount, channels.GetSourceMap(), positionMask, normalMask);
    if (layout != nullptr && layout->usesDefaultColorStream)
        device->BindDefaultColorStream();
    if (!device->PrepareDraw(layout, channels))
        return;
    MTLRenderCommandEncoder* encoder = device->GetEncoder();
    if (encoder == nullptr)
        return;
    if (topology == kPrimitiveQuads)
    {
        const int quads = std::min(vertexCount / 4, kQuadIndexBufferQuads);
        encoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, quads * 6, MTLIndexTypeUInt16,
                                       GetMetalQuadIndexBuffer(m_QuadIndexBuffer), 0);
    }
    else
        encoder->drawPrimitives(MetalPrimitiveType(topology), 0, vertexCount);
    CountDraw(PrimitivesFor(topology, vertexCount), vertexCount);
}

// --- Device operations ---------------------------------------------------------------------------------------

VBO* GfxDeviceMetal::CreateVBO()
{
    // The caller holds the buffer until it passes it to DeleteVBO.
    auto* vbo = new MetalVBO();
    RegisterVBO(vbo);
    return vbo;
}

void GfxDeviceMetal::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    // Unregistered before it is deleted, so the device's registry does not keep a pointer to freed
    // memory.
    UnregisterVBO(vbo);
    delete vbo;
}

DynamicVBO& GfxDeviceMetal::GetDynamicVBO()
{
    // Created on first use. Each slot's first buffer is at least 1 MiB for vertices and 64 KiB, or
    // 32768 indices, for indices.
    if (!m_DynamicVBO)
        m_DynamicVBO = std::make_unique<DynamicMetalVBO>(1048576, 65536);
    return *m_DynamicVBO;
}

void GfxDeviceMetal::StartFrameRings(int frame)
{
    // Both rings get the same frame number, which is later compared with the completed frame. The
    // cast holds because GetDynamicVBO creates a DynamicMetalVBO.
    StartMetalIndexRingFrame(frame);
    static_cast<DynamicMetalVBO&>(GetDynamicVBO()).StartFrame(frame);
}

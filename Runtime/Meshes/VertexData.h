#pragma once
// The vertex block of a mesh: up to six channels packed into up to four streams inside
// one 32-byte aligned allocation, the two tables that decide a layout (which channels go
// into which stream, which format and dimension each channel has), re-laying and
// converting the block, stride iterators over one channel, the serialized form
// ("m_VertexData") and the vertex transforms of dynamic batching. Main thread, except
// that several threads may read one block at a time.

#include "Runtime/GfxDevice/VBO.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class Matrix4x4f;
struct ColorRGBA32;

constexpr uint32_t kChannelMaskVertex = 1u << kShaderChannelVertex;
constexpr uint32_t kChannelMaskNormal = 1u << kShaderChannelNormal;
constexpr uint32_t kChannelMaskColor = 1u << kShaderChannelColor;
constexpr uint32_t kChannelMaskTexCoord0 = 1u << kShaderChannelTexCoord0;
constexpr uint32_t kChannelMaskTexCoord1 = 1u << kShaderChannelTexCoord1;
constexpr uint32_t kChannelMaskTangent = 1u << kShaderChannelTangent;
constexpr uint32_t kChannelMaskAll = 0x3F;

// Channel formats as ChannelInfo::format holds them.
using ChannelFormat = VertexChannelFormat;

// Which channels a layout puts into each stream.
struct StreamsLayout
{
    uint32_t channelMasks[kMaxVertexStreams];
};

// (format, dimension) of each channel.
struct ChannelsLayout
{
    struct Channel
    {
        uint8_t format;
        uint8_t dimension;
    };
    Channel channels[kShaderChannelCount];
};

extern const StreamsLayout kDefaultStreamsLayout;
extern const StreamsLayout kSkinnedStreamsLayout;
// The channels layout of a stream-compression mode 0, 1 or 2; any other mode gives 0.
const ChannelsLayout& GetChannelsLayoutForMode(int mode);

// Pointer and byte stride over one channel of a block; the pointer is null for a channel
// the block does not hold. No conversion: use it on channels whose format matches T.
template <class T> struct StrideIterator
{
    using Byte = std::conditional_t<std::is_const_v<T>, const uint8_t, uint8_t>;
    T* pointer = nullptr;
    size_t stride = 0;

    T& operator*() const { return *pointer; }
    T* operator->() const { return pointer; }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(reinterpret_cast<Byte*>(pointer) + i * stride); }
    StrideIterator& operator++()
    {
        pointer = reinterpret_cast<T*>(reinterpret_cast<Byte*>(pointer) + stride);
        return *this;
    }
    bool IsNull() const { return pointer == nullptr; }
    friend bool operator==(const StrideIterator& a, const StrideIterator& b) { return a.pointer == b.pointer; }
    friend bool operator!=(const StrideIterator& a, const StrideIterator& b) { return a.pointer != b.pointer; }
};

class VertexData
{
public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    // Computes channels, streams and sizes for a mask and count; allocates nothing.
    void UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const StreamsLayout& streams,
                       const ChannelsLayout& channels);
    // Re-lays the block, keeping the data of channels present before and after (new
    // channels and new vertices are zero).
    void Resize(uint32_t vertexCount, uint32_t channelMask, const StreamsLayout& streams,
                const ChannelsLayout& channels);
    // Frees the block; the layout stays.
    void Deallocate();
    void Swap(VertexData& other);
    // Copies another record's layout and bytes.
    void CopyFrom(const VertexData& other);

    static int GetChannelFormatSize(int format);
    void GetChannelsLayout(ChannelsLayout& out) const;
    bool IsStreamsLayoutCompatible(const StreamsLayout& layout) const;
    bool IsChannelsLayoutCompatible(const ChannelsLayout& layout) const;

    template <class T> StrideIterator<T> MakeStrideIterator(int channel) const
    {
        const ChannelInfo& info = m_Channels[channel];
        if (info.dimension == 0 || m_Data == nullptr)
            return StrideIterator<T>{};
        const StreamInfo& stream = m_Streams[info.stream];
        return StrideIterator<T>{reinterpret_cast<T*>(m_Data + stream.offset + info.offset), stream.stride};
    }
    template <class T> StrideIterator<T> MakeEndIterator(int channel) const
    {
        StrideIterator<T> it = MakeStrideIterator<T>(channel);
        if (it.pointer != nullptr)
            it.pointer = reinterpret_cast<T*>(reinterpret_cast<typename StrideIterator<T>::Byte*>(it.pointer) +
                                              it.stride * m_VertexCount);
        return it;
    }
    StrideIterator<ColorRGBA32> GetChannelIterator(int channel) const
    {
        return MakeStrideIterator<ColorRGBA32>(channel);
    }

    bool HasChannel(int channel) const { return m_Channels[channel].dimension != 0; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const StreamInfo* GetStreams() const { return m_Streams; }
    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint8_t* GetDataPtr() const { return m_Data; }
    // Bytes the layout needs for every vertex; a block read from a file may hold fewer.
    uint64_t GetLayoutDataSize() const;

    // Serialized form; see VertexData.cpp.
    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    void AllocateZeroed(uint32_t dataSize);

    ChannelInfo m_Channels[kShaderChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Data = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// Copies (or converts: half and signed byte to float) the masked channels of count
// vertices between two layouts. An unsupported pair logs "Unsupported conversion of
// vertex formats" and leaves the destination channel as it is.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const ChannelInfo* srcChannels,
                  const StreamInfo* srcStreams, const uint8_t* srcData, const ChannelInfo* dstChannels,
                  const StreamInfo* dstStreams, uint8_t* dstData);

// Writes transformed vertices packed into dest: position (always), normal, colour, uv0,
// uv1, tangent for every channel whose iterator is not null; returns the end of what it wrote.
uint8_t* TransformVertices(uint8_t* dest, StrideIterator<const float> position, StrideIterator<const float> normal,
                           StrideIterator<const uint32_t> color, StrideIterator<const float> texCoord0,
                           StrideIterator<const float> texCoord1, StrideIterator<const float> tangent,
                           const Matrix4x4f& matrix, uint32_t vertexCount, bool multiStream);

// Transforms packed vertices [begin, end) of a stride holding positions, optional
// normals and optional tangents (used only with normals) into dest.
void TransformVerticesStrided(void* dest, const Matrix4x4f& matrix, const void* begin, const void* end, size_t stride,
                              bool hasNormals, bool hasTangents);
// The three layouts one by one.
inline void TransformPositionsStrided(void* dest, const Matrix4x4f& matrix, const void* begin, const void* end,
                                      size_t stride)
{
    TransformVerticesStrided(dest, matrix, begin, end, stride, false, false);
}
inline void TransformPositionsNormalsStrided(void* dest, const Matrix4x4f& matrix, const void* begin, const void* end,
                                             size_t stride)
{
    TransformVerticesStrided(dest, matrix, begin, end, stride, true, false);
}
inline void TransformPositionsNormalsTangentsStrided(void* dest, const Matrix4x4f& matrix, const void* begin,
                                                     const void* end, size_t stride)
{
    TransformVerticesStrided(dest, matrix, begin, end, stride, true, true);
}

// Vertex buffer bases: the main-memory copy layout, stream mapping rules, channel
// pointers, the default dynamic layout and quad index conversion.
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/VBO.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace
{
// Makes the two copy methods of BufferedVBO public, so that the tests can fill the main-memory
// copy directly and look at its layout.
class TestVBO : public MemoryVBO
{
public:
    using BufferedVBO::CopyDynamicVertexData;
    using BufferedVBO::CopyVertexData;
};

// The result points into the caller's vector, which must outlive it and must not be resized
// meanwhile. The bytes run from 1 to 96, all different and none zero, so a copy taken from a wrong
// offset or left cleared shows up in a comparison.
VertexBufferData TwoStreams(std::vector<uint8_t>& bytes)
{
    // Stream 0: position (stride 12); stream 1: normal and uv (stride 20); 3 vertices.
    bytes.resize(36 + 60);
    std::iota(bytes.begin(), bytes.end(), uint8_t(1));
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = ChannelInfo{1, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{1, 12, kChannelFormatFloat, 2};
    data.streams[0].channelMask = 1;
    data.streams[0].offset = 0;
    data.streams[0].stride = 12;
    // One bit per channel: 2 is the normal and 8 the first texture coordinate. The mask has to
    // agree with the stream numbers in the channel entries above.
    data.streams[1].channelMask = 2 | 8;
    data.streams[1].offset = 36;
    data.streams[1].stride = 20;
    data.buffer = bytes.data();
    data.bufferSize = int32_t(bytes.size());
    data.vertexCount = 3;
    return data;
}

// Stream 0 ends at 36, so stream 1 starts at 48, the next multiple of 16. It ends at 48 + 60 =
// 108, which rounds up to a data size of 112, and the allocation is 16 bytes larger.
TEST(BufferedVBO, CopyPutsStreamsOnSixteenByteBoundaries)
{
    std::vector<uint8_t> bytes;
    const VertexBufferData data = TwoStreams(bytes);
    TestVBO vbo;
    vbo.CopyVertexData(data);
    EXPECT_EQ(vbo.GetSourceStream(0).offset, 0u);
    EXPECT_EQ(vbo.GetSourceStream(1).offset, 48u);
    EXPECT_EQ(vbo.GetSourceDataSize(), 112u);
    EXPECT_EQ(vbo.GetSourceAllocatedSize(), 128u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vbo.GetSourceData()) % 32, 0u);
    EXPECT_EQ(std::memcmp(vbo.GetSourceStreamPointer(1), bytes.data() + 36, 60), 0);

    int stride = -1;
    EXPECT_EQ(vbo.GetChannelPointer(kShaderChannelTexCoord0, stride), vbo.GetSourceData() + 48 + 12);
    EXPECT_EQ(stride, 20);
    // An absent channel gives null and also resets the stride, which still held 20 from the call
    // before.
    EXPECT_EQ(vbo.GetChannelPointer(kShaderChannelTangent, stride), nullptr);
    EXPECT_EQ(stride, 0);
}

// A stream that is not dynamic loses its channel mask in the copy and cannot be mapped. With no
// dynamic stream at all, the 16 extra bytes are still allocated.
TEST(BufferedVBO, OnlyDynamicStreamsAreCopiedAndMappable)
{
    std::vector<uint8_t> bytes;
    VertexBufferData data = TwoStreams(bytes);
    TestVBO vbo;
    vbo.CopyDynamicVertexData(data);
    EXPECT_EQ(vbo.GetSourceAllocatedSize(), 16u);
    VertexStreamData mapped;
    for (unsigned s = 0; s < kMaxVertexStreams; ++s)
    {
        EXPECT_EQ(vbo.GetSourceStream(s).channelMask, 0u);
        EXPECT_FALSE(vbo.MapVertexStream(mapped, s));
    }

    // The mode is set before a second copy, because the copy is what picks the streams to keep.
    vbo.SetVertexStreamMode(1, kStreamModeDynamic);
    vbo.CopyDynamicVertexData(data);
    EXPECT_EQ(vbo.GetSourceStream(0).channelMask, 0u);
    ASSERT_TRUE(vbo.MapVertexStream(mapped, 1));
    EXPECT_EQ(mapped.stride, 20);
    EXPECT_EQ(mapped.vertexCount, 3);
    EXPECT_EQ(std::memcmp(mapped.buffer, bytes.data() + 36, 60), 0);
    EXPECT_TRUE(vbo.IsVertexStreamMapped(1));
    vbo.UnmapVertexStream(1);
    EXPECT_FALSE(vbo.IsVertexStreamMapped(1));
}

// The layout is built from the stream descriptions even when the buffer is null. The loop runs
// over the allocated size, so the padding between streams and the extra tail must be zero too.
TEST(BufferedVBO, DataWithoutBytesCopiesZerosNotGarbage)
{
    std::vector<uint8_t> bytes;
    VertexBufferData data = TwoStreams(bytes);
    data.buffer = nullptr;
    TestVBO vbo;
    vbo.CopyVertexData(data);
    const uint8_t* copy = vbo.GetSourceData();
    for (uint32_t i = 0; i < vbo.GetSourceAllocatedSize(); ++i)
        ASSERT_EQ(copy[i], 0) << i;
}

TEST(DefaultDynamicLayout, StridesAndQuadIndices)
{
    EXPECT_EQ(GetDefaultVertexStride((1u << 0) | (1u << 2) | (1u << 3)), 24u);
    EXPECT_EQ(GetDefaultVertexStride(0x3Fu | 0x100u), 60u);
    EXPECT_EQ(GetDefaultChannelFormat(kShaderChannelColor), kChannelFormatColor);
    EXPECT_EQ(GetDefaultChannelDimension(kShaderChannelTangent), 4);

    const uint16_t quads[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    uint16_t out[18];
    std::fill(std::begin(out), std::end(out), uint16_t(0xFFFF));
    // The 24 is a size in bytes: room for twelve 16-bit indices, or two quads of six. The third
    // quad is therefore dropped, and the 0xFFFF at out[12] proves that nothing was written past
    // the limit. Quad 4, 5, 6, 7 becomes triangles 4, 5, 6 and 4, 6, 7.
    ConvertQuadIndices(out, 24, quads, 3);
    const uint16_t expected[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    EXPECT_TRUE(std::equal(expected, expected + 12, out));
    EXPECT_EQ(out[12], 0xFFFF);
}

// Destroying the device takes the remaining buffers off its list but does not free them. The
// survivor thus belongs to the test, which reads its list node after the device is gone and then
// deletes it.
TEST(VBOList, DeviceUnlinksItsBuffersWhenDestroyed)
{
    VBO* survivor = nullptr;
    {
        GfxDeviceNull device;
        VBO* a = device.CreateVBO();
        survivor = device.CreateVBO();
        int count = 0;
        device.ForEachVBO([&count](VBO&) { ++count; });
        EXPECT_EQ(count, 2);
        device.DeleteVBO(a);
        count = 0;
        device.ForEachVBO([&count](VBO&) { ++count; });
        EXPECT_EQ(count, 1);
    }
    EXPECT_FALSE(survivor->GetListNode().IsInList());
    delete survivor;
}
} // namespace

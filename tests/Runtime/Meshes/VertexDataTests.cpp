// Vertex block layouts, re-laying and converting channels, and the "m_VertexData" form.
#include "Runtime/Image/HalfConversion.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheWriter.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>

namespace
{
// The stride iterator steps to the vertex, then plain float indexing picks the component, so the
// channel must be stored as floats.
float FloatAt(const VertexData& data, int channel, uint32_t vertex, int component)
{
    StrideIterator<float> it = data.MakeStrideIterator<float>(channel);
    return (&it[vertex])[component];
}
} // namespace

TEST(VertexData, DefaultLayoutPacksAllChannelsInOneStream)
{
    VertexData data;
    data.UpdateStreams(kChannelMaskAll, 10, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(data.GetStream(0).stride, 60);
    EXPECT_EQ(data.GetStream(0).offset, 0u);
    // The sizes behind these offsets are 12 bytes each for position and normal, 4 for colour, 8
    // for each of the two texture coordinates and 16 for the tangent, which add up to the stride
    // of 60.
    const int offsets[6] = {0, 12, 24, 28, 36, 44};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(data.GetChannel(c).offset, offsets[c]) << "channel " << c;
    EXPECT_EQ(data.GetDataSize(), 600u);
    EXPECT_EQ(data.GetVertexSize(), 60u);
    EXPECT_EQ(data.GetDataPtr(), nullptr) << "UpdateStreams allocates nothing";
}

TEST(VertexData, SkinnedLayoutAlignsTheSecondStreamTo16Bytes)
{
    VertexData data;
    data.UpdateStreams(kChannelMaskAll, 3, kSkinnedStreamsLayout, GetChannelsLayoutForMode(0));
    // Bits 0, 1 and 5 are position, normal and tangent: 12 + 12 + 16 = 40 bytes. Colour and both
    // texture coordinates, bits 2 to 4, take 4 + 8 + 8 = 20 bytes in the second stream.
    EXPECT_EQ(data.GetStream(0).channelMask, 0x23u);
    EXPECT_EQ(data.GetStream(0).stride, 40);
    EXPECT_EQ(data.GetStream(1).channelMask, 0x1Cu);
    EXPECT_EQ(data.GetStream(1).stride, 20);
    // Three vertices of 40 bytes end at 120, which rounds up to 128.
    EXPECT_EQ(data.GetStream(1).offset, 128u);
    // 128 + 3 x 20 = 188: the start of a stream is aligned, but the end of the block is not
    // padded.
    EXPECT_EQ(data.GetDataSize(), 188u);
}

TEST(VertexData, LayoutEdgeCases)
{
    VertexData normalOnly;
    normalOnly.UpdateStreams(kChannelMaskNormal, 2, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    // Offsets count the channels that are present, so a normal without a position starts at 0. An
    // absent channel is recognised by its dimension of 0.
    EXPECT_EQ(normalOnly.GetChannel(kShaderChannelNormal).offset, 0);
    EXPECT_EQ(normalOnly.GetChannel(kShaderChannelVertex).dimension, 0);

    VertexData bytes;
    bytes.UpdateStreams(kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent, 1, kDefaultStreamsLayout,
                        GetChannelsLayoutForMode(2));
    EXPECT_EQ(bytes.GetStream(0).stride, 12 + 4 + 4) << "mode 2 normals and tangents are four bytes";

    VertexData empty;
    // A vertex count without channels still gives an empty block, and asking for an absent channel
    // yields a null iterator instead of an address.
    empty.UpdateStreams(0, 5, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(empty.GetDataSize(), 0u);
    EXPECT_TRUE(empty.MakeStrideIterator<Vector3f>(kShaderChannelVertex).IsNull());
}

TEST(VertexData, ResizeKeepsCommonVerticesAndZeroesNewOnes)
{
    VertexData data;
    // Position and colour lie in different streams here. Adding normals later widens the first
    // stream from 12 to 24 bytes a vertex, so the positions have to be copied vertex by vertex and
    // cannot be moved as one run.
    data.Resize(5, kChannelMaskVertex | kChannelMaskColor, kSkinnedStreamsLayout, GetChannelsLayoutForMode(0));
    StrideIterator<Vector3f> pos = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t v = 0; v < 5; ++v)
        pos[v] = Vector3f(float(v), float(v) + 0.5F, -float(v));
    // Shrinking drops vertices 3 and 4. Growing again must not bring their old values back.
    data.Resize(3, kChannelMaskVertex | kChannelMaskColor, kSkinnedStreamsLayout, GetChannelsLayoutForMode(0));
    data.Resize(5, kChannelMaskVertex | kChannelMaskColor | kChannelMaskNormal, kSkinnedStreamsLayout,
                GetChannelsLayoutForMode(0));
    // Iterators point into the block, so they have to be fetched again after a Resize that may
    // have replaced it.
    pos = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    for (uint32_t v = 0; v < 3; ++v)
        EXPECT_EQ(pos[v].y, float(v) + 0.5F);
    // Before the shrink these vertices had x = 3 and x = 4, so a zero here shows that the new
    // range was cleared.
    for (uint32_t v = 3; v < 5; ++v)
        EXPECT_EQ(pos[v].x, 0.0F) << "vertex " << v << " is new";
    StrideIterator<Vector3f> normal = data.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
    EXPECT_EQ(normal[1].x, 0.0F);
}

// A block going back and forth between two layouts (a scaled copy made again without the
// colours its upload adds) takes nothing from the heap after the first round, and the block
// it takes back holds zeros where no data was copied.
TEST(VertexData, AlternatingLayoutsReuseTheBlockLetGoLast)
{
    const uint32_t plain = kChannelMaskVertex;
    const uint32_t coloured = kChannelMaskVertex | kChannelMaskColor;
    VertexData data;
    data.Resize(10, plain, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    data.Resize(10, coloured, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    // Both layouts have been made once by now, 120 bytes for plain and 160 for coloured, so the
    // rounds below can run on the blocks already taken.
    const long long before = CountedAllocations();
    for (int round = 0; round < 4; ++round)
    {
        data.Resize(10, plain, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
        StrideIterator<Vector3f> pos = data.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        // The last vertex is the one that moves furthest between the layouts: it starts at byte
        // 108 with a stride of 12 and at byte 144 with a stride of 16.
        pos[9] = Vector3f(float(round), 1.0F, 2.0F);
        data.Resize(10, coloured, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
        StrideIterator<ColorRGBA32> colors = data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
        for (uint32_t v = 0; v < 10; ++v)
            EXPECT_EQ(colors[v], ColorRGBA32(0, 0, 0, 0)) << "round " << round << ", vertex " << v;
        // This leaves a non-zero colour in the block. If the next round took the block back
        // uncleared, vertex 3 would fail the check above.
        colors[3] = ColorRGBA32(1, 2, 3, 4);
        EXPECT_EQ(data.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[9].x, float(round));
    }
    EXPECT_EQ(CountedAllocations(), before);
}

// Two meshes' vertex data made and destroyed every frame (a running clock's text and its
// shadow) take nothing from the heap after the first frame, and each new block reads as zeros
// whatever the destroyed one held.
TEST(VertexData, DestroyedBlocksServeTheNextVertexDataZeroed)
{
    const uint32_t channels = kChannelMaskVertex | kChannelMaskColor;
    const auto frame = [&](float mark) {
        // Both records are alive at the same time, so one kept block is not enough: each frame
        // needs two blocks of 36 x 16 = 576 bytes.
        auto text = std::make_unique<VertexData>();
        auto shadow = std::make_unique<VertexData>();
        for (VertexData* data : {text.get(), shadow.get()})
        {
            data->Resize(36, channels, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
            const uint8_t* bytes = data->GetDataPtr();
            // The check has to come before the writes below, which leave non-zero positions for
            // the next frame's check to find if clearing were skipped.
            EXPECT_TRUE(std::all_of(bytes, bytes + data->GetDataSize(), [](uint8_t b) { return b == 0; }))
                << "frame " << mark;
            StrideIterator<Vector3f> pos = data->MakeStrideIterator<Vector3f>(kShaderChannelVertex);
            for (uint32_t v = 0; v < 36; ++v)
                pos[v] = Vector3f(mark, float(v), 1.0F);
        }
    };
    // The first frame may take its blocks from the heap, so counting starts after it.
    frame(1.0F);
    const long long before = CountedAllocations();
    for (int round = 2; round < 6; ++round)
        frame(float(round));
    // Only the two records themselves come from the heap each frame.
    EXPECT_EQ(CountedAllocations(), before + 4 * 2);
}

// A sprite's quad is made with positions alone after the last level's quads, which had their
// normals and texture coordinates, were destroyed: the destroyed block serves it when it is
// at most a few hundred bytes past twice the request, and never a block far larger. Each case
// runs on a thread of its own, whose kept blocks are only the ones the case lets go.
TEST(VertexData, ADestroyedBlockServesASmallerRequestOnlyWithinItsBound)
{
    // These channels take 12 + 12 + 8 = 32 bytes a vertex. Four vertices make 128 bytes, which is
    // 32 past twice the 48 that the quad asks for; 1024 vertices make 32768 bytes, far beyond the
    // bound.
    const uint32_t rich = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0;
    const struct
    {
        uint32_t destroyedVertices;
        bool taken;
    } cases[] = {{4, true}, {1024, false}};
    for (const auto& c : cases)
    {
        std::thread(
            [&]
            {
                const uint8_t* destroyedBlock = nullptr;
                {
                    VertexData destroyed;
                    destroyed.Resize(c.destroyedVertices, rich, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
                    // Filling the block with a non-zero byte gives the zero check on the quad
                    // something to catch.
                    std::memset(destroyed.GetDataPtr(), 0xab, destroyed.GetDataSize());
                    // The address outlives its owner and serves for comparison alone; nothing is
                    // read through it after the scope ends.
                    destroyedBlock = destroyed.GetDataPtr();
                }
                VertexData quad;
                quad.Resize(4, kChannelMaskVertex, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
                EXPECT_EQ(quad.GetDataPtr() == destroyedBlock, c.taken) << c.destroyedVertices << " vertices destroyed";
                const uint8_t* bytes = quad.GetDataPtr();
                // The quad must read as zeros in both cases, whether it got the destroyed block or
                // another one.
                EXPECT_TRUE(std::all_of(bytes, bytes + quad.GetDataSize(), [](uint8_t b) { return b == 0; }));
            })
            .join();
    }
}

// A level's quads are destroyed with their last, larger layouts; the next level's quads are
// made small and grow. Each request takes the smallest destroyed block that serves it, so the
// large blocks are still there when the quads grow.
TEST(VertexData, ARequestTakesTheSmallestDestroyedBlockThatServesIt)
{
    const uint32_t rich = kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0;
    const uint8_t* smallBlock = nullptr;
    const uint8_t* richBlock = nullptr;
    {
        // Locals are destroyed in reverse order, so declaring the large one first makes its block
        // the last one let go. A rule that took the latest block would then hand the 128-byte
        // block to the 48-byte request, and the test would fail.
        VertexData large;
        large.Resize(4, rich, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
        richBlock = large.GetDataPtr();
        VertexData small;
        small.Resize(4, kChannelMaskVertex, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
        smallBlock = small.GetDataPtr();
    } // the rich block is let go last
    // The quad stays alive while the second request is made, so its small block is not available
    // to that request.
    VertexData quad;
    quad.Resize(4, kChannelMaskVertex, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(quad.GetDataPtr(), smallBlock);
    VertexData other;
    other.Resize(4, rich, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(other.GetDataPtr(), richBlock);
}

TEST(VertexData, HalfNormalsConvertToFloatDroppingTheFourthComponent)
{
    VertexData data;
    data.Resize(2, kChannelMaskVertex | kChannelMaskNormal, kDefaultStreamsLayout, GetChannelsLayoutForMode(1));
    // This is the normal of vertex 0: the first stream starts at the beginning of the block, so
    // the channel offset alone is enough.
    uint8_t* normal = data.GetDataPtr() + data.GetChannel(kShaderChannelNormal).offset;
    // All four values are exact in half precision, so the converted floats can be compared with
    // EXPECT_EQ. The fourth, 0.75, has no place in the three-float normal.
    const float values[4] = {0.5F, -0.25F, 1.0F, 0.75F};
    for (int k = 0; k < 4; ++k)
    {
        const uint16_t half = ConvertFloatToHalf(values[k]);
        std::memcpy(normal + 2 * k, &half, 2);
    }
    data.Resize(2, kChannelMaskVertex | kChannelMaskNormal, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(data.GetChannel(kShaderChannelNormal).format, kChannelFormatFloat);
    EXPECT_EQ(FloatAt(data, kShaderChannelNormal, 0, 0), 0.5F);
    EXPECT_EQ(FloatAt(data, kShaderChannelNormal, 0, 1), -0.25F);
    EXPECT_EQ(FloatAt(data, kShaderChannelNormal, 0, 2), 1.0F);
}

TEST(VertexData, ByteTangentsDecodeAsSignedNormalizedValues)
{
    VertexData data;
    data.Resize(1, kChannelMaskTangent, kDefaultStreamsLayout, GetChannelsLayoutForMode(2));
    // The bytes are divided by 127, so 127 and -127 give exactly 1 and -1. -128 would give about
    // -1.008 and is clamped.
    const int8_t raw[4] = {127, -127, -128, 0};
    // The tangent is the sole channel, so it starts at byte 0 of the block.
    std::memcpy(data.GetDataPtr(), raw, 4);
    data.Resize(1, kChannelMaskTangent, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    EXPECT_EQ(FloatAt(data, kShaderChannelTangent, 0, 0), 1.0F);
    EXPECT_EQ(FloatAt(data, kShaderChannelTangent, 0, 1), -1.0F);
    EXPECT_EQ(FloatAt(data, kShaderChannelTangent, 0, 2), -1.0F) << "-128 clamps to -1";
    EXPECT_EQ(FloatAt(data, kShaderChannelTangent, 0, 3), 0.0F);
}

TEST(VertexData, UnsupportedConversionLogsAndLeavesZeros)
{
    // The tables are filled by hand, so CopyChannels runs without a VertexData. Each channel entry
    // gives stream, offset, format and dimension.
    ChannelInfo src[kShaderChannelCount] = {}, dst[kShaderChannelCount] = {};
    StreamInfo srcStreams[kMaxVertexStreams] = {}, dstStreams[kMaxVertexStreams] = {};
    src[kShaderChannelColor] = {0, 0, kChannelFormatColor, 1};
    dst[kShaderChannelColor] = {0, 0, kChannelFormatFloat, 4};
    srcStreams[0].stride = 4;
    // One packed colour of 4 bytes would become four floats, hence strides of 4 and 16.
    dstStreams[0].stride = 16;
    const uint8_t in[4] = {1, 2, 3, 4};
    uint8_t out[16] = {};
    LogCapture log;
    CopyChannels(1, kChannelMaskColor, src, srcStreams, in, dst, dstStreams, out);
    EXPECT_TRUE(log.Contains("Unsupported conversion of vertex formats"));
    for (uint8_t b : out)
        EXPECT_EQ(b, 0);
}

TEST(VertexData, SerializedFormRoundTripsAndRecomputesTheLayout)
{
    VertexData data;
    data.Resize(3, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTexCoord0, kSkinnedStreamsLayout,
                GetChannelsLayoutForMode(0));
    // Since 7 is odd, the pattern repeats only after 256 bytes. The block has 80 + 3 x 8 = 104
    // bytes, so each byte is distinct and a shifted copy would show.
    for (uint32_t i = 0; i < data.GetDataSize(); ++i)
        data.GetDataPtr()[i] = uint8_t(i * 7);
    // The fixed part is 92 bytes. The words of 4 before the channel and stream entries belong to
    // those arrays, which is why the offsets below start at 12 for channels and at 12 + 24 + 4 =
    // 40 for streams.
    std::vector<uint8_t> bytes = WriteValueBytes(data);
    // channels word, count, 6 x 4 channel bytes, 4 x 12 stream bytes, size word, data, pad.
    ASSERT_EQ(bytes.size(), 4 + 4 + 4 + 24 + 4 + 48 + 4 + ((data.GetDataSize() + 3) & ~3u));
    EXPECT_EQ(
        [&]
        {
            uint32_t v;
            std::memcpy(&v, bytes.data(), 4);
            return v;
        }(),
        data.GetChannelMask());
    // Offsets and strides in the file are ignored: damage them and read back.
    bytes[12 + 4 * kShaderChannelNormal + 1] = 99;
    // Byte 8 of the first stream entry is its stride, after the 4-byte mask and the 4-byte offset.
    // It was 24.
    bytes[12 + 24 + 4 + 8] = 1;
    VertexData copy;
    ReadValueBytes(copy, bytes);
    EXPECT_EQ(copy.GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(copy.GetStream(0).stride, data.GetStream(0).stride);
    EXPECT_EQ(copy.GetStream(1).offset, data.GetStream(1).offset);
    // A size mismatch has to stop the test here, because the memcmp below reads that many bytes
    // from both blocks.
    ASSERT_EQ(copy.GetDataSize(), data.GetDataSize());
    EXPECT_EQ(std::memcmp(copy.GetDataPtr(), data.GetDataPtr(), data.GetDataSize()), 0);
}

TEST(VertexData, RecordWithEmptyStreamsRebuildsAFloatLayoutFromTheMask)
{
    VertexData data;
    data.Resize(2, kChannelMaskVertex | kChannelMaskColor, kDefaultStreamsLayout, GetChannelsLayoutForMode(0));
    std::vector<uint8_t> bytes = WriteValueBytes(data);
    // Stream entries are 12 bytes each and begin with their mask, so this clears bytes 40, 52, 64
    // and 76 onwards. The channel mask in the first word stays intact.
    for (int s = 0; s < 4; ++s)
        std::memset(bytes.data() + 12 + 24 + 4 + 12 * s, 0, 4); // every stream mask 0
    VertexData copy;
    ReadValueBytes(copy, bytes);
    // Both channels land in the first stream, with 12 bytes of position and 4 of colour.
    EXPECT_EQ(copy.GetStream(0).channelMask, kChannelMaskVertex | kChannelMaskColor);
    EXPECT_EQ(copy.GetStream(0).stride, 16);
}

TEST(VertexData, TransformVerticesWritesPackedChannelsWithScaleFreeNormals)
{
    VertexData data;
    data.Resize(1, kChannelMaskVertex | kChannelMaskNormal | kChannelMaskTangent, kDefaultStreamsLayout,
                GetChannelsLayoutForMode(0));
    data.MakeStrideIterator<Vector3f>(kShaderChannelVertex)[0] = Vector3f(1, 2, 3);
    data.MakeStrideIterator<Vector3f>(kShaderChannelNormal)[0] = Vector3f(0, 1, 0);
    // The tangent has four floats, and the last one is a sign that must pass through the matrix
    // unchanged.
    float* tangent = &data.MakeStrideIterator<float>(kShaderChannelTangent)[0];
    tangent[0] = 1, tangent[1] = 0, tangent[2] = 0, tangent[3] = -1;
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    m.SetPosition(Vector3f(10, 0, 0));
    // Three floats of position, three of normal and four of tangent make 10 floats, or 40 bytes.
    // The returned pointer must be just past them; the channels passed as {} take no room.
    float out[10] = {};
    uint8_t* end =
        TransformVertices(reinterpret_cast<uint8_t*>(out), data.MakeStrideIterator<const float>(kShaderChannelVertex),
                          data.MakeStrideIterator<const float>(kShaderChannelNormal), {}, {}, {},
                          data.MakeStrideIterator<const float>(kShaderChannelTangent), m, 1, false);
    EXPECT_EQ(end, reinterpret_cast<uint8_t*>(out) + 40);
    // The position is scaled and moved: 1 x 2 + 10 = 12, then 4 and 6. The normal and the tangent
    // direction ignore the translation and keep length 1 in spite of the scale of 2.
    const float expected[10] = {12, 4, 6, 0, 1, 0, 1, 0, 0, -1};
    for (int i = 0; i < 10; ++i)
        EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
}

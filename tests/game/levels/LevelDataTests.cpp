// The binary level data: exact layout, round trips, and outside data that is cut short,
// overlong or points outside its tables.

#include "game/levels/LevelData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Builds expected bytes field by field, independently of the writer.
struct Bytes
{
    std::vector<uint8_t> data;
    // The width written is that of T, so integer fields are called with an explicit type:
    // Put<int16_t>(1) adds two bytes, where a plain Put(1) would add four. Returning the object
    // lets a record be written as one chain in field order.
    template <typename T> Bytes& Put(T value)
    {
        uint8_t raw[sizeof(T)];
        // Copies the value in the host's own byte order, so the expected data matches a
        // little-endian layout only on a little-endian host.
        std::memcpy(raw, &value, sizeof(T));
        data.insert(data.end(), raw, raw + sizeof(T));
        return *this;
    }
    Bytes& Raw(std::initializer_list<uint8_t> raw)
    {
        data.insert(data.end(), raw);
        return *this;
    }
    Bytes& Text(const std::string& text)
    {
        // Writes the length as a single byte, which equals the format's variable-length form only
        // for texts under 128 bytes. Longer names have their own test below.
        Put(static_cast<uint8_t>(text.size()));
        data.insert(data.end(), text.begin(), text.end());
        return *this;
    }
    Bytes& Floats(std::initializer_list<float> values)
    {
        for (float v : values)
            Put(v);
        return *this;
    }
};

// Valid prefab indices are 0 to 2 and valid reference indices 0 to 1. The rejection cases use 3
// and 2, the first values past each table.
constexpr LevelDataTables kTables{.prefabCount = 3, .referenceCount = 2};

// A node whose terrain record fills all its parts. Two tests below add up byte offsets from this
// exact shape, so changing the name's length, a vertex, index or edge count, or the image means
// changing those sums too.
LevelNode TerrainNode()
{
    LevelNode node;
    node.name = "ground";
    // The highest index kTables allows, as is the fill texture index 1 below, so a round trip also
    // checks the upper edge of both ranges.
    node.prefabIndex = 2;
    node.position = {1.0f, -2.0f, 0.5f};
    node.rotation = {0.0f, 0.0f, 90.0f};
    node.recordKind = 1;
    TerrainPieceRecord& piece = node.terrain;
    piece.textureOrigin = {0.25f, 0.5f};
    piece.fill.vertices = {{0, 0}, {4, 0}, {4, 3}};
    piece.fill.indices = {0, 1, 2};
    piece.fillColour = 0x11223344u;
    piece.fillTextureIndex = 1;
    piece.outline.vertices = {{0, 0}, {0, 1}, {4, 0}, {4, 1}};
    piece.outline.indices = {0, 1, 2, 2, 1, 3};
    // The second edge keeps its defaults, which the layout test expects as texture 0, scale 1 by
    // 1, flag 0 and width 0.3.
    piece.edges = {{.textureIndex = 0, .scale = {2, 3}, .flag = true, .width = 0.7f}, {}};
    piece.image = std::vector<uint8_t>{0x89, 'P', 'N', 'G'};
    piece.collider = false;
    return node;
}

// A tree with a filled group, an empty group and objects of record kinds 1, 2 and 7, so the round
// trip and truncation tests pass through the different node forms.
LevelData SampleLevel()
{
    LevelData level;
    LevelNode group;
    group.group = true;
    group.name = "Props";
    group.position = {3, 4, 5};
    LevelNode box;
    box.name = "Box with a long name";
    box.prefabIndex = 0;
    box.position = {7, 8, 9};
    box.scale = {2, 2, 2};
    box.recordKind = 2;
    box.description = "GameObject Box\n\tComponent Fan\n\t\tfloat power = 2.5\n";
    LevelNode other;
    other.name = "plain";
    other.prefabIndex = 1;
    other.recordKind = 7; // nothing follows a kind other than 1 or 2
    // The list copies both nodes, so they must be complete before this line; later changes to box
    // or other would not reach the group.
    group.children = {box, other};
    LevelNode empty;
    empty.group = true;
    empty.name = "";
    level.roots = {group, TerrainNode(), empty};
    return level;
}

std::vector<uint8_t> SampleBytes()
{
    std::string error;
    auto bytes = LevelDataFormat::Write(SampleLevel(), &error);
    // An ASSERT would not compile in a function that returns a value, so a writer error is
    // reported here and the bytes are still returned.
    EXPECT_TRUE(error.empty()) << error;
    return bytes;
}
} // namespace

TEST(LevelData, WritesTheExactLayout)
{
    LevelData level;
    LevelNode group;
    group.group = true;
    group.name = "G";
    group.position = {1, 2, 3};
    LevelNode object;
    object.name = "ab";
    object.prefabIndex = 2;
    object.position = {4, 5, 6};
    object.rotation = {7, 8, 9};
    object.scale = {1, 1, 1};
    object.recordKind = 2;
    object.description = "xy";
    group.children = {object};
    LevelNode empty;
    empty.group = true;
    empty.name = "E";
    level.roots = {group, empty};

    Bytes expected;
    expected.Put<int32_t>(2);
    // The 16-bit child count also tells the node's form: above 0 is a group with that many
    // children, 0 is an object, and -1 is a group without children. A group carries only a
    // position after its name.
    expected.Put<int16_t>(1).Text("G").Floats({1, 2, 3});
    expected.Put<int16_t>(0).Text("ab").Put<int16_t>(2).Floats({4, 5, 6, 7, 8, 9, 1, 1, 1}).Put<uint8_t>(2);
    // A description has a fixed 32-bit length, unlike a name, whose length takes one byte or more.
    expected.Put<int32_t>(2).Raw({'x', 'y'});
    expected.Put<int16_t>(-1).Text("E").Floats({0, 0, 0});
    EXPECT_EQ(LevelDataFormat::Write(level), expected.data);

    const LevelDataResult read = LevelDataFormat::Read(expected.data, kTables);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.data, level);
}

TEST(LevelData, TerrainRecordLayoutAndRoundTrip)
{
    LevelData level;
    level.roots = {TerrainNode()};
    Bytes expected;
    expected.Put<int32_t>(1).Put<int16_t>(0).Text("ground").Put<int16_t>(2);
    expected.Floats({1, -2, 0.5f, 0, 0, 90, 1, 1, 1}).Put<uint8_t>(1);
    expected.Floats({0.25f, 0.5f});
    expected.Put<int32_t>(3).Floats({0, 0, 4, 0, 4, 3}).Put<int32_t>(3).Put<int16_t>(0).Put<int16_t>(1).Put<int16_t>(2);
    // The colour 0x11223344 is stored lowest byte first.
    expected.Raw({0x44, 0x33, 0x22, 0x11}).Put<int32_t>(1);
    expected.Put<int32_t>(4).Floats({0, 0, 0, 1, 4, 0, 4, 1}).Put<int32_t>(6);
    // The loop variable's type makes Put write two bytes per index, although the list holds ints.
    for (int16_t i : {0, 1, 2, 2, 1, 3})
        expected.Put(i);
    expected.Put<int32_t>(2);
    // An edge takes 17 bytes: texture 4, scale 8, flag 1 and width 4.
    expected.Put<int32_t>(0).Floats({2, 3}).Put<uint8_t>(1).Put(0.7f);
    expected.Put<int32_t>(0).Floats({1, 1}).Put<uint8_t>(0).Put(0.3f);
    // A present image is a flag of 1, its length and its bytes; the collider byte closes the
    // record.
    expected.Put<int32_t>(1).Put<int32_t>(4).Raw({0x89, 'P', 'N', 'G'}).Put<uint8_t>(0);
    EXPECT_EQ(LevelDataFormat::Write(level), expected.data);

    const LevelDataResult read = LevelDataFormat::Read(expected.data, kTables);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.data, level);
}

TEST(LevelData, ReadsBackWhatItWrites)
{
    const LevelDataResult read = LevelDataFormat::Read(SampleBytes(), kTables);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.data, SampleLevel());
    // After a successful read the offset is the number of bytes consumed, so this shows nothing
    // was left over.
    EXPECT_EQ(read.offset, SampleBytes().size());
}

TEST(LevelData, LongTextsUseMultiByteLengths)
{
    LevelData level;
    LevelNode node;
    node.name = std::string(300, 'n');
    level.roots = {node};
    const auto bytes = LevelDataFormat::Write(level);
    // 300 = 0b10'0101100: low seven bits first with the continuation bit, then 2.
    ASSERT_GE(bytes.size(), 8u);
    // The name's length starts at byte 6, after the 4-byte root count and the 2-byte child count.
    // 300 is 2 * 128 + 44, and 44 with the top bit set is 0xAC.
    EXPECT_EQ(bytes[6], 0xAC);
    EXPECT_EQ(bytes[7], 0x02);
    const LevelDataResult read = LevelDataFormat::Read(bytes, kTables);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.data.roots[0].name, node.name);
}

// A negative root count, like a group's negative child count, reads no nodes: the level is
// empty and what follows the count is not read.
TEST(LevelData, NegativeRootCountReadsNoNodes)
{
    for (const int32_t count : {-1, std::numeric_limits<int32_t>::min()})
    {
        Bytes bytes;
        // The node after the count is cut off behind its name, so reading it would fail; success
        // shows it was not touched.
        bytes.Put<int32_t>(count).Put<int16_t>(0).Text("unread");
        const LevelDataResult read = LevelDataFormat::Read(bytes.data, kTables);
        ASSERT_TRUE(read.Ok()) << count << ": " << read.message;
        EXPECT_TRUE(read.data.roots.empty()) << count;
        EXPECT_EQ(4u, read.offset) << count;
    }
}

TEST(LevelData, NegativeImageFlagReadsNoImage)
{
    LevelData level;
    level.roots = {TerrainNode()};
    // Without an image the writer leaves out the length and bytes, which puts the flag exactly
    // five bytes before the end.
    level.roots[0].terrain.image.reset();
    auto bytes = LevelDataFormat::Write(level);
    // The flag is the int before the final collider byte; any value not above 0 means no image.
    const int32_t flag = -5;
    std::memcpy(bytes.data() + bytes.size() - 5, &flag, 4);
    const LevelDataResult read = LevelDataFormat::Read(bytes, kTables);
    ASSERT_TRUE(read.Ok()) << read.message;
    EXPECT_EQ(read.data, level);
}

TEST(LevelData, EveryTruncationFailsWithoutNodes)
{
    const auto bytes = SampleBytes();
    // Stops one byte short of the full size, since the complete data reads successfully.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        const LevelDataResult read = LevelDataFormat::Read(std::span(bytes.data(), size), kTables);
        ASSERT_FALSE(read.Ok()) << "cut at " << size;
        // Which error comes depends on where the cut falls: inside a fixed-size field it is
        // Truncated, while a complete count or length that promises more than what remains is
        // BadCount.
        EXPECT_TRUE(read.error == LevelDataError::Truncated || read.error == LevelDataError::BadCount)
            << "cut at " << size << ": " << read.message;
        EXPECT_TRUE(read.data.roots.empty());
        EXPECT_LE(read.offset, size);
        EXPECT_NE(read.message.find("at byte " + std::to_string(read.offset)), std::string::npos) << read.message;
    }
}

TEST(LevelData, RejectsBadCountsIndicesAndLengths)
{
    // One object node with a terrain record, so each case patches one field of known offset.
    LevelData level;
    level.roots = {TerrainNode()};
    const auto good = LevelDataFormat::Write(level);
    // Root count 4, child count 2, name length 1 and the six letters of "ground" put the prefab
    // index at byte 13. The sums below continue from here in the order the fields are written.
    const size_t prefabAt = 4 + 2 + 1 + 6;
    // Skips the prefab index, nine floats of pose and the record kind, reaching byte 52.
    const size_t recordAt = prefabAt + 2 + 36 + 1;
    const size_t fillCountAt = recordAt + 8;
    // Skips the vertex count, three points of 8 bytes and the index count, reaching the first
    // triangle index at byte 96.
    const size_t fillIndicesAt = fillCountAt + 4 + 24 + 4;
    const size_t fillTextureAt = fillIndicesAt + 6 + 4;
    const size_t outlineCountAt = fillTextureAt + 4;
    // Skips the outline's vertex count, four points, index count and six 2-byte indices.
    const size_t edgeCountAt = outlineCountAt + 4 + 32 + 4 + 12;
    // Skips the edge count, two edges of 17 bytes and the image flag, reaching byte 204.
    const size_t imageLengthAt = edgeCountAt + 4 + 2 * 17 + 4;

    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
        int size; // bytes patched
        LevelDataError error;
    };
    // Several values sit right at a limit. Triangle index 3 is the first past three vertices, and
    // image length 6 is the first that cannot fit, as five bytes follow that field: four of image
    // and the collider. The vertex count 0x10000000 times 8 bytes is 2^31, which a signed 32-bit
    // product cannot hold.
    const Case cases[] = {
        {"root count beyond the bytes", 0, 1000000, 4, LevelDataError::BadCount},
        {"prefab index at the table size", prefabAt, 3, 2, LevelDataError::BadIndex},
        {"negative prefab index", prefabAt, -1, 2, LevelDataError::BadIndex},
        {"vertex count beyond the bytes", fillCountAt, 0x10000000, 4, LevelDataError::BadCount},
        {"negative vertex count", fillCountAt, -1, 4, LevelDataError::BadCount},
        {"triangle index past the vertices", fillIndicesAt + 2, 3, 2, LevelDataError::BadIndex},
        {"fill texture outside the references", fillTextureAt, 2, 4, LevelDataError::BadIndex},
        {"outline vertex count beyond the bytes", outlineCountAt, 500, 4, LevelDataError::BadCount},
        {"edge count beyond the bytes", edgeCountAt, 100, 4, LevelDataError::BadCount},
        {"edge texture outside the references", edgeCountAt + 4, -3, 4, LevelDataError::BadIndex},
        {"image length beyond the bytes", imageLengthAt, 6, 4, LevelDataError::BadCount},
        {"negative image length", imageLengthAt, -1, 4, LevelDataError::BadCount},
    };
    for (const Case& c : cases)
    {
        // Starts from a fresh copy, so one case's damage does not carry into the next.
        auto bytes = good;
        // For 2-byte fields only the first two bytes of the value are copied, which are its low
        // half on a little-endian host: 3 becomes 03 00 and -1 becomes FF FF.
        std::memcpy(bytes.data() + c.at, &c.value, static_cast<size_t>(c.size));
        const LevelDataResult read = LevelDataFormat::Read(bytes, kTables);
        EXPECT_EQ(read.error, c.error) << c.what << ": " << read.message;
        // The reported offset is the start of the offending field, not the position after it.
        EXPECT_EQ(read.offset, c.at) << c.what;
        EXPECT_TRUE(read.data.roots.empty()) << c.what;
    }
}

// Built data can be damaged or made by hand: poses and points beyond what a level can use
// fail the read at the field, as does a tree of more nodes than a level may hold.
TEST(LevelData, RejectsPosesPointsAndNodeCountsBeyondTheLevelLimits)
{
    LevelData level;
    level.roots = {TerrainNode()};
    const auto good = LevelDataFormat::Write(level);
    const size_t positionAt = 4 + 2 + 1 + 6 + 2;
    // Past the pose, record kind, texture origin and vertex count, to byte 64, the first fill
    // point.
    const size_t fillVerticesAt = positionAt + 36 + 1 + 8 + 4;
    struct Case
    {
        const char* what;
        size_t at;
        float value;
    };
    // The added offsets pick single floats: position y, position x, rotation x, scale z and the
    // second fill point's x. NaN needs its own case because it compares false with any limit, so a
    // plain "below minimum or above maximum" test would let it through.
    const Case cases[] = {
        {"a position far away", positionAt + 4, 1e30F},
        {"a position that is no number", positionAt, std::numeric_limits<float>::quiet_NaN()},
        {"a rotation of many turns", positionAt + 12, 1e9F},
        {"an infinite scale", positionAt + 24 + 8, std::numeric_limits<float>::infinity()},
        {"a fill point far away", fillVerticesAt + 8, -1e30F},
    };
    for (const Case& c : cases)
    {
        auto bytes = good;
        std::memcpy(bytes.data() + c.at, &c.value, sizeof(float));
        const LevelDataResult read = LevelDataFormat::Read(bytes, kTables);
        EXPECT_EQ(read.error, LevelDataError::OutOfRange) << c.what << ": " << read.message;
        EXPECT_TRUE(read.data.roots.empty()) << c.what;
    }

    Bytes many;
    many.Put<int32_t>(LevelLimits::kNodes + 1);
    // Really writes kNodes + 1 nodes of 15 bytes each, so the root count fits the data and the
    // node limit, not BadCount, ends the read.
    for (int i = 0; i <= LevelLimits::kNodes; ++i)
        many.Put<int16_t>(-1).Text("").Floats({0, 0, 0});
    const LevelDataResult read = LevelDataFormat::Read(many.data, kTables);
    EXPECT_EQ(read.error, LevelDataError::OutOfRange) << read.message;
    // The limit is spelled out in the text, so a change of kNodes must be repeated here.
    EXPECT_NE(read.message.find("more than 10000 nodes"), std::string::npos) << read.message;
}

TEST(LevelData, RejectsOverlongAndOversizedTextLengths)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> length;
        LevelDataError error;
        size_t offset;
    };
    // Each length byte carries seven bits, so the fifth may add only three: 0x07 there gives 2^31
    // - 1, a valid length that is too long for the data, while 0x0F would set bit 31. FF 01 is 127
    // + 128 = 255. Errors about the length point at its first byte, 6; the cut one points at the
    // end of the data, 7.
    const Case cases[] = {
        {"six length bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, LevelDataError::BadVarint, 6},
        {"fifth byte with continuation", {0xFF, 0xFF, 0xFF, 0xFF, 0x8F}, LevelDataError::BadVarint, 6},
        {"past 31 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}, LevelDataError::BadVarint, 6},
        {"31 bits, beyond the data", {0xFF, 0xFF, 0xFF, 0xFF, 0x07}, LevelDataError::BadCount, 6},
        {"two bytes beyond the data", {0xFF, 0x01}, LevelDataError::BadCount, 6},
        {"cut inside the length", {0xFF}, LevelDataError::Truncated, 7},
    };
    for (const Case& c : cases)
    {
        Bytes bytes;
        bytes.Put<int32_t>(1).Put<int16_t>(0);
        bytes.data.insert(bytes.data.end(), c.length.begin(), c.length.end());
        const LevelDataResult read = LevelDataFormat::Read(bytes.data, kTables);
        EXPECT_EQ(read.error, c.error) << c.what << ": " << read.message;
        EXPECT_EQ(read.offset, c.offset) << c.what;
    }
}

TEST(LevelData, RejectsDescriptionLengthBeyondTheData)
{
    Bytes bytes;
    bytes.Put<int32_t>(1).Put<int16_t>(0).Text("a").Put<int16_t>(0).Floats({0, 0, 0, 0, 0, 0, 1, 1, 1});
    // Promises three bytes of description but supplies two.
    bytes.Put<uint8_t>(2).Put<int32_t>(3).Raw({'x', 'y'});
    const LevelDataResult read = LevelDataFormat::Read(bytes.data, kTables);
    EXPECT_EQ(read.error, LevelDataError::BadCount) << read.message;
    // Six bytes back from the end, over the two letters and the 4-byte length, is where the length
    // field starts.
    EXPECT_EQ(read.offset, bytes.data.size() - 6);
}

TEST(LevelData, RejectsGroupsNestedTooDeep)
{
    Bytes bytes;
    bytes.Put<int32_t>(1);
    // Writes kMaxDepth + 2 groups, each the only child of the one before.
    for (int i = 0; i <= LevelDataFormat::kMaxDepth + 1; ++i)
        bytes.Put<int16_t>(1).Text("g").Floats({0, 0, 0});
    // An empty group closes the chain, so the data is complete and depth is the only reason to
    // refuse it.
    bytes.Put<int16_t>(-1).Text("g").Floats({0, 0, 0});
    const LevelDataResult read = LevelDataFormat::Read(bytes.data, kTables);
    EXPECT_EQ(read.error, LevelDataError::TooDeep) << read.message;
    EXPECT_TRUE(read.data.roots.empty());
}

TEST(LevelData, WriterRefusesCountsBeyondTheirFields)
{
    LevelData level;
    LevelNode group;
    group.group = true;
    // The child count is a signed 16-bit field holding at most 32767. Wrapped into it, 40000 would
    // become -25536, which reads as a group without children, so the writer must fail instead of
    // losing them silently.
    group.children.resize(40000);
    level.roots = {group};
    std::string error;
    EXPECT_TRUE(LevelDataFormat::Write(level, &error).empty());
    EXPECT_NE(error.find("child count 40000"), std::string::npos) << error;
}

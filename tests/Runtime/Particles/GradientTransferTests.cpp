// The stored form of colour gradients, as the particle modules store them: the 68-byte
// binary form, the repair of short key lists on read, and the type tree's nodes.
#include "Runtime/Math/GradientTransfer.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// The 68 bytes are eight 4-byte keys, eight 2-byte colour times from offset 32, eight 2-byte alpha
// times from offset 48, the two counts at 64 and 65, and two bytes of padding.
TEST(GradientTransfer, WritesSixtyEightBytesAndRepairsShortKeyListsOnRead)
{
    Gradient g;
    g.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    g.m_Keys[1] = ColorRGBA32(99, 98, 97, 96);
    g.m_ColorTimes[0] = 500;
    g.m_AlphaTimes[1] = 6000;
    // Both counts are below the two keys a gradient needs. Writing stores them as they are; the
    // repair belongs to reading.
    g.m_NumColorKeys = 1;
    g.m_NumAlphaKeys = 0;
    const std::vector<uint8_t> bytes =
        WriteTransferBytes([&](StreamedBinaryWrite& transfer) { g.TransferWrite(transfer); });
    ASSERT_EQ(bytes.size(), 68u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 40}));
    uint16_t time = 0;
    std::memcpy(&time, bytes.data() + 32, 2);
    EXPECT_EQ(time, 500);
    std::memcpy(&time, bytes.data() + 48 + 2, 2);
    EXPECT_EQ(time, 6000);
    EXPECT_EQ(bytes[64], 1);
    EXPECT_EQ(bytes[65], 0);
    EXPECT_EQ(g.m_NumColorKeys, 1) << "writing changes nothing";

    Gradient read;
    EXPECT_EQ(ReadTransferBytes(bytes, [&](StreamedBinaryRead& transfer) { read.TransferRead(transfer); }), 68u);
    // Counts of 1 and 0 both become 2. The repair also overwrites stored data: key 1 loses its 99,
    // 98, 97, 96, and the times 500 and 6000 are replaced.
    EXPECT_EQ(read.m_NumColorKeys, 2);
    EXPECT_EQ(read.m_NumAlphaKeys, 2);
    // Key 1 takes key 0's colour and alpha; the times of both lists become 0 and 65535.
    EXPECT_EQ(read.m_Keys[1].GetUInt32(), ColorRGBA32(10, 20, 30, 40).GetUInt32());
    EXPECT_EQ(read.m_ColorTimes[0], 0);
    EXPECT_EQ(read.m_ColorTimes[1], 65535);
    EXPECT_EQ(read.m_AlphaTimes[0], 0);
    EXPECT_EQ(read.m_AlphaTimes[1], 65535);
}

// The tree must list the fields in the order the binary form stores them: 8 keys, 8 colour times,
// 8 alpha times and 2 counts make 26 nodes. The padding has no node of its own.
TEST(GradientTransfer, TypeTreeNamesEveryFieldWithMetaFlagOne)
{
    Gradient g;
    TypeTree tree;
    TypeTreeGenerator generator(0, tree, &g, static_cast<int32_t>(sizeof(g)));
    generator.BeginTransfer("Base", Gradient::GetTypeString(), &g, 0);
    g.TransferTypeTree(generator);
    generator.EndTransfer();

    EXPECT_EQ(tree.m_Type, "GradientNEW");
    std::vector<std::string> nodes;
    for (const TypeTree& child : tree.m_Children)
    {
        nodes.push_back(child.m_Name + ":" + child.m_Type);
        EXPECT_EQ(child.m_MetaFlag & 1u, 1u) << child.m_Name;
    }
    ASSERT_EQ(nodes.size(), 26u);
    EXPECT_EQ(nodes[0], "key0:ColorRGBA");
    EXPECT_EQ(nodes[8], "ctime0:UInt16");
    EXPECT_EQ(nodes[16], "atime0:UInt16");
    EXPECT_EQ(nodes[24], "m_NumColorKeys:UInt8");
    EXPECT_EQ(nodes[25], "m_NumAlphaKeys:UInt8");
    // A key is a node with one child that holds the colour as a single 4-byte integer, not as four
    // channels.
    const TypeTree& key = tree.m_Children.front();
    ASSERT_EQ(key.m_Children.size(), 1u);
    EXPECT_EQ(key.m_Children.front().m_Name, "rgba");
    EXPECT_EQ(key.m_Children.front().m_Type, "unsigned int");
    EXPECT_EQ(key.m_ByteSize, 4);
}

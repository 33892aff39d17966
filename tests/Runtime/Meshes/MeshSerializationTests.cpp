// The stored form of a mesh: byte layout, round trips raw and compressed, cloning, and
// files whose counts and indices do not fit the arrays.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/detail/MeshTransferHelpers.h"
#include "Runtime/Serialize/TransferFunctions/MemoryCacheReader.h"
#include "Runtime/Serialize/TransferFunctions/ResourceImage.h"
#include "Runtime/Serialize/TransferFunctions/TypeTree.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeGenerator.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

// Offset of "m_BindPose" for a mesh named "m" with one submesh and the blend shapes above.
constexpr size_t kBindPoseOffset = 8 + (4 + 44) + (4 + 40) + (4 + 12) + (4 + 4 + 4 + 12) + (4 + 4);

// The path is dotted, one name per tree level; a lookup that finds nothing is reported with that
// path.
const TypeTree* Child(const TypeTree& node, const char* path)
{
    const TypeTree* child = FindTypeTreeChild(node, path);
    EXPECT_NE(child, nullptr) << path;
    return child;
}
} // namespace

// MakeRichMesh fills nearly every stored array, and the tests compare what returns after writing
// and reading. Several tests patch or read fixed byte offsets, so changing the size of anything it
// sets moves those offsets.
class MeshSerializationTest : public testing::Test
{
protected:
    // A quad with normals, uvs, colours, a skin, two bind poses, a blend-shape channel.
    Mesh* MakeRichMesh(const char* name)
    {
        Mesh* mesh = objects.NewMesh(name);
        MakeQuad(*mesh);
        const Vector3f normals[4] = {{0, 0, 1}, {0.6F, 0.8F, 0}, {0, 0, -1}, {0, 1, 0}};
        mesh->SetNormals(normals, 4);
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 0.5F}};
        mesh->SetUv(0, uvs, 4);
        const ColorRGBAf colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 0}};
        mesh->SetColors(colors, 4);
        // The blend-shape arrays are filled by hand and must agree with each other: the channel
        // has one frame, the frame covers one vertex record starting at 0, and that record moves
        // mesh vertex 2.
        BlendShapeData& shapes = mesh->GetBlendShapeDataForWriting();
        BlendShapeVertex v;
        v.vertex = Vector3f(0, 0, 1);
        v.index = 2;
        shapes.vertices.push_back(v);
        shapes.shapes.push_back({0, 1, true, false});
        MeshBlendShapeChannel channel;
        channel.name.Assign("abc", kMemGeometry);
        channel.nameHash = 0x1234;
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.fullWeights.push_back(100.0F);
        // The rows cover an even split, four equal weights, a single bone and no influence at all.
        // The first two do not divide evenly when quantised, which the compression test uses.
        const BoneInfluence skin[4] = {{{0.5F, 0.5F, 0, 0}, {0, 1, 0, 0}},
                                       {{0.25F, 0.25F, 0.25F, 0.25F}, {1, 0, 1, 0}},
                                       {{1, 0, 0, 0}, {1, 0, 0, 0}},
                                       {{0, 0, 0, 0}, {0, 0, 0, 0}}};
        mesh->SetBoneWeights(skin, 4);
        Matrix4x4f poses[2];
        // Sixteen different values make any swap of rows and columns visible, which an identity
        // matrix would hide.
        for (int i = 0; i < 16; ++i)
            poses[0].m_Data[i] = float(i);
        poses[1].SetIdentity();
        mesh->SetBindposes(poses, 2);
        const uint32_t hashes[2] = {11, 22};
        mesh->SetBoneNameHashes(hashes, 2);
        mesh->RecalculateBounds();
        return mesh;
    }

    TestObjects objects;
};

TEST_F(MeshSerializationTest, RawRoundTripKeepsEveryField)
{
    // The one-letter name is part of the layout: four length bytes, the letter and three of
    // padding make the leading 8 in the offsets. With the submesh and the blend shapes added, the
    // bind poses start at byte 148.
    Mesh* mesh = MakeRichMesh("m");
    const std::vector<uint8_t> bytes = WriteObjectBytes(*mesh);
    // The bind pose is stored row by row: memory 0..15 reads 0, 4, 8, 12, 1, ...
    EXPECT_EQ(ReadU32(bytes, kBindPoseOffset), 2u);
    const float transposed[4] = {0, 4, 8, 12};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ReadF32(bytes, kBindPoseOffset + 4 + 4 * size_t(i)), transposed[i]);
    // The channel name "abc" is padded to 4 and followed by hash, frame index, frame count.
    const size_t channel = 8 + 48 + 44 + 16 + 4;
    // The channel record starts at byte 120, right after the channel count: a length of 3, four
    // bytes of padded text, then the hash at byte 128.
    EXPECT_EQ(ReadU32(bytes, channel), 3u);
    EXPECT_EQ(std::memcmp(bytes.data() + channel + 4, "abc\0", 4), 0);
    EXPECT_EQ(ReadU32(bytes, channel + 8), 0x1234u);

    // The copy begins with a different name, so finding "m" afterwards shows that the name came
    // from the bytes.
    Mesh* copy = objects.NewMesh("other");
    ReadObjectBytes(*copy, bytes);
    EXPECT_STREQ(copy->GetName(), "m");
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    ASSERT_EQ(copy->GetVertexData().GetDataSize(), mesh->GetVertexData().GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(),
                          mesh->GetVertexData().GetDataSize()),
              0);
    ASSERT_EQ(copy->GetSkin().size(), 4u);
    EXPECT_EQ(copy->GetSkin()[1].weight[3], 0.25F);
    ASSERT_EQ(copy->GetBindposes().size(), 2u);
    // Element 7 would read as 13 if the stored rows were not turned back into memory order.
    EXPECT_EQ(copy->GetBindposes()[0].m_Data[7], 7.0F);
    EXPECT_EQ(copy->GetBoneNameHashes()[1], 22u);
    EXPECT_STREQ(copy->GetBlendShapeData().GetChannelName(0), "abc");
    EXPECT_EQ(copy->GetBounds().m_Extent.x, mesh->GetBounds().m_Extent.x);
    // Writing the copy again and comparing all bytes covers the stored fields that are not checked
    // one by one above.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}

TEST_F(MeshSerializationTest, UncompressedMeshWritesElevenEmptyPackedVectors)
{
    Mesh* mesh = objects.NewMesh("m");
    MakeQuad(*mesh);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*mesh);
    // After the compressed mesh: 24 bytes of bounds and 4 of usage flags.
    const size_t packedEnd = bytes.size() - 28;
    // Five vectors of 20 bytes and six of 12 make 172. Each ends in a single byte padded with
    // three more, and since the region is measured from the end, the sizes of earlier arrays do
    // not matter.
    const size_t packedSize = 5 * (4 + 4 + 4 + 4 + 1 + 3) + 6 * (4 + 4 + 1 + 3);
    for (size_t i = packedEnd - packedSize; i < packedEnd; ++i)
        ASSERT_EQ(bytes[i], 0) << "offset " << i;
}

TEST_F(MeshSerializationTest, CompressedMeshStoresPackedDataAndReadsBack)
{
    Mesh* mesh = MakeRichMesh("m");
    mesh->SetMeshCompression(2);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*mesh);
    // The same mesh is written uncompressed for the size comparison, and the setting is put back
    // to 2 before the copy is compared.
    const std::vector<uint8_t> raw = [&]
    {
        mesh->SetMeshCompression(0);
        std::vector<uint8_t> b = WriteObjectBytes(*mesh);
        mesh->SetMeshCompression(2);
        return b;
    }();
    EXPECT_LT(bytes.size(), raw.size());

    Mesh* copy = objects.NewMesh("copy");
    ReadObjectBytes(*copy, bytes);
    ASSERT_EQ(copy->GetVertexCount(), 4u);
    EXPECT_EQ(copy->GetIndexBuffer(), mesh->GetIndexBuffer());
    for (uint32_t v = 0; v < 4; ++v)
    {
        // Positions and uvs are quantised and come back only approximately, with a wider tolerance
        // for the uvs, while indices and colours must match exactly.
        EXPECT_NEAR(copy->GetVertexBegin()[v].x, mesh->GetVertexBegin()[v].x, 1e-4F);
        EXPECT_NEAR(copy->GetUvBegin(0)[v].y, mesh->GetUvBegin(0)[v].y, 2e-3F);
        EXPECT_EQ(copy->GetColorBegin()[v], mesh->GetColorBegin()[v]);
    }
    // (0.6, 0.8, 0): z is not above 0, so it comes back as -0.
    EXPECT_TRUE(std::signbit(copy->GetNormalBegin()[1].z));
    EXPECT_NEAR(copy->GetNormalBegin()[2].z, -1.0F, 1e-2F);
    ASSERT_EQ(copy->GetSkin().size(), 4u);
    // Weights are stored in steps of 1/31 and cut down, and the last one takes the remainder so
    // that the sum stays 31. 0.5 x 31 = 15.5 gives 15 and leaves 16; 0.25 x 31 = 7.75 gives 7
    // three times and leaves 10.
    EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[0], 15.0F / 31.0F);
    EXPECT_FLOAT_EQ(copy->GetSkin()[0].weight[1], 16.0F / 31.0F);
    EXPECT_FLOAT_EQ(copy->GetSkin()[1].weight[3], 10.0F / 31.0F);
    EXPECT_EQ(copy->GetSkin()[1].boneIndex[3], 0);
    EXPECT_FLOAT_EQ(copy->GetSkin()[2].weight[0], 1.0F);
    EXPECT_EQ(copy->GetBindposes().size(), 2u) << "bind poses travel raw";
}

TEST_F(MeshSerializationTest, CloningCopiesRawDataWithoutQuantising)
{
    Mesh* mesh = MakeRichMesh("m");
    // Compression is on, yet kCopyWithinMemory bypasses it. The same flag goes to the write and
    // the read, since both have to agree on the raw form.
    mesh->SetMeshCompression(3);
    Mesh* copy = objects.NewMesh("copy");
    ReadObjectBytes(*copy, WriteObjectBytes(*mesh, kCopyWithinMemory), kCopyWithinMemory);
    ASSERT_EQ(copy->GetVertexData().GetDataSize(), mesh->GetVertexData().GetDataSize());
    EXPECT_EQ(std::memcmp(copy->GetVertexData().GetDataPtr(), mesh->GetVertexData().GetDataPtr(),
                          mesh->GetVertexData().GetDataSize()),
              0);
    // A quantised 0.25 would come back as 7/31, about 0.226, so the exact value proves that the
    // weights were copied raw.
    EXPECT_EQ(copy->GetSkin()[1].weight[0], 0.25F);
}

TEST_F(MeshSerializationTest, DamagedFilesFailTheMeshWithAnError)
{
    Mesh* mesh = MakeRichMesh("m");
    const std::vector<uint8_t> good = WriteObjectBytes(*mesh);
    // The first submesh follows the name and the submesh count. Its first word is the first byte
    // and the second its index count, so 600 claims 1200 bytes of a 12-byte index buffer.
    const size_t firstSubmesh = 8 + 4;
    struct Case
    {
        const char* what;
        size_t offset;
        uint32_t value;
        const char* message;
    };
    // The offset continues from the bind poses: a count and two 64-byte matrices, a count and two
    // hashes, then 12 more bytes, which gives byte 304.
    const size_t indexBuffer = kBindPoseOffset + 4 + 128 + 4 + 8 + 4 + 8;
    // Past the index buffer's count and 12 bytes, and the skin's count and four 32-byte entries,
    // this comes to byte 456.
    const size_t vertexCount = indexBuffer + 4 + 12 + 4 + 128 + 4;
    // Each row overwrites one 32-bit word. 0x00090009 replaces two 16-bit indices with 9 in a mesh
    // whose last vertex is 3, and a vertex count of 5 asks for just one vertex more than the
    // stored data holds.
    const Case cases[] = {
        {"submesh past the index buffer", firstSubmesh + 4, 600, "a submesh range lies outside the index buffer"},
        {"odd first byte", firstSubmesh, 1, "a submesh range lies outside the index buffer"},
        {"index past the vertices", indexBuffer + 4, 0x00090009, "an index refers past the last vertex"},
        {"blend-shape vertex past the vertices", 8 + 48 + 4 + 36, 77,
         "a blend-shape vertex refers past the last vertex"},
        {"blend-shape frame past its vertices", 8 + 48 + 44 + 4 + 4, 5, "a blend-shape frame refers past its vertices"},
        {"vertex count that overflows the layout", vertexCount, 0x40000000,
         "more vertices than 16-bit indices address"},
        {"vertex count past the stored bytes", vertexCount, 5, "the vertex data is smaller than"},
    };
    // The offsets are added up by hand, so these two stop the test if the layout has shifted,
    // before the rows patch unrelated words.
    ASSERT_EQ(ReadU32(good, indexBuffer), 12u) << "test layout: the index buffer's byte count";
    ASSERT_EQ(ReadU32(good, vertexCount), 4u) << "test layout: the vertex count";
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + c.offset, &c.value, 4);
        Mesh* copy = objects.NewMesh("copy");
        LogCapture log;
        ReadObjectBytes(*copy, bytes);
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        // A rejected mesh must end up empty. Keeping the arrays that were read before the error
        // would leave counts and indices that no longer belong together.
        EXPECT_EQ(copy->GetVertexCount(), 0u) << c.what;
        EXPECT_EQ(copy->GetTotalIndexCount(), 0u) << c.what;
        EXPECT_TRUE(copy->GetSkin().empty()) << c.what;
    }
    // A file cut short reads zeros past its end; whatever it yields must be consistent.
    for (size_t cut = 0; cut < good.size(); cut += 37)
    {
        // Steps of 37 bytes make the cuts fall at every position within a four-byte word, and the
        // first cut leaves an empty file.
        std::vector<uint8_t> bytes(good.begin(), good.begin() + std::ptrdiff_t(cut));
        Mesh* copy = objects.NewMesh("copy");
        LogCapture log;
        ReadObjectBytes(*copy, bytes);
        std::string problem;
        EXPECT_TRUE(copy->ValidateData(problem)) << "cut at " << cut << ": " << problem;
    }
}

TEST_F(MeshSerializationTest, TypeTreeDescribesTheStoredForm)
{
    Mesh* mesh = objects.NewMesh("m");
    TypeTree root;
    // The tree describes the form and not the contents, so an empty mesh is enough: the element
    // nodes exist although the arrays hold nothing.
    TypeTreeGenerator generator(0, root, mesh, int32_t(sizeof(Mesh)));
    mesh->TransferTypeTree(generator);
    EXPECT_EQ(root.m_Type, "Mesh");
    EXPECT_EQ(root.m_Version, 8);
    EXPECT_EQ(Child(root, "m_SubMeshes.Array.data")->m_ByteSize, 44);
    EXPECT_EQ(Child(root, "m_SubMeshes.Array.data")->m_Version, 2);
    EXPECT_EQ(Child(root, "m_Shapes.vertices.Array.data")->m_ByteSize, 40);
    // Two 32-bit values and two bools make 10. The padding to 12 that the offsets above count is
    // not part of this size.
    EXPECT_EQ(Child(root, "m_Shapes.shapes.Array.data")->m_ByteSize, 10);
    EXPECT_EQ(Child(root, "m_BindPose.Array.data")->m_ByteSize, 64);
    EXPECT_EQ(Child(root, "m_BindPose.Array.data.e10")->m_Type, "float");
    EXPECT_EQ(Child(root, "m_Skin.Array.data")->m_ByteSize, 32);
    EXPECT_EQ(Child(root, "m_KeepIndices")->m_MetaFlag, 0x4001u);
    // In the pairs checked here, the node that carries the padding has the 0x4000 bit and its
    // parent has 0x8000: m_IndexBuffer and its Array, m_Vertices and its m_BitSize. m_VertexData
    // has both.
    EXPECT_EQ(Child(root, "m_IndexBuffer")->m_MetaFlag, 0x8001u);
    EXPECT_EQ(Child(root, "m_IndexBuffer.Array")->m_MetaFlag, 0x4001u);
    // The padding follows the whole byte array: an element that aligned would pad each index byte.
    EXPECT_EQ(Child(root, "m_IndexBuffer.Array.data")->m_MetaFlag & 0x4000u, 0u);
    EXPECT_EQ(Child(root, "m_CompressedMesh.m_Vertices.m_Data.Array.data")->m_MetaFlag & 0x4000u, 0u);
    EXPECT_EQ(Child(root, "m_VertexData")->m_MetaFlag, 0xC001u);
    EXPECT_EQ(Child(root, "m_VertexData.m_Streams.Array.data")->m_ByteSize, 12);
    EXPECT_EQ(Child(root, "m_VertexData.m_DataSize")->m_Type, "TypelessData");
    EXPECT_EQ(Child(root, "m_CompressedMesh.m_Vertices")->m_MetaFlag, 0x8001u);
    EXPECT_EQ(Child(root, "m_CompressedMesh.m_Vertices.m_BitSize")->m_MetaFlag, 0x4001u);
    EXPECT_EQ(Child(root, "m_LocalAABB")->m_ByteSize, 24);
    EXPECT_EQ(Child(root, "m_LocalAABB.m_Center")->m_MetaFlag & 0x200000u, 0x200000u);
    // The uncompressed test relies on this ending: the 24 bytes of m_LocalAABB and the four of the
    // flags are the 28 it subtracts.
    EXPECT_EQ(root.m_Children.back().m_Name, "m_MeshUsageFlags");
}

TEST_F(MeshSerializationTest, ResourceImageEntriesFillBorrowableArraysAndLeaveTheOthers)
{
    // The image holds two bind poses as they are in memory.
    Matrix4x4f poses[2];
    // The numbers run on across both matrices, so element i of the second is 16 + i.
    for (int i = 0; i < 32; ++i)
        poses[i / 16].m_Data[i % 16] = float(i);
    const std::string dir = MakeTestTempDir("meshimage");
    ASSERT_TRUE(WriteBytesToFile(poses, sizeof(poses), dir + "/mesh.res"));
    ResourceImage image(dir + "/mesh.res", false);
    // Entries: (2 poses at 0), then (7 submeshes at 64), then a plain count of 0.
    const uint32_t words[5] = {2, 0, 7, 64, 0};
    std::vector<uint8_t> stream(sizeof(words));
    std::memcpy(stream.data(), words, sizeof(words));
    MemoryCacheReader source(stream);
    StreamedBinaryRead transfer(0);
    CachedReader& reader = transfer.GetCachedReader();
    // The reader covers exactly the five words, so its position and the final EndRead show how
    // much each container consumed.
    reader.InitRead(source, 0, uint32_t(stream.size()));
    ResourceImageGroup group;
    group.images[kResourceImageDefault] = &image;
    reader.SetResourceImageGroup(group);

    // The image has to be made active before each container, because reading one resets it to
    // null, as checked below.
    reader.SetActiveResourceImage(kResourceImageDefault);
    std::vector<Matrix4x4f> bindposes;
    // The entry (2, 0) gives the element count and the byte offset in the image, so the matrices
    // come from the file and the stream moves by two words only.
    mesh_transfer::TransferMatrices(transfer, bindposes, "m_BindPose", 0);
    ASSERT_EQ(bindposes.size(), 2u);
    // Had the data been treated as stored rows, this element would be 20.
    EXPECT_EQ(bindposes[1].m_Data[1], 17.0F) << "memory order, not the stream's rows";
    EXPECT_EQ(reader.GetActiveResourceImage(), nullptr);

    // A container that is not taken from images consumes its entry's two words.
    reader.SetActiveResourceImage(kResourceImageDefault);
    EXPECT_TRUE(mesh_transfer::SkipResourceImageEntry(transfer));
    // Eight bytes for the bind-pose entry and eight for the skipped one; the submeshes that the
    // entry names are not loaded.
    EXPECT_EQ(reader.GetPosition(), 16u);
    EXPECT_EQ(reader.GetActiveResourceImage(), nullptr);

    // Without an image the container is read from the stream.
    EXPECT_FALSE(mesh_transfer::SkipResourceImageEntry(transfer));
    mesh_transfer::TransferMatrices(transfer, bindposes, "m_BindPose", 0);
    // The vector still held the two poses from the image, so the plain count of 0 must also clear
    // earlier contents.
    EXPECT_TRUE(bindposes.empty());
    EXPECT_EQ(reader.EndRead(), uint32_t(stream.size()));
}

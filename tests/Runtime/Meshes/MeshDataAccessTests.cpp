// Replacing and reading a mesh's contents: limits, checks, submesh bookkeeping.
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Meshes/Mesh.h"
#include "tests/Runtime/Meshes/MeshTestSupport.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

class MeshDataTest : public testing::Test
{
protected:
    TestObjects objects;
};

TEST_F(MeshDataTest, VertexCountLimitIsSixteenBitIndices)
{
    Mesh* mesh = objects.NewMesh();
    // 65535 vertices pass and 65536 are refused; the 65000 in the message is wording, not the
    // limit that is enforced.
    std::vector<Vector3f> many(65536, Vector3f(1, 2, 3));
    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    LogCapture log;
    // Changing the first element makes a partial write visible: after the refusal the mesh must
    // still hold the old x of 1.
    many[0] = Vector3f(9, 9, 9);
    mesh->SetVertices(many.data(), 65536);
    EXPECT_TRUE(log.Contains("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(mesh->GetVertexCount(), 65535u);
    EXPECT_EQ(mesh->GetVertexBegin()[0].x, 1.0F);
}

TEST_F(MeshDataTest, ShrinkingBelowReferencedVerticesIsRefused)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const Vector3f three[3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    LogCapture log;
    // The quad's triangles use vertex 3, which would no longer exist with three vertices.
    mesh->SetVertices(three, 3);
    EXPECT_TRUE(log.Contains("Mesh.vertices is too small."));
    EXPECT_EQ(mesh->GetVertexCount(), 4u);

    // Once the triangles use only vertices 0 to 2, the same three-vertex array is accepted, so
    // indices have to be replaced before the vertices shrink.
    const uint32_t triangle[3] = {0, 1, 2};
    mesh->SetTriangles(triangle, 3, 0, kPrimitiveTriangles, 0);
    mesh->SetVertices(three, 3);
    EXPECT_EQ(mesh->GetVertexCount(), 3u);
    EXPECT_EQ(mesh->GetBounds().m_Extent.x, 1.0F) << "a new vertex count recomputes the bounds";

    // The extent is half the size: x from 0 to 2 gives 1. These points would give 4, so the
    // unchanged 1 shows that the bounds were not recomputed; callers that only move vertices must
    // refresh them.
    const Vector3f moved[3] = {{0, 0, 0}, {8, 0, 0}, {0, 2, 0}};
    mesh->SetVertices(moved, 3);
    EXPECT_EQ(mesh->GetBounds().m_Extent.x, 1.0F) << "the same count keeps the old bounds";
}

TEST_F(MeshDataTest, GrowingGivesNewVerticesDefaultChannelValues)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const ColorRGBAf red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    mesh->SetColors(red, 4);
    const Vector3f six[6] = {};
    // Growing from four to six keeps the existing colours and fills the two new vertices with
    // opaque white.
    mesh->SetVertices(six, 6);
    EXPECT_EQ(mesh->GetColorBegin()[0], ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(mesh->GetColorBegin()[5], ColorRGBA32(255, 255, 255, 255));

    // The vertices go but the colour channel stays in the layout, so the next SetVertices
    // allocates colours although SetColors is not called again. With no earlier vertices to
    // extend, they stay zero instead of white.
    mesh->Clear(true);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelColor)) << "Clear(true) keeps the channels";
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
    const Vector3f four[4] = {};
    mesh->SetVertices(four, 4);
    EXPECT_EQ(mesh->GetColorBegin()[2], ColorRGBA32(0, 0, 0, 0)) << "growing from 0 leaves other channels zero";
}

TEST_F(MeshDataTest, ArraySizeMismatchesAreRefusedAndEmptyArraysRemoveChannels)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    mesh->SetNormals(normals, 4);
    // The stride is taken with normals present. The exact drop of 12 bytes at the end, three
    // floats, also shows that the refused uv2 and colour calls added nothing to this stream.
    const uint32_t stride = mesh->GetVertexData().GetStream(0).stride;
    LogCapture log;
    mesh->SetNormals(normals, 3);
    // Removing a channel the mesh does not have is accepted; the uv2 message expected below
    // belongs to the call with two elements.
    mesh->SetUv(1, nullptr, 0);
    const Vector2f uvs[2] = {};
    mesh->SetUv(1, uvs, 2);
    const ColorRGBAf colors[1] = {};
    mesh->SetColors(colors, 1);
    EXPECT_TRUE(log.Contains("Mesh.normals is out of bounds."));
    EXPECT_TRUE(log.Contains("Mesh.uv2 is out of bounds."));
    EXPECT_TRUE(log.Contains("Mesh.colors is out of bounds."));
    const BoneInfluence skin[1] = {};
    EXPECT_FALSE(mesh->SetBoneWeights(skin, 1));
    EXPECT_TRUE(log.Contains("Mesh.boneWeights is out of bounds."));

    mesh->SetNormals(nullptr, 0);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_EQ(mesh->GetVertexData().GetStream(0).stride, stride - 12);
}

TEST_F(MeshDataTest, SetTrianglesChecksItsInput)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    struct Case
    {
        std::vector<uint32_t> indices;
        int submesh;
        const char* message;
    };
    // Seven indices are not whole triangles, index 4 is the first past the quad's vertices 0 to 3,
    // and submesh 1 is the first past its only submesh.
    const Case cases[] = {
        {{0, 1, 2, 3, 0, 1, 2}, 0, "The number of supplied triangle indices must be a multiple of 3."},
        {{0, 1, 4}, 0, "Some indices are referencing out of bounds vertices."},
        {{0, 1, 2}, 1, "Submesh index is out of bounds."},
    };
    for (const Case& c : cases)
    {
        // A capture for each case keeps one row's message from satisfying another row.
        LogCapture log;
        EXPECT_FALSE(
            mesh->SetTriangles(c.indices.data(), uint32_t(c.indices.size()), c.submesh, kPrimitiveTriangles, 0));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_EQ(mesh->GetTotalIndexCount(), 6u) << "a refused call changes nothing";
    }
    LogCapture log;
    EXPECT_FALSE(mesh->SetTriangles(nullptr, 3, 0, kPrimitiveTriangles, 0));
    EXPECT_TRUE(log.Contains("failed setting triangles. triangles is NULL"));
}

TEST_F(MeshDataTest, SubmeshSlicesMoveWithTheBuffer)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    mesh->SetSubMeshCount(2, false);
    const uint32_t second[3] = {1, 2, 3};
    ASSERT_TRUE(mesh->SetTriangles(second, 3, 1, kPrimitiveTriangles, 0));
    // Indices take two bytes, so the quad's six put the second submesh at byte 12. Its first
    // vertex and vertex count are derived from the indices 1 to 3.
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstByte, 12u);
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstVertex, 1u);
    EXPECT_EQ(mesh->GetSubMeshFast(1).vertexCount, 3u);

    // Growing submesh 0 to nine indices pushes submesh 1 to 9 x 2 = 18. Reading it back proves
    // that the data moved along with the offset.
    const uint32_t bigger[9] = {0, 1, 2, 0, 2, 3, 3, 2, 1};
    ASSERT_TRUE(mesh->SetTriangles(bigger, 9, 0, kPrimitiveTriangles, 0));
    EXPECT_EQ(mesh->GetSubMeshFast(1).firstByte, 18u);
    std::vector<uint32_t> out;
    mesh->GetTrianglesForSubmeshCleared(out, 1);
    EXPECT_EQ(out, (std::vector<uint32_t>{1, 2, 3}));

    // Added submeshes are empty and start at the end of the buffer: (9 + 3) x 2 = 24 bytes. Going
    // to 0 also drops all indices.
    mesh->SetSubMeshCount(4, false);
    EXPECT_EQ(mesh->GetSubMeshFast(3).firstByte, 24u);
    EXPECT_EQ(mesh->GetSubMeshFast(3).indexCount, 0u);
    mesh->SetSubMeshCount(0, false);
    EXPECT_EQ(mesh->GetSubMeshCount(), 0);
    EXPECT_EQ(mesh->GetTotalIndexCount(), 0u);
}

TEST_F(MeshDataTest, GetTrianglesConvertsQuadsAndStripsAndSkipsLines)
{
    Mesh* mesh = objects.NewMesh();
    const Vector3f positions[8] = {};
    mesh->SetVertices(positions, 8);
    mesh->SetSubMeshCount(4, false);
    const uint32_t tri[3] = {0, 1, 2};
    const uint32_t quad[4] = {4, 5, 6, 7};
    const uint32_t strip[4] = {0, 1, 2, 3};
    mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles, 0);
    mesh->SetTriangles(quad, 4, 1, kPrimitiveQuads, 0);
    mesh->SetTriangles(strip, 4, 2, kPrimitiveTriangleStrip, 0);
    mesh->SetTriangles(tri, 2, 3, kPrimitiveLines, 0);
    LogCapture log;
    std::vector<uint32_t> out;
    mesh->GetTriangles(out);
    // The quad 4, 5, 6, 7 splits into 4, 5, 6 and 4, 6, 7. The strip's second triangle comes out
    // as 2, 1, 3 rather than 1, 2, 3, because every other strip triangle must swap two corners to
    // keep its facing. The line submesh is logged and adds nothing.
    EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2, 4, 5, 6, 4, 6, 7, 0, 1, 2, 2, 1, 3}));
    EXPECT_TRUE(log.Contains("Failed getting triangles. Submesh topology is lines or points."));
}

TEST_F(MeshDataTest, RecalculateNormalsOfOneTriangle)
{
    Mesh* mesh = objects.NewMesh();
    const Vector3f positions[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const uint32_t tri[3] = {0, 1, 2};
    mesh->SetTriangles(tri, 3, 0, kPrimitiveTriangles, 0);
    // The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), so this also fixes which
    // winding faces along +z.
    mesh->RecalculateNormals();
    for (uint32_t v = 0; v < 3; ++v)
    {
        const Vector3f n = mesh->GetNormalBegin()[v];
        EXPECT_EQ(n.x, 0.0F);
        EXPECT_EQ(n.y, 0.0F);
        EXPECT_EQ(n.z, 1.0F);
    }
}

TEST_F(MeshDataTest, StreamCompressedMeshesIgnoreVertexSetters)
{
    Mesh* mesh = objects.NewMesh();
    // The setting has to come first: from then on SetVertices leaves the mesh unchanged, here with
    // no vertices.
    mesh->SetStreamCompression(1);
    const Vector3f positions[3] = {};
    mesh->SetVertices(positions, 3);
    EXPECT_EQ(mesh->GetVertexCount(), 0u);
}

TEST_F(MeshDataTest, ExtractReadsHalfAndByteChannelsAsFloats)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        SCOPED_TRACE(mode);
        Mesh* mesh = objects.NewMesh();
        MakeQuad(*mesh);
        const Vector3f normals[4] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
        // Every value survives the smaller formats without loss: the normals hold only 0 and 1 or
        // -1, and the uvs are short binary fractions. That is why the checks below can ask for
        // equality.
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {0.5F, 1}, {0.25F, -2}};
        mesh->SetNormals(normals, 4);
        mesh->SetUv(0, uvs, 4);
        // Resizing to the same count converts the existing data to the layout of this mode. The
        // assertion that follows confirms the new format, since otherwise the loop could pass on
        // plain floats.
        mesh->ResizeVertices(4, mesh->GetAvailableChannels(), kDefaultStreamsLayout, GetChannelsLayoutForMode(mode));
        ASSERT_EQ(mesh->GetVertexData().GetChannel(kShaderChannelNormal).format,
                  GetChannelsLayoutForMode(mode).channels[kShaderChannelNormal].format);

        Vector3f position[4], normal[4];
        Vector2f uv[4];
        mesh->ExtractVertexArray(position);
        mesh->ExtractNormalArray(normal);
        mesh->ExtractUVArray(0, uv);
        for (int v = 0; v < 4; ++v)
        {
            EXPECT_EQ(position[v], mesh->GetVertexBegin()[size_t(v)]);
            EXPECT_EQ(normal[v], normals[v]) << v;
            EXPECT_EQ(uv[v], uvs[v]) << v;
        }
    }
}

// A backdrop uploads its float colours at every level change: after the first upload, the
// colours of the next are packed without taking from the heap.
TEST_F(MeshDataTest, FloatColoursOfTheNextUploadArePackedWithoutTheHeap)
{
    Mesh* mesh = objects.NewMesh();
    MakeQuad(*mesh);
    const ColorRGBAf red[4] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    const ColorRGBAf blue[4] = {{0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 1, 0.5F}, {0, 0, 1, 1}};
    mesh->SetColors(red, 4);
    // The count is taken after the first upload, which may allocate, and only the difference is
    // compared, so allocations made earlier do not matter.
    const long long before = CountedAllocations();
    mesh->SetColors(blue, 4);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_EQ(mesh->GetColorBegin()[0], ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(mesh->GetColorBegin()[2], ColorRGBA32(0, 0, 255, 128));
}

TEST_F(MeshDataTest, ColoursConvertWithRounding)
{
    // Out-of-range inputs are clamped to 0 and 255. 0.5 x 255 = 127.5 rounds to 128, and 0.999 x
    // 255 = 254.7 gives 255 where truncation would give 254.
    const ColorRGBA32 c = ConvertToColorRGBA32(ColorRGBAf(-1.0F, 0.5F, 2.0F, 0.999F));
    EXPECT_EQ(c, ColorRGBA32(0, 128, 255, 255));
}

// Line renderers: the strip built in the drawing camera's space, script operations and
// their errors, bounds of the points, degenerate lines and the stored form.
#include "Runtime/Meshes/LineRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Puts one line renderer under test, with a camera made current unless the test asks for none. The
// strip is built from the camera's view, so the expected coordinates below depend on this camera
// staying where MakeGameObject puts it.
struct LineScope
{
    RendererScope scope;
    LineRenderer* line = nullptr;
    explicit LineScope(bool withCamera = true)
    {
        if (withCamera)
        {
            Camera* camera = scope.Add<Camera>(scope.MakeGameObject("camera"));
            GetRenderManager().SetCurrentCamera(camera);
        }
        line = scope.Add<LineRenderer>(scope.MakeGameObject("line"));
    }
    // This body runs before the scope member is destroyed, so the render manager lets go of the
    // camera while that object still exists.
    ~LineScope() { GetRenderManager().SetCurrentCamera(nullptr); }
    // Copies the bytes out instead of casting, because the byte buffer promises no alignment for
    // LineVertex. The index is not checked against the buffer, so callers first assert that a draw
    // with enough vertices took place.
    LineVertex Vertex(size_t index)
    {
        LineVertex v;
        std::memcpy(&v, scope.Device().GetMemoryDynamicVBO().GetVertices().data() + index * sizeof(v), sizeof(v));
        return v;
    }
};

// Positions go through the camera transform and get an absolute tolerance; texture coordinates are
// compared to within float rounding.
void ExpectVertex(const LineVertex& v, float x, float y, float z, float u, float vCoord)
{
    EXPECT_NEAR(v.position.x, x, 1e-5F);
    EXPECT_NEAR(v.position.y, y, 1e-5F);
    EXPECT_NEAR(v.position.z, z, 1e-5F);
    EXPECT_FLOAT_EQ(v.uv.x, u);
    EXPECT_FLOAT_EQ(v.uv.y, vCoord);
}
} // namespace

// Each point becomes a pair of vertices, so two points give four. The line runs along x with a
// width of 1, which puts each pair at y -0.5 and 0.5, and world z 5 becomes -5 in front of the
// camera. u goes from 0 at the first point to 1 at the last, v from 1 to 0 within a pair.
TEST(LineRenderer, StripFacesTheCameraInCameraSpace)
{
    LineScope s;
    s.line->SetVertexCount(2);
    s.line->SetPosition(0, Vector3f(0, 0, 5));
    s.line->SetPosition(1, Vector3f(1, 0, 5));
    s.line->SetColors(ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 0, 1, 1));
    s.line->Render(0, MakeChannels(0));
    ASSERT_EQ(s.scope.Device().CountCalls("DrawChunk 4 0 1"), 1);
    ExpectVertex(s.Vertex(0), 0, -0.5F, -5, 0, 1);
    ExpectVertex(s.Vertex(1), 0, 0.5F, -5, 0, 0);
    ExpectVertex(s.Vertex(2), 1, -0.5F, -5, 1, 1);
    ExpectVertex(s.Vertex(3), 1, 0.5F, -5, 1, 0);
    EXPECT_EQ(s.Vertex(0).color, ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(s.Vertex(3).color, ColorRGBA32(0, 0, 255, 255));
    // The strip is in camera space: the world matrix takes it back to world space.
    EXPECT_FLOAT_EQ(s.scope.Device().GetWorldMatrix()[10], -1.0F);
}

// The path turns a corner at the middle point: first along x, then along y. Widths 1 and 3 are
// blended by position in the line, so the three pairs are 1, 2 and 3 wide.
TEST(LineRenderer, ThreePointsKeepTheLastSegmentsDirectionAndWidenAlongTheLine)
{
    LineScope s;
    s.line->SetVertexCount(3);
    s.line->SetPosition(0, Vector3f(0, 0, 5));
    s.line->SetPosition(1, Vector3f(1, 0, 5));
    s.line->SetPosition(2, Vector3f(1, 2, 5));
    s.line->SetWidth(1.0F, 3.0F);
    s.line->Render(0, MakeChannels(0));
    ASSERT_EQ(s.scope.Device().CountCalls("DrawChunk 6 0 1"), 1);
    // The last pair is 3 wide across the second segment (along y): offsets in x.
    EXPECT_NEAR(std::fabs(s.Vertex(4).position.x - s.Vertex(5).position.x), 3.0F, 1e-5F);
    EXPECT_NEAR(s.Vertex(4).position.y, s.Vertex(5).position.y, 1e-5F);
    // The middle pair already lies across the second segment. Had it followed the first segment,
    // its vertices would share x and this difference would be 0 rather than 2.
    EXPECT_NEAR(std::fabs(s.Vertex(2).position.x - s.Vertex(3).position.x), 2.0F, 1e-5F);
}

// A line becomes visible only from two points on, since a single point has no segment. Bad
// arguments are logged and leave the line usable.
TEST(LineRenderer, VertexCountAndPositionErrors)
{
    LineScope s;
    LogCapture log;
    s.line->SetVertexCount(-3);
    EXPECT_TRUE(log.Contains("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_EQ(s.line->GetVertexCount(), 0);
    EXPECT_FALSE(s.line->GetVisible());
    s.line->SetVertexCount(1);
    EXPECT_FALSE(s.line->GetVisible());
    s.line->SetVertexCount(2);
    EXPECT_TRUE(s.line->GetVisible());
    // With two points the valid indices are 0 and 1, so 2 is the first one outside. The last point
    // must keep its zero value afterwards.
    s.line->SetPosition(2, Vector3f(9, 9, 9));
    EXPECT_TRUE(log.Contains("LineRenderer.SetPosition index out of bounds!"));
    EXPECT_EQ(s.line->GetPositions()[1], Vector3f(0, 0, 0));
}

// Point 0 stays at the origin, so the points span 2 by 4 and the box has the half sizes 1 and 2. A
// width of 10 would add 5 on a side if it counted, which shows that it does not.
TEST(LineRenderer, BoundsCoverThePointsOnly)
{
    LineScope s;
    s.line->SetVertexCount(2);
    s.line->SetPosition(1, Vector3f(2, 4, 0));
    s.line->SetWidth(10.0F, 10.0F);
    const AABB& world = s.line->GetWorldAABB();
    EXPECT_EQ(world.m_Center, Vector3f(1, 2, 0));
    EXPECT_EQ(world.m_Extent, Vector3f(1, 2, 0));
    // An empty line keeps a finite, empty box.
    s.line->SetVertexCount(0);
    const AABB& empty = s.line->GetWorldAABB();
    EXPECT_EQ(empty.m_Extent, Vector3f::zero);
    EXPECT_TRUE(std::isfinite(empty.m_Center.x));
}

// Each block has a scope of its own, so draws recorded by one case cannot add to the count of the
// next.
TEST(LineRenderer, DegenerateLinesDrawNothingOrCollapse)
{
    {
        LineScope s(false);
        s.line->SetVertexCount(2);
        s.line->Render(0, MakeChannels(0));
        EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk"), 0) << "no camera";
    }
    {
        LineScope s;
        s.line->SetVertexCount(2);
        s.line->SetPosition(1, Vector3f(NAN, 0, 0));
        s.line->Render(0, MakeChannels(0));
        EXPECT_EQ(s.scope.Device().CountCalls("DrawChunk"), 0) << "a point that is not a number";
    }
    {
        // Equal points give a segment without length and therefore without direction. The strip is
        // still drawn, with all four vertices on the point and no invalid coordinates.
        LineScope s;
        s.line->SetVertexCount(2);
        s.line->SetPosition(0, Vector3f(1, 1, 5));
        s.line->SetPosition(1, Vector3f(1, 1, 5));
        s.line->SetWidth(0.0F, 0.0F);
        s.line->Render(0, MakeChannels(0));
        ASSERT_EQ(s.scope.Device().CountCalls("DrawChunk 4"), 1);
        // i / 2 selects the point, giving u 0, 0, 1, 1, and i % 2 the side of the pair, giving v
        // 1, 0, 1, 0.
        for (size_t i = 0; i < 4; ++i)
            ExpectVertex(s.Vertex(i), 1, 1, -5, float(i / 2), i % 2 == 0 ? 1.0F : 0.0F);
    }
}

TEST(LineRenderer, ScriptColoursClampAndTruncate)
{
    LineScope s(false);
    // Values outside 0 to 1 are clamped, so -0.5 becomes 0 and 1.5 becomes 255. NAN ends as 0, and
    // 0.2 x 255 gives 51.
    s.line->SetColors(ColorRGBAf(-0.5F, 1.5F, 0.5F, 1.0F), ColorRGBAf(NAN, 0.999F, 0.0F, 0.2F));
    // 0.5 x 255 = 127.5 and 0.999 x 255 = 254.7 lose their fractions.
    EXPECT_EQ(s.line->GetParameters().m_StartColor, ColorRGBA32(0, 255, 127, 255));
    EXPECT_EQ(s.line->GetParameters().m_EndColor, ColorRGBA32(0, 254, 0, 51));
}

TEST(LineRenderer, StoredFormReadsBack)
{
    LineScope s;
    s.line->SetVertexCount(3);
    s.line->SetPosition(2, Vector3f(1, 2, 3));
    s.line->SetWidth(0.5F, 2.0F);
    s.line->SetUseWorldSpace(false);
    const std::vector<uint8_t> bytes = WriteObjectBytes(*s.line);
    auto* copy = s.scope.MakeLoose<LineRenderer>();
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetVertexCount(), 3);
    EXPECT_EQ(copy->GetPositions()[2], Vector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(copy->GetParameters().endWidth, 2.0F);
    EXPECT_FALSE(copy->GetUseWorldSpace());
    // Writing the copy again and comparing all bytes also covers the stored fields that have no
    // check of their own here.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    // The flag is the last byte, without padding after it.
    EXPECT_EQ(bytes.back(), 0);
    const std::string tree = DescribeTypeTree(*s.line);
    EXPECT_NE(tree.find("  m_Positions:vector\n    Array:Array\n      size:int\n      data:Vector3f"),
              std::string::npos)
        << tree;
    EXPECT_NE(tree.find("  m_Parameters:LineParameters\n    startWidth:float"), std::string::npos);
    EXPECT_NE(tree.find("  m_UseWorldSpace:bool"), std::string::npos);

    // A stored point count larger than the data reads as an empty line.
    s.line->SetVertexCount(0);
    std::vector<uint8_t> corrupt = WriteObjectBytes(*s.line);
    // Counts back from the end: 1 byte for the flag, 4 x 4 for two widths and two packed colours,
    // and 4 for the point count itself. That is 21 bytes, and it holds only because the line was
    // emptied first and no points follow the count. A new stored field changes this sum.
    const size_t countOffset = corrupt.size() - (4 + 4 * 4 + 1);
    const uint32_t huge = 1000000;
    std::memcpy(corrupt.data() + countOffset, &huge, 4);
    auto* broken = s.scope.MakeLoose<LineRenderer>();
    // The target starts with two points, so a count of 0 afterwards proves that the failed read
    // emptied it.
    broken->SetVertexCount(2);
    ReadObjectBytes(*broken, corrupt);
    EXPECT_EQ(broken->GetVertexCount(), 0);
}

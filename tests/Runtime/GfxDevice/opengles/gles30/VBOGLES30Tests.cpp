// Vertex buffers of the OpenGL ES 3 device: quads drawn as triangles, stream buffers
// cycling while recent draws may read them, the frame of a mesh's last draw on its
// buffers, per-frame chunks in client memory or mapped buffers, the shared quad index
// buffer, and the attribute formats, checked through pixels, statistics, the buffer pool
// and GL's attribute state.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/GfxDevice/opengles/gles30/DataBufferGLES30.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/AllocationCount.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <utility>

namespace
{
class VBOGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(16, 16, MakeTestTempDir("gles30-vbo"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        m_SavedCaps = GetGraphicsCapsGLES30();
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kClearColor, black, 1.0f, 0);
        const float red[4] = {1, 0, 0, 1};
        Device().SetColor(red);
        // Fixed-function drawing with the constant colour: positions only.
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    void TearDown() override
    {
        GetGraphicsCapsGLES30() = m_SavedCaps;
        m_Gles.Stop();
    }

    GfxDeviceGLES30& Device() { return m_Gles.Device(); }

    // Two quads: the left half and the right half of the screen.
    static VertexBufferData TwoQuads(std::vector<float>& positions)
    {
        positions = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0, 0, -1, 0, 1, -1, 0, 1, 1, 0, 0, 1, 0};
        VertexBufferData data;
        data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = 1u << kShaderChannelVertex;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(positions.data());
        data.bufferSize = int(positions.size() * 4);
        data.vertexCount = 8;
        return data;
    }

    // A VBO of TwoQuads drawn through six indices; streamed streams cycle their buffers.
    VBO* MakeQuadsVBO(std::vector<float>& positions, const uint16_t (&indices)[6], bool streamed)
    {
        VBO* vbo = Device().CreateVBO();
        if (streamed)
            vbo->SetVertexStreamMode(0, kStreamModeStreamed);
        vbo->UpdateVertexData(TwoQuads(positions));
        vbo->UpdateIndexData(IndexBufferData{indices, 6});
        return vbo;
    }

    // After a context loss the platform hands its buffers over again, as after a real loss,
    // and the back buffer is the target again.
    void BindBackBufferAgain()
    {
        RegisterExternalFramebufferGLES30(m_Gles.ColorSurface(), nullptr, m_Gles.Framebuffer());
        BindDefaultFramebufferSurfacesGLES30(m_Gles.ColorSurface(), nullptr);
        RenderSurfaceHandle color = Device().GetBackBufferColorSurface();
        Device().SetRenderTargets(1, &color, Device().GetBackBufferDepthSurface(), 0, -1);
        Device().SetViewport(0, 0, 16, 16);
    }

    bool PixelIsRed(int x, int y)
    {
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        const uint8_t* p = m_Gles.Pixel(pixels, x, y);
        return p[0] > 250 && p[1] < 5;
    }

    GLES30TestContext m_Gles;
    GraphicsCapsGLES30 m_SavedCaps;
    ChannelAssigns m_Channels;
};

TEST_F(VBOGLES30Test, QuadTopologyIsDrawnAsTrianglesFromATemporaryBuffer)
{
    std::vector<float> positions;
    VBO* vbo = Device().CreateVBO();
    vbo->UpdateVertexData(TwoQuads(positions));
    const uint16_t quads[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    vbo->UpdateIndexData(IndexBufferData{quads, 8});
    const int calls = Device().GetFrameStats().draw.calls;
    vbo->DrawVBO(m_Channels, 0, 8, kPrimitiveQuads, 0, 8);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(Device().GetFrameStats().draw.calls, calls + 1);
    EXPECT_EQ(Device().GetFrameStats().draw.triangles, 4) << "12 indices drawn as triangles";
    EXPECT_TRUE(PixelIsRed(3, 8));
    EXPECT_TRUE(PixelIsRed(12, 8));
    // Only the second quad, through custom indices.
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kClearColor, black, 1.0f, 0);
    vbo->DrawCustomIndexed(m_Channels, quads + 4, 4, kPrimitiveQuads, 4, 8, 4);
    EXPECT_FALSE(PixelIsRed(3, 8));
    EXPECT_TRUE(PixelIsRed(12, 8));
    Device().DeleteVBO(vbo);
}

TEST_F(VBOGLES30Test, MappingAStreamDrawnThisFrameMovesToTheNextRingSlot)
{
    std::vector<float> positions;
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadsVBO(positions, triangles, true);
    auto* gles3 = static_cast<GLES3VBO*>(vbo);
    for (int expectedRing : {1, 2, 0})
    {
        vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
        VertexStreamData stream;
        ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
        EXPECT_EQ(gles3->GetRingIndex(0), expectedRing);
        ASSERT_NE(stream.buffer, nullptr);
        EXPECT_EQ(stream.stride, 12);
        EXPECT_EQ(stream.vertexCount, 8);
        std::memcpy(stream.buffer, positions.data(), positions.size() * 4);
        vbo->UnmapVertexStream(0);
    }
    EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
    EXPECT_GT(vbo->GetRuntimeMemorySize(), 3 * 96);
    // Idle (two frames later) the current slot is written in place.
    Device().EndFrame();
    Device().EndFrame();
    VertexStreamData stream;
    vbo->MapVertexStream(stream, 0);
    EXPECT_EQ(gles3->GetRingIndex(0), 0);
    std::memcpy(stream.buffer, positions.data(), positions.size() * 4);
    vbo->UnmapVertexStream(0);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(3, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

TEST_F(VBOGLES30Test, BuffersCarryTheFrameOfTheLastDrawThatReadThem)
{
    DataBufferPoolGLES30& pool = GetDataBufferPool();
    std::vector<float> positions;
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadsVBO(positions, triangles, false);
    auto* gles3 = static_cast<GLES3VBO*>(vbo);
    // (stream buffer, own index buffer)
    auto lastRenders = [gles3]
    {
        return std::make_pair(gles3->GetCurrentStreamBuffer(0)->GetLastRenderFrame(),
                              gles3->GetIndexBuffer()->GetLastRenderFrame());
    };
    Device().EndFrame();
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    const uint32_t frame = pool.GetFrame();
    EXPECT_EQ(lastRenders(), std::make_pair(frame, frame));
    Device().EndFrame();
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(lastRenders(), std::make_pair(frame + 1, frame + 1));

    // A quad draw reads the streams with a temporary index buffer, a frame after the last
    // draw of the own indices.
    Device().EndFrame();
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    Device().EndFrame();
    const uint16_t quad[4] = {0, 1, 2, 3};
    vbo->DrawCustomIndexed(m_Channels, quad, 4, kPrimitiveQuads, 0, 4, 4);
    EXPECT_EQ(lastRenders(), std::make_pair(frame + 3, frame + 2));

    // Let go while a draw of this frame may still read them, both wait in the pool; a mesh
    // last drawn two frames ago hands its buffers straight back.
    Device().EndFrame();
    Device().EndFrame();
    int pending = pool.GetPendingCount();
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    Device().DeleteVBO(vbo);
    EXPECT_EQ(pool.GetPendingCount(), pending + 2);
    VBO* idle = MakeQuadsVBO(positions, triangles, false);
    idle->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    Device().EndFrame();
    Device().EndFrame();
    pending = pool.GetPendingCount();
    Device().DeleteVBO(idle);
    EXPECT_EQ(pool.GetPendingCount(), pending);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(VBOGLES30Test, SmallChunksStayInClientMemoryAndLargeOnesAreMapped)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    auto& gles3 = static_cast<DynamicGLES3VBO&>(dynamic);
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    struct Case
    {
        uint32_t vertices;
        bool mapping;
        bool inBuffer;
    };
    // Stride 16: 40 vertices are 640 bytes, 100 are 1,600.
    const Case cases[] = {{40, true, false}, {100, true, true}, {100, false, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.vertices << " vertices, mapping " << c.mapping);
        GetGraphicsCapsGLES30().mapBuffersForWriting = c.mapping;
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kClearColor, black, 1.0f, 0);
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, c.vertices, 6, kDrawTriangles, &vertices, &indices));
        // One full-screen pair of triangles in green; the rest of the chunk unused.
        const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        uint8_t* out = static_cast<uint8_t*>(vertices);
        for (int v = 0; v < 4; ++v)
        {
            std::memcpy(out + v * 16, corners[v], 12);
            const uint8_t green[4] = {0, 255, 0, 255};
            std::memcpy(out + v * 16 + 12, green, 4);
        }
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        std::memcpy(indices, triangles, sizeof(triangles));
        dynamic.ReleaseChunk(c.vertices, 6);
        EXPECT_EQ(gles3.ChunkVerticesInBuffer(), c.inBuffer);
        EXPECT_FALSE(gles3.ChunkIndicesInBuffer()) << "12 index bytes stay in client memory";
        dynamic.DrawChunk(channels);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        const uint8_t* p = m_Gles.Pixel(pixels, 8, 8);
        EXPECT_TRUE(p[1] > 250 && p[0] < 5) << int(p[0]) << "," << int(p[1]);
    }
}

// Line strips ask for vertices only and pass no index pointer.
TEST_F(VBOGLES30Test, AStripChunkWithoutAnIndexPointerIsDrawn)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    for (const bool mapping : {true, false})
    {
        SCOPED_TRACE(mapping);
        GetGraphicsCapsGLES30().mapBuffersForWriting = mapping;
        const float black[4] = {0, 0, 0, 1};
        Device().Clear(kClearColor, black, 1.0f, 0);
        void* vertices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(mask, 4, 0, kDrawTriangleStrip, &vertices, nullptr));
        ASSERT_NE(nullptr, vertices);
        const float corners[4][3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
        uint8_t* out = static_cast<uint8_t*>(vertices);
        for (int v = 0; v < 4; ++v)
        {
            std::memcpy(out + v * 16, corners[v], 12);
            const uint8_t green[4] = {0, 255, 0, 255};
            std::memcpy(out + v * 16 + 12, green, 4);
        }
        dynamic.ReleaseChunk(4, 0);
        dynamic.DrawChunk(channels);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        const uint8_t* p = m_Gles.Pixel(pixels, 8, 8);
        EXPECT_TRUE(p[1] > 250 && p[0] < 5) << int(p[0]) << "," << int(p[1]);
    }
}

TEST_F(VBOGLES30Test, QuadChunksUseTheSharedQuadIndexBufferGrownOnDemand)
{
    DynamicVBO& dynamic = Device().GetDynamicVBO();
    auto& gles3 = static_cast<DynamicGLES3VBO&>(dynamic);
    for (const uint32_t count : {400u, 800u})
    {
        SCOPED_TRACE(count);
        void* vertices = nullptr;
        uint16_t* indices = nullptr;
        dynamic.GetChunk(1u << kShaderChannelVertex, count, 0, kDrawQuads, &vertices, &indices);
        std::memset(vertices, 0, count * 12);
        dynamic.ReleaseChunk(count, 0);
        const int triangles = Device().GetFrameStats().draw.triangles;
        dynamic.DrawChunk(m_Channels);
        EXPECT_EQ(Device().GetFrameStats().draw.triangles - triangles, int(count / 2));
        EXPECT_EQ(gles3.GetQuadIndexBuffer(count)->GetCapacity(), int(count / 4 * 12)) << count / 4 * 6 << " indices";
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    std::vector<uint16_t> expected(6);
    BuildQuadIndicesGLES(expected.data(), 1);
    EXPECT_EQ(expected, (std::vector<uint16_t>{1, 2, 0, 2, 3, 0}));
}

TEST_F(VBOGLES30Test, ColourBytesAreNormalizedButBytePositionsAreNot)
{
    // Positions as signed bytes, colours as four unsigned bytes, in one stream.
    const int8_t vertices[4][8] = {{-1, -1, 0, 0, 255 - 256, 0, 0, -1}, {1, -1, 0, 0, -1, 0, 0, -1},
                                   {1, 1, 0, 0, -1, 0, 0, -1},           {-1, 1, 0, 0, -1, 0, 0, -1}};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatByte, 3};
    data.channels[kShaderChannelColor] = ChannelInfo{0, 4, kChannelFormatColor, 1};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = 8;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<int8_t*>(&vertices[0][0]));
    data.bufferSize = sizeof(vertices);
    data.vertexCount = 4;
    VBO* vbo = Device().CreateVBO();
    vbo->UpdateVertexData(data);
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData(IndexBufferData{triangles, 6});
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelColor, kVertexCompColor);
    vbo->DrawVBO(channels, 0, 6, kPrimitiveTriangles, 0, 4);
    // The attributes were pointed by hand on the default vertex array.
    GLint bound = -1;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    auto attribute = [](GLuint index, GLenum name) {
        GLint value = -1;
        glGetVertexAttribiv(index, name, &value);
        return value;
    };
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_FALSE);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_TYPE), GL_BYTE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_TRUE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_SIZE), 4);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    // Red from the vertex colours over the whole screen.
    EXPECT_TRUE(PixelIsRed(8, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}
TEST_F(VBOGLES30Test, BuffersAreRebuiltFromTheirCopiesAfterAContextLoss)
{
    std::vector<float> positions;
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadsVBO(positions, triangles, false);
    auto* gles3 = static_cast<GLES3VBO*>(vbo);
    ASSERT_NE(gles3->GetCurrentStreamBuffer(0), nullptr);
    Device().ReloadResources();
    EXPECT_EQ(Device().GetDefaultFramebuffer(), nullptr) << "the lost context's framebuffers are forgotten";
    // The rebuilt buffer may reuse the old one's address; the draw below proves its contents.
    EXPECT_NE(gles3->GetCurrentStreamBuffer(0), nullptr);
    BindBackBufferAgain();
    const float red[4] = {1, 0, 0, 1};
    Device().SetColor(red);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(3, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

TEST_F(VBOGLES30Test, AShrunkMeshIsRebuiltFromItsNewVerticesAfterAContextLoss)
{
    std::vector<float> positions;
    const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadsVBO(positions, triangles, false);
    // Shrunk to the right quad alone: the copy kept from the larger upload must hold it.
    std::vector<float> right(positions.begin() + 12, positions.end());
    VertexBufferData data = TwoQuads(positions);
    data.buffer = reinterpret_cast<uint8_t*>(right.data());
    data.bufferSize = int(right.size() * 4);
    data.vertexCount = 4;
    vbo->UpdateVertexData(data);
    Device().ReloadResources();
    BindBackBufferAgain();
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kClearColor, black, 1.0f, 0);
    const float red[4] = {1, 0, 0, 1};
    Device().SetColor(red);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 4);
    EXPECT_TRUE(PixelIsRed(12, 8));
    EXPECT_FALSE(PixelIsRed(3, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}

// Every draw points the mesh's attributes by hand on the default vertex array and unbinds the
// element buffer afterwards; the vertex-array cache stays empty, so another mesh's uploads,
// new indices and other layouts never draw from a stale layout.
TEST_F(VBOGLES30Test, EachDrawBindsItsAttributesByHandAndCachesNoVertexArray)
{
    std::vector<float> positions;
    const uint16_t leftQuad[6] = {0, 1, 2, 0, 2, 3};
    VBO* left = MakeQuadsVBO(positions, leftQuad, false);
    auto* gles3 = static_cast<GLES3VBO*>(left);
    auto binding = [](GLenum name) {
        GLint value = -1;
        glGetIntegerv(name, &value);
        return value;
    };
    left->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    left->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(gles3->GetVertexArrayCount(), 0);
    EXPECT_EQ(binding(GL_VERTEX_ARRAY_BINDING), 0);
    EXPECT_EQ(binding(GL_ELEMENT_ARRAY_BUFFER_BINDING), 0) << "unbound after the draw";
    EXPECT_EQ(GetEnabledVertexAttributeMask(), 1u) << "positions only";

    const uint16_t rightQuad[6] = {4, 5, 6, 4, 6, 7};
    VBO* other = MakeQuadsVBO(positions, rightQuad, false);
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kClearColor, black, 1.0f, 0);
    left->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(3, 8));
    EXPECT_FALSE(PixelIsRed(12, 8));
    Device().Clear(kClearColor, black, 1.0f, 0);
    other->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_FALSE(PixelIsRed(3, 8));
    EXPECT_TRUE(PixelIsRed(12, 8));

    left->UpdateIndexData(IndexBufferData{rightQuad, 6});
    Device().Clear(kClearColor, black, 1.0f, 0);
    left->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_FALSE(PixelIsRed(3, 8));
    EXPECT_TRUE(PixelIsRed(12, 8));

    // Positions also read as texture coordinate 0: attribute 3 is enabled for that draw and
    // disabled again by the next one that does not read it.
    ChannelAssigns asTexCoord = m_Channels;
    asTexCoord.Bind(kShaderChannelVertex, kVertexCompTexCoord0);
    left->DrawVBO(asTexCoord, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(GetEnabledVertexAttributeMask(), (1u << 0) | (1u << 3));
    left->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(GetEnabledVertexAttributeMask(), 1u);
    GLint enabled = -1;
    glGetVertexAttribiv(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE);
    EXPECT_EQ(gles3->GetVertexArrayCount(), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(other);
    Device().DeleteVBO(left);
}

// A mesh made after another of its size was deleted takes the deleted one's storage and
// nothing from the heap: it must draw its own indices, rebuild
// from its own copies after a context loss, and grow past the storage it took.
TEST_F(VBOGLES30Test, AMeshMadeInADeletedOnesStorageDrawsOnlyItsOwnData)
{
    std::vector<float> positions;
    const uint16_t leftQuad[6] = {0, 1, 2, 0, 2, 3};
    const uint16_t rightQuad[6] = {4, 5, 6, 4, 6, 7};
    const float black[4] = {0, 0, 0, 1};
    ChannelAssigns asTexCoord = m_Channels;
    asTexCoord.Bind(kShaderChannelVertex, kVertexCompTexCoord0);
    // Twice: the buffer pool's own lists grow the first time.
    for (int round = 0; round < 2; ++round)
    {
        VBO* first = MakeQuadsVBO(positions, leftQuad, false);
        first->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
        first->DrawVBO(asTexCoord, 0, 6, kPrimitiveTriangles, 0, 8);
        Device().DeleteVBO(first);
        // The deleted mesh's GL buffers are free for the next one two frames on.
        Device().EndFrame();
        Device().EndFrame();
    }

    const long long before = CountedAllocations();
    VBO* second = MakeQuadsVBO(positions, rightQuad, false);
    Device().Clear(kClearColor, black, 1.0f, 0);
    second->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_EQ(CountedAllocations() - before, 0);
    EXPECT_TRUE(PixelIsRed(12, 8));
    EXPECT_FALSE(PixelIsRed(3, 8));

    Device().ReloadResources();
    BindBackBufferAgain();
    const float red[4] = {1, 0, 0, 1};
    Device().SetColor(red);
    Device().Clear(kClearColor, black, 1.0f, 0);
    second->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(12, 8)) << "rebuilt from its own copies";
    EXPECT_FALSE(PixelIsRed(3, 8));

    // Past the taken storage: more indices than the first mesh had, the last six the left quad.
    std::vector<uint16_t> many;
    for (int repeat = 0; repeat < 16; ++repeat)
        many.insert(many.end(), std::begin(rightQuad), std::end(rightQuad));
    many.insert(many.end(), std::begin(leftQuad), std::end(leftQuad));
    second->UpdateIndexData(IndexBufferData{many.data(), int(many.size())});
    Device().Clear(kClearColor, black, 1.0f, 0);
    second->DrawVBO(m_Channels, uint32_t(many.size() - 6) * 2, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(3, 8));
    EXPECT_FALSE(PixelIsRed(12, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(second);
}

TEST_F(VBOGLES30Test, ARewrittenStreamIsDrawnFromItsNewRingSlot)
{
    std::vector<float> positions;
    const uint16_t leftQuad[6] = {0, 1, 2, 0, 2, 3};
    VBO* vbo = MakeQuadsVBO(positions, leftQuad, true);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_TRUE(PixelIsRed(3, 8));
    // The first quad's vertices moved onto the right half, written into the next slot.
    VertexStreamData stream;
    ASSERT_TRUE(vbo->MapVertexStream(stream, 0));
    ASSERT_EQ(static_cast<GLES3VBO*>(vbo)->GetRingIndex(0), 1);
    std::memcpy(stream.buffer, positions.data() + 12, 48);
    std::memcpy(stream.buffer + 48, positions.data() + 12, 48);
    vbo->UnmapVertexStream(0);
    const float black[4] = {0, 0, 0, 1};
    Device().Clear(kClearColor, black, 1.0f, 0);
    vbo->DrawVBO(m_Channels, 0, 6, kPrimitiveTriangles, 0, 8);
    EXPECT_FALSE(PixelIsRed(3, 8));
    EXPECT_TRUE(PixelIsRed(12, 8));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    Device().DeleteVBO(vbo);
}
} // namespace

// The OpenGL ES 3 device on Mesa in a surfaceless context: clearing, indexed textured
// meshes with GLSL ES 3 programmes (built-ins plain and in uniform blocks, material values
// uploaded once until something else writes them), fixed-function immediate drawing,
// format conversions, render textures, render state and the frame clock, checked by
// reading pixels back and by GL's state and error flags.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/BackBufferDrawnCaseGLES.h"
#include "tests/Runtime/GfxDevice/opengles/BuiltinMatrixCasesGLES.h"

#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/opengles/gles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// One text holds both stages, told apart by the VERTEX and FRAGMENT defines. glstate_matrix_mvp is
// filled by the device, the _gles inputs by the vertex channels, and _MainTex and _Color by the
// property map given to BindProgram.
const char* const kTexturedProgram = "!!GLES3#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in vec4 _glesVertex;\n"
                                     "in vec4 _glesMultiTexCoord0;\n"
                                     "uniform mat4 glstate_matrix_mvp;\n"
                                     "out vec2 uv;\n"
                                     "void main() {\n"
                                     "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                                     "  uv = _glesMultiTexCoord0.xy;\n"
                                     "}\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "uniform sampler2D _MainTex;\n"
                                     "uniform vec4 _Color;\n"
                                     "in vec2 uv;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = texture(_MainTex, uv) * _Color; }\n"
                                     "#endif\n";

// The matrix and the colour live in uniform blocks.
const char* const kBlockProgram = "!!GLES3#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 _glesVertex;\n"
                                  "uniform PerDraw { mat4 glstate_matrix_mvp; };\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "uniform PerMaterial { vec4 _Color; };\n"
                                  "out vec4 fragColor;\n"
                                  "void main() { fragColor = _Color; }\n"
                                  "#endif\n";

// Nothing but a matrix and a colour of its own: draws may reuse the uploaded colour.
const char* const kColorProgram = "!!GLES3#version 300 es\n"
                                  "#ifdef VERTEX\n"
                                  "in vec4 _glesVertex;\n"
                                  "uniform mat4 glstate_matrix_mvp;\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "uniform vec4 _Color;\n"
                                  "out vec4 fragColor;\n"
                                  "void main() { fragColor = _Color; }\n"
                                  "#endif\n";

// Five floats a vertex: position x, y, z, then texture u, v. With identity matrices the corners at
// -1 and 1 cover the whole target.
const float kQuadVertices[] = {
    -1, -1, 0, 0, 0, //
    1,  -1, 0, 1, 0, //
    1,  1,  0, 1, 1, //
    -1, 1,  0, 0, 1, //
};
const uint16_t kQuadIndices[] = {0, 1, 2, 0, 2, 3};

// 2 x 2 texels, bottom row first: red, green / blue, white.
const uint8_t kCheckerRGBA[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Describes the quad as one interleaved stream. The position takes 3 floats, so the texture
// coordinate starts at byte 12 and the stride is 5 * 4 = 20 bytes, 80 in all. The const_cast only
// satisfies the field's type: the data points at the shared constant, which must not be written
// through.
VertexBufferData MakeQuadData()
{
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    data.streams[0].stride = 20;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(kQuadVertices));
    data.bufferSize = sizeof(kQuadVertices);
    data.vertexCount = 4;
    return data;
}

// Each channel may differ by the tolerance, which leaves room for rounding in the conversion to
// and from 8 bits. p must point at four bytes.
bool NearColor(const uint8_t* p, int r, int g, int b, int a, int tolerance = 2)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance &&
           std::abs(p[3] - a) <= tolerance;
}

std::string Describe(const uint8_t* p)
{
    // The longest text, (255, 255, 255, 255), has 20 characters, so it is not cut off. Some tests
    // compare this text exactly, so its spacing matters.
    char text[64];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", p[0], p[1], p[2], p[3]);
    return text;
}

// Each test gets a device and context of its own, with a 32 x 32 back buffer; the pixel positions
// in the tests depend on that size.
class GfxDeviceGLES30Test : public testing::Test
{
protected:
    void SetUp() override
    {
        m_CacheFolder = MakeTestTempDir("gles30-cache");
        std::string whyNot;
        // Opened before Start and copied out afterwards, because the capture ends with SetUp while
        // a test looks at the creation messages later.
        LogCapture log;
        if (!m_Gles.Start(32, 32, m_CacheFolder, whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start, so the OpenGL ES 3 device is not tested: " << whyNot;
        m_CreationLog = log.Text();
        ExpectNoGLError("device creation");
    }
    void TearDown() override { m_Gles.Stop(); }

    void ExpectNoGLError(const char* step)
    {
        // glGetError also clears the flag it returns, so an error is blamed on the work since the
        // previous check, and step should name that work.
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error 0x" << std::hex << error << " after " << step;
    }

    // Nearest filtering and clamping keep each texel a flat block with no blending at its edges,
    // which the samples in ExpectChecker need. The caller deletes the texture.
    TextureID UploadChecker(int format, const uint8_t* data, int dataSize, int colorSpace = 0)
    {
        GfxDevice& device = m_Gles.Device();
        const TextureID texture = device.CreateTextureID();
        device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        device.UploadTexture2D(texture, kTexDim2D, data, dataSize, 2, 2, format, 1, 0, 0, 0, colorSpace);
        return texture;
    }

    // Turns the properties into the programme's value buffer and sets the programme on the device.
    // The buffer is the caller's, so the pointers given to the device stay valid for the draws
    // after this call returns.
    void BindProgram(GLES30TestContext::Program& p, GfxPropertyMap& props, std::vector<uint8_t>& buffer)
    {
        // Zeroed first, so a value missing from props does not carry over from an earlier use of
        // the buffer.
        buffer.assign(size_t(p.params->GetValuesSize()), 0);
        p.params->PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);
        // One programme covers both stages, so only the first slot is filled and the others are
        // null.
        GpuProgram* programs[kShaderTypeCount] = {p.program};
        const GpuProgramParameters* params[kShaderTypeCount] = {p.params};
        const uint8_t* buffers[kShaderTypeCount] = {buffer.data()};
        m_Gles.Device().SetShadersThreadable(programs, params, buffers);
    }

    // Makes a vertex buffer object for this one draw. The programme must already be set; p only
    // supplies the channel assignments.
    void DrawQuad(GLES30TestContext::Program& p)
    {
        GfxDeviceGLES30& device = m_Gles.Device();
        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(MakeQuadData());
        vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
        vbo->DrawVBO(p.channels, 0, 6, kPrimitiveTriangles, 0, 4);
        device.DeleteVBO(vbo);
    }

    // The properties and the value buffer are locals that outlive the draw inside this call, but
    // not the call itself, so a later draw needs its own BindProgram.
    void DrawTexturedQuad(GLES30TestContext::Program& p, TextureID texture, const float color[4])
    {
        GfxPropertyMap props;
        props.SetVector(PropertyNameToID("_Color"), color);
        TexEnvData env;
        env.textureID = texture;
        env.flags = TexEnvData::MakeFlags(kTexDim2D, 0, true);
        props.SetTexture(PropertyNameToID("_MainTex"), env);
        std::vector<uint8_t> buffer;
        BindProgram(p, props, buffer);
        DrawQuad(p);
    }

    void ExpectChecker(const char* what)
    {
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        struct Expected
        {
            int x, y, r, g, b;
        };
        // The 2 x 2 texture over 32 x 32 pixels gives 16 x 16 pixels a texel, so 8 and 24 are the
        // middles of the blocks. (8, 24) is the left block of the upper row, the third texel:
        // blue.
        const Expected expected[] = {{8, 8, 255, 0, 0}, {24, 8, 0, 255, 0}, {8, 24, 0, 0, 255}, {24, 24, 255, 255, 255}};
        for (const Expected& e : expected)
            EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, e.x, e.y), e.r, e.g, e.b, 255))
                << what << " at " << e.x << "," << e.y << ": " << Describe(m_Gles.Pixel(pixels, e.x, e.y));
    }

    std::string m_CacheFolder;
    std::string m_CreationLog;
    GLES30TestContext m_Gles;
};

TEST_F(GfxDeviceGLES30Test, CreationAnnouncesItselfAndUsesDummyBackBufferSurfaces)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    EXPECT_NE(m_CreationLog.find("Creating OpenGL ES 3.0 graphics device\n"), std::string::npos) << m_CreationLog;
    EXPECT_EQ(device.GetRenderer(), kGfxRendererOpenGLES30);
    ASSERT_NE(device.GetBackBufferColorSurface(), nullptr);
    // The device hands out its own dummy surfaces for the back buffer, not the external ones that
    // Start bound.
    EXPECT_EQ(device.GetBackBufferColorSurface(), static_cast<RenderSurfaceHandle>(device.GetBackBufferColorDummy()));
    EXPECT_EQ(device.GetBackBufferDepthSurface(), static_cast<RenderSurfaceHandle>(device.GetBackBufferDepthDummy()));
    EXPECT_TRUE(device.GetBackBufferColorDummy()->IsDummy());
    EXPECT_TRUE(device.GetBackBufferColorSurface()->colorSurface);
    EXPECT_FALSE(device.GetBackBufferDepthSurface()->colorSurface);
    // The platform's surfaces gave the dummies their size.
    EXPECT_EQ(device.GetBackBufferColorSurface()->width, 32);
    EXPECT_TRUE(GetGraphicsCaps().gles.useUniformBlocks);
}

TEST_F(GfxDeviceGLES30Test, ClearsAndDrawsIndexedTexturedMeshWithGlslProgram)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    device.BeginFrame();
    const float blue[4] = {0, 0, 1, 1};
    // The clear is checked on its own before the draw, as the checker will cover the whole target.
    device.Clear(kClearColor | kClearDepth, blue, 1.0f, 0);
    ExpectNoGLError("Clear");
    std::vector<uint8_t> pixels = m_Gles.ReadBack();
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 5, 5), 0, 0, 255, 255)) << Describe(m_Gles.Pixel(pixels, 5, 5));

    const TextureID texture = UploadChecker(4, kCheckerRGBA, sizeof(kCheckerRGBA));
    ExpectNoGLError("UploadTexture2D");
    GLES30TestContext::Program program = m_Gles.CreateProgram(kTexturedProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    ExpectNoGLError("CreateGpuProgram");

    const float white[4] = {1, 1, 1, 1};
    DrawTexturedQuad(program, texture, white);
    ExpectNoGLError("DrawVBO");
    ExpectChecker("RGBA32 checker");
    // Six indices in one call make two triangles; neither the clear nor the read-back counts as a
    // draw.
    EXPECT_EQ(device.GetFrameStats().draw.calls, 1);
    EXPECT_EQ(device.GetFrameStats().draw.triangles, 2);
    device.EndFrame();
    ExpectNoGLError("EndFrame");
    m_Gles.Destroy(program);
    device.DeleteTexture(texture);
}

TEST_F(GfxDeviceGLES30Test, BuiltinMatrixAndValuesInUniformBlocksReachTheProgramme)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor, black, 1.0f, 0);
    GLES30TestContext::Program program = m_Gles.CreateProgram(kBlockProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    const BuiltinParamIndex& mvp = program.params->GetBuiltinParams().mat[kShaderInstanceMatMVP];
    EXPECT_GE(mvp.count, 0) << "the matrix is recorded as a member of its block";
    ASSERT_EQ(program.params->GetConstantBuffers().size(), 2u);

    // Squash the quad into the left half: only a written block matrix does that.
    Matrix4x4f world;
    // x runs from -1 * 0.5 - 0.5 = -1 to 1 * 0.5 - 0.5 = 0, so the quad covers pixel columns 0 to
    // 15: column 8 is green and column 24 keeps the black clear.
    world.SetScale(Vector3f(0.5f, 1.0f, 1.0f));
    world.SetPosition(Vector3f(-0.5f, 0.0f, 0.0f));
    device.SetWorldMatrix(world.GetPtr());
    GfxPropertyMap props;
    const float green[4] = {0, 1, 0, 1};
    props.SetVector(PropertyNameToID("_Color"), green);
    std::vector<uint8_t> buffer;
    BindProgram(program, props, buffer);
    DrawQuad(program);
    ExpectNoGLError("draw with uniform blocks");
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 8, 16), 0, 255, 0, 255)) << Describe(m_Gles.Pixel(pixels, 8, 16));
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 24, 16), 0, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 24, 16));
    // Two programmes declaring the same block share one buffer.
    const int buffers = device.GetUniformBuffers().GetCount();
    // The first programme is still alive here, so the count stays the same only if its buffers are
    // found again for the second.
    GLES30TestContext::Program second = m_Gles.CreateProgram(kBlockProgram);
    EXPECT_EQ(device.GetUniformBuffers().GetCount(), buffers);
    m_Gles.Destroy(second);
    m_Gles.Destroy(program);
}

TEST_F(GfxDeviceGLES30Test, MaterialValuesAreUploadedOnceUntilSomethingElseWritesThem)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    GLES30TestContext::Program program = m_Gles.CreateProgram(kColorProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    // The apply count is what shows uploads; pixels alone could not tell a repeated upload from a
    // skipped one.
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.program);
    const float green[4] = {0, 1, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    GfxPropertyMap greenProps;
    greenProps.SetVector(PropertyNameToID("_Color"), green);
    GfxPropertyMap redProps;
    redProps.SetVector(PropertyNameToID("_Color"), red);
    // Red values are prepared but not set on the device; they are for the direct apply below,
    // which goes around it.
    std::vector<uint8_t> redValues(size_t(program.params->GetValuesSize()), 0);
    program.params->PrepareValues(redProps, redValues.data(), redValues.data(), nullptr, nullptr);
    auto centre = [&] {
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        return Describe(m_Gles.Pixel(pixels, 16, 16));
    };
    const std::string greenText = "(0, 255, 0, 255)";
    const std::string redText = "(255, 0, 0, 255)";

    std::vector<uint8_t> buffer;
    BindProgram(program, greenProps, buffer);
    // Taken after the programme is set and before the first draw, since the draw is what applies
    // the values.
    const uint32_t applied = glsl->GetApplyCount();
    DrawQuad(program);
    DrawQuad(program);
    EXPECT_EQ(glsl->GetApplyCount(), applied + 1) << "the second draw of unchanged values uploads nothing";
    EXPECT_EQ(centre(), greenText);

    // Other values applied to the programme behind the device: its next draw uploads again.
    glsl->ApplyGlslProgram(*program.params, redValues.data(), device.GetBuiltinParamValues(), device.GetFogCache());
    // The material is still green for the device, so its record of what was uploaded has to give
    // way here; if it did not, the quad would come out red.
    DrawQuad(program);
    EXPECT_EQ(centre(), greenText);

    // A property block's colour shows for its draw; the material's own shows again once the
    // block is gone, though the programme's uniform cache held it as sent.
    const float blue[4] = {0, 0, 1, 1};
    // One entry takes three integers, the name and the kind first, which is why the length passed
    // is 3; the data is one vector of four floats.
    const int32_t entry[3] = {PropertyNameToID("_Color"), kMaterialPropertyEntryVector, 0};
    device.SetMaterialProperties(blue, 1, entry, 3);
    DrawQuad(program);
    EXPECT_EQ(centre(), "(0, 0, 255, 255)");
    // Passing no data and no entries removes the block. The programme now holds blue, so green has
    // to be sent again though the material has not changed.
    device.SetMaterialProperties(nullptr, 0, nullptr, 0);
    DrawQuad(program);
    EXPECT_EQ(centre(), greenText) << "the block's value does not stay";

    // Setting the shaders again with other values reaches the programme.
    BindProgram(program, redProps, buffer);
    // The same vector was refilled at the same size, so the device may well get the same address
    // as before; a comparison of pointers alone would leave green on screen.
    DrawQuad(program);
    EXPECT_EQ(centre(), redText);
    ExpectNoGLError("draws of one programme with two materials");
    m_Gles.Destroy(program);
}

// The model-view-projection matrix alone takes one product from the camera's; programmes
// reading more built-ins form it, and the model-view matrix, on the general path.
TEST_F(GfxDeviceGLES30Test, BuiltinMatricesFollowTheCameraAndTheWorld)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const CameraAndWorldGLES matrices = MakeCameraAndWorldGLES();
    for (const BuiltinMatrixCaseGLES& c : kBuiltinMatrixCasesGLES)
    {
        // Each case supplies its own uniform declarations and position expression, so the
        // built-ins the programme reads can change while the picture expected stays the same.
        const std::string text = std::string("!!GLES3#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n") +
                                 c.uniforms + "void main() { gl_Position = " + c.position +
                                 "; }\n#endif\n#ifdef FRAGMENT\nuniform vec4 _Color;\nout vec4 fragColor;\n"
                                 "void main() { fragColor = _Color; }\n#endif\n";
        GLES30TestContext::Program program = m_Gles.CreateProgram(text.c_str());
        ASSERT_NE(program.program, nullptr) << c.what;
        ASSERT_TRUE(program.program->IsSupported()) << c.what;
        const float black[4] = {0, 0, 0, 1};
        // Clears the previous case's quad, which would otherwise make a draw that puts out nothing
        // look right.
        device.Clear(kClearColor, black, 1.0f, 0);
        ApplyCameraAndWorldGLES(device, matrices);
        GfxPropertyMap props;
        const float green[4] = {0, 1, 0, 1};
        props.SetVector(PropertyNameToID("_Color"), green);
        std::vector<uint8_t> buffer;
        BindProgram(program, props, buffer);
        DrawQuad(program);
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        ExpectQuadInTheRightHalfGLES([&](int x, int y) { return Describe(m_Gles.Pixel(pixels, x, y)); }, c.what);
        m_Gles.Destroy(program);
    }
    ExpectWorldViewAfterANewWorldGLES(device, matrices.view);
    ExpectNoGLError("draws with built-in matrices");
}

TEST_F(GfxDeviceGLES30Test, FixedFunctionImmediateQuadUsesConstantColour)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor, black, 1.0f, 0);
    const float yellow[4] = {1, 1, 0, 1};
    // No programme is set, so the colour comes from the device's constant colour.
    device.SetColor(yellow);
    device.ImmediateBegin(kPrimitiveQuads);
    // The corners span -1 to 0 on both axes, the lower left quarter: pixels 0 to 15. Pixel (4, 4)
    // is inside and (28, 28) outside.
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(0, -1, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(-1, 0, 0);
    device.ImmediateEnd();
    ExpectNoGLError("ImmediateEnd");
    EXPECT_FALSE(device.LastImmediateUsedBuffer()) << "four vertices are drawn from client memory";
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 4, 4), 255, 255, 0, 255)) << Describe(m_Gles.Pixel(pixels, 4, 4));
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 28, 28), 0, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 28, 28));
}

TEST_F(GfxDeviceGLES30Test, LargeImmediateBatchesGoThroughPooledBuffers)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor, black, 1.0f, 0);
    const float red[4] = {1, 0, 0, 1};
    device.SetColor(red);
    struct Case
    {
        int vertices;
        bool pooled;
    };
    // 3 vertices are 1,236 bytes; 2,000 are 824,000.
    for (const Case c : {Case{3, false}, Case{2000, true}})
    {
        SCOPED_TRACE(c.vertices);
        device.ImmediateBegin(kPrimitiveTriangles);
        // Rounds down to whole triangles: 2,000 / 3 * 3 = 1,998 vertices, or 666 triangles.
        for (int i = 0; i < c.vertices / 3 * 3; i += 3)
        {
            device.ImmediateVertex(-1, -1, 0);
            device.ImmediateVertex(1, -1, 0);
            device.ImmediateVertex(-1, 1, 0);
        }
        device.ImmediateEnd();
        // Says how the latest ImmediateEnd drew, so it has to be read before the next batch.
        EXPECT_EQ(device.LastImmediateUsedBuffer(), c.pooled);
        ExpectNoGLError("immediate triangles");
    }
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // All the triangles are the same one, with its right angle at the lower left corner, so (3, 3)
    // is inside whichever path drew it.
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 3, 3), 255, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 3, 3));
}

TEST_F(GfxDeviceGLES30Test, FormatsGLCannotTakeAreConvertedInSoftware)
{
    GLES30TestContext::Program program = m_Gles.CreateProgram(kTexturedProgram);
    ASSERT_NE(program.program, nullptr);
    const float white[4] = {1, 1, 1, 1};
    uint8_t argb[16];
    uint8_t bgr[12];
    float argbFloat[16];
    // Rearranges the checker for the three layouts. The red texel 255, 0, 0, 255 becomes 255, 255,
    // 0, 0 with alpha first, 1, 1, 0, 0 as floats, and 0, 0, 255 in the three-byte layout, which
    // drops alpha.
    for (int i = 0; i < 4; ++i)
    {
        const uint8_t* c = kCheckerRGBA + i * 4;
        const uint8_t a[4] = {c[3], c[0], c[1], c[2]};
        std::memcpy(argb + i * 4, a, 4);
        for (int k = 0; k < 4; ++k)
            argbFloat[i * 4 + k] = float(a[k]) / 255.0f;
        bgr[i * 3 + 0] = c[2];
        bgr[i * 3 + 1] = c[1];
        bgr[i * 3 + 2] = c[0];
    }
    struct Case
    {
        int format;
        const void* data;
        int size;
        const char* warning;
    };
    // The sizes are for 4 texels: 4 bytes each is 16, 3 bytes is 12, and 4 floats is 64. The
    // three-byte rows are packed with no padding.
    const Case cases[] = {
        {5, argb, 16, "WARNING: no native support for texture format 5, converting to 4!\n"},
        {8, bgr, 12, "WARNING: no native support for texture format 8, converting to 3!\n"},
        {6, argbFloat, 64, "WARNING: no native support for texture format 6, converting to 4!\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        // A capture for each case, so one upload's warning is not counted for the next.
        LogCapture log;
        const TextureID texture = UploadChecker(c.format, static_cast<const uint8_t*>(c.data), c.size);
        EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
        ExpectNoGLError("upload with conversion");
        DrawTexturedQuad(program, texture, white);
        ExpectChecker("converted checker");
        m_Gles.Device().DeleteTexture(texture);
    }
    m_Gles.Destroy(program);
}

TEST_F(GfxDeviceGLES30Test, RenderTextureReceivesDrawingAndDestroyingItFallsBackToScreen)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, 1, 0);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.SetViewport(0, 0, 16, 16);
    const float green[4] = {0, 1, 0, 1};
    device.Clear(kClearColor | kClearDepth, green, 1.0f, 0);
    ExpectNoGLError("Clear render texture");
    uint8_t pixel[4] = {};
    // Reads from the render texture, since that is the active target now.
    EXPECT_TRUE(device.CaptureScreenshot(3, 3, 1, 1, pixel));
    EXPECT_TRUE(NearColor(pixel, 0, 255, 0, 255)) << Describe(pixel);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);

    // Destroyed while it is the active target, which is the case under test. The handle is passed
    // by reference and comes back null.
    device.DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    EXPECT_EQ(device.GetActiveFramebuffer(), device.GetDefaultFramebuffer());
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), m_Gles.ColorSurface());
    GLint bound = 0;
    // Asks GL as well, since the device's own record could be right while the old framebuffer
    // stays bound.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(GLuint(bound), m_Gles.Framebuffer());
    // The depth surface was paired with the colour one but is not destroyed along with it.
    device.DestroyRenderSurface(depth);
    ExpectNoGLError("DestroyRenderSurface");
}

TEST_F(GfxDeviceGLES30Test, BlendOnDepthOnlyTargetMasksColourButStillBlends)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 8, 8, 1, kTexDim2D, 2, 0);
    // No colour surface, only depth: this is what must turn the colour mask off.
    device.SetRenderTargets(0, nullptr, depth, 0, -1);
    GfxBlendStateDesc additive;
    additive.srcBlend = kBlendOne;
    additive.dstBlend = kBlendOne;
    device.SetBlendState(device.CreateBlendState(additive), 0.0f);
    // Starts as all true, so a query that wrote nothing would fail the check rather than pass it.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    GLint source = 0;
    // This reads the destination factor, which GL starts out with as GL_ZERO, so GL_ONE shows that
    // the blend state arrived.
    glGetIntegerv(GL_BLEND_DST_RGB, &source);
    EXPECT_EQ(source, GL_ONE);
    device.DestroyRenderSurface(depth);
    ExpectNoGLError("blend state");
}

TEST_F(GfxDeviceGLES30Test, SetTextureWithoutGLNameTouchesNothing)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    const TextureID bound = UploadChecker(4, kCheckerRGBA, sizeof(kCheckerRGBA));
    // Leaves unit 2 active with a real texture on it; that is the state the second SetTexture must
    // not disturb.
    device.SetTexture(kShaderTypeFragment, 2, 2, bound, kTexDim2D, 0.0f);
    GLint unitBefore = 0;
    GLint textureBefore = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unitBefore);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureBefore);
    // The new id had no upload, so it has no GL texture yet. Were it bound anyway, the active unit
    // would move to 5.
    device.SetTexture(kShaderTypeFragment, 5, 5, device.CreateTextureID(), kTexDim2D, 0.0f);
    GLint unitAfter = 0;
    GLint textureAfter = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unitAfter);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &textureAfter);
    EXPECT_EQ(unitBefore, GLint(GL_TEXTURE2));
    EXPECT_EQ(unitAfter, unitBefore);
    EXPECT_EQ(textureAfter, textureBefore);
    EXPECT_NE(textureAfter, 0);
    device.DeleteTexture(bound);
}

TEST_F(GfxDeviceGLES30Test, EndFrameIsThePoolClock)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    // The device uses this process-wide pool, not one of the test's own, so EndFrame is what moves
    // its clock.
    DataBufferPoolGLES30& pool = GetDataBufferPool();
    // A small idle free buffer survives until 59 idle frames have passed at a sweep.
    DataBufferGLES30* buffer = pool.AcquireBuffer(64, kDataBufferStaticUniform);
    buffer->RecreateStorage(64);
    // Starts the idle count at the current frame and makes the release below go through the
    // two-frame wait.
    buffer->RecordRender();
    pool.ReleaseBuffer(buffer);
    const uint32_t start = pool.GetFrame();
    // Ten frames are past the wait and far short of deletion.
    for (int frame = 0; frame < 10; ++frame)
    {
        device.BeginFrame();
        device.EndFrame();
    }
    EXPECT_EQ(pool.GetFrame(), start + 10);
    EXPECT_EQ(pool.GetFreeCount(kDataBufferStaticUniform), 1) << "reusable two frames after its draw";
    // Brings the total to 70 idle frames, past the 59 needed, with room for the next sweep to come
    // round.
    for (int frame = 0; frame < 60; ++frame)
    {
        device.BeginFrame();
        device.EndFrame();
    }
    EXPECT_EQ(pool.GetFreeCount(kDataBufferStaticUniform), 0) << "swept after going idle";
    ExpectNoGLError("frames");
}

TEST_F(GfxDeviceGLES30Test, ABackBufferNotDrawnKeepsItsPixelsWhileRenderTexturesAreDrawn)
{
    BackBufferDrawnCaseGLES::Check(m_Gles.Device());
    ExpectNoGLError("back buffer not drawn");
}

// A draw left out with the back buffer leaves the programme's state to the next draw made:
// the property block set for it does not reach that draw, the material's values do.
TEST_F(GfxDeviceGLES30Test, ADrawLeftOutWithTheBackBufferTakesItsPropertyBlockWithIt)
{
    GfxDeviceGLES30& device = m_Gles.Device();
    GLES30TestContext::Program program = m_Gles.CreateProgram(kColorProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    const float black[4] = {0, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    GfxPropertyMap greenProps;
    greenProps.SetVector(PropertyNameToID("_Color"), green);
    auto centre = [&] {
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        return Describe(m_Gles.Pixel(pixels, 16, 16));
    };
    // Black is put down while the back buffer is still drawn, so a skipped draw shows as black
    // below.
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    std::vector<uint8_t> buffer;
    BindProgram(program, greenProps, buffer);

    device.SetBackBufferDrawn(false);
    const int32_t entry[3] = {PropertyNameToID("_Color"), kMaterialPropertyEntryVector, 0};
    // Set after the back buffer is switched off, so the block belongs to a draw that is left out.
    device.SetMaterialProperties(blue, 1, entry, 3);
    DrawQuad(program);
    EXPECT_EQ(centre(), "(0, 0, 0, 255)") << "left out";
    device.SetBackBufferDrawn(true);
    // There is no BindProgram in between: the programme and green values set before the skipped
    // draw must still hold, and blue here would mean the block had lingered.
    DrawQuad(program);
    EXPECT_EQ(centre(), "(0, 255, 0, 255)") << "the block went with the draw left out";
    ExpectNoGLError("a draw left out, then one drawn");
    m_Gles.Destroy(program);
}

TEST_F(GfxDeviceGLES30Test, ADynamicBatchToABackBufferNotDrawnIsCountedAndLeftOut)
{
    BackBufferDrawnCaseGLES::CheckBatches(m_Gles.Device());
    ExpectNoGLError("batches with the back buffer not drawn");
}
} // namespace

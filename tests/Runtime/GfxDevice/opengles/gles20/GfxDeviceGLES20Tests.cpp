// The OpenGL ES 2 device on Mesa in a surfaceless context: clearing, indexed meshes
// with a GLSL programme and a texture, fixed-function and immediate drawing, texture
// format fallbacks, render textures and the binary programme cache, checked by reading
// pixels back and by GL's error state after each step.
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/BackBufferDrawnCaseGLES.h"
#include "tests/Runtime/GfxDevice/opengles/BuiltinMatrixCasesGLES.h"

#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxPropertySource.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GraphicsCapsGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/VBOGLES20.h"
#include "Runtime/GfxDevice/opengles/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/opengles/gles20/detail/TextureUploadGLES20.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace
{
// One text holds both stages, each inside its own #ifdef. The tests drawing with it set no matrix
// and expect the quad's corners at -1 and 1 to fill the viewport.
const char* const kTexturedProgram =
    "!!GLES"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "attribute vec4 _glesMultiTexCoord0;\n"
    "uniform mat4 glstate_matrix_mvp;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
    "  uv = _glesMultiTexCoord0.xy;\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D _MainTex;\n"
    "uniform vec4 _Color;\n"
    "varying vec2 uv;\n"
    "void main() {\n"
    "  gl_FragColor = texture2D(_MainTex, uv) * _Color;\n"
    "}\n"
    "#endif\n";

// A quad over the whole viewport: position, then texture coordinate.
const float kQuadVertices[] = {
    -1, -1, 0, 0, 0, //
    1,  -1, 0, 1, 0, //
    1,  1,  0, 1, 1, //
    -1, 1,  0, 0, 1, //
};
// Two counter-clockwise triangles that share the diagonal from corner 0 to corner 2.
const uint16_t kQuadIndices[] = {0, 1, 2, 0, 2, 3};

// An ETC2 RGB block in individual mode: sub-block colours (15, 0, 0) and (0, 0, 15) as
// 4-bit values, table 0, split into left and right halves; every pixel index 0 (+2).
const uint8_t kEtc2RedBlueBlock[8] = {0xF0, 0x00, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00};
// A DXT1 block: colour 0 red (0xF800), colour 1 blue (0x001F); row 0 indices 0, 1.
const uint8_t kDxt1RedBlueBlock[8] = {0x00, 0xF8, 0x1F, 0x00, 0x04, 0x00, 0x00, 0x00};

// 2 x 2 texels, bottom row first: red, green / blue, white.
const uint8_t kCheckerRGBA[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

// Describes kQuadVertices without copying it: buffer points at the constant array, so whoever
// receives the result may read it but must not write to it or free it.
VertexBufferData MakeQuadData()
{
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    // Texture coordinates follow three position floats, at byte 3 * 4 = 12; with their two floats
    // a vertex takes 5 * 4 = 20 bytes, the stride below.
    data.channels[kShaderChannelTexCoord0] = ChannelInfo{0, 12, kChannelFormatFloat, 2};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    data.streams[0].stride = 20;
    data.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(kQuadVertices));
    data.bufferSize = sizeof(kQuadVertices);
    data.vertexCount = 4;
    return data;
}

// Compares each channel on its own, the tolerance included. The default of 2 absorbs rounding,
// such as 0.5 * 255 = 127.5 stored as 127 or 128, and the offset of 2 that the ETC2 test block
// adds to its dark channels.
bool NearColor(const uint8_t* pixel, int r, int g, int b, int a, int tolerance = 2)
{
    return std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance && std::abs(pixel[3] - a) <= tolerance;
}

// Serves both as failure text and, in several tests, as the value compared, where the match has to
// be exact. The longest result for four bytes, "(255, 255, 255, 255)", fits the buffer easily.
std::string Describe(const uint8_t* p)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%d, %d, %d, %d)", p[0], p[1], p[2], p[3]);
    return text;
}

// Googletest builds a new fixture for each test, so each starts with its own context, device, 32 x
// 32 back buffer and cache folder. TearDown stops the context, and the destructor of m_Gles then
// calls Stop again, which finds the device and context already gone.
class GfxDeviceGLES20Test : public testing::Test
{
protected:
    void SetUp() override
    {
        m_CacheFolder = MakeTestTempDir("gles20-cache");
        std::string whyNot;
        if (!m_Gles.Start(32, 32, m_CacheFolder, whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start, so the OpenGL ES 2 device is not tested: " << whyNot;
        // Starts the test with no pending error, so a later check blames the step it names and not
        // the set-up.
        ExpectNoGLError("device creation");
    }
    void TearDown() override { m_Gles.Stop(); }

    // glGetError clears the flag it returns, so an error is reported under the first step checked
    // after it arose. Checking after each step keeps the step name meaningful.
    void ExpectNoGLError(const char* step)
    {
        const GLenum error = glGetError();
        EXPECT_EQ(error, GLenum(GL_NO_ERROR)) << "GL error 0x" << std::hex << error << " after " << step;
    }

    // Uploads 2 x 2 texels in the given format. Nearest filtering and a single mip level make each
    // texel a flat quadrant of the quad, with no blended colours at the borders. The caller
    // deletes the texture.
    TextureID UploadChecker(int format, const uint8_t* data, int dataSize)
    {
        GfxDevice& device = m_Gles.Device();
        const TextureID texture = device.CreateTextureID();
        device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        device.UploadTexture2D(texture, kTexDim2D, data, dataSize, 2, 2, format, 1, 0, 0, 0, 0);
        return texture;
    }

    // Holds plain pointers and has no destructor: copies share the same objects, and just one of
    // them may be passed to Destroy.
    struct Program
    {
        GpuProgram* program = nullptr;
        GpuProgramParameters* params = nullptr;
        ChannelAssigns channels;
    };

    // Returns the programme even when it did not compile, so callers test IsSupported before
    // drawing. The channels are copied because output ends with this function; without channels
    // from the device the default ones stay. The parameters are taken out of output and belong to
    // the result.
    Program CreateProgram(const char* text)
    {
        Program result;
        CreateGpuProgramOutput output;
        result.program = m_Gles.Device().CreateGpuProgram(text, output);
        if (output.channels != nullptr)
            result.channels = *output.channels;
        result.params = output.TakeParams();
        return result;
    }

    void Destroy(Program& p)
    {
        m_Gles.Device().DestroyGpuProgram(p.program);
        m_Gles.Device().DestroyGpuProgramParameters(p.params);
        // Clears the caller's copy, so it keeps no pointer to the destroyed objects.
        p = Program();
    }

    // Makes the programme current with _Color as its value. The caller supplies the buffer,
    // because the draws that follow happen after this function has returned and the values must
    // still exist then.
    void BindColor(Program& p, const float color[4], std::vector<uint8_t>& buffer)
    {
        GfxPropertyMap props;
        props.SetVector(PropertyNameToID("_Color"), color);
        buffer.assign(size_t(p.params->GetValuesSize()), 0);
        p.params->PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);
        // The programme goes in the first shader slot; the remaining slots of the three arrays are
        // null.
        GpuProgram* programs[kShaderTypeCount] = {p.program};
        const GpuProgramParameters* params[kShaderTypeCount] = {p.params};
        const uint8_t* buffers[kShaderTypeCount] = {buffer.data()};
        m_Gles.Device().SetShadersThreadable(programs, params, buffers);
    }

    // Draws with whatever shaders were set before. A new VBO is made for each call, so two calls
    // in a row share the programme and its values but no vertex or index buffer.
    void DrawQuad(Program& p)
    {
        GfxDeviceGLES20& device = m_Gles.Device();
        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(MakeQuadData());
        vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
        vbo->DrawVBO(p.channels, 0, 6, kPrimitiveTriangles, 0, 4);
        device.DeleteVBO(vbo);
    }

    // Reads the whole back buffer for one pixel. In 32 x 32, (16, 16) is the upper right of the
    // four pixels around the middle.
    std::string CentrePixel()
    {
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        return Describe(m_Gles.Pixel(pixels, 16, 16));
    }

    // Draws the textured quad with the programme and the given colour multiplier.
    void DrawTexturedQuad(Program& p, TextureID texture, const float color[4])
    {
        GfxDeviceGLES20& device = m_Gles.Device();
        // Colour and texture both reach the programme by property name: the map collects them, and
        // PrepareValues lays them out in the buffer the way the parameters describe.
        GfxPropertyMap props;
        props.SetVector(PropertyNameToID("_Color"), color);
        TexEnvData env;
        env.textureID = texture;
        env.flags = TexEnvData::MakeFlags(kTexDim2D, 0, true);
        props.SetTexture(PropertyNameToID("_MainTex"), env);
        // Lives until the end of this function, which covers the draw below. A later draw needs
        // its shaders set again first.
        std::vector<uint8_t> buffer(size_t(p.params->GetValuesSize()));
        p.params->PrepareValues(props, buffer.data(), buffer.data(), nullptr, nullptr);
        GpuProgram* programs[kShaderTypeCount] = {p.program};
        const GpuProgramParameters* params[kShaderTypeCount] = {p.params};
        const uint8_t* buffers[kShaderTypeCount] = {buffer.data()};
        device.SetShadersThreadable(programs, params, buffers);

        VBO* vbo = device.CreateVBO();
        vbo->UpdateVertexData(MakeQuadData());
        vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
        vbo->DrawVBO(p.channels, 0, 6, kPrimitiveTriangles, 0, 4);
        device.DeleteVBO(vbo);
    }

    std::string m_CacheFolder;
    GLES20TestContext m_Gles;
};

// Goes through one complete frame: clear, upload, compile, draw, count and end. The GL error state
// is checked between the steps, so a failure points at the step that caused it.
TEST_F(GfxDeviceGLES20Test, ClearsAndDrawsIndexedTexturedMeshWithGlslProgram)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    device.BeginFrame();
    const float blue[4] = {0, 0, 1, 1};
    device.Clear(kClearColor | kClearDepth, blue, 1.0f, 0);
    ExpectNoGLError("Clear");
    std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // Proves the clear by itself, before the quad covers the whole back buffer.
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 5, 5), 0, 0, 255, 255)) << Describe(m_Gles.Pixel(pixels, 5, 5));

    const TextureID texture = UploadChecker(4, kCheckerRGBA, sizeof(kCheckerRGBA));
    ExpectNoGLError("UploadTexture2D");
    Program program = CreateProgram(kTexturedProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    ExpectNoGLError("CreateGpuProgram");

    // Only green is halved, so a colour multiplier that is ignored shows in the green and white
    // quadrants.
    const float half[4] = {1.0f, 0.5f, 1.0f, 1.0f};
    DrawTexturedQuad(program, texture, half);
    ExpectNoGLError("DrawVBO");
    pixels = m_Gles.ReadBack();
    struct Expected
    {
        int x, y, r, g, b;
    };
    // Texel colours times (1, 0.5, 1, 1), by quadrant; rows read back bottom first.
    const Expected expected[] = {{8, 8, 255, 0, 0}, {24, 8, 0, 128, 0}, {8, 24, 0, 0, 255}, {24, 24, 255, 128, 255}};
    // The points lie near the quadrant centres, away from the texel border at pixel 16. Pixel 8
    // samples at 8.5 / 32 = 0.27, the first texel, and pixel 24 at 24.5 / 32 = 0.77, the second.
    for (const Expected& e : expected)
        EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, e.x, e.y), e.r, e.g, e.b, 255))
            << "at " << e.x << "," << e.y << ": " << Describe(m_Gles.Pixel(pixels, e.x, e.y));
    // Six indices make two triangles. The clear, the texture upload and the read-backs in this
    // frame do not count as draws.
    EXPECT_EQ(device.GetFrameStats().draw.calls, 1);
    EXPECT_EQ(device.GetFrameStats().draw.triangles, 2);
    device.EndFrame();
    ExpectNoGLError("EndFrame");
    Destroy(program);
    device.DeleteTexture(texture);
}

// Nothing but a matrix and a colour of its own: draws may reuse the uploaded colour.
const char* const kColorProgram = "!!GLES#ifdef VERTEX\n"
                                  "attribute vec4 _glesVertex;\n"
                                  "uniform mat4 glstate_matrix_mvp;\n"
                                  "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
                                  "#endif\n"
                                  "#ifdef FRAGMENT\n"
                                  "precision mediump float;\n"
                                  "uniform vec4 _Color;\n"
                                  "void main() { gl_FragColor = _Color; }\n"
                                  "#endif\n";

// Counts uploads through GetApplyCount and checks the pixels beside it, because skipping an upload
// is only right while the programme still holds the values set through the device.
TEST_F(GfxDeviceGLES20Test, MaterialValuesAreUploadedOnceUntilSomethingElseWritesThem)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    Program program = CreateProgram(kColorProgram);
    ASSERT_NE(program.program, nullptr);
    ASSERT_TRUE(program.program->IsSupported());
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program.program);
    const float green[4] = {0, 1, 0, 1};
    const float red[4] = {1, 0, 0, 1};
    // Red is prepared in a buffer of its own, ready to be written to the programme without going
    // through the device.
    GfxPropertyMap redProps;
    redProps.SetVector(PropertyNameToID("_Color"), red);
    std::vector<uint8_t> redValues(size_t(program.params->GetValuesSize()), 0);
    program.params->PrepareValues(redProps, redValues.data(), redValues.data(), nullptr, nullptr);

    std::vector<uint8_t> buffer;
    BindColor(program, green, buffer);
    // Taken after the shaders are set, so that only uploads made by the draws are counted.
    const uint32_t applied = glsl->GetApplyCount();
    DrawQuad(program);
    DrawQuad(program);
    EXPECT_EQ(glsl->GetApplyCount(), applied + 1) << "the second draw of unchanged values uploads nothing";
    EXPECT_EQ(CentrePixel(), "(0, 255, 0, 255)");

    // Other values applied to the programme behind the device: its next draw uploads again.
    glsl->ApplyGlslProgram(*program.params, redValues.data(), device.GetBuiltinParamValues(), device.GetFogCache());
    // If the device still trusted its earlier upload, this quad would come out red.
    DrawQuad(program);
    EXPECT_EQ(CentrePixel(), "(0, 255, 0, 255)");

    // So does a forgotten GL state, and setting the shaders again with other values.
    device.InvalidateState();
    // Read after the state is forgotten, so the difference of one belongs to the draw alone. The
    // values have not changed here; the lost state by itself must cause the upload.
    const uint32_t beforeInvalidated = glsl->GetApplyCount();
    DrawQuad(program);
    EXPECT_EQ(glsl->GetApplyCount(), beforeInvalidated + 1);
    // The vector is refilled at the same size and keeps its memory, so the device receives the
    // same addresses as for green with other contents. Comparing pointers would miss the change
    // and leave the quad green.
    BindColor(program, red, buffer);
    DrawQuad(program);
    EXPECT_EQ(CentrePixel(), "(255, 0, 0, 255)");
    ExpectNoGLError("draws of one programme with two materials");
    Destroy(program);
}

// The model-view-projection matrix alone takes one product from the camera's; programmes
// reading more built-ins form it, and the model-view matrix, on the general path.
TEST_F(GfxDeviceGLES20Test, BuiltinMatricesFollowTheCameraAndTheWorld)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    const CameraAndWorldGLES matrices = MakeCameraAndWorldGLES();
    // Each case brings its own uniform declarations and the expression for gl_Position, so one
    // loop covers programmes that read different sets of built-in matrices.
    for (const BuiltinMatrixCaseGLES& c : kBuiltinMatrixCasesGLES)
    {
        const std::string text = std::string("!!GLES#ifdef VERTEX\nattribute vec4 _glesVertex;\n") + c.uniforms +
                                 "void main() { gl_Position = " + c.position +
                                 "; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nuniform vec4 _Color;\n"
                                 "void main() { gl_FragColor = _Color; }\n#endif\n";
        Program program = CreateProgram(text.c_str());
        ASSERT_NE(program.program, nullptr) << c.what;
        ASSERT_TRUE(program.program->IsSupported()) << c.what;
        const float black[4] = {0, 0, 0, 1};
        // Without this clear, green left by the previous case could hide a quad that is missing or
        // in the wrong place.
        device.Clear(kClearColor, black, 1.0f, 0);
        // The matrices are set before the draw, which has to pick up their current values.
        ApplyCameraAndWorldGLES(device, matrices);
        const float green[4] = {0, 1, 0, 1};
        std::vector<uint8_t> buffer;
        BindColor(program, green, buffer);
        DrawQuad(program);
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        // The helper sees the picture only through this callback, which returns a pixel as text,
        // so it needs to know nothing about the context or the read-back.
        ExpectQuadInTheRightHalfGLES([&](int x, int y) { return Describe(m_Gles.Pixel(pixels, x, y)); }, c.what);
        Destroy(program);
    }
    ExpectWorldViewAfterANewWorldGLES(device, matrices.view);
    ExpectNoGLError("draws with built-in matrices");
}

// A mesh whose vertex data changes layout draws with the new one: the attribute layout
// kept for vertices in buffers is rebuilt with the data.
TEST_F(GfxDeviceGLES20Test, NewVertexDataWithAnotherLayoutIsDrawnWithIt)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    Program program = CreateProgram(kColorProgram);
    ASSERT_TRUE(program.program != nullptr && program.program->IsSupported());
    const float green[4] = {0, 1, 0, 1};
    std::vector<uint8_t> buffer;
    BindColor(program, green, buffer);
    VBO* vbo = device.CreateVBO();
    vbo->UpdateIndexData(IndexBufferData{kQuadIndices, 6});
    // The left half as positions alone, stride 12.
    const float left[] = {-1, -1, 0, 0, -1, 0, 0, 1, 0, -1, 1, 0};
    // The index data was given first and stays for both layouts; only the vertex data is replaced
    // later.
    VertexBufferData positions;
    positions.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
    positions.streams[0].channelMask = 1u << kShaderChannelVertex;
    positions.streams[0].stride = 12;
    positions.buffer = reinterpret_cast<uint8_t*>(const_cast<float*>(left));
    positions.bufferSize = sizeof(left);
    positions.vertexCount = 4;
    vbo->UpdateVertexData(positions);
    // The kept attribute layout concerns vertices in buffers, so the test would prove nothing if
    // this mesh were drawn from client memory.
    ASSERT_TRUE(static_cast<GLES2VBO*>(vbo)->UsesVertexBuffers());
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor, black, 1.0f, 0);
    vbo->DrawVBO(program.channels, 0, 6, kPrimitiveTriangles, 0, 4);
    std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // The quad ends at x = 0, which is pixel 16: pixel 8 lies inside it and pixel 24 keeps the
    // clear colour.
    EXPECT_EQ(Describe(m_Gles.Pixel(pixels, 8, 16)), "(0, 255, 0, 255)");
    EXPECT_EQ(Describe(m_Gles.Pixel(pixels, 24, 16)), "(0, 0, 0, 255)");
    // The whole viewport with texture coordinates after each position: stride 20.
    vbo->UpdateVertexData(MakeQuadData());
    // Removes the first quad, so green on the left must come from the second draw.
    device.Clear(kClearColor, black, 1.0f, 0);
    vbo->DrawVBO(program.channels, 0, 6, kPrimitiveTriangles, 0, 4);
    pixels = m_Gles.ReadBack();
    EXPECT_EQ(Describe(m_Gles.Pixel(pixels, 8, 16)), "(0, 255, 0, 255)");
    // This is the pixel that tells the layouts apart. Read with the old stride of 12, the new data
    // would give the corners (-1, -1), (0, 0), (-1, 0) and (0, 1), none of them right of the
    // middle, and the pixel would stay black.
    EXPECT_EQ(Describe(m_Gles.Pixel(pixels, 24, 16)), "(0, 255, 0, 255)");
    device.DeleteVBO(vbo);
    ExpectNoGLError("draws after a layout change");
    Destroy(program);
}

// Attribute set-up: the inputs read are enabled and pointed at their channels, the ones
// no longer read are disabled, and after GL state changed behind the device every unused
// attribute is disabled.
TEST_F(GfxDeviceGLES20Test, AttributeSetUpEnablesWhatTheShaderReadsAndDisablesTheRest)
{
    const float data[8] = {};
    // The tables are indexed by mesh channel, not by attribute. Slot 2 holds the colour as four
    // bytes and slot 3 the texture coordinate as two floats; slot 1 has data but is not bound
    // below. One small array can serve all of them because nothing is drawn.
    const void* pointers[6] = {data, data, data, data, nullptr, nullptr};
    const int strides[6] = {12, 12, 4, 8, 0, 0};
    const int components[6] = {3, 3, 4, 2, 0, 0};
    const uint32_t types[6] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
    auto attribute = [](GLuint index, GLenum name) {
        // Starts at -1, so a query that fails matches neither GL_TRUE nor GL_FALSE.
        GLint value = -1;
        glGetVertexAttribiv(index, name, &value);
        return value;
    };
    // With a buffer bound, GL would take the pointers as offsets into it; with none they are
    // client memory addresses.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    ChannelAssigns full;
    full.Bind(kShaderChannelVertex, kVertexCompVertex);
    full.Bind(kShaderChannelColor, kVertexCompColor);
    full.Bind(kShaderChannelTexCoord0, kVertexCompTexCoord0);
    SetupVertexAttributesGLES2(m_Gles.Device(), full, pointers, strides, components, types, 0);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    // Normalising turns a colour byte of 255 into 1.0 instead of 255.0.
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED), GL_TRUE) << "colour bytes";
    // Attribute 2 is fed by none of the three bindings and so stays off, although its neighbours
    // are on.
    EXPECT_EQ(attribute(2, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(3, GL_VERTEX_ATTRIB_ARRAY_SIZE), 2);

    // The same data with fewer inputs: attributes 1 and 3 are still enabled from the call before
    // and have to be switched off.
    ChannelAssigns positions;
    positions.Bind(kShaderChannelVertex, kVertexCompVertex);
    SetupVertexAttributesGLES2(m_Gles.Device(), positions, pointers, strides, components, types, 0);
    EXPECT_EQ(attribute(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);

    // A missing channel leaves its input disabled.
    SetupVertexAttributesGLES2(m_Gles.Device(), full, pointers, strides, components, types,
                               1u << kShaderChannelColor);
    // The last argument is a mask of missing channels. Colour is bound but marked missing, so its
    // attribute is off while the texture coordinate comes back on.
    EXPECT_EQ(attribute(1, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    EXPECT_EQ(attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_TRUE);

    glEnableVertexAttribArray(6);
    // Attribute 6 was enabled by a direct GL call. This tells the set-up that what it remembers
    // about enabled attributes no longer holds, so the next call has to settle the unused ones
    // again.
    InvalidateVertexAttributesGLES2();
    SetupVertexAttributesGLES2(m_Gles.Device(), positions, pointers, strides, components, types, 0);
    EXPECT_EQ(attribute(6, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE) << "enabled behind the device's back";
    EXPECT_EQ(attribute(3, GL_VERTEX_ATTRIB_ARRAY_ENABLED), GL_FALSE);
    ExpectNoGLError("attribute set-up");
}

// No programme is created here, so the device has to supply the shading itself. OpenGL ES 2 has no
// quad primitive either, so the four vertices must reach GL as triangles.
TEST_F(GfxDeviceGLES20Test, FixedFunctionImmediateQuadUsesConstantColour)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor, black, 1.0f, 0);
    const float yellow[4] = {1, 1, 0, 1};
    device.ImmediateColor(1, 1, 0, 1);
    device.SetColor(yellow);
    device.ImmediateBegin(kPrimitiveQuads);
    // The corners run from -1 to 0 on both axes, which is the lower left quarter, pixels 0 to 15.
    // Pixel (4, 4) lies inside and (28, 28) in the opposite quarter, still black.
    device.ImmediateVertex(-1, -1, 0);
    device.ImmediateVertex(0, -1, 0);
    device.ImmediateVertex(0, 0, 0);
    device.ImmediateVertex(-1, 0, 0);
    device.ImmediateEnd();
    ExpectNoGLError("ImmediateEnd");
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 4, 4), 255, 255, 0, 255)) << Describe(m_Gles.Pixel(pixels, 4, 4));
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 28, 28), 0, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 28, 28));
}

TEST_F(GfxDeviceGLES20Test, FormatsGLCannotTakeAreConvertedInSoftware)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    Program program = CreateProgram(kTexturedProgram);
    ASSERT_NE(program.program, nullptr);
    const float white[4] = {1, 1, 1, 1};
    // ARGB32: alpha first in memory; BGR24: blue first. Both must look like the checker.
    uint8_t argb[16];
    uint8_t bgr[12];
    // Reorders each texel by hand. Green, (0, 255, 0, 255) in RGBA, becomes 255, 0, 255, 0 in ARGB
    // and 0, 255, 0 in BGR.
    for (int i = 0; i < 4; ++i)
    {
        argb[i * 4 + 0] = kCheckerRGBA[i * 4 + 3];
        argb[i * 4 + 1] = kCheckerRGBA[i * 4 + 0];
        argb[i * 4 + 2] = kCheckerRGBA[i * 4 + 1];
        argb[i * 4 + 3] = kCheckerRGBA[i * 4 + 2];
        bgr[i * 3 + 0] = kCheckerRGBA[i * 4 + 2];
        bgr[i * 3 + 1] = kCheckerRGBA[i * 4 + 1];
        bgr[i * 3 + 2] = kCheckerRGBA[i * 4 + 0];
    }
    const struct
    {
        int format;
        const uint8_t* data;
        int size;
    } cases[] = {{5, argb, 16}, {8, bgr, 12}};
    // No clear is needed between the cases, since each quad covers the whole viewport.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        const TextureID texture = UploadChecker(c.format, c.data, c.size);
        ExpectNoGLError("upload with conversion");
        DrawTexturedQuad(program, texture, white);
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        // Red, green and blue reveal a wrong byte order: ARGB red is 255, 255, 0, 0 and would show
        // as yellow if taken for RGBA. The white texel is the same in any order and is not
        // sampled.
        EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 8, 8), 255, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 8, 8));
        EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 24, 8), 0, 255, 0, 255)) << Describe(m_Gles.Pixel(pixels, 24, 8));
        EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 8, 24), 0, 0, 255, 255)) << Describe(m_Gles.Pixel(pixels, 8, 24));
        device.DeleteTexture(texture);
    }
    Destroy(program);
}

TEST_F(GfxDeviceGLES20Test, UnusableTextureDataIsRefusedWithAMessage)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    struct Case
    {
        int format;
        int size;
        bool withoutDecompressor;
        const char* message;
    };
    uint8_t bytes[64] = {};
    // A PVRTC texture on a GPU without PVRTC once the decompressor is removed; an ATC texture
    // the decoders cannot read; RGBA32 data shorter than its size.
    const Case cases[] = {{30, 64, true, "cannot be decompressed"},
                          {35, 64, false, "could not be decompressed"},
                          {4, 8, false, "Texture data is 8 bytes, 16 needed"}};
    // The decompressor is set through a free function and not on the device, so the installed one
    // is kept to be put back.
    const TextureDecompressorGLES2 installed = GetTextureDecompressorGLES2();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        if (c.withoutDecompressor)
            SetTextureDecompressorGLES2(nullptr);
        // A new capture for each case, so a message from an earlier one cannot satisfy this check.
        LogCapture log;
        const TextureID texture = device.CreateTextureID();
        // The size passed is the case's own, not that of the array. For RGBA32, 2 x 2 texels need
        // 2 * 2 * 4 = 16 bytes and the case offers 8.
        device.UploadTexture2D(texture, kTexDim2D, bytes, c.size, 2, 2, c.format, 1, 0, 0, 0, 0);
        // Put back straight after the upload, before any check, so that the next case and later
        // tests have a decompressor again.
        SetTextureDecompressorGLES2(installed);
        EXPECT_TRUE(log.Contains(c.message)) << log.Text();
        // Refusing has to happen before GL is given anything it would reject, so no error may be
        // pending.
        ExpectNoGLError("refused upload");
        device.DeleteTexture(texture);
    }
}

TEST_F(GfxDeviceGLES20Test, CompressedFormatsGLCannotTakeAreDecodedInSoftware)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    Program program = CreateProgram(kTexturedProgram);
    ASSERT_NE(program.program, nullptr);
    const float white[4] = {1, 1, 1, 1};
    // One 4 x 4 ETC2 block (GLES2 has no ETC2 format): left half red, right half blue.
    const TextureID texture = device.CreateTextureID();
    device.SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    // A single 4 x 4 block takes 8 bytes, which is the whole texture.
    device.UploadTexture2D(texture, kTexDim2D, kEtc2RedBlueBlock, 8, 4, 4, 45, 1, 0, 0, 0, 0);
    ExpectNoGLError("upload with decoding");
    DrawTexturedQuad(program, texture, white);
    const std::vector<uint8_t> pixels = m_Gles.ReadBack();
    // Four texels over 32 pixels make each 8 pixels wide. Pixel 4 falls in the first column and
    // pixel 28 in the last, one in each half of the block. The dark channels decode to 2 and not
    // 0, just within the tolerance.
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 4, 4), 255, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 4, 4));
    EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 28, 4), 0, 0, 255, 255)) << Describe(m_Gles.Pixel(pixels, 28, 4));
    device.DeleteTexture(texture);
    Destroy(program);
}

// Draws to a 16 x 16 target by clearing it, then destroys the colour surface while it is still the
// active target.
TEST_F(GfxDeviceGLES20Test, RenderTextureReceivesDrawingAndDestroyingItFallsBackToScreen)
{
    GfxDeviceGLES20& device = m_Gles.Device();
    const TextureID texture = device.CreateTextureID();
    RenderSurfaceHandle color = device.CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, 1, 0);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    // The viewport was 32 x 32 for the back buffer and is set to the size of the new target.
    device.SetViewport(0, 0, 16, 16);
    const float green[4] = {0, 1, 0, 1};
    device.Clear(kClearColor | kClearDepth, green, 1.0f, 0);
    ExpectNoGLError("Clear render texture");
    uint8_t pixel[4] = {};
    // CaptureScreenshot reads the active target, here the render texture and not the back buffer.
    device.CaptureScreenshot(3, 3, 1, 1, pixel);
    EXPECT_TRUE(NearColor(pixel, 0, 255, 0, 255)) << Describe(pixel);
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), color);

    // Starts before the destruction, which is the call expected to log the warning.
    LogCapture log;
    device.DestroyRenderSurface(color);
    EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    // The device must not keep the destroyed surface as its target; the back buffer takes its
    // place.
    EXPECT_EQ(device.GetActiveRenderColorSurface(0), device.GetBackBufferColorSurface());
    device.DestroyRenderSurface(depth);
    ExpectNoGLError("DestroyRenderSurface");
}

namespace
{
// The APPLE resolve stood in by a core blit of a 16 x 16 target (Mesa has no APPLE extension).
using BlitFramebufferFunction = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);
BlitFramebufferFunction g_Blit = nullptr;
int g_Resolves = 0;
// Copies between the framebuffers the device has bound for reading and for drawing. The two
// rectangles are equal because a multisampled source cannot be scaled while it is resolved; this
// ties the function to targets of 16 x 16.
void ResolveByBlit()
{
    ++g_Resolves;
    g_Blit(0, 0, 16, 16, 0, 0, 16, 16, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}
} // namespace

// Each read or copy of the multisampled target has to cost exactly one resolve, which the running
// count in g_Resolves shows: one for the read-back, two after the grab, three after the explicit
// resolve.
TEST_F(GfxDeviceGLES20Test, MultisampledTargetsAreReadGrabbedAndResolvedThroughSingleSampleCopies)
{
    g_Blit = reinterpret_cast<BlitFramebufferFunction>(GLES::GetProcAddress("glBlitFramebuffer"));
    auto storage = reinterpret_cast<void (*)(unsigned, int, unsigned, int, int)>(
        GLES::GetProcAddress("glRenderbufferStorageMultisample"));
    if (g_Blit == nullptr || storage == nullptr)
        GTEST_SKIP() << "the context has no multisampled renderbuffers to stand in for the APPLE extension";
    GraphicsCaps& caps = GetGraphicsCaps();
    // These are global caps, changed after the device was made and before the surfaces are
    // created. Start resets the caps, so the next test does not inherit them.
    caps.hasMultiSample = caps.gles.hasAppleMSAA = true;
    caps.gles.maxSamples = 4;
    GLESEntryPoints& ep = GetGLESEntryPoints();
    ep.glRenderbufferStorageMultisample = storage;
    ep.glResolveMultisampleFramebufferAPPLE = &ResolveByBlit;
    g_Resolves = 0;

    GfxDeviceGLES20& device = m_Gles.Device();
    // Colour and depth both have four samples, as attachments of one framebuffer must agree. The
    // grab target below has one sample and a texture, so it can be read directly.
    RenderSurfaceHandle color = device.CreateRenderColorSurface(0, 16, 16, 4, 0, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device.CreateRenderDepthSurface(0, 16, 16, 4, kTexDim2D, 1, 0);
    const TextureID grabTexture = device.CreateTextureID();
    RenderSurfaceHandle grab =
        device.CreateRenderColorSurface(grabTexture, 16, 16, 1, 0, kTexDim2D, kRTFormatARGB32, 0);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.SetViewport(0, 0, 16, 16);
    const float green[4] = {0, 1, 0, 1};
    device.Clear(kClearColor | kClearDepth, green, 1.0f, 0);

    // A multisampled framebuffer cannot be read: the pixels come from a resolved copy.
    std::vector<uint8_t> pixels(16 * 16 * 4, 0);
    // 64 is the length of a row in bytes, 16 pixels of 4 bytes each.
    GfxReadbackImage image{4, 16, 16, 64, pixels.data()};
    EXPECT_TRUE(device.ReadbackImage(image, 0, 0, 16, 16, 0, 0));
    EXPECT_TRUE(NearColor(&pixels[(8 * 16 + 8) * 4], 0, 255, 0, 255)) << Describe(&pixels[(8 * 16 + 8) * 4]);
    EXPECT_EQ(1, g_Resolves);
    ExpectNoGLError("ReadbackImage");

    // A grab of the whole target resolves straight into the render texture.
    device.GrabIntoRenderTexture(grab, nullptr, 0, 0, 16, 16);
    EXPECT_EQ(2, g_Resolves);
    // The single-sampled copy becomes the target so that its own pixels are read. That read needs
    // no resolve, which the count of 3 further down confirms.
    device.SetRenderTargets(1, &grab, nullptr, 0, -1);
    uint8_t pixel[4] = {};
    device.CaptureScreenshot(5, 5, 1, 1, pixel);
    EXPECT_TRUE(NearColor(pixel, 0, 255, 0, 255)) << Describe(pixel);
    ExpectNoGLError("GrabIntoRenderTexture");

    LogCapture log;
    // A depth surface is refused with a message and resolves nothing, so the count stays at 2
    // here.
    device.ResolveColorSurface(depth, grab);
    EXPECT_TRUE(log.Contains("RenderTexture: Resolving non-color surfaces."));
    // Makes the multisampled pair the target again, in place of the grab surface that is about to
    // receive the result.
    device.SetRenderTargets(1, &color, depth, 0, -1);
    device.ResolveColorSurface(color, grab);
    EXPECT_EQ(3, g_Resolves);
    device.DestroyRenderSurface(grab);
    device.DestroyRenderSurface(depth);
    device.DestroyRenderSurface(color);
    ExpectNoGLError("ResolveColorSurface");
}

// Follows one cache file through its life: written by the first compile, read by the second, then
// damaged in two ways and replaced. WasLoadedFromCache tells a cached programme from a compiled
// one, which would look the same on screen.
TEST_F(GfxDeviceGLES20Test, BinaryCacheIsWrittenReusedAndSurvivesCorruptFiles)
{
    ASSERT_TRUE(IsBinaryProgramCacheUsable()) << "Mesa offers GL_OES_get_program_binary";
    EXPECT_EQ(GetBinaryProgramCacheFolder(), m_CacheFolder + "/ZozezShaderCache/");

    Program first = CreateProgram(kTexturedProgram);
    ASSERT_NE(first.program, nullptr);
    auto* glsl = static_cast<GlslGpuProgramGLES*>(first.program);
    // The cache folder was made for this test, so the first programme has to be compiled.
    EXPECT_FALSE(glsl->WasLoadedFromCache());
    // The path is derived from the sources of both stages, so the same text leads to the same file
    // each time.
    const std::string path = GetBinaryProgramCachePath(glsl->GetVertexSource(), glsl->GetFragmentSource(), 0);
    ASSERT_TRUE(IsFileCreated(path));
    const uint64_t goodLength = GetFileLength(path);
    EXPECT_GT(goodLength, 4u);
    // Gone before the second is created, so the second can only get its binary from the cache.
    Destroy(first);

    Program second = CreateProgram(kTexturedProgram);
    ASSERT_NE(second.program, nullptr);
    EXPECT_TRUE(static_cast<GlslGpuProgramGLES*>(second.program)->WasLoadedFromCache());
    Destroy(second);

    // Truncated to a few bytes, then garbage of the right size: both recompile, draw, and
    // leave a good file behind.
    std::vector<uint8_t> garbage(size_t(goodLength), 0xA5);
    // Three bytes are caught by their length alone. Garbage as long as the good file passes any
    // check of the length and has to be refused for its contents.
    const struct
    {
        size_t length;
    } corruptions[] = {{3}, {size_t(goodLength)}};
    const TextureID texture = UploadChecker(4, kCheckerRGBA, sizeof(kCheckerRGBA));
    for (const auto& corruption : corruptions)
    {
        SCOPED_TRACE(corruption.length);
        ASSERT_TRUE(WriteBytesToFile(garbage.data(), corruption.length, path));
        Program again = CreateProgram(kTexturedProgram);
        ASSERT_NE(again.program, nullptr);
        EXPECT_TRUE(again.program->IsSupported());
        EXPECT_FALSE(static_cast<GlslGpuProgramGLES*>(again.program)->WasLoadedFromCache());
        const float white[4] = {1, 1, 1, 1};
        // White leaves the texel colours as they are, so the red quadrant shows that the
        // recompiled programme works.
        DrawTexturedQuad(again, texture, white);
        const std::vector<uint8_t> pixels = m_Gles.ReadBack();
        EXPECT_TRUE(NearColor(m_Gles.Pixel(pixels, 8, 8), 255, 0, 0, 255)) << Describe(m_Gles.Pixel(pixels, 8, 8));
        // After the three-byte file, the full length shows that the recompile wrote the cache file
        // again.
        EXPECT_EQ(GetFileLength(path), goodLength);
        Destroy(again);
        // Drops an error that the rejected binary may have left in GL. Here it is an accepted
        // result and must not be blamed on a later step.
        glGetError();
    }
    m_Gles.Device().DeleteTexture(texture);
}

// The text has only a fragment section, so there is no vertex shader to link with. The device
// still returns an object that reports itself unsupported, and it has to be destroyed like any
// other.
TEST_F(GfxDeviceGLES20Test, BrokenProgramIsLoggedAndUnsupported)
{
    LogCapture log;
    Program p = CreateProgram("!!GLES#ifdef FRAGMENT\nvoid main() { gl_FragColor = vec4(1.0); }\n#endif\n");
    ASSERT_NE(p.program, nullptr);
    EXPECT_FALSE(p.program->IsSupported());
    EXPECT_TRUE(log.Contains("Warning: Creation of shader '")) << log.Text();
    Destroy(p);
}

// The drawing and the pixel checks are in the shared case, which needs just the device; this test
// adds the GL error check for this context.
TEST_F(GfxDeviceGLES20Test, ABackBufferNotDrawnKeepsItsPixelsWhileRenderTexturesAreDrawn)
{
    BackBufferDrawnCaseGLES::Check(m_Gles.Device());
    ExpectNoGLError("back buffer not drawn");
}

TEST_F(GfxDeviceGLES20Test, ADynamicBatchToABackBufferNotDrawnIsCountedAndLeftOut)
{
    BackBufferDrawnCaseGLES::CheckBatches(m_Gles.Device());
    ExpectNoGLError("batches with the back buffer not drawn");
}
} // namespace

// The decompressor installed in the device decodes the image library's formats and refuses
// levels whose data is shorter than their blocks; no GL context is needed for it.
TEST(TextureDecompressorGLES2, DecodesImageFormatsAndRefusesShortLevels)
{
    const TextureDecompressorGLES2 decompress = GetTextureDecompressorGLES2();
    ASSERT_NE(decompress, nullptr);
    // Room for exactly 4 x 4 RGBA pixels, 64 bytes.
    uint8_t rgba[4 * 4 * 4];
    ASSERT_TRUE(decompress(45, 4, 4, kEtc2RedBlueBlock, 8, rgba));
    // Compared exactly, unlike the drawn version: the 4-bit value 15 widens to 15 * 17 = 255 and
    // stays there when 2 is added, while 0 becomes 2.
    EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{255, 2, 2, 255}));
    // Byte 12 is the fourth pixel of the first row, in the right half of the block.
    EXPECT_EQ(std::vector<int>(rgba + 12, rgba + 16), (std::vector<int>{2, 2, 255, 255}));
    // The index byte 0x04 is read two bits at a time from the low end: 0 for the first pixel, 1
    // for the second, so red is followed by blue.
    ASSERT_TRUE(decompress(10, 4, 4, kDxt1RedBlueBlock, 8, rgba));
    EXPECT_EQ(std::vector<int>(rgba, rgba + 4), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(std::vector<int>(rgba + 4, rgba + 8), (std::vector<int>{0, 0, 255, 255}));
    // The size has to be checked before anything is written: 8 x 4 pixels would need 128 bytes of
    // output and rgba holds 64.
    EXPECT_FALSE(decompress(10, 8, 4, kDxt1RedBlueBlock, 8, rgba)) << "two blocks needed, one given";
    EXPECT_FALSE(decompress(35, 4, 4, kDxt1RedBlueBlock, 8, rgba)) << "ATC has no decoder";
}

// Conversions to the formats GL takes go through the image blitter.
TEST(TextureDecompressorGLES2, ConvertsThroughTheBlitter)
{
    const uint8_t argb[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    uint8_t rgba[8] = {};
    // One row of two pixels. The alpha that leads each ARGB pixel moves to its end: 10, 20, 30, 40
    // becomes 20, 30, 40, 10.
    ASSERT_TRUE(ConvertPixelsGLES2(argb, 5, 2, 1, rgba, 4));
    EXPECT_EQ(std::vector<int>(rgba, rgba + 8), (std::vector<int>{20, 30, 40, 10, 60, 70, 80, 50}));
    const uint8_t lumAlpha[4] = {200, 7, 100, 9};
    uint8_t alpha[2] = {};
    // Two bytes a pixel go in and one comes out: the luminances 200 and 100 are dropped and the
    // alphas 7 and 9 remain.
    ASSERT_TRUE(ConvertPixelsGLES2(lumAlpha, 9, 2, 1, alpha, 1));
    EXPECT_EQ(alpha[0], 7);
    EXPECT_EQ(alpha[1], 9);
    EXPECT_FALSE(ConvertPixelsGLES2(argb, 10, 2, 1, rgba, 4)) << "compressed data is not converted";
}

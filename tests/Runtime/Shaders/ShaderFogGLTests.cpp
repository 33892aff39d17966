// Fog on the real OpenGL ES 2 and 3 devices: a pass with fog draws through the fog-patched
// variant of its GLSL program, so the pixel read back is blended with the fog colour.
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/QuadDrawGL.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ShaderLang;

namespace
{
// Renders a red material through passes with different Fog blocks and compares one pixel with the
// expected blend of red and blue. FogShader splices a fog block into a fixed shader text;
// ExpectFoggedPixel builds that text for the running device, applies the pass, draws a quad at
// half depth and reads the result back. Both tests feed it the rows of kFogCases, one on OpenGL ES
// 3 and one on OpenGL ES 2. The global fog mode is shared state, so it is set before the pass is
// applied and put back to 0 at the end.
std::string FogShader(const char* fogBlock)
{
    return std::string(R"(Shader "Test/FogGL" {
  Properties { _Color ("Color", Color) = (1, 0, 0, 1) }
  SubShader {
    Pass {
      Cull Off ZTest Always )") +
           fogBlock + R"(
      Program "vp" { SubProgram "gles gles3 " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" } }
      Program "fp" { SubProgram "gles gles3 " { "!!GLES" } }
    }
  }
})";
}

// A full-screen quad at clip depth 0.5: linear fog over the range 0 to 1 leaves half the colour.
const float kHalfDepthQuad[12] = {-1, -1, 0.5f, 1, -1, 0.5f, 1, 1, 0.5f, -1, 1, 0.5f};

struct FogCase
{
    const char* fogBlock;
    // Passed to SetGlobalFogMode; it matters for a block that names no Mode, as in the third row.
    int sceneFog;
    int r, g, b;
};
// Linear at depth 0.5 over 0 to 1 gives (1 - 0.5) / (1 - 0) = 0.5, so half red plus half blue is
// 128, 0, 128. Density 100 drives the exponential factor to almost zero, leaving pure fog colour.
const FogCase kFogCases[] = {
    {"Fog { Mode Off Color (0, 0, 1, 1) }", 0, 255, 0, 0},
    {"Fog { Mode Linear Range 0, 1 Color (0, 0, 1, 1) }", 0, 128, 0, 128},
    {"Fog { Range 0, 1 Color (0, 0, 1, 1) }", 1, 128, 0, 128},
    {"Fog { Mode Exp Density 100 Color (0, 0, 1, 1) }", 0, 0, 0, 255},
};

template <typename Context> void ExpectFoggedPixel(Context& gles, const FogCase& c)
{
    SCOPED_TRACE(c.fogBlock);
    ShaderGlobalsScope globals;
    SetGlobalFogMode(c.sceneFog);
    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    const std::string text = FogShader(c.fogBlock);
    auto shader = ParseAndBuildShader(text.data(), text.size(), gles.Device().GetRenderer(), errors, parsed);
    ASSERT_TRUE(shader) << (errors.Empty() ? "" : errors.begin()->message);
    shader->PostLoad();
    Pass& pass = *shader->GetActiveSubShader().GetPass(0);
    PropertySheet* sheet = shader->CreatePropertySheet();

    GfxDevice& device = gles.Device();
    device.BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    const ChannelAssigns* channels = pass.ApplyPass(0, sheet, nullptr);
    EXPECT_NE(channels, nullptr);
    // The null check above is an EXPECT, not an ASSERT, so the frame is still ended and the sheet
    // released after a failure.
    if (channels != nullptr)
    {
        DrawQuad(device, *channels, kHalfDepthQuad);
        std::vector<uint8_t> pixels = gles.ReadBack();
        const uint8_t* p = gles.Pixel(pixels, 8, 8);
        // Half of 255 is 127.5 and may round either way, hence the tolerance.
        EXPECT_TRUE(std::abs(p[0] - c.r) <= 3 && std::abs(p[1] - c.g) <= 3 && std::abs(p[2] - c.b) <= 3)
            << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    device.EndFrame();
    sheet->Release();
    // The shader goes while the device that built its programs is still running; the caller stops
    // the context afterwards.
    shader.reset();
    SetGlobalFogMode(0);
}
} // namespace

TEST(ShaderFogGL, GLES3DeviceDrawsFoggedPassesThroughThePatchedProgram)
{
    for (const FogCase& c : kFogCases)
    {
        GLES30TestContext gles;
        std::string whyNot;
        if (!gles.Start(16, 16, MakeTestTempDir("shader-fog-gles3"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        ExpectFoggedPixel(gles, c);
        gles.Stop();
    }
}

TEST(ShaderFogGL, GLES2DeviceDrawsFoggedPassesThroughThePatchedProgram)
{
    for (const FogCase& c : kFogCases)
    {
        GLES20TestContext gles;
        std::string whyNot;
        if (!gles.Start(16, 16, MakeTestTempDir("shader-fog-gles2"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        ExpectFoggedPixel(gles, c);
        gles.Stop();
    }
}

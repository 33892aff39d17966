// Shader texts built on the real OpenGL ES 2 and 3 devices: the sub-program of the device's
// platform compiles, and applying its pass draws with the material's colour (pixels read back).
#include "tests/Runtime/GfxDevice/opengles/gles20/GLES20TestContext.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderProgram.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/Shaders/QuadDrawGL.h"
#include "tests/Runtime/Shaders/ShaderTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ShaderLang;

namespace
{
// One program per platform, GLSL ES 1.00 for "gles " and GLSL ES 3.00 for "gles3": a device
// that took the other platform's text would refuse it or fail to compile it.
const char* const kPerPlatformShader = R"(Shader "Test/Flat" {
  Properties { _Color ("Color", Color) = (0, 1, 0, 1) }
  SubShader {
    Pass {
      Cull Off ZTest Always
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragColor = _Color; }
#endif
" }
        SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
void main() { gl_Position = _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out lowp vec4 fragColor;
void main() { fragColor = _Color; }
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";

// One GLSL ES 1.00 program filed for both OpenGL ES platforms.
const char* const kSharedShader = R"(Shader "Test/Shared" {
  Properties { _Color ("Color", Color) = (0, 1, 0, 1) }
  SubShader {
    Pass {
      Cull Off ZTest Always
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

bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}

// Builds the text for the context's device and draws a full-screen quad with the material
// colour set to red; every failed step is reported.
template <typename Context> void ExpectShaderDrawsMaterialColour(Context& gles, const char* shaderText)
{
    ShaderGlobalsScope globals;
    ShaderErrors errors;
    std::unique_ptr<ParserShader> parsed;
    const std::string text = shaderText;
    auto shader = ParseAndBuildShader(text.data(), text.size(), gles.Device().GetRenderer(), errors, parsed);
    ASSERT_TRUE(shader) << (errors.Empty() ? "" : errors.begin()->message);
    shader->PostLoad();
    Pass& pass = *shader->GetActiveSubShader().GetPass(0);
    Program* program = pass.m_State.programs[1];
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->GetSubProgramCount(), 1);
    ASSERT_NE(program->GetSubProgram(0)->GetGpuProgram(), nullptr);
    EXPECT_TRUE(program->GetSubProgram(0)->GetGpuProgram()->IsSupported());

    PropertySheet* sheet = shader->CreatePropertySheet();
    sheet->SetVector(PropertyNameToID("_Color"), 1, 0, 0, 1);
    GfxDevice& device = gles.Device();
    device.BeginFrame();
    const float black[4] = {0, 0, 0, 1};
    device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
    const ChannelAssigns* channels = pass.ApplyPass(0, sheet, nullptr);
    if (channels != nullptr)
    {
        DrawQuad(device, *channels, kFullQuad);
        std::vector<uint8_t> pixels = gles.ReadBack();
        const uint8_t* p = gles.Pixel(pixels, 8, 8);
        EXPECT_TRUE(Near(p, 255, 0, 0)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    EXPECT_NE(channels, nullptr);
    device.EndFrame();
    sheet->Release();
}
} // namespace

TEST(ShaderDrawGL, GLES2DeviceBuildsItsPlatformsProgramAndDraws)
{
    for (const char* text : {kPerPlatformShader, kSharedShader})
    {
        GLES20TestContext gles;
        std::string whyNot;
        if (!gles.Start(16, 16, MakeTestTempDir("shader-gl-cache"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        ExpectShaderDrawsMaterialColour(gles, text);
        gles.Stop();
    }
}

TEST(ShaderDrawGL, GLES3DeviceBuildsItsPlatformsProgramAndDraws)
{
    for (const char* text : {kPerPlatformShader, kSharedShader})
    {
        GLES30TestContext gles;
        std::string whyNot;
        if (!gles.Start(16, 16, MakeTestTempDir("shader-gles3-cache"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
        ExpectShaderDrawsMaterialColour(gles, text);
        gles.Stop();
    }
}

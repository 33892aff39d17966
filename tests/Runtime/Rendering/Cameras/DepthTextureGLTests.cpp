// Camera depth and depth-normals textures on the real OpenGL ES 3 device: a camera asking
// for them draws the scene with the built-in "Hidden/Camera-DepthTexture" and
// "Hidden/Camera-DepthNormalTexture" shaders before its own render, and a transparent
// object of that render reads them back onto the screen through a test shader.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

namespace
{
constexpr int kDepthTargetSize = 32;

// The programs of a pass that draws plain red.
const std::string kRedPassPrograms = R"(
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out lowp vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 0.0, 1.0); }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
)";

const std::string kDepthOpaqueShader = R"(Shader "Test/OpaqueRed" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {)" + kRedPassPrograms + R"(    }
  }
})";

// The same box on the light pre-pass path: its base pass writes the world normal, its
// final pass the red colour.
const std::string kDepthPrePassShader = R"(Shader "Test/PrePassRed" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Tags { "LightMode" = "PrePassBase" }
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 normal;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; normal = mat3(_Object2World) * _glesNormal; }
#endif
#ifdef FRAGMENT
in highp vec3 normal;
out lowp vec4 fragColor;
void main() { fragColor = vec4(normalize(normal) * 0.5 + 0.5, 0.0); }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
    Pass {
      Tags { "LightMode" = "PrePassFinal" })" + kRedPassPrograms + R"(    }
  }
})";

// Draws over everything with what the named texture holds at each pixel: the depth
// texture as grey, or the depth-normals texture as (encoded normal xy, decoded depth).
std::string DepthReaderShader(bool depthNormals)
{
    const std::string body = depthNormals
        ? "uniform highp sampler2D _CameraDepthNormalsTexture;\n"
          "void main() { highp vec4 e = texture(_CameraDepthNormalsTexture, gl_FragCoord.xy / 32.0);\n"
          "  fragColor = vec4(e.xy, e.z + e.w / 255.0, 1.0); }\n"
        : "uniform highp sampler2D _CameraDepthTexture;\n"
          "void main() { highp float d = texture(_CameraDepthTexture, gl_FragCoord.xy / 32.0).r;\n"
          "  fragColor = vec4(d, d, d, 1.0); }\n";
    return std::string(R"(Shader "Test/Reader" {
  SubShader {
    Tags { "Queue" = "Transparent" "RenderType" = "Transparent" }
    Pass {
      ZTest Always ZWrite Off Cull Off
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out highp vec4 fragColor;
)") + body + R"(#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";
}

std::string ReadDepthShaderSource(const char* file)
{
    std::ifstream stream(TestSourceDir() + "/data/shaders/" + file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool NearDepthColour(const uint8_t* p, int r, int g, int b, int tolerance = 3)
{
    return std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance && std::abs(p[2] - b) <= tolerance;
}
} // namespace

class DepthTextureGLTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string whyNot;
        if (!m_Gles.Start(kDepthTargetSize, kDepthTargetSize, MakeTestTempDir("depth-texture-gl"), whyNot))
            ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    }
    void TearDown() override { m_Gles.Stop(); }

    // Renders one frame of a red box face at depth 3.5 (near 1, far 11) with the depth
    // texture mode given and a full-screen reader; returns the screen. On the light pre-pass
    // path the box has pre-pass passes unless it is drawn by the forward loop.
    std::vector<uint8_t> RenderScene(uint32_t depthTextureMode, bool depthNormals,
                                     int renderingPath = kRenderPathForward, bool forwardBox = false)
    {
        RenderingScope scope;
        GfxDevice& device = m_Gles.Device();
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        InitRenderBufferManager();
        GetRenderManager().SetWindowRect(Rectf(0, 0, kDepthTargetSize, kDepthTargetSize));
        TestObjectScope mapperScope;
        auto* mapper = mapperScope.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        Shader* depthShader = scope.MakeShader(ReadDepthShaderSource("Camera-DepthTexture.shader").c_str());
        Shader* normalsShader = scope.MakeShader(ReadDepthShaderSource("Camera-DepthNormalTexture.shader").c_str());
        mapper->AddShader("Hidden/Camera-DepthTexture", depthShader->GetInstanceID());
        mapper->AddShader("Hidden/Camera-DepthNormalTexture", normalsShader->GetInstanceID());
        for (const auto& [file, name] :
             {std::pair{"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals"},
              std::pair{"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting"},
              std::pair{"Internal-BlitCopy.shader", "Hidden/BlitCopy"}})
            mapper->AddShader(name, scope.MakeShader(ReadDepthShaderSource(file).c_str())->GetInstanceID());

        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        camera->SetNear(1.0F);
        camera->SetFar(11.0F);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera->SetDepthTextureMode(depthTextureMode);
        camera->SetRenderingPath(renderingPath);
        Material* red = scope.MakeMaterial();
        const bool prePassBox = renderingPath == kRenderPathLightPrePass && !forwardBox;
        red->SetShader(scope.MakeShader(prePassBox ? kDepthPrePassShader.c_str() : kDepthOpaqueShader.c_str()));
        scope.MakeRenderer("box", Vector3f(0, 0, 4), red);
        Material* reader = scope.MakeMaterial();
        reader->SetShader(scope.MakeShader(DepthReaderShader(depthNormals).c_str()));
        TestBoxRenderer* screen = scope.MakeRenderer("reader", Vector3f(0, 0, 10), reader);
        screen->localBounds = AABB(Vector3f::zero, Vector3f(20, 20, 0.1F));

        device.BeginFrame();
        RenderOneFrame();
        device.EndFrame();
        std::vector<uint8_t> pixels = m_Gles.ReadBack();
        if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
            for (int y = kDepthTargetSize - 1; y >= 0; y -= 2)
            {
                std::string row;
                for (int x = 0; x < kDepthTargetSize; x += 2)
                    row += std::to_string(m_Gles.Pixel(pixels, x, y)[2] / 26);
                std::printf("%s\n", row.c_str());
            }
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
        CleanupRenderBufferManager();
        return pixels;
    }

    GLES30TestContext m_Gles;
};

TEST_F(DepthTextureGLTest, DepthTextureHoldsTheSceneDepth)
{
    const std::vector<uint8_t> pixels = RenderScene(1, false);
    // Window depth of view distance 3.5 for near 1 and far 11: 0.5 + 0.5 (1.2 - 2.2 / 3.5).
    const int boxDepth = int((0.5 + 0.5 * (1.2 - 2.2 / 3.5)) * 255.0 + 0.5);
    const uint8_t* centre = m_Gles.Pixel(pixels, kDepthTargetSize / 2, kDepthTargetSize / 2);
    EXPECT_TRUE(NearDepthColour(centre, boxDepth, boxDepth, boxDepth)) << int(centre[0]);
    const uint8_t* corner = m_Gles.Pixel(pixels, 1, 1);
    EXPECT_TRUE(NearDepthColour(corner, 255, 255, 255)) << int(corner[0]);
}

TEST_F(DepthTextureGLTest, DepthNormalsTextureHoldsViewNormalAndLinearDepth)
{
    const std::vector<uint8_t> pixels = RenderScene(2, true);
    // A face towards the camera encodes to (0.5, 0.5); linear depth is 3.5 / 11.
    const int linear = int(3.5 / 11.0 * 255.0 + 0.5);
    const uint8_t* centre = m_Gles.Pixel(pixels, kDepthTargetSize / 2, kDepthTargetSize / 2);
    EXPECT_TRUE(NearDepthColour(centre, 128, 128, linear)) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
    // Cleared to (0.5, 0.5, 1, 1) where nothing was drawn.
    const uint8_t* corner = m_Gles.Pixel(pixels, 1, 1);
    EXPECT_TRUE(NearDepthColour(corner, 128, 128, 255)) << int(corner[0]) << "," << int(corner[1]) << "," << int(corner[2]);
}

TEST_F(DepthTextureGLTest, LightPrePassCombinesTheSameDepthNormalsTexture)
{
    // A box with pre-pass passes comes out of the combined texture; a forward-only box is
    // drawn into it after the forward loop.
    for (const bool forwardBox : {false, true})
    {
        const std::vector<uint8_t> pixels = RenderScene(2, true, kRenderPathLightPrePass, forwardBox);
        const int linear = int(3.5 / 11.0 * 255.0 + 0.5);
        const uint8_t* centre = m_Gles.Pixel(pixels, kDepthTargetSize / 2, kDepthTargetSize / 2);
        EXPECT_TRUE(NearDepthColour(centre, 128, 128, linear))
            << forwardBox << ": " << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
        const uint8_t* corner = m_Gles.Pixel(pixels, 1, 1);
        EXPECT_TRUE(NearDepthColour(corner, 128, 128, 255))
            << forwardBox << ": " << int(corner[0]) << "," << int(corner[1]) << "," << int(corner[2]);
    }
}

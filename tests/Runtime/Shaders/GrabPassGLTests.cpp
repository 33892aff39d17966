// A grab pass on the real OpenGL ES 3 device: the camera's target is drawn, grabbed into a
// pool texture, and a following pass that samples "_GrabTexture" draws it back to the
// screen the right way up.
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderTexture.h"
#include "Runtime/Shaders/GrabPass.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/ShaderBuilder.h"
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/Runtime/Shaders/QuadDrawGL.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace ShaderLang;

namespace
{
// Pass 0 grabs; pass 1 draws the grabbed texture at the screen position it came from.
const char* const kGrabShader = R"(Shader "Test/GrabGL" {
  SubShader {
    GrabPass { }
    Pass {
      Cull Off ZTest Always
      Program "vp" { SubProgram "gles3 " { "!!GLES3#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
out highp vec2 screenUV;
void main() { gl_Position = _glesVertex; screenUV = _glesVertex.xy * 0.5 + 0.5; }
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _GrabTexture;
in highp vec2 screenUV;
out lowp vec4 fragColor;
void main() { fragColor = texture(_GrabTexture, screenUV); }
#endif
" } }
      Program "fp" { SubProgram "gles3 " { "!!GLES3" } }
    }
  }
})";

// Each color channel may be off by up to 2, so 253, 2, 0 still counts as red while 252, 0, 0 does
// not. Alpha is not compared.
bool Near(const uint8_t* p, int r, int g, int b)
{
    return std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2;
}
} // namespace

TEST(GrabPassGL, FollowingPassSamplesTheGrabbedTarget)
{
    // Declared outside the inner block, so the scope and everything made with the device are gone
    // before Stop() shuts the context down at the end.
    GLES30TestContext gles;
    std::string whyNot;
    if (!gles.Start(16, 16, MakeTestTempDir("grabpass-gles3"), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    GfxDevice& device = gles.Device();
    {
        // The scope makes the camera; drawing goes to the real device.
        RenderingScope scope;
        // Set after the scope is constructed, so the real device is the current one from here on,
        // whichever device the scope uses.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        // The grab takes its texture from this pool, so the pool has to exist before pass 0 is
        // applied.
        InitRenderBufferManager();
        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        auto* target = static_cast<RenderTexture*>(
            Produce(RenderTexture::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        target->Reset();
        // The target has the same 16x16 size as the screen, so a screen pixel and the target texel
        // it was grabbed from share the same coordinates.
        target->SetWidth(16);
        target->SetHeight(16);
        target->AwakeFromLoad(kAwakeCreatedFromCode);
        camera->SetTargetTexture(target);
        // No camera loop runs in this test, so the camera is made current by hand; a grab without
        // a current camera copies nothing.
        GetRenderManager().SetCurrentCamera(camera);

        ShaderErrors errors;
        std::unique_ptr<ParserShader> parsed;
        const std::string text = kGrabShader;
        auto shader = ParseAndBuildShader(text.data(), text.size(), device.GetRenderer(), errors, parsed);
        ASSERT_TRUE(shader) << (errors.Empty() ? "" : errors.begin()->message);
        shader->PostLoad();
        ASSERT_EQ(shader->GetActiveSubShader().GetTotalPassCount(), 2);
        PropertySheet* sheet = shader->CreatePropertySheet();

        // The target: red below, green above.
        device.BeginFrame();
        ASSERT_TRUE(RenderTexture::SetActive(target));
        const float red[4] = {1, 0, 0, 1};
        const float green[4] = {0, 1, 0, 1};
        device.Clear(kClearColor | kClearDepth, red, 1.0f, 0);
        // The scissor covers rows 8 to 15, so the second clear leaves rows 0 to 7 red.
        device.SetScissorRect(0, 8, 16, 8);
        device.Clear(kClearColor, green, 1.0f, 0);
        // With the scissor left on, the later blue and black clears would touch the upper half
        // only.
        device.DisableScissor();

        // The copy happens inside ApplyPass and reads the active target, which is why the target
        // is activated and painted first. A grab pass has nothing to draw, so it returns no
        // channels.
        EXPECT_EQ(shader->GetActiveSubShader().GetPass(0)->ApplyPass(0, sheet, nullptr), nullptr);
        Texture* grabbed = GetUnnamedGrabTexture();
        ASSERT_NE(grabbed, nullptr);
        // If the grab handed out the target itself, the blue clear below would show up in the
        // final picture.
        EXPECT_NE(grabbed, target);
        // The target changes after the grab; the copy must not.
        const float blue[4] = {0, 0, 1, 1};
        device.Clear(kClearColor, blue, 1.0f, 0);

        // Drawn onto the cleared screen, the grabbed picture comes back unchanged.
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        device.SetViewport(0, 0, 16, 16);
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kClearColor | kClearDepth, black, 1.0f, 0);
        const ChannelAssigns* channels = shader->GetActiveSubShader().GetPass(1)->ApplyPass(0, sheet, nullptr);
        ASSERT_NE(channels, nullptr);
        DrawQuad(device, *channels, kFullQuad);
        std::vector<uint8_t> pixels = gles.ReadBack();
        // Row 3 has its center at 3.5 / 16 = 0.22 of the height and row 12 at 12.5 / 16 = 0.78,
        // both well away from the edge at row 8. A copy drawn upside down would swap red and green
        // here.
        const uint8_t* low = gles.Pixel(pixels, 8, 3);
        const uint8_t* high = gles.Pixel(pixels, 8, 12);
        EXPECT_TRUE(Near(low, 255, 0, 0)) << int(low[0]) << "," << int(low[1]) << "," << int(low[2]);
        EXPECT_TRUE(Near(high, 0, 255, 0)) << int(high[0]) << "," << int(high[1]) << "," << int(high[2]);
        device.EndFrame();

        // Normally the camera gives the grab textures back; here the test does it, and it must
        // happen before the pool is cleaned up.
        ReleaseGrabTextures();
        EXPECT_EQ(GetRenderBufferManager().GetTakenCount(), 0);
        sheet->Release();
        shader.reset();
        // The camera lets go of the target before the target is destroyed, so it is not left
        // pointing at a dead texture.
        camera->SetTargetTexture(nullptr);
        DestroyObjectHighLevel(target, true);
        CleanupRenderBufferManager();
    }
    gles.Stop();
}

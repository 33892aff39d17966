// Halos on the real OpenGL ES 3 device with the built-in "Hidden/Internal-Halo" shader: a
// camera's transparent stage draws each halo as a disc brightest at the light and fading
// to nothing at its radius, in the halo's colour; a halo on a layer the camera does not
// render is left out.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace
{
constexpr int kHaloTargetSize = 32;

std::string ReadHaloShaderSource(const char* file)
{
    // Binary mode passes the source on without line-end conversion.
    std::ifstream stream(TestSourceDir() + "/data/shaders/" + file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// 1 - r^2 around the centre, as the built-in falloff.
void HaloTestFalloff(Texture2D&, uint8_t* t, int x, int y, int, int)
{
    // Half a texel is added to sample at texel centres, so columns 0 to 31 map to about -0.97 to
    // 0.97, symmetric around the middle.
    const float dx = (float(x) + 0.5F - 16.0F) / 16.0F;
    const float dy = (float(y) + 0.5F - 16.0F) / 16.0F;
    const float e = dx * dx + dy * dy;
    // Outside the circle 1 - e is negative and must not be converted to an unsigned byte. Inside,
    // adding 0.5 rounds: at x = y = 16, e is about 0.002 and the result 255.
    t[0] = e > 1.0F ? 0 : uint8_t((1.0F - e) * 255.0F + 0.5F);
}
} // namespace

TEST(HaloGL, HaloDrawsAFadingDiscInItsColour)
{
    GLES30TestContext gles;
    std::string whyNot;
    // Skips on machines where no EGL context can be created.
    if (!gles.Start(kHaloTargetSize, kHaloTargetSize, MakeTestTempDir("halo-gl"), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    {
        // The block makes the scene and its objects go away while the GL context is still running.
        RenderingScope scope;
        GfxDevice& device = gles.Device();
        // Set after the rendering scope exists, so that this scene draws on the real device.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        // The window matches the target, so one screen pixel is one pixel read back.
        GetRenderManager().SetWindowRect(Rectf(0, 0, kHaloTargetSize, kHaloTargetSize));
        TestObjectScope objects;
        auto* mapper = objects.Make<ScriptMapper>();
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        Shader* shader = scope.MakeShader(ReadHaloShaderSource("Internal-Halo.shader").c_str());
        ASSERT_TRUE(shader->IsSupported());
        // Registered under its name, by which the halo drawing can find it.
        mapper->AddShader("Hidden/Internal-Halo", shader->GetInstanceID());
        Texture2D* falloff = CreateTextureFromPixelFunction(32, 32, Alpha8, &HaloTestFalloff, false);
        ShaderLang::GetGlobalProperties()->SetTexture(PropertyNameToID("_HaloFalloff"), falloff);

        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        camera->SetClearFlags(2);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        // All layers but 5, the layer of the second halo.
        camera->SetCullingMask(~(1u << 5));
        auto* halos = objects.Make<HaloManager>();
        halos->AwakeFromLoad(kAwakeCreatedFromCode);
        // Radius 2 at distance 10 with a 60 degree view: a disc of about 5.5 pixels.
        const uint8_t orange[4] = {255, 128, 0, 255};
        halos->UpdateHalo(halos->AddHalo(), Vector3f(0, 0, 10), orange, 2.0F, 1);
        const uint8_t white[4] = {255, 255, 255, 255};
        // Its centre would land about 14 pixels right of the middle, so if the layer were not
        // respected it would light the columns checked at the end.
        halos->UpdateHalo(halos->AddHalo(), Vector3f(5, 0, 10), white, 2.0F, 1 << 5);

        device.BeginFrame();
        RenderOneFrame();
        device.EndFrame();
        // Read after the frame has ended, when its drawing has been submitted.
        const std::vector<uint8_t> pixels = gles.ReadBack();
        if (std::getenv("ZZ_DUMP_PIXELS") != nullptr)
            for (int y = kHaloTargetSize - 1; y >= 0; --y)
            {
                std::string row;
                // Prints red as one digit per pixel, 0 to 9, since 255 / 26 is 9. Rows run from
                // the highest y down, so the picture appears upright.
                for (int x = 0; x < kHaloTargetSize; ++x)
                    row += char('0' + gles.Pixel(pixels, x, y)[0] / 26);
                std::printf("%s\n", row.c_str());
            }
        const uint8_t* centre = gles.Pixel(pixels, kHaloTargetSize / 2, kHaloTargetSize / 2);
        // The middle of the image lies between pixels, so this one is slightly off the peak and
        // full 255 is not required.
        EXPECT_GE(int(centre[0]), 230);
        // The colour has green at 128 against red at 255, so green must stay near half of red,
        // here and along the slope.
        EXPECT_NEAR(int(centre[0]) / 2, int(centre[1]), 3);
        EXPECT_EQ(0, centre[2]);
        // Falling off towards the rim, keeping its hue; nothing beyond it.
        int previous = centre[0];
        // Columns 17 to 20 are inside the disc of about 5.5 pixels, where brightness must drop at
        // every step.
        for (int x = kHaloTargetSize / 2 + 1; x < kHaloTargetSize / 2 + 5; ++x)
        {
            const uint8_t* p = gles.Pixel(pixels, x, kHaloTargetSize / 2);
            EXPECT_LT(int(p[0]), previous) << x;
            EXPECT_NEAR(int(p[0]) / 2, int(p[1]), 3) << x;
            previous = p[0];
        }
        // Starts 7 pixels out, leaving a margin past the rim for edge pixels.
        for (int x = kHaloTargetSize / 2 + 7; x < kHaloTargetSize; ++x)
            EXPECT_EQ(0, gles.Pixel(pixels, x, kHaloTargetSize / 2)[0]) << "beyond the rim or on a hidden layer at " << x;

        // Clears the global pointer before the object scope that made the mapper ends.
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        // This texture was created outside the object scope, so it is destroyed by hand.
        DestroyObjectHighLevel(falloff, true);
    }
    gles.Stop();
}

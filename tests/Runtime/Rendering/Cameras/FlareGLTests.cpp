// Lens flares on the real OpenGL ES 3 device with the built-in "Hidden/Internal-Flare"
// shader: a camera with a flare layer draws a point light's flare in the light's colour,
// brightening frame by frame while the light is visible and fading out while something
// blocks the line of sight; a camera without a flare layer draws none.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Utilities/IRaycast.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "tests/Runtime/GfxDevice/opengles/gles30/GLES30TestContext.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/RenderingRequired.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
constexpr int kFlareTargetSize = 32;

// Stands in for the physics queries: the flag alone decides whether the line of sight is blocked,
// and the hit record is left untouched.
class SwitchedRaycast : public IRaycast
{
public:
    int BatchIntersect(const RaycastSegment*, int, RaycastBatchHit*, uint32_t, bool) override { return 0; }
    bool Raycast(const RaycastRay&, float, uint32_t, RaycastModuleHit&) override { return blocked; }
    bool blocked = false;
};

// Every texel is opaque white, so the colour read back comes from the light and the flare's
// brightness, not from the texture.
void FlareTestWhite(Texture2D&, uint8_t* t, int, int, int, int)
{
    t[0] = t[1] = t[2] = t[3] = 255;
}
} // namespace

TEST(FlareGL, FlareBrightensWhileVisibleAndFadesWhenOccluded)
{
    GLES30TestContext gles;
    std::string whyNot;
    if (!gles.Start(kFlareTargetSize, kFlareTargetSize, MakeTestTempDir("flare-gl"), whyNot))
        ZZ_SKIP_WITHOUT_RENDERING() << "EGL could not start: " << whyNot;
    // Declared outside the inner block so that it outlives the scene, and unregistered after that
    // block, before it goes out of scope.
    SwitchedRaycast raycast;
    SetIRaycast(&raycast);
    {
        RenderingScope scope;
        GfxDevice& device = gles.Device();
        // The scope brings a recording device of its own, so the real one has to be made current
        // for the frames to reach the pixels that are read back.
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        GetRenderManager().SetWindowRect(Rectf(0, 0, kFlareTargetSize, kFlareTargetSize));
        TestObjectScope objects;
        auto* mapper = objects.Make<ScriptMapper>();
        // The shader is looked up by name through this mapper, so it must be in its slot before
        // the first frame.
        SetManagerInContext(ManagerContext::kScriptMapper, mapper);
        std::ifstream stream(TestSourceDir() + "/data/shaders/Internal-Flare.shader", std::ios::binary);
        std::ostringstream text;
        text << stream.rdbuf();
        Shader* shader = scope.MakeShader(text.str().c_str());
        ASSERT_TRUE(shader->IsSupported());
        mapper->AddShader("Hidden/Internal-Flare", shader->GetInstanceID());
        auto* settings = objects.Make<RenderSettings>();
        settings->SetFlareStrength(1.0F);
        // No time manager: every frame counts as a second, a quarter of the way in.
        settings->SetFlareFadeSpeed(0.25F);
        SetManagerInContext(ManagerContext::kRenderSettings, settings);

        Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
        camera->SetClearFlags(2);
        // On a black background any red in the picture must come from the flare.
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        auto* layer = objects.Make<FlareLayer>();
        camera->GetGameObjectPtr()->AttachComponentEntry(*layer);

        Texture2D* white = CreateTextureFromPixelFunction(8, 8, RGBA32, &FlareTestWhite, false);
        auto* flare = objects.Make<Flare>();
        flare->m_FlareTexture = white;
        flare->m_TextureLayout = 2;
        flare->m_UseFog = false;
        FlareElement element;
        element.size = 20.0F;
        flare->m_Elements.push_back(element);
        Light* light = scope.MakeLight(kLightPoint, Vector3f(0, 0, 10), 1.0F);
        light->SetColor(ColorRGBAf(1, 0, 0, 1));
        light->SetFlare(flare);
        // SetupFlare follows SetFlare to register the flare now set on the light; a handle of 0 or
        // more shows that it worked.
        light->SetupFlare();
        ASSERT_GE(light->GetFlareHandle(), 0);

        // Each call renders one frame and so moves the fade on by one step, which makes the number
        // and order of calls part of the test. Green must stay 0 under a pure red light, and the
        // corner must stay black.
        const auto centreRed = [&] {
            device.BeginFrame();
            RenderOneFrame();
            device.EndFrame();
            const std::vector<uint8_t> pixels = gles.ReadBack();
            const uint8_t* c = gles.Pixel(pixels, kFlareTargetSize / 2, kFlareTargetSize / 2);
            EXPECT_EQ(0, c[1]);
            EXPECT_EQ(0, gles.Pixel(pixels, 1, 1)[0]) << "the flare covers only the middle of the view";
            return int(c[0]);
        };
        // Brightness rises by 0.25 a frame: 0.25 x 255 = 63.75, read as 64, then 127.5, 191.25 and
        // the full 255.
        const int expectedIn[4] = {64, 128, 191, 255};
        for (int expected : expectedIn)
            EXPECT_NEAR(expected, centreRed(), 2);
        raycast.blocked = true;
        // Fading out runs at half the speed, 0.125 a frame: 0.875 x 255 = 223, then 191, reaching
        // 0 at the eighth frame.
        const int expectedOut[8] = {223, 191, 159, 128, 96, 64, 32, 0};
        for (int expected : expectedOut)
            EXPECT_NEAR(expected, centreRed(), 2);

        // Without the flare layer the camera draws no flare.
        raycast.blocked = false;
        // Four clear frames bring the flare back to full brightness, so the black centre after
        // disabling the layer cannot be a leftover of the fade.
        for (int i = 0; i < 4; ++i)
            centreRed();
        layer->SetEnabled(false);
        EXPECT_EQ(0, centreRed());

        // The light lets go of the flare, and SetupFlare applies that, while the flare and its
        // texture still exist.
        light->SetFlare(nullptr);
        light->SetupFlare();
        // The slots are emptied before the object scope ends, as they would otherwise keep
        // pointing at destroyed managers.
        SetManagerInContext(ManagerContext::kRenderSettings, nullptr);
        SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
        // The texture was made outside both object scopes, so it is destroyed by hand, while the
        // device is still running.
        DestroyObjectHighLevel(white, true);
    }
    SetIRaycast(nullptr);
    gles.Stop();
}

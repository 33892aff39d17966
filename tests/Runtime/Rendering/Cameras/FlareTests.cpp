// Lens flares: slot reuse, the per-camera fade towards visibility (on screen, not occluded,
// ignored layers), the lights' flare upkeep and the texture layouts' image rectangles.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/IRaycast.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/FlareManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Utilities/ModuleInterfaces.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Reports a hit on every ray while blocking is set.
class BlockingRaycast : public IRaycast
{
public:
    // Stub: nothing in these tests needs batch results, so it reports zero hits.
    int BatchIntersect(const RaycastSegment*, int, RaycastBatchHit*, uint32_t, bool) override { return 0; }
    bool Raycast(const RaycastRay&, float, uint32_t layerMask, RaycastModuleHit&) override
    {
        // Stored before the answer is given, so the mask can be checked after blocked and
        // unblocked rays alike.
        lastMask = layerMask;
        return blocking;
    }
    bool blocking = false;
    uint32_t lastMask = 0;
};

struct FlareFixture
{
    // Declared first and so destroyed last: the manager, which has been given the camera, goes
    // before the scope that made it.
    RenderingScope scope;
    Camera* camera = nullptr;
    FlareManager manager;
    int handle = -1;

    // The defaults put the flare ten units down the forward axis of a camera at the origin, on
    // layer 0 (mask 1). The closing 6 passed to UpdateFlare is the ignore mask, binary 110, which
    // is layers 1 and 2.
    explicit FlareFixture(float fadeSpeed, const Vector3f& position = Vector3f(0, 0, 10), int32_t layerMask = 1)
    {
        camera = scope.MakeCamera("camera", Vector3f::zero);
        manager.AddCamera(*camera);
        handle = manager.AddFlare();
        manager.UpdateFlare(handle, nullptr, position, false, 1.0F, ColorRGBAf(1, 1, 1, 1), fadeSpeed, layerMask, 6);
    }
    // Frames until the brightness reaches the value.
    int FramesUntil(float value)
    {
        for (int frame = 1; frame <= 1000; ++frame)
        {
            manager.UpdateVisibility(*camera);
            if (manager.GetBrightness(*camera, handle) == value)
                return frame;
        }
        return -1;
    }
};
} // namespace

TEST(Flares, FadeInOverOneOverFadeSpeedAndOutOverTwiceThat)
{
    // Without a time manager each frame counts as one second: 1/16 per frame in, 1/32 out.
    FlareFixture f(1.0F / 16.0F);
    BlockingRaycast raycast;
    SetIRaycast(&raycast);
    // Sixteen steps of 1/16 add up to exactly 1, as powers of two sum without rounding here.
    EXPECT_EQ(16, f.FramesUntil(1.0F));
    raycast.blocking = true;
    // Starts from the full brightness reached above, so 32 steps of 1/32 bring it down to zero.
    EXPECT_EQ(32, f.FramesUntil(0.0F));
    // The ray is cast against the complement of the flare's ignore mask: all bits set but 1 and 2.
    EXPECT_EQ(~uint32_t(6), raycast.lastMask) << "layers 1 and 2 do not occlude";
    // The stub is a local, so the global pointer to it is cleared before it goes out of scope.
    SetIRaycast(nullptr);
}

TEST(Flares, OffScreenBeyondTheFarPlaneOrOnIgnoredLayersDoNotBrighten)
{
    struct Case
    {
        const char* what;
        Vector3f position;
        int32_t layerMask;
        float expected;
    };
    // The first row shows that the setup does brighten; the others change one thing each. At x 50
    // and depth 10 the flare is about 79 degrees off the forward axis. Layer mask 2 is layer 1,
    // and 2 & 6 is not zero, so the flare is ignored.
    const Case cases[] = {
        {"in view", Vector3f(0, 0, 10), 1, 1.0F},
        {"behind the camera", Vector3f(0, 0, -10), 1, 0.0F},
        {"beyond the far plane", Vector3f(0, 0, 2000), 1, 0.0F},
        {"outside the view", Vector3f(50, 0, 10), 1, 0.0F},
        {"light on layer 1 only (ignored)", Vector3f(0, 0, 10), 2, 0.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fade speed of 1 with one-second frames completes the fade in one update, so the result
        // is either 1 or 0.
        FlareFixture f(1.0F, c.position, c.layerMask);
        f.manager.UpdateVisibility(*f.camera);
        EXPECT_EQ(c.expected, f.manager.GetBrightness(*f.camera, f.handle));
    }
}

TEST(Flares, FreedSlotsAreReusedWithBrightnessReset)
{
    FlareFixture f(1.0F);
    f.manager.UpdateVisibility(*f.camera);
    // Full brightness first, otherwise the zero expected at the end would prove nothing.
    ASSERT_EQ(1.0F, f.manager.GetBrightness(*f.camera, f.handle));
    const int second = f.manager.AddFlare();
    // The first slot is still in use, so the new flare gets the next index.
    EXPECT_EQ(f.handle + 1, second);
    f.manager.DeleteFlare(f.handle);
    EXPECT_EQ(f.handle, f.manager.AddFlare());
    // Brightness is kept per camera and handle. Without a reset, the new flare would inherit the
    // 1.0 of the deleted one and appear without fading in.
    EXPECT_EQ(0.0F, f.manager.GetBrightness(*f.camera, f.handle));
}

TEST(Flares, LightsTakeAndFreeTheirSlotWithTheRenderSettingsValues)
{
    RenderingScope scope;
    TestObjectScope objects;
    auto* settings = objects.Make<RenderSettings>();
    settings->SetFlareStrength(0.75F);
    settings->SetFlareFadeSpeed(2.0F);
    // Must be in place before SetupFlare, whose entry is expected to carry these strength and fade
    // values.
    SetManagerInContext(ManagerContext::kRenderSettings, settings);
    Light* light = scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
    EXPECT_EQ(-1, light->GetFlareHandle());
    auto* flare = objects.Make<Flare>();
    light->SetFlare(flare);
    light->SetupFlare();
    const int handle = light->GetFlareHandle();
    ASSERT_GE(handle, 0);
    // Slots are indexed by handle, which is why the handle is checked to be non-negative first.
    const FlareEntry& entry = GetFlareManager().GetFlares()[size_t(handle)];
    EXPECT_TRUE(entry.used && entry.directional);
    EXPECT_FLOAT_EQ(0.75F, entry.brightness);
    EXPECT_FLOAT_EQ(2.0F, entry.fadeSpeed);
    EXPECT_EQ(6, entry.ignoreLayers);
    EXPECT_FLOAT_EQ(1.0F, entry.position.z) << "a directional flare keeps the light's forward axis";
    light->SetEnabled(false);
    EXPECT_EQ(-1, light->GetFlareHandle());
    // The handle is gone from the light, but the saved index still reaches the entry, which stays
    // in the list marked unused.
    EXPECT_FALSE(GetFlareManager().GetFlares()[size_t(handle)].used);
    // Cleared while the settings object still exists; the object scope ends right after.
    SetManagerInContext(ManagerContext::kRenderSettings, nullptr);
}

TEST(Flares, ImageRectanglesFollowTheTextureLayout)
{
    struct Case
    {
        int layout, image;
        FlareRect expected;
    };
    // v grows upwards, so layout 0's image 0 is the full-width upper half, and images 1 and 4 are
    // opposite cells of a 2x2 grid in the lower half. In layout 1 the small images are 0.25 by
    // 0.125: the lower right quarter holds eight of them, from 3 at its top left to 10 at its
    // bottom right.
    const Case cases[] = {
        {0, 0, {0.0F, 1.0F, 0.5F, 1.0F}},   {0, 1, {0.0F, 0.5F, 0.25F, 0.5F}}, {0, 4, {0.5F, 1.0F, 0.0F, 0.25F}},
        {1, 2, {0.0F, 0.5F, 0.0F, 0.25F}},  {1, 3, {0.5F, 0.75F, 0.375F, 0.5F}}, {1, 10, {0.75F, 1.0F, 0.0F, 0.125F}},
        {3, 3, {0.5F, 1.0F, 0.0F, 0.5F}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "layout " << c.layout << " image " << c.image);
        // Zero insets give the bare rectangles.
        const FlareRect r = GetFlareImageRect(c.layout, c.image, 0.0F, 0.0F);
        EXPECT_FLOAT_EQ(c.expected.u0, r.u0);
        EXPECT_FLOAT_EQ(c.expected.u1, r.u1);
        EXPECT_FLOAT_EQ(c.expected.v0, r.v0);
        EXPECT_FLOAT_EQ(c.expected.v1, r.v1);
    }
    // Layout 1's big images are inset at their right and bottom edges only.
    const FlareRect inset = GetFlareImageRect(1, 0, 0.01F, 0.02F);
    EXPECT_FLOAT_EQ(0.0F, inset.u0);
    EXPECT_FLOAT_EQ(0.99F, inset.u1);
    // The image spans v 0.5 to 1, so its bottom edge is the low one and moves up by 0.02, while
    // the top stays at 1.
    EXPECT_FLOAT_EQ(0.52F, inset.v0);
    EXPECT_FLOAT_EQ(1.0F, inset.v1);
}

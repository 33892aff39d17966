// Shadow-map sizing, cascade counts from data, the refusals of RenderLightShadowMap and
// the values the receiving side hands to shaders (cascade parameters, blur scale).
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/QualitySettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Loops/ForwardShadows.h"
#include "Runtime/Rendering/Loops/ShadowMaps.h"
#include "Runtime/Rendering/RenderBufferManager.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Most of these tests call the shadow helpers directly and compare return values, log text or
// builtin shader values. CapsScope writes three limits into the process-wide graphics caps and
// puts the whole saved struct back on destruction, so one sizing case cannot influence the next.
// The refusal test sets up a camera, a spot light and a quality level, yet expects no map. The
// last test fills a cascade structure by hand, passes it on once and reads the result back from
// the device.
struct CapsScope
{
    CapsScope(float videoMemoryMB, int maxRenderTexture, int maxCube)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        // The copy has to come before the three writes: caps refers to the global itself, so a
        // later copy would save the test's values and the destructor would restore those.
        saved = caps;
        caps.videoMemoryMB = videoMemoryMB;
        caps.maxRenderTextureSize = maxRenderTexture;
        caps.maxCubeMapSize = maxCube;
    }
    ~CapsScope() { GetGraphicsCaps() = saved; }
    GraphicsCaps saved;
};
} // namespace

TEST(ShadowMapSize, FollowsTheLightsFootprintResolutionAndCaps)
{
    struct Case
    {
        int type;
        float viewportW, viewportH;
        Rectf rect;
        int shift;
        float memory;
        int expected;
    };
    // The low-resolution row also fixes the order of steps: 4096 >> 3 is 512, while capping to
    // 2048 first would give 256. In the second spot row the larger side is 100 pixels, doubled to
    // 200 and rounded up to 256.
    const Case cases[] = {
        // 960 x 3.8 = 3648 -> 4096, capped at 2048 with little video memory, 4096 with more.
        {kLightDirectional, 960, 640, Rectf(), 0, 128, 2048},
        {kLightDirectional, 960, 640, Rectf(), 0, 512, 4096},
        // Low resolution shifts 4096 right by 3.
        {kLightDirectional, 960, 640, Rectf(), 3, 128, 512},
        // A tiny directional map still gets 32 pixels.
        {kLightDirectional, 4, 4, Rectf(), 3, 128, 32},
        // A spot light on 1% of a 100 x 100 viewport: 2 -> 2, raised to 16.
        {kLightSpot, 100, 100, Rectf(0, 0, 0.01F, 0.01F), 0, 128, 16},
        {kLightSpot, 100, 100, Rectf(0, 0, 1.0F, 0.5F), 0, 128, 256},
        // An off-screen point light.
        {kLightPoint, 100, 100, Rectf(), 0, 128, 16},
        // Point lights are capped by the cube-map size.
        {kLightPoint, 2000, 2000, Rectf(0, 0, 1, 1), 0, 128, 256},
        {kLightArea, 960, 640, Rectf(), 0, 128, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " expected " << c.expected);
        // Built inside the loop, so the caps are restored before the next row sets its own memory
        // size. The render-texture limit of 4096 and the cube limit of 256 are the same for each
        // row.
        CapsScope caps(c.memory, 4096, 256);
        EXPECT_EQ(c.expected, CalculateShadowMapSize(c.type, c.viewportW, c.viewportH, c.rect, c.shift));
    }
}

TEST(ShadowMapCascades, CountsOtherThanOneTwoOrFourUseTheNextLowerAndLogOnce)
{
    LogCapture log;
    EXPECT_EQ(1, ClampShadowCascadeCount(1));
    EXPECT_EQ(2, ClampShadowCascadeCount(2));
    EXPECT_EQ(4, ClampShadowCascadeCount(4));
    EXPECT_EQ(0, log.Count("cascade"));
    // 3 falls to 2 and 9 falls to 4, while 0 has no lower valid count and comes out as 1. Asking
    // for 3 twice is what lets the last check prove that the message is logged once.
    EXPECT_EQ(2, ClampShadowCascadeCount(3));
    EXPECT_EQ(2, ClampShadowCascadeCount(3));
    EXPECT_EQ(4, ClampShadowCascadeCount(9));
    EXPECT_EQ(1, ClampShadowCascadeCount(0));
    EXPECT_EQ(1, log.Count("Shadow cascade count 3 is not 1, 2 or 4"));
}

TEST(ShadowMapRendering, EmptyReceiversOrNoCastersGiveNoMapAndKeepThePoolEmpty)
{
    RenderingScope scope;
    InitRenderBufferManager();
    TestObjectScope objects;
    auto* quality = objects.Make<QualitySettings>();
    QualitySetting level;
    level.shadows = 1;
    quality->SetQualitySettingsForLoading({level}, 0);
    // The level built above has shadows switched on, so the missing map below is not explained by
    // a quality level without shadows.
    SetManagerInContext(ManagerContext::kQualitySettings, quality);
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Light* light = scope.MakeLight(kLightSpot, Vector3f(0, 0, -2), 1.0F);
    light->SetShadowType(1);
    ActiveLight active;
    active.light = light;
    active.type = kLightSpot;
    active.screenRect = Rectf(0, 0, 1, 1);
    CameraCullingParameters params;
    params.camera = camera;
    params.viewportWidth = params.viewportHeight = 64.0F;
    params.shadowDistance = 20.0F;
    ShadowCascadeInfo cascades;
    EXPECT_EQ(nullptr, RenderLightShadowMap(params, active, MinMaxAABB(), cascades));
    // Receivers but no cull to find casters in.
    EXPECT_EQ(nullptr, RenderLightShadowMap(params, active, MinMaxAABB(Vector3f(-1, -1, 4), Vector3f(1, 1, 5)), cascades));
    // A refused call must not keep a temporary buffer, or each light without casters would hold
    // one.
    EXPECT_EQ(0, GetRenderBufferManager().GetTakenCount());
    // Empties the manager slot while the settings object still exists; the object scope destroys
    // it at the end of the test.
    SetManagerInContext(ManagerContext::kQualitySettings, nullptr);
    CleanupRenderBufferManager();
}

TEST(ShadowReceiving, CascadeParametersReachTheBuiltins)
{
    RenderingScope scope;
    ShadowCascadeInfo info;
    for (int i = 0; i < 4; ++i)
    {
        info.worldToShadow[i].SetIdentity();
        // Each matrix carries its own index as the x translation, so the checks can tell which
        // cascade landed in which slot.
        info.worldToShadow[i].Get(0, 3) = float(i);
        info.splitSpheres[i] = Vector4f(float(i), 0.0F, 0.0F, float(i * i));
    }
    // Five borders enclose four cascades. The near vector takes entries 0 to 3 and the far vector
    // entries 1 to 4, so near.w is 9 and far.x is 2.
    const float splits[5] = {0.3F, 2.0F, 5.0F, 9.0F, 20.0F};
    std::copy(splits, splits + 5, info.splitDistances);
    SetCascadeShaderParams(info);
    BuiltinShaderValues& values = GetGfxDevice().GetBuiltinParamValues();
    int nearIndex = -1, farIndex = -1, radii = -1, sphere2 = -1;
    // These are assertions because a failed lookup would leave an index of -1 for the reads below.
    ASSERT_TRUE(GetBuiltinVectorParamIndex("_LightSplitsNear", nearIndex));
    ASSERT_TRUE(GetBuiltinVectorParamIndex("_LightSplitsFar", farIndex));
    ASSERT_TRUE(GetBuiltinVectorParamIndex("zozez_ShadowSplitSqRadii", radii));
    ASSERT_TRUE(GetBuiltinVectorParamIndex("zozez_ShadowSplitSpheres2", sphere2));
    EXPECT_FLOAT_EQ(0.3F, values.Vec(nearIndex).x);
    EXPECT_FLOAT_EQ(9.0F, values.Vec(nearIndex).w);
    EXPECT_FLOAT_EQ(2.0F, values.Vec(farIndex).x);
    EXPECT_FLOAT_EQ(20.0F, values.Vec(farIndex).w);
    // The sphere's w is passed on unchanged as the squared radius: cascade 3 stored 3 * 3 = 9.
    EXPECT_FLOAT_EQ(9.0F, values.Vec(radii).w);
    EXPECT_FLOAT_EQ(2.0F, values.Vec(sphere2).x);
    // Matrix 0 belongs to the receiving set-up; 1 to 3 are the cascades'.
    EXPECT_FLOAT_EQ(3.0F, Matrix4x4f(values.Mat(kShaderMatWorldToShadow + 3)).Get(0, 3));
    EXPECT_FLOAT_EQ(1.0F, Matrix4x4f(values.Mat(kShaderMatWorldToShadow + 1)).Get(0, 3));
}

// Halos: handles of the halo manager, the strip written per halo (fade between one and two
// radii from the camera, layer culling), one batched draw per camera that skips
// replacement renders, and the light's halo upkeep.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/HaloManager.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Mirrors one vertex as WriteHaloVertices lays it down: 12 bytes of position, 4 of colour and 8 of
// uv make 24. The strip test casts an array of these to bytes, so a changed field order or added
// padding would make it read the wrong values.
struct RecordedHaloVertex
{
    float x, y, z;
    uint8_t color[4];
    float u, v;
};
static_assert(sizeof(RecordedHaloVertex) == 24, "the dynamic buffer's position, colour, uv layout");
} // namespace

TEST(HaloTest, HandlesGrowFromTheLastHaloAndUnknownOnesAreIgnored)
{
    TestObjectScope objects;
    auto* halos = objects.Make<HaloManager>();
    // Handles start at 1, which leaves 0 free to mean no halo, as a light's handle reads once its
    // halo is gone.
    EXPECT_EQ(1, halos->AddHalo());
    EXPECT_EQ(2, halos->AddHalo());
    EXPECT_EQ(3, halos->AddHalo());
    halos->DeleteHalo(2);
    // Handle 42 was never given out, so neither this delete nor the update below may touch the two
    // halos left, 1 and 3.
    halos->DeleteHalo(42);
    const uint8_t red[4] = {255, 0, 0, 255};
    halos->UpdateHalo(42, Vector3f(1, 2, 3), red, 9.0F, 4);
    ASSERT_EQ(2u, halos->GetHalos().size());
    // The next handle is the last halo's plus one, 3 + 1 = 4. Counting the two halos instead would
    // give 3 again, a handle still in use.
    EXPECT_EQ(4, halos->AddHalo());
    halos->UpdateHalo(3, Vector3f(1, 2, 3), red, 9.0F, 4);
    // Handle 3 now sits at index 1, because deleting handle 2 closed the gap; a handle is not an
    // index.
    EXPECT_EQ(9.0F, halos->GetHalos()[1].size);
    EXPECT_EQ(4, halos->GetHalos()[1].layerMask);
    // Removing the last halo hands its handle out again.
    halos->DeleteHalo(4);
    EXPECT_EQ(4, halos->AddHalo());
}

TEST(HaloTest, StripFadesBetweenTwoRadiiAndOneAndSkipsNearOrMaskedHalos)
{
    Halo halo;
    halo.size = 1.0F;
    halo.layerMask = 1 << 3;
    std::memcpy(halo.color, "\xC8\x64\x20\xFF", 4);
    struct Case
    {
        float depth;
        uint32_t cullingMask;
        bool drawn;
        int red; // of colour 200
    };
    // Size is 1, so depth equals distance in radii. At 1.5 radii red is 25800 >> 8 = 100; at
    // exactly one radius it is 200 >> 8 = 0, yet the halo still counts as drawn. The last case is
    // far enough to draw but has the halo's layer bit 3 cleared from the mask.
    const Case cases[] = {
        {-2.5F, ~0u, true, 200},
        {-2.0F, ~0u, true, 200},
        {-1.5F, ~0u, true, 200 * 129 >> 8}, // m = 129: about half
        {-1.0F, ~0u, true, 200 * 1 >> 8},
        {-0.9F, ~0u, false, 0},
        {-2.5F, ~(1u << 3), false, 0},
    };
    for (const Case& c : cases)
    {
        RecordedHaloVertex v[HaloManager::kVerticesPerHalo];
        std::memset(v, 0, sizeof(v));
        const bool drawn = WriteHaloVertices(halo, Vector3f(4, 5, c.depth), c.cullingMask, reinterpret_cast<uint8_t*>(v));
        EXPECT_EQ(c.drawn, drawn) << c.depth;
        if (!drawn)
            continue;
        EXPECT_EQ(c.red, v[0].color[0]) << c.depth;
        // Centre slightly towards the camera, then the left ring point at the halo's depth.
        EXPECT_FLOAT_EQ(c.depth + 0.333F, v[0].z);
        EXPECT_EQ(v[0].x, v[1].x);
        // The ring lies one size from the centre (4, 5): its left point is at x = 4 - 1 = 3, and
        // the corner checked below is at (5, 6).
        EXPECT_FLOAT_EQ(3.0F, v[2].x);
        EXPECT_FLOAT_EQ(5.0F, v[2].y);
        EXPECT_FLOAT_EQ(c.depth, v[2].z);
        EXPECT_FLOAT_EQ(0.5F, v[2].v);
        // Top-right corner (pair 6) and the strip closing on the centre.
        EXPECT_FLOAT_EQ(5.0F, v[12].x);
        EXPECT_FLOAT_EQ(6.0F, v[12].y);
        EXPECT_FLOAT_EQ(1.0F, v[12].u);
        EXPECT_EQ(v[0].x, v[20].x);
        EXPECT_FLOAT_EQ(0.5F, v[20].u);
    }
}

TEST(HaloTest, ManagerDrawsEveryVisibleHaloInOneChunkAndNothingForReplacementRenders)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    TestObjectScope objects;
    auto* mapper = objects.Make<ScriptMapper>();
    SetManagerInContext(ManagerContext::kScriptMapper, mapper);
    Shader* shader = scope.MakeShader("Shader \"Hidden/Internal-Halo\" { SubShader { Pass { Color (1,1,1,1) } } }");
    mapper->AddShader("Hidden/Internal-Halo", shader->GetInstanceID());
    auto* halos = objects.Make<HaloManager>();
    const uint8_t white[4] = {255, 255, 255, 255};
    // Two in front, one behind the camera, and more than the manager considers.
    for (int i = 0; i < 4000; ++i)
    {
        const int32_t handle = halos->AddHalo();
        // Only the second halo lies behind the camera; being early in the list, it is among those
        // the manager considers.
        const float z = i == 1 ? -5.0F : 10.0F;
        halos->UpdateHalo(handle, Vector3f(0, 0, z), white, 1.0F, 1);
    }
    GetRenderManager().SetCurrentCamera(camera);
    CullResults results;
    // Drops whatever the set-up recorded, so that only the halo draw is compared.
    scope.Device().ClearCalls();
    halos->RenderRenderable(results);
    // The halo behind the camera uses up one of the kMaxHalos places without being replaced by a
    // later one, hence the minus one; each drawn halo adds 21. Comparing the whole filtered list
    // also proves there is a single draw.
    EXPECT_EQ((std::vector<std::string>{"DrawChunk " + std::to_string((HaloManager::kMaxHalos - 1) * 21) + " 0 1"}),
              [&] {
                  std::vector<std::string> out;
                  for (const std::string& call : scope.Device().Calls())
                      if (call.rfind("DrawChunk", 0) == 0)
                          out.push_back(call);
                  return out;
              }());
    // The replacement shader is the only change from the render above, so it alone must suppress
    // the draw.
    results.replacementShader = shader;
    scope.Device().ClearCalls();
    halos->RenderRenderable(results);
    EXPECT_EQ(0, scope.Device().CountCalls("DrawChunk"));
    // The camera and mapper belong to this test's scopes, so the global pointers to them are reset
    // before those end.
    GetRenderManager().SetCurrentCamera(nullptr);
    SetManagerInContext(ManagerContext::kScriptMapper, nullptr);
}

TEST(HaloTest, LightKeepsItsHaloWhileEnabledAndDrawingOne)
{
    RenderingScope scope;
    TestObjectScope objects;
    auto* halos = objects.Make<HaloManager>();
    auto* settings = objects.Make<RenderSettings>();
    settings->Reset();
    settings->SetHaloStrength(0.5F);
    SetManagerInContext(ManagerContext::kHaloManager, halos);
    SetManagerInContext(ManagerContext::kRenderSettings, settings);

    Light* light = scope.MakeLight(kLightPoint, Vector3f(1, 2, 3), 2.0F);
    light->SetRange(6.0F);
    light->SetColor(ColorRGBAf(1.0F, 0.25F, 0.0F, 0.5F));
    light->GetGameObject().SetLayer(4);
    EXPECT_TRUE(halos->GetHalos().empty());
    light->SetDrawHalo(true);
    // SetDrawHalo marks the light; the halo's values are checked after this pass over the lights.
    SetupAllLightHalos();
    ASSERT_EQ(1u, halos->GetHalos().size());
    // This reference points into the manager's list and must not be read once the light is
    // disabled below, which empties that list.
    const Halo& halo = halos->GetHalos()[0];
    EXPECT_EQ(light->GetHaloHandle(), halo.handle);
    EXPECT_EQ(Vector3f(1, 2, 3), halo.position);
    EXPECT_FLOAT_EQ(3.0F, halo.size); // strength 0.5 x range 6
    EXPECT_EQ(1 << 4, halo.layerMask);
    // colour x (alpha 0.5 x strength 0.5 x intensity 2): red 0.5, green 0.125, alpha 0.25.
    EXPECT_EQ(128, halo.color[0]);
    EXPECT_EQ(32, halo.color[1]);
    EXPECT_EQ(0, halo.color[2]);
    EXPECT_EQ(64, halo.color[3]);

    // Disabling removes the halo at once, with no further SetupAllLightHalos call, and resets the
    // light's handle to 0.
    light->SetEnabled(false);
    EXPECT_TRUE(halos->GetHalos().empty());
    EXPECT_EQ(0, light->GetHaloHandle());
    SetManagerInContext(ManagerContext::kHaloManager, nullptr);
    SetManagerInContext(ManagerContext::kRenderSettings, nullptr);
}

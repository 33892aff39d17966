// Per-camera light culling (filters, main light choice, run order, fading) and per-object
// light selection (pixel, vertex and SH lights, blend weights, stable importance order), and
// a light's own shader set-up.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/CullingParameters.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/LightCulling.h"
#include "Runtime/Rendering/Loops/ForwardLights.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Views the start of the buffer as the block without copying it. The reference lasts only as long
// as the vector's storage is left alone, so a later Select on the same fixture makes an earlier
// block unusable.
const ForwardLightsBlock& Block(const std::vector<uint8_t>& bytes)
{
    return *reinterpret_cast<const ForwardLightsBlock*>(bytes.data());
}
} // namespace

TEST(LightCullingTest, EmptyListAndIntensityThreshold)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    {
        CullResults results;
        camera->Cull(results);
        EXPECT_TRUE(results.activeLights.lights.empty());
        EXPECT_EQ(0, results.activeLights.hasMainLight);
    }
    // The two intensities sit on either side of the limit: 0.009 is dropped, while 0.01 itself is
    // kept and becomes the main light.
    scope.MakeLight(kLightDirectional, Vector3f::zero, 0.009F);
    Light* bright = scope.MakeLight(kLightDirectional, Vector3f::zero, 0.01F);
    CullResults results;
    camera->Cull(results);
    ASSERT_EQ(1u, results.activeLights.lights.size());
    EXPECT_EQ(bright, results.activeLights.lights[0].light);
    EXPECT_EQ(1, results.activeLights.hasMainLight);
}

TEST(LightCullingTest, MainLightIsTheBrightestWithShadowsCountingSixteenFold)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Light* first = scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
    Light* second = scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
    {
        CullResults results;
        camera->Cull(results);
        ASSERT_EQ(2u, results.activeLights.lights.size());
        // Both lights are equally bright, so the one made first wins the tie; the main light sits
        // at the front of the list.
        EXPECT_EQ(first, results.activeLights.lights[0].light);
    }
    // Without shadows the first light would win 8 to 1. Shadows raise the second to 1 x 16 = 16,
    // which beats 8.
    first->SetIntensity(8.0F);
    second->SetIntensity(1.0F);
    second->SetShadowType(1);
    {
        CullResults results;
        camera->Cull(results);
        EXPECT_EQ(second, results.activeLights.lights[0].light);
        // Choosing a main light only reorders the list; the other directional light is still
        // counted.
        EXPECT_EQ(2, results.activeLights.numDirLights);
    }
}

TEST(LightCullingTest, RunsAreOrderedAndOffScreenLightsFade)
{
    RenderingScope scope;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 100, 100));
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    camera->SetFar(100.0F);
    Light* point = scope.MakeLight(kLightPoint, Vector3f(0, 0, 10), 1.0F);
    Light* spot = scope.MakeLight(kLightSpot, Vector3f(0, 0, 5), 1.0F);
    // A point light 1.5 of its radius beyond the far plane: fading.
    Light* behind = scope.MakeLight(kLightPoint, Vector3f(0, 0, 101.5F), 1.0F);
    behind->SetRange(1.0F);
    Light* area = scope.MakeLight(kLightArea, Vector3f(0, 0, 5), 1.0F);
    Light* invalid = scope.MakeLight(kLightPoint, Vector3f(0, 0, 5), 1.0F);
    // A range this close to zero makes the light invalid, so it is dropped although it stands in
    // view. With the area light also left out, three of the five lights remain.
    invalid->SetRange(1e-9F);
    (void)area;
    CullResults results;
    camera->Cull(results);
    const ActiveLights& lights = results.activeLights;
    ASSERT_EQ(3u, lights.lights.size());
    // The spot light comes before the point light although it was made later: the list is grouped
    // by kind, not by creation, with off-screen lights last.
    EXPECT_EQ(spot, lights.lights[0].light);
    EXPECT_EQ(point, lights.lights[1].light);
    EXPECT_EQ(behind, lights.lights[2].light);
    EXPECT_EQ(1, lights.numSpotLights);
    // The off-screen light has a count of its own and is not included here, so each count gives
    // the length of one run in the list.
    EXPECT_EQ(1, lights.numPointLights);
    EXPECT_EQ(1, lights.numOffScreenPointLights);
    EXPECT_TRUE(lights.lights[2].isOffscreenVertexLight);
    EXPECT_NEAR(0.5F, lights.lights[2].fade, 1e-3F);
}

// Builds the list of active lights by hand instead of culling with a camera, so a test can set
// each entry's fields directly. A test calls MakeLights first, then changes entries if it needs
// to, then calls Select.
class ForwardLightsTest : public testing::Test
{
protected:
    // Point lights of the given importances (auto mode) at the object's centre.
    void MakeLights(std::initializer_list<float> intensities)
    {
        for (float intensity : intensities)
        {
            Light* light = scope.MakeLight(kLightPoint, Vector3f::zero, intensity);
            light->SetRange(10.0F);
            ActiveLight active;
            active.light = light;
            active.type = kLightPoint;
            active.cullingMask = 0xFFFFFFFFu;
            lights.lights.push_back(active);
            // Each index is the light's place in the list, 0, 1, 2 and so on, so the selection is
            // offered all of them in creation order.
            indices.push_back(int32_t(indices.size()));
        }
        lights.numPointLights = int32_t(lights.lights.size());
        object.renderer = nullptr;
        // The small box is centred on the lights, well inside their range of 10, so distance does
        // not weaken any importance.
        object.worldAABB = AABB(Vector3f::zero, Vector3f(0.1F, 0.1F, 0.1F));
        object.localAABB = object.worldAABB;
    }
    const ForwardLightsBlock& Select(int maxPixelLights, bool lightmapped = false)
    {
        // Block reads from the front of the buffer, so the previous selection must not remain
        // there.
        bytes.clear();
        FindForwardLightsForObject(bytes, indices.data(), int(indices.size()), lights, object, lightmapped, false, false,
                                   maxPixelLights, false, ColorRGBAf(0.5F, 0.25F, 0.0F, 1.0F));
        return Block(bytes);
    }

    RenderingScope scope;
    ActiveLights lights;
    std::vector<int32_t> indices;
    VisibleNode object;
    std::vector<uint8_t> bytes;
};

TEST_F(ForwardLightsTest, NoLightsGiveAmbientOnly)
{
    MakeLights({});
    const ForwardLightsBlock& block = Select(4);
    // The first three values are the constant term in red, green and blue: 0.5 x 3.5449078 =
    // 1.7725 for red. The other 24 must stay zero, since ambient light has no direction.
    EXPECT_NEAR(0.5F * 3.5449078F, block.sh[0], 1e-5F);
    EXPECT_NEAR(0.25F * 3.5449078F, block.sh[1], 1e-5F);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(0.0F, block.sh[i]);
    EXPECT_EQ(nullptr, block.mainLight);
    EXPECT_EQ(0, block.addLightCount);
    EXPECT_EQ(0, block.vertexLightCount);
    // With no last light to fade, both blends rest at 1, which is full weight.
    EXPECT_EQ(1.0F, block.lastAddLightBlend);
    EXPECT_EQ(1.0F, block.lastVertexLightBlend);
}

TEST_F(ForwardLightsTest, BlendOfTheLastAutomaticPixelLight)
{
    // Luminance of white is 1, so importances equal the intensities (light at the centre).
    MakeLights({10.0F, 8.0F, 6.0F, 1.0F});
    const ForwardLightsBlock& block = Select(2);
    EXPECT_EQ(2, block.addLightCount);
    // The last pixel light is weighed against the first one left out: (8 - 6) / (10 - 6 + 0.001)
    // is about 0.4999. The nearer those two importances are, the closer the blend gets to 0.
    EXPECT_NEAR((8.0F - 6.0F) / (10.0F - 6.0F + 0.001F), block.lastAddLightBlend, 1e-5F);
    // The second pixel light is also the first vertex light.
    ASSERT_EQ(3, block.vertexLightCount);
    // Pixel lights fill the front of the array and vertex lights follow, so entry 1 is the last
    // pixel light and entry 2 the first vertex light. The vertex run holds 8, 6 and 1.
    EXPECT_EQ(block.GetLights()[1], block.GetLights()[2]);
}

TEST_F(ForwardLightsTest, OnePixelLightKeepsBlendsAndSpillsToVertexAndSH)
{
    MakeLights({10.0F, 8.0F, 2.0F, 1.5F, 1.2F, 1.1F, 1.05F});
    // Seven lights are shared out as one pixel light (10), four vertex lights (8, 2, 1.5, 1.2) and
    // two for the SH (1.1, 1.05). A lone pixel light is not blended, so it does not appear again
    // among the vertex lights.
    const ForwardLightsBlock& block = Select(1);
    EXPECT_EQ(1, block.addLightCount);
    EXPECT_EQ(1.0F, block.lastAddLightBlend);
    EXPECT_EQ(4, block.vertexLightCount);
    // The lights beyond four vertex lights went to the SH: coefficient 0 exceeds ambient.
    EXPECT_GT(block.sh[0], 0.5F * 3.5449078F + 0.01F);
    EXPECT_EQ(&lights.lights[0], block.GetLights()[0]);
}

TEST_F(ForwardLightsTest, ImportantAndNotImportantLights)
{
    MakeLights({1.0F, 1.0F, 5.0F});
    lights.lights[0].renderMode = kLightRenderImportant;
    lights.lights[1].renderMode = kLightRenderImportant;
    lights.lights[2].renderMode = kLightRenderNotImportant;
    // Even with a pixel budget of 0 the two important lights are drawn per pixel, while the
    // brightest light, marked not important, becomes a vertex light behind them at entry 2.
    const ForwardLightsBlock& block = Select(0);
    EXPECT_EQ(2, block.addLightCount);
    EXPECT_EQ(1, block.vertexLightCount);
    EXPECT_EQ(&lights.lights[2], block.GetLights()[2]);
    // A lightmapped object gets no vertex lights. This call refills the buffer that the first
    // block refers to, so that block must not be read from here on.
    const ForwardLightsBlock& lightmapped = Select(0, true);
    EXPECT_EQ(0, lightmapped.vertexLightCount);
}

TEST_F(ForwardLightsTest, EqualImportancesKeepTheirOrder)
{
    MakeLights({3.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F, 3.0F});
    std::vector<LightImportance> sorted;
    // The same vector is passed each round, so the sort has to replace its contents: entries
    // appended in round two would put index 0 at place 8 and fail. Ties must keep their order, or
    // equal lights could swap between pixel and vertex lighting from one call to the next.
    for (int round = 0; round < 3; ++round)
    {
        SortLightsByImportance(sorted, indices.data(), int(indices.size()), lights, Vector3f::zero);
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(int32_t(i), sorted[i].index);
    }
}

TEST(LightSetupTest, KeywordMatrixVertexDataAndTheListByType)
{
    RenderingScope scope;
    Light* point = scope.MakeLight(kLightPoint, Vector3f(1, 2, 3), 1.0F);
    point->SetRange(4.0F);
    Light* directional = scope.MakeLight(kLightDirectional, Vector3f::zero, 1.0F);
    directional->GetGameObject().SetLayer(5);

    // One light keyword at a time.
    GlobalShaderKeywords().Enable(0);
    GlobalShaderKeywords().Enable(4);
    point->SetLightKeyword();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(i == point->GetLightKeyword(), GlobalShaderKeywords().IsEnabled(i)) << i;

    // A point light maps world space to a unit sphere of its range; a directional light
    // without a cookie has no matrix and leaves it as it was.
    Matrix4x4f matrix = Matrix4x4f::identity;
    point->GetMatrix(point->GetWorldToLocalMatrix(), matrix);
    // The point lies 1 unit along x from the light at (1, 2, 3); divided by the range of 4 that is
    // 0.25.
    EXPECT_EQ(Vector3f(0.25F, 0, 0), matrix.MultiplyPoint3(Vector3f(2, 2, 3)));
    Matrix4x4f untouched;
    // The scale of 7 is a marker: any write to the matrix by the directional light would show.
    untouched.SetScale(Vector3f(7, 7, 7));
    directional->GetMatrix(directional->GetWorldToLocalMatrix(), untouched);
    EXPECT_EQ(7.0F, untouched.Get(0, 0));

    GfxVertexLight data;
    point->GetVertexLightData(data);
    EXPECT_EQ(Vector3f(1, 2, 3), Vector3f(data.position[0], data.position[1], data.position[2]));
    // The fourth component tells the kinds apart: 1 for a light with a position, 0 for a
    // directional one.
    EXPECT_EQ(1.0F, data.position[3]);
    // The attenuation is 25 over the squared range, 25 / (4 x 4) = 1.5625; a directional light has
    // none, so it reports 0.
    EXPECT_FLOAT_EQ(25.0F / 16.0F, data.quadAtten);
    EXPECT_EQ(-1.0F, data.spotAngle);
    directional->GetVertexLightData(data);
    EXPECT_EQ(0.0F, data.position[3]);
    EXPECT_EQ(0.0F, data.quadAtten);

    directional->SetCullingMask(1u << 5);
    std::vector<Light*> found;
    GetLightManager().GetLightsOfType(kLightDirectional, 5, found);
    GetLightManager().GetLightsOfType(kLightDirectional, 6, found);
    // Layer 40 lies beyond the 32 bits of a culling mask, so it must match no light, although a
    // point light exists. The three calls share one list, and only the first may add to it.
    GetLightManager().GetLightsOfType(kLightPoint, 40, found);
    EXPECT_EQ(std::vector<Light*>{directional}, found);
}

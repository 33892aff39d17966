// Camera culling over synthetic scenes: the visible set equals a brute-force test of every
// renderer's world box against the camera's clip space, and the per-node filters (culling
// mask, layer distances) hold.
#include "Runtime/BaseClasses/SettingsHooks.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/LODGroupManager.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneCulling.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>

namespace
{
// Visible unless all eight corners lie outside one clip-space side (w-relative).
bool BruteForceInClip(const AABB& box, const Matrix4x4f& worldToClip)
{
    // A box straddling a corner of the view can lie outside the view and still pass, because it is
    // rejected only when one single side has all eight corners beyond it. The culling under test
    // is held to the same rule, so a stricter or looser test there would change the compared sets.
    Vector3f corners[8];
    box.GetCorners(corners);
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            bool allOutside = true;
            for (const Vector3f& p : corners)
            {
                // The matrix is stored column by column, so row r reads elements r, r + 4, r + 8
                // and r + 12, the last being the translation for a point with w = 1.
                const float clip[4] = {
                    worldToClip[0] * p.x + worldToClip[4] * p.y + worldToClip[8] * p.z + worldToClip[12],
                    worldToClip[1] * p.x + worldToClip[5] * p.y + worldToClip[9] * p.z + worldToClip[13],
                    worldToClip[2] * p.x + worldToClip[6] * p.y + worldToClip[10] * p.z + worldToClip[14],
                    worldToClip[3] * p.x + worldToClip[7] * p.y + worldToClip[11] * p.z + worldToClip[15]};
                // Comparing against w without dividing keeps corners behind a perspective camera
                // correct. With x = 5 and w = 3, sign 1 gives 5 <= 3, outside, and sign -1 gives
                // -5 <= 3, inside. With x = 0 and w = -2 the corner is outside both sides.
                if (float(sign) * clip[axis] <= clip[3])
                    allOutside = false;
            }
            if (allOutside)
                return false;
        }
    return true;
}

std::set<std::string> VisibleNames(const CullResults& results)
{
    std::set<std::string> names;
    // The cast holds only while every renderer in the scene is a TestBoxRenderer. Collecting names
    // in a set makes the comparison independent of the order in which culling lists its nodes.
    for (const VisibleNode& node : results.visibleNodes)
        names.insert(static_cast<TestBoxRenderer*>(node.renderer->AsRenderer())->name);
    return names;
}
} // namespace

class CullingSceneTest : public testing::TestWithParam<int>
{
};

// The parameter picks the view: the camera turns by 0.5 times its value, and value 2 switches to
// an orthographic projection. It also seeds the generator, so each view gets its own repeatable
// scene.
TEST_P(CullingSceneTest, VisibleRenderersMatchBruteForce)
{
    RenderingScope scope;
    GetRenderManager().SetWindowRect(Rectf(0, 0, 320, 200));
    Camera* camera = scope.MakeCamera("camera", Vector3f(2, 1, -3));
    static_cast<Transform*>(camera->GetGameObject().GetTransform())
        ->SetRotation(EulerToQuaternion(Vector3f(0.1F, 0.5F * float(GetParam()), 0.0F)));
    camera->SetFar(60.0F);
    camera->SetOrthographic(GetParam() == 2);
    camera->SetOrthographicSize(12.0F);
    Material* material = scope.MakeMaterial();
    std::mt19937 random(uint32_t(42 + GetParam()));
    std::uniform_real_distribution<float> position(-70.0F, 70.0F);
    std::uniform_real_distribution<float> size(0.05F, 4.0F);
    std::vector<TestBoxRenderer*> renderers;
    for (int i = 0; i < 300; ++i)
    {
        TestBoxRenderer* r = scope.MakeRenderer(("r" + std::to_string(i)).c_str(),
                                                Vector3f(position(random), position(random), position(random)), material);
        // The bounds are replaced after the renderer was made, so BoundsChanged has to follow;
        // UpdateLocalAABB then hands the new box on when the renderers are updated.
        r->localBounds = AABB(Vector3f::zero, Vector3f(size(random), size(random), size(random)));
        r->BoundsChanged();
        renderers.push_back(r);
    }
    // The update must come before both the cull and the brute-force loop, since both work from
    // world boxes derived from the positions and bounds set above.
    UpdateAllRenderers();
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isCulled);
    std::set<std::string> expected;
    for (TestBoxRenderer* r : renderers)
        if (BruteForceInClip(r->GetWorldAABB(), camera->GetWorldToClipMatrix()))
            expected.insert(r->name);
    // These two limits keep the comparison meaningful: between 4 and 296 of the 300 boxes must be
    // expected, so neither an empty result nor one that keeps everything can match.
    EXPECT_GT(expected.size(), 3u);
    EXPECT_LT(expected.size(), 297u);
    EXPECT_EQ(expected, VisibleNames(results));
}

INSTANTIATE_TEST_SUITE_P(Views, CullingSceneTest, testing::Values(0, 1, 2, 3));

// All three boxes sit on the camera's axis, so the view itself rejects none of them and only the
// layer filters decide.
TEST(CullingTest, CullingMaskAndLayerDistancesFilterNodes)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* near = scope.MakeRenderer("near", Vector3f(0, 0, 5), material);
    TestBoxRenderer* far = scope.MakeRenderer("far", Vector3f(0, 0, 40), material);
    TestBoxRenderer* hidden = scope.MakeRenderer("hidden", Vector3f(0, 0, 6), material);
    // The hidden box is close, at 6, and its layer has no distance set, so the culling mask alone
    // must remove it.
    hidden->GetGameObject().SetLayer(31);
    far->GetGameObject().SetLayer(4);
    near->GetGameObject().SetLayer(4);
    camera->SetCullingMask(~(1u << 31));
    // A zero entry sets no distance limit for its layer. Layer 4 gets 20, which keeps the box at 5
    // and drops the one at 40.
    float distances[32] = {};
    distances[4] = 20.0F;
    camera->SetLayerCullDistances(distances);
    UpdateAllRenderers();

    struct Case
    {
        bool spherical;
        std::set<std::string> visible;
    };
    // On the axis the distance along the view direction equals the straight-line distance, so both
    // modes must give the same set.
    for (const Case& c : {Case{false, {"near"}}, Case{true, {"near"}}})
    {
        camera->SetLayerCullSpherical(c.spherical);
        CullResults results;
        camera->Cull(results);
        EXPECT_EQ(c.visible, VisibleNames(results)) << c.spherical;
    }
    // With the limit back at zero the far box must return, which shows that the distance had
    // removed it and not the far plane.
    distances[4] = 0.0F;
    camera->SetLayerCullDistances(distances);
    CullResults results;
    camera->Cull(results);
    EXPECT_EQ((std::set<std::string>{"near", "far"}), VisibleNames(results));
}

TEST(LODSelectionTest, MasksAndFadesFollowDistanceLevelsAndLimits)
{
    LODGroupManager manager;
    LODGroupEntry entry;
    entry.referencePoint = Vector3f(0, 0, 10);
    entry.squaredDistanceLimit = 1000.0F;
    entry.lodDistances[0] = 8.0F;
    entry.lodDistances[1] = 30.0F;
    entry.lodCount = 2;
    // Measured distances: camera at the origin, value0 1 (distance 10) or 0.5 (distance 5).
    struct Case
    {
        const char* what;
        float value0;
        float fadeWidth;
        float limit;
        int maximumLevel;
        uint8_t forceMask;
        bool orthographic;
        uint8_t mask;
        float fade;
    };
    // Perspective cases scale the distance 10 by value0. 10 lies between 8 and 30, giving mask 2
    // for the second level; 5 gives mask 1. With fade width 4 the distance 5 is within 4 of the
    // limit 8, so both levels are on and the fade is (8 - 5) / 4 = 0.75. For the squared limit, 10
    // x 10 = 100 exceeds 99. 40 is past both levels. A forced mask wins over level and limit, and
    // the orthographic case passes even with limit 0.
    const Case cases[] = {
        {"second level", 1.0F, 0.0F, 1000.0F, 0, 0, false, 2, 1.0F},
        {"first level", 0.5F, 0.0F, 1000.0F, 0, 0, false, 1, 1.0F},
        {"first level fading into the second", 0.5F, 4.0F, 1000.0F, 0, 0, false, 3, 0.75F},
        {"beyond the squared limit", 1.0F, 0.0F, 99.0F, 0, 0, false, 0, 0.0F},
        {"beyond every level", 4.0F, 0.0F, 10000.0F, 0, 0, false, 0, 0.0F},
        {"maximum level skips the first", 0.5F, 0.0F, 1000.0F, 1, 0, false, 2, 1.0F},
        {"forced mask", 4.0F, 0.0F, 1.0F, 0, 4, false, 4, 1.0F},
        {"orthographic compares value 0 alone", 10.0F, 0.0F, 0.0F, 0, 0, true, 2, 1.0F},
    };
    for (const Case& c : cases)
    {
        entry.fadeWidth = c.fadeWidth;
        entry.squaredDistanceLimit = c.limit;
        entry.forceMask = c.forceMask;
        // The maximum level stays in the manager from case to case, so each case sets it again.
        manager.SetMaximumLODLevel(c.maximumLevel);
        const uint32_t index = manager.AddLODGroup(entry);
        LODParameters parameters;
        parameters.isOrthographic = c.orthographic;
        parameters.value0 = c.value0;
        // The fill values are ones no case expects, so an entry that the calculation leaves
        // unwritten fails the checks.
        std::vector<uint8_t> masks(manager.GetLODGroupCount(), 0xFF);
        std::vector<float> fades(manager.GetLODGroupCount(), -1.0F);
        manager.CalculateLODMasks(parameters, masks.data(), fades.data());
        // Slot 0 belongs to no added group, and its mask must come out as 0.
        EXPECT_EQ(0, masks[0]) << c.what;
        EXPECT_EQ(c.mask, masks[index]) << c.what;
        EXPECT_FLOAT_EQ(c.fade, fades[index]) << c.what;
        // Removing the group leaves the next case with a single group to measure.
        manager.RemoveLODGroup(index);
    }
}

TEST(LODSelectionTest, QualityBiasAndMaximumLevelChooseTheDrawnRenderers)
{
    RenderingScope scope;
    ASSERT_NE(nullptr, GetLODManager());
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Material* material = scope.MakeMaterial();
    // Both levels share one position, so only the level choice can tell them apart. The plain box
    // belongs to no group and must be visible at every setting.
    TestBoxRenderer* detailed = scope.MakeRenderer("detailed", Vector3f(0, 0, 10), material);
    TestBoxRenderer* coarse = scope.MakeRenderer("coarse", Vector3f(0, 0, 10), material);
    scope.MakeRenderer("plain", Vector3f(0, 0, 12), material);
    // The group is held by pointer so that it can be destroyed in the middle of the test, while
    // its renderers still exist.
    auto group = std::make_unique<LODGroup>();
    LODGroupEntry entry;
    entry.referencePoint = Vector3f(0, 0, 10);
    entry.squaredDistanceLimit = 1e6F;
    entry.lodDistances[0] = 8.0F;
    entry.lodDistances[1] = 30.0F;
    entry.lodCount = 2;
    group->SetEntry(entry);
    group->AddRenderer(*detailed, 0);
    group->AddRenderer(*coarse, 1);
    UpdateAllRenderers();

    // The quality level reaches the record through the settings hooks. At 60 degrees the
    // measured distance is 10 x 2 tan 30 / bias: 11.5 at bias 1, 5.8 at bias 2.
    struct Case
    {
        float bias;
        int maximumLevel;
        std::set<std::string> visible;
    };
    // 11.5 is past the first limit of 8 and picks the coarse box, and 5.8 is below it and picks
    // the detailed one. With maximum level 1 the first level is barred, so 5.8 falls to the coarse
    // box.
    for (const Case& c : {Case{1.0F, 0, {"coarse", "plain"}}, Case{2.0F, 0, {"detailed", "plain"}},
                          Case{2.0F, 1, {"coarse", "plain"}}})
    {
        GetSettingsHooks().setLODBias(c.bias);
        GetSettingsHooks().setMaximumLODLevel(c.maximumLevel);
        CullResults results;
        camera->Cull(results);
        EXPECT_EQ(c.visible, VisibleNames(results)) << c.bias << " " << c.maximumLevel;
    }
    // The hooks change settings that outlive this test, so bias 1 and level 0 are put back; the
    // last cull below also relies on them.
    GetSettingsHooks().setLODBias(1.0F);
    GetSettingsHooks().setMaximumLODLevel(0);

    // A destroyed renderer leaves its group; a destroyed group frees its renderers.
    scope.Destroy(coarse);
    EXPECT_EQ(1u, group->GetRendererCount());
    group.reset();
    EXPECT_EQ(nullptr, detailed->GetLODGroup());
    // At bias 1 the measured distance 11.5 would rule out the detailed box as a first level, so
    // seeing it below proves that it is no longer bound to a group.
    UpdateAllRenderers();
    CullResults results;
    camera->Cull(results);
    EXPECT_EQ((std::set<std::string>{"detailed", "plain"}), VisibleNames(results));
}

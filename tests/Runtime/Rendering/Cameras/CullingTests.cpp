// Camera culling over synthetic scenes: the visible set equals a brute-force test of every
// renderer's world box against the camera's clip space, and the per-node filters (culling
// mask, layer distances) hold.
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderManager.h"
#include "Runtime/Rendering/RendererScene.h"
#include "Runtime/Rendering/SceneCulling.h"
#include "tests/Runtime/Rendering/Cameras/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace
{
// Visible unless all eight corners lie outside one clip-space side (w-relative).
bool BruteForceInClip(const AABB& box, const Matrix4x4f& worldToClip)
{
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    for (int axis = 0; axis < 3; ++axis)
        for (int sign = -1; sign <= 1; sign += 2)
        {
            bool allOutside = true;
            for (const Vector3f& p : corners)
            {
                const float clip[4] = {
                    worldToClip[0] * p.x + worldToClip[4] * p.y + worldToClip[8] * p.z + worldToClip[12],
                    worldToClip[1] * p.x + worldToClip[5] * p.y + worldToClip[9] * p.z + worldToClip[13],
                    worldToClip[2] * p.x + worldToClip[6] * p.y + worldToClip[10] * p.z + worldToClip[14],
                    worldToClip[3] * p.x + worldToClip[7] * p.y + worldToClip[11] * p.z + worldToClip[15]};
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
    for (const VisibleNode& node : results.visibleNodes)
        names.insert(static_cast<TestBoxRenderer*>(node.renderer->AsRenderer())->name);
    return names;
}
} // namespace

class CullingSceneTest : public testing::TestWithParam<int>
{
};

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
        r->localBounds = AABB(Vector3f::zero, Vector3f(size(random), size(random), size(random)));
        r->BoundsChanged();
        renderers.push_back(r);
    }
    UpdateAllRenderers();
    CullResults results;
    camera->Cull(results);
    ASSERT_TRUE(results.isCulled);
    std::set<std::string> expected;
    for (TestBoxRenderer* r : renderers)
        if (BruteForceInClip(r->GetWorldAABB(), camera->GetWorldToClipMatrix()))
            expected.insert(r->name);
    EXPECT_GT(expected.size(), 3u);
    EXPECT_LT(expected.size(), 297u);
    EXPECT_EQ(expected, VisibleNames(results));
}

INSTANTIATE_TEST_SUITE_P(Views, CullingSceneTest, testing::Values(0, 1, 2, 3));

TEST(CullingTest, CullingMaskAndLayerDistancesFilterNodes)
{
    RenderingScope scope;
    Camera* camera = scope.MakeCamera("camera", Vector3f::zero);
    Material* material = scope.MakeMaterial();
    TestBoxRenderer* near = scope.MakeRenderer("near", Vector3f(0, 0, 5), material);
    TestBoxRenderer* far = scope.MakeRenderer("far", Vector3f(0, 0, 40), material);
    TestBoxRenderer* hidden = scope.MakeRenderer("hidden", Vector3f(0, 0, 6), material);
    hidden->GetGameObject().SetLayer(31);
    far->GetGameObject().SetLayer(4);
    near->GetGameObject().SetLayer(4);
    camera->SetCullingMask(~(1u << 31));
    float distances[32] = {};
    distances[4] = 20.0F;
    camera->SetLayerCullDistances(distances);
    UpdateAllRenderers();

    struct Case
    {
        bool spherical;
        std::set<std::string> visible;
    };
    for (const Case& c : {Case{false, {"near"}}, Case{true, {"near"}}})
    {
        camera->SetLayerCullSpherical(c.spherical);
        CullResults results;
        camera->Cull(results);
        EXPECT_EQ(c.visible, VisibleNames(results)) << c.spherical;
    }
    distances[4] = 0.0F;
    camera->SetLayerCullDistances(distances);
    CullResults results;
    camera->Cull(results);
    EXPECT_EQ((std::set<std::string>{"near", "far"}), VisibleNames(results));
}

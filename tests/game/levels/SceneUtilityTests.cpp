// The scene utility's projections through real cameras: segments clamped where they leave
// the view, viewport points on the ground plane, GUI points in the world, and the release
// coroutine's steps.
#include "game/levels/SceneUtility.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Serialize/PreloadManager.h"

#include "tests/game/levels/LevelUtilityTestSupport.h"

#include "game/core/GameTags.h"
#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using ZozezEngine::Vector3;

class SceneUtilityTest : public GameTest
{
protected:
    void SetUp() override { StartLevelUtilityPlayer(); }

    ZozezEngine::Camera* MakeCamera(const char* tag, bool orthographic, Vector3 position)
    {
        ZozezEngine::GameObject* object = Make("camera");
        auto* camera = object->AddComponent<ZozezEngine::Camera>();
        camera->set_orthographic(orthographic);
        camera->set_orthographicSize(5.0F);
        object->set_tag(Managed::NewString(tag));
        object->get_transform()->set_position(position);
        return camera;
    }
    static void ExpectAt(Vector3 expected, Vector3 actual, float tolerance = 1e-4F)
    {
        EXPECT_NEAR(actual.x, expected.x, tolerance);
        EXPECT_NEAR(actual.y, expected.y, tolerance);
    }
};

struct ClampCase
{
    Vector3 from, to, expected;
};

TEST_F(SceneUtilityTest, SegmentsAreClampedWhereTheyLeaveTheView)
{
    // The view spans x in [-w, w] and y in [-5, 5] on the plane z = 0.
    const float w = 5.0F * MakeCamera(GameTags::kMainCamera, true, Vector3(0.0F, 0.0F, -10.0F))->get_aspect();
    const float leftFirst = std::min(w / 20.0F, 5.0F / 6.0F);
    const std::vector<ClampCase> cases = {
        {Vector3(0, 0, 0), Vector3(2, 1, 0), Vector3(2, 1, 0)},
        {Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(w, 0, 0)},
        {Vector3(0, 0, 0), Vector3(0, -8, 0), Vector3(0, -5, 0)},
        {Vector3(1, 1, 0), Vector3(-20, 1, 0), Vector3(-w, 1, 0)},
        // Out past the right and the top: the top is reached first.
        {Vector3(0, 0, 0), Vector3(10, 20, 0), Vector3(2.5F, 5, 0)},
        // Out past the left and the bottom: the left is reached first.
        {Vector3(0, 0, 0), Vector3(-20, -6, 0), Vector3(-20.0F * leftFirst, -6.0F * leftFirst, 0)},
    };
    for (const ClampCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        ExpectAt(c.expected, SceneUtility::ClampToView(c.from, c.to));
    }
}

TEST_F(SceneUtilityTest, ViewportPointsMeetTheGroundAndGuiPointsReachTheWorld)
{
    const float aspect = MakeCamera(GameTags::kMainCamera, false, Vector3(2.0F, 3.0F, -10.0F))->get_aspect();
    ExpectAt(Vector3(2, 3, 0), SceneUtility::ViewportToGroundPoint(0.5F, 0.5F));
    // A 60 degree field of view, 10 units in front of the camera.
    const float halfHeight = 10.0F * std::tan(30.0F * 3.14159265F / 180.0F);
    ExpectAt(Vector3(2.0F + halfHeight * aspect, 3.0F - halfHeight, 0), SceneUtility::ViewportToGroundPoint(1.0F, 0.0F),
             1e-3F);
    EXPECT_NEAR(SceneUtility::ViewportToGroundPoint(0.2F, 0.9F).z, 0.0F, 1e-4F);

    ZozezEngine::Camera* world = MakeCamera(GameTags::kWorldCamera, true, Vector3(0.0F, 0.0F, -10.0F));
    // GUI y grows downwards from the top of the screen.
    const float screen = static_cast<float>(ZozezEngine::Screen::get_height());
    const float pixels = static_cast<float>(world->get_pixelHeight());
    const float a = world->get_aspect();
    ExpectAt(Vector3(-5.0F * a, -5.0F, 0), SceneUtility::GuiToWorldPoint(0.0F, screen));
    ExpectAt(Vector3(0.0F, 5.0F, 0), SceneUtility::GuiToWorldPoint(pixels * a / 2.0F, screen - pixels));
}

// The routine clears the count on its second step and unloads what nothing refers to only on
// its last.
TEST_F(SceneUtilityTest, TheReleaseRoutineClearsTheCountOnItsSecondStepAndUnloadsOnItsLast)
{
    auto* utility = Make("scene utility")->AddComponent<SceneUtility>();
    utility->pendingReleases = 3;
    const int32_t unused = ZozezEngine::Mesh::New()->GetInstanceID();
    auto* routine = static_cast<Managed::CoroutineEnumerator*>(utility->ReleaseMemory().ZzObject());
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_EQ(utility->pendingReleases, 3);
    EXPECT_TRUE(routine->MoveNext());
    EXPECT_EQ(utility->pendingReleases, 0);
    EXPECT_TRUE(routine->MoveNext());
    GetPreloadManager().WaitForAll();
    EXPECT_NE(nullptr, ::Object::IDToPointer(unused)) << "not unloaded before the last step";
    EXPECT_FALSE(routine->MoveNext()) << "ends after unloading";
    GetPreloadManager().WaitForAll();
    EXPECT_EQ(nullptr, ::Object::IDToPointer(unused));
}
} // namespace

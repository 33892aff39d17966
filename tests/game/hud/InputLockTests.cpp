// The input lock through touches injected at the headless host: double taps by time and
// distance, the neutral record while the lock is held, widgets under the pointer found by
// the interface camera's ray, and the input and pointer counts.

#include "tests/game/hud/HudTestScripts.h"

#include "Runtime/BaseClasses/TagManager.h"
#include "game/core/GameTags.h"
#include "game/hud/PlatformInfo.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace InputLockTests
{
using namespace ZozezEngine;
using HudTests::Frames;
using HudTests::Seen;

constexpr int kBegan = 0;
constexpr int kEnded = 3;

class InputLockTest : public GameTest
{
protected:
    void SetUp() override
    {
        HudTests::StartHudPlayer();
        Make("probe")->AddComponent<InputProbe>();
        RunGameFrame(1.0); // past any earlier test's release
        Frames().clear();
    }

    // A tap at view point (x, y): down in one frame, up in the next, each frame of `half`
    // seconds. Returns what the probe saw at the release.
    Seen Tap(float x, float y, double half)
    {
        InjectGameTouch(kBegan, 1, x, y);
        RunGameFrame(half);
        InjectGameTouch(kEnded, 1, x, y);
        RunGameFrame(half);
        return Frames().back();
    }

    void TearDown() override
    {
        while (InputLock::get_IsLocked())
            InputLock::Release(nullptr);
        GameTest::TearDown();
    }
};

TEST_F(InputLockTest, ASecondTapCountsWithinTheTimeAndDistanceOfTheLastRelease)
{
    struct Case
    {
        const char* name;
        double seconds; // from the first release to the second
        float dx;       // pixels between the releases
        bool doubleTap;
    };
    const Case cases[] = {
        {"quick and near", 0.3, 60.0F, true},
        {"at the distance limit", 0.3, 100.0F, true},
        {"too late", 0.5, 10.0F, false},
        {"too far", 0.3, 101.0F, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        RunGameFrame(1.0);
        const Seen first = Tap(200.0F, 300.0F, 0.05);
        EXPECT_TRUE(first.released);
        EXPECT_FALSE(first.doubleTap) << "a release a second after the last is a first tap";
        const Seen second = Tap(200.0F + c.dx, 300.0F, c.seconds / 2.0);
        EXPECT_TRUE(second.released);
        EXPECT_EQ(c.doubleTap, second.doubleTap);
    }
}

TEST_F(InputLockTest, TheRecordFollowsTheTouchInScreenPixels)
{
    InjectGameTouch(kBegan, 1, 256.0F, 192.0F);
    RunGameFrame();
    const Seen down = Frames().back();
    EXPECT_TRUE(down.down);
    EXPECT_TRUE(down.held);
    EXPECT_FLOAT_EQ(256.0F, down.x);
    EXPECT_FLOAT_EQ(576.0F, down.y) << "origin at the bottom-left";
    EXPECT_EQ(1, down.pointerCount);
    RunGameFrame();
    EXPECT_FALSE(Frames().back().down) << "down only in its frame";
    EXPECT_TRUE(Frames().back().held);
    InjectGameTouch(kEnded, 1, 256.0F, 192.0F);
    RunGameFrame();
    EXPECT_TRUE(Frames().back().released);
    EXPECT_FALSE(Frames().back().held);
    EXPECT_EQ(0, Frames().back().pointerCount) << "an ended touch is not down";
    EXPECT_EQ(1, Frames().back().inputCount) << "but is still an input of its frame";
}

TEST_F(InputLockTest, AHeldLockGivesTheNeutralRecordUntilEveryHoldIsReleased)
{
    System::Object* owner = Make("dialog");
    InputLock::Acquire(owner);
    InputLock::Acquire(owner);
    InjectGameTouch(kBegan, 1, 100.0F, 100.0F);
    InjectGameTouch(kBegan, 2, 300.0F, 100.0F);
    RunGameFrame();
    Seen locked = Frames().back();
    EXPECT_FALSE(locked.down);
    EXPECT_FALSE(locked.held);
    EXPECT_FALSE(locked.secondDown);
    EXPECT_EQ(0.0F, locked.x);
    EXPECT_EQ(2, locked.pointerCount) << "the counts are the input source's";

    InputLock::Release(owner);
    RunGameFrame();
    EXPECT_FALSE(Frames().back().held) << "one hold is left";
    InputLock::Release(owner);
    InputLock::Release(owner); // never below zero
    EXPECT_FALSE(InputLock::get_IsLocked());
    InputLock::Acquire(owner);
    InputLock::Release(owner);
    RunGameFrame();
    EXPECT_TRUE(Frames().back().held);
    EXPECT_EQ(2, Frames().back().inputCount);
    InjectGameTouch(kEnded, 1, 100.0F, 100.0F);
    InjectGameTouch(kEnded, 2, 300.0F, 100.0F);
    RunGameFrame();
}

TEST_F(InputLockTest, AWidgetColliderUnderThePointerIsFoundByTheInterfaceCamera)
{
    GameObject* cameraObject = Make("interface camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->set_orthographic(true);
    camera->set_orthographicSize(5.0F);
    cameraObject->set_tag(Managed::NewString(GameTags::kInterfaceCamera));
    cameraObject->get_transform()->set_position(Vector3(0.0F, 0.0F, -10.0F));
    EXPECT_EQ(camera, CameraUtil::FindTaggedCamera());

    // Colliders where the camera's rays through the two touch points pass (view points
    // are top-left based, screen pixels bottom-left based on the 768-pixel-high screen).
    auto placeUnder = [&](GameObject* object, float viewX, float viewY)
    {
        const Ray ray = camera->ScreenPointToRay(Vector3(viewX, 768.0F - viewY, 0.0F));
        object->get_transform()->set_position(Vector3(ray.origin.x, ray.origin.y, 0.0F));
    };
    GameObject* widget = Make("button");
    widget->AddComponent<BoxCollider>();
    widget->set_layer(NameToLayer(GameTags::kInterfaceLayer));
    placeUnder(widget, 256.0F, 192.0F);
    GameObject* scenery = Make("scenery"); // not on the interface layer
    scenery->AddComponent<BoxCollider>();
    placeUnder(scenery, 700.0F, 500.0F);
    RunGameFrame();

    InjectGameTouch(kBegan, 1, 256.0F, 192.0F);
    InjectGameTouch(kBegan, 2, 700.0F, 500.0F);
    RunGameFrame();
    Seen over = Frames().back();
    EXPECT_TRUE(over.overWidget);
    EXPECT_TRUE(over.beganOnWidget);
    EXPECT_TRUE(over.secondDown);
    EXPECT_FALSE(over.secondOverWidget) << "only the interface layer counts";

    widget->get_transform()->set_position(Vector3(0.0F, 500.0F, 0.0F)); // moves away
    RunGameFrame();
    EXPECT_FALSE(Frames().back().overWidget);
    EXPECT_TRUE(Frames().back().beganOnWidget) << "where the touch began is kept";
    InjectGameTouch(kEnded, 1, 256.0F, 192.0F);
    InjectGameTouch(kEnded, 2, 700.0F, 500.0F);
    RunGameFrame();
}
} // namespace InputLockTests

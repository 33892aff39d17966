// The level camera in the player: its sizes, the clamp to the level, the free view's
// momentum and the drag samples it averages, the automatic fit, the notices that turn it on
// and its rectangle clipped to the level, and with real physics the tour it builds and the
// intro it ends, the build view, following a running contraption inside the level's bounds,
// the zoom toward the pointer, and the touch, wheel and keypad gestures with the level-state
// switches they make and the clips those play.

#include "tests/game/FieldOf.h"
#include "tests/game/levels/LevelTestFixture.h"
#include "tests/support/LogCapture.h"

#include "Runtime/Player/ScreenManagerLinux.h"
#include "game/core/GameTags.h"
#include "game/core/GameData.h"
#include "game/core/LevelCodes.h"
#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "game/hud/SoundManager.h"
#include "game/levels/CameraController.h"
#include "game/levels/CameraPreview.h"
#include "game/levels/CameraTour.h"
#include "game/levels/JointedLevelObject.h"
#include "game/services/GameSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Input.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Delegate.h"

#include <algorithm>
#include <cmath>

namespace CameraControllerTests
{
using LevelManagerTests::LevelManagerTest;
using ZozezEngine::Rect;
using ZozezEngine::Vector3;

constexpr float kAspect = 1024.0F / 768.0F;

// The frames of these tests end as a rendered frame does: the zoom-out routine waits for the
// end of the frame.
void RunGameFrame(double seconds = 0.1)
{
    ::RunGameFrame(seconds);
    RunGameEndOfFrame();
}

// ---- Numeric rules ----

TEST(CameraRulesTest, AJointedObjectIsActiveOutsideStateSixAndStateZeroBelowFullActivity)
{
    struct Case
    {
        int32_t state;
        float activity;
        bool active;
    };
    for (const Case& c :
         {Case{0, 0.5F, false}, Case{0, 1.0F, true}, Case{6, 1.0F, false}, Case{3, 0.0F, true}, Case{7, 0.0F, true}})
        EXPECT_EQ(c.active, JointedLevelObject::ActiveFor(c.state, c.activity)) << c.state << " " << c.activity;
}

// ---- In the player ----

class CameraTest : public LevelManagerTest
{
protected:
    void SetUp() override
    {
        LevelManagerTest::SetUp();
        Make("shared events")->AddComponent<SharedEvents>();
    }

    void TearDown() override
    {
        if (m_ScreenWidth != 0)
            SetScreenSize(m_ScreenWidth, m_ScreenHeight);
        LevelManagerTest::TearDown();
        GameBehaviour::cameraController = nullptr;
    }

    // The level camera with the screen-to-world camera under it at local zero.
    CameraController* MakeCamera(bool withPreview = false)
    {
        ZozezEngine::GameObject* rig = Make("level camera");
        rig->SetActive(false);
        rig->AddComponent<ZozezEngine::Camera>();
        if (withPreview)
            rig->AddComponent<CameraPreview>()->set_enabled(false);
        auto* controller = rig->AddComponent<CameraController>();
        ZozezEngine::GameObject* screen = Make("screen camera");
        screen->AddComponent<ZozezEngine::Camera>();
        screen->set_tag(Managed::NewString(GameTags::kWorldCamera));
        screen->get_transform()->set_parent(rig->get_transform());
        screen->get_transform()->set_localPosition(Vector3());
        m_Screen = static_cast<ZozezEngine::Camera*>(screen->get_camera());
        rig->SetActive(true);
        GameBehaviour::cameraController = nullptr;
        return controller;
    }

    static ZozezEngine::Camera* CameraOf(CameraController* controller)
    {
        return static_cast<ZozezEngine::Camera*>(controller->get_gameObject()->get_camera());
    }
    static float SizeOf(CameraController* controller) { return CameraOf(controller)->get_orthographicSize(); }
    static Vector3 PositionOf(CameraController* controller) { return controller->get_transform()->get_position(); }

    // The screen's pixel size, which gives the aspect; the fixture's 1024 x 768 comes back at tear-down.
    void SetScreen(float width, float height)
    {
        if (m_ScreenWidth == 0)
        {
            m_ScreenWidth = GetScreenManager().GetWidth();
            m_ScreenHeight = GetScreenManager().GetHeight();
        }
        SetScreenSize(int32_t(width), int32_t(height));
    }

    // A level in building whose saved design is a frame under the central part at (0, 4),
    // with its goal object at goal (the build view, of size 8); the camera on it.
    LevelManager* MakeBuiltLevel(LevelBounds* bounds, Vector3 goal)
    {
        const std::string name = UniqueName();
        LevelDataLoader::SaveContraptionDataset(Managed::NewString(name.c_str()), Design({{0, 0, 5}, {0, 1, 10}}));
        GameProgress::SetInt(Managed::NewString((name + LevelManager::kSaveKeySuffix).c_str()), 1,
                             ProgressTarget::Local);
        Make(LevelNames::kGoalObject)->get_transform()->set_position(goal);
        LevelManager* level = MakeLevelManager(name);
        level->SetPartAllowance(5, 1);
        level->SetPartAllowance(10, 1);
        level->levelBounds = bounds;
        level->goalFrameOffset = Vector3(0.0F, 0.0F, -8.0F); // the build view's size: 8

        m_Camera = MakeCamera();
        RunGameFrame();
        level->FinishIntro();
        RunGameFrame();
        return level;
    }

    // Starts a run whose parts float without gravity at that velocity.
    Contraption* StartFloatingRun(LevelManager* level, Vector3 velocity)
    {
        level->SetGameState(6);
        Contraption* running = level->get_ContraptionRunning();
        for (ContraptionPart* part : *running->get_Parts())
        {
            auto* body = static_cast<ZozezEngine::Rigidbody*>(part->get_rigidbody());
            body->set_useGravity(false);
            body->set_drag(0.0F);
            body->set_velocity(velocity);
        }
        return running;
    }

    // The camera is inside the level's bounds, as ClampToLevel leaves it.
    static void ExpectInside(CameraController* camera, const LevelBounds& bounds, float previousSize)
    {
        const Vector3 p = PositionOf(camera);
        const float size = SizeOf(camera);
        EXPECT_GE(p.x, bounds.left + kAspect * size - 1e-3F);
        EXPECT_LE(p.x, bounds.left + bounds.width - kAspect * size + 1e-3F);
        EXPECT_GE(p.y, bounds.top - bounds.height + size - 1e-3F);
        EXPECT_LE(p.y, bounds.top - previousSize + 1e-3F);
        EXPECT_EQ(-15.0F, p.z);
    }

    // Two fingers about the screen centre, each moved by step pixels along x per frame
    // (negative: toward each other) for that many frames, then lifted.
    void Pinch(float halfSpan, float step, int frames)
    {
        InjectGameTouch(0, 1, 512.0F - halfSpan, 384.0F);
        InjectGameTouch(0, 2, 512.0F + halfSpan, 384.0F);
        RunGameFrame(0.05);
        for (int i = 1; i <= frames; ++i)
        {
            InjectGameTouch(1, 1, 512.0F - halfSpan - step * float(i), 384.0F);
            InjectGameTouch(1, 2, 512.0F + halfSpan + step * float(i), 384.0F);
            RunGameFrame(0.05);
            m_PinchStates.push_back(m_Level->get_GameState());
        }
        InjectGameTouch(3, 1, 512.0F - halfSpan - step * float(frames), 384.0F);
        InjectGameTouch(3, 2, 512.0F + halfSpan + step * float(frames), 384.0F);
        RunGameFrame(0.05);
    }

    // Frames until the zoom-out routine is done (at most 3 s).
    void SettleOverview()
    {
        for (int i = 0; i < 60 && FieldOf<bool>(m_Camera, "zooming"); ++i)
            RunGameFrame(0.05);
    }

    void Tap(float x, float y)
    {
        InjectGameTouch(0, 5, x, y);
        RunGameFrame(0.05);
        InjectGameTouch(3, 5, x, y);
        RunGameFrame(0.05);
    }

    // A floating run on wide bounds whose parts are held still (kinematic), on a 3:2 screen,
    // followed by the camera; then the size step of the automatic fit, one frame at a time.
    Contraption* StartStillRun()
    {
        SetScreen(960.0F, 640.0F);
        m_Level = MakeBuiltLevel(LevelBounds::New(-500.0F, 500.0F, 1000.0F, 1000.0F), Vector3(2.0F, 4.0F, 0.0F));
        Contraption* running = StartFloatingRun(m_Level, Vector3());
        // Gone with the test: its still bodies would stand in the way of the next test's run.
        m_Made.push_back(running->get_gameObject()->GetInstanceID());
        for (ContraptionPart* part : *running->get_Parts())
            static_cast<ZozezEngine::Rigidbody*>(part->get_rigidbody())->set_isKinematic(true);
        RunGameFrame(0.02);
        return running;
    }

    // The contraption spans r: its focus part on the lower left corner, the others on the
    // upper right. The view is centred at centre with that size, the fit has added
    // autoFitZoom so far; the size step of one frame of dt seconds.
    float FitStep(Contraption* running, Rect r, Vector3 centre, float size, float autoFitZoom, double dt)
    {
        ContraptionPart* focus = running->get_FocusPart();
        for (ContraptionPart* part : *running->get_Parts())
            part->get_transform()->set_position(part == focus ? Vector3(r.get_xMin(), r.get_yMin(), 0.0F)
                                                              : Vector3(r.get_xMax(), r.get_yMax(), 0.0F));
        m_Camera->get_transform()->set_position(Vector3(centre.x, centre.y, -15.0F));
        CameraOf(m_Camera)->set_orthographicSize(size);
        FieldOf<float>(m_Camera, "autoFitZoom") = autoFitZoom;
        FieldOf<bool>(m_Camera, "autoFitOn") = true;
        FieldOf<bool>(m_Camera, "recentring") = false;
        FieldOf<Managed::Array<ZozezEngine::GameObject*>*>(m_Camera, "nearbyObjects") = nullptr;
        RunGameFrame(dt);
        return FieldOf<float>(m_Camera, "autoFitZoom") - autoFitZoom;
    }

    CameraController* m_Camera = nullptr;
    ZozezEngine::Camera* m_Screen = nullptr;
    int32_t m_ScreenWidth = 0;
    int32_t m_ScreenHeight = 0;
    LevelManager* m_Level = nullptr;
    std::vector<int32_t> m_PinchStates;
};

// ---- The camera's sizes, clamp and momentum, on the live camera ----

TEST_F(CameraTest, StartTakesTheMaximumSizeFromTheBoundsAndTheDefaultSizeFromSwitchGAndTheAspect)
{
    LevelManager* level = MakeLevelManager(UniqueName());
    level->levelBounds = LevelBounds::New(0.0F, 10.0F, 30.0F, 10.0F);
    CameraController* camera = MakeCamera();
    RunGameFrame();
    struct SizeCase
    {
        float width, height, maximum;
    };
    for (const SizeCase& c : {SizeCase{30, 10, 5}, SizeCase{100, 60, 20}, SizeCase{30, 50, 15}, SizeCase{40, 41, 20}})
    {
        level->levelBounds = LevelBounds::New(0.0F, c.height, c.width, c.height);
        camera->Start();
        EXPECT_FLOAT_EQ(c.maximum, FieldOf<float>(camera, "maximumSize")) << c.width << " x " << c.height;
    }

    // The screen's pixels give the aspect.
    struct DefaultCase
    {
        bool switchG;
        float width, height, size;
    };
    const DefaultCase defaults[] = {
        {false, 1024, 768, 7.0F}, {false, 1536, 768, 7.0F}, {true, 1024, 768, 8.4F},
        {true, 1480, 1000, 8.4F}, {true, 1500, 1000, 7.7F}, {true, 1780, 1000, 7.7F},
    };
    level->levelBounds = LevelBounds::New(0.0F, 100.0F, 200.0F, 100.0F);
    GameSettingsRecord* settings = GameSettings::get_Instance()->settings;
    for (const DefaultCase& c : defaults)
    {
        settings->flagG = c.switchG;
        SetScreen(c.width, c.height);
        camera->Start();
        EXPECT_FLOAT_EQ(c.size, FieldOf<float>(camera, "defaultSize")) << c.switchG << " " << c.width / c.height;
        EXPECT_FLOAT_EQ(c.size, SizeOf(camera)) << "the camera starts at the default size";
    }
    settings->flagG = false;
}

TEST_F(CameraTest, ClampToLevelLimitsTheSizeAndKeepsTheViewInsideWithTheWrittenSizeOnTop)
{
    // x from 0 to 30, y from 0 to 10, on a 3:2 screen.
    LevelManager* level = MakeLevelManager(UniqueName());
    level->levelBounds = LevelBounds::New(0.0F, 10.0F, 30.0F, 10.0F);
    SetScreen(960.0F, 640.0F);
    CameraController* camera = MakeCamera();
    RunGameFrame();
    struct Case
    {
        Vector3 position;
        float size, written;
        Vector3 clamped;
        float clampedSize;
        const char* what;
    };
    const Case cases[] = {
        {{0, 0, 3}, 8, 5, {7.5F, 5, -15}, 5, "min(30 x 0.5 / 1.5, 10 x 0.5) = 5, pushed in from the corner"},
        {{15, 5, 0}, 3, 3, {15, 5, -15}, 3, "inside: only z changes"},
        {{40, -4, 0}, 2, 2, {27, 2, -15}, 2, "right and bottom edges"},
        {{15, 9, 0}, 3, 2, {15, 8, -15}, 3, "the top limit takes the last written size, not the new one"},
        {{15, 9, 0}, 2, 3, {15, 7, -15}, 2, "a larger written size lowers the top limit"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CameraOf(camera)->set_orthographicSize(c.written);
        Vector3 position = c.position;
        float size = c.size;
        camera->ClampToLevel(position, size);
        EXPECT_FLOAT_EQ(c.clampedSize, size);
        EXPECT_FLOAT_EQ(c.clamped.x, position.x);
        EXPECT_FLOAT_EQ(c.clamped.y, position.y);
        EXPECT_EQ(-15.0F, position.z);
    }
}

TEST_F(CameraTest, TheFreeViewsMomentumPansAndDecaysBy0925EverySixtiethOfASecond)
{
    LevelManager* level = MakeBuiltLevel(LevelBounds::New(-500.0F, 500.0F, 1000.0F, 1000.0F), Vector3());
    CameraController* camera = m_Camera;
    level->SetGameState(4); // the overview: the free view once zoomed out
    RunGameFrame();
    SettleOverview();
    ASSERT_EQ(CameraController::kModeFree, camera->get_Mode());
    struct Case
    {
        double frame;
        float speed;
        const char* what;
    };
    const Case cases[] = {
        {1.0 / 60.0, 27.75F, "one sixtieth"},
        {1.0 / 30.0, 27.75F * 0.925F * 0.925F, "two sixtieths in one frame"},
        {0.0, 27.75F * 0.925F * 0.925F, "no time, no decay"},
    };
    FieldOf<float>(camera, "momentumSpeed") = 30.0F;
    FieldOf<Vector3>(camera, "momentumVelocity") = Vector3(3.0F, 0.0F, 0.0F);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const float before = FieldOf<float>(camera, "momentumSpeed");
        const float x = PositionOf(camera).x;
        RunGameFrame(c.frame);
        // A frame of no time still takes the engine's smallest step.
        EXPECT_NEAR(c.speed, FieldOf<float>(camera, "momentumSpeed"), c.speed * 1e-4F);
        EXPECT_NEAR(x + (before - 10.0F) * float(c.frame), PositionOf(camera).x, 1e-3F)
            << "the pan: the speed above 10 along the velocity";
    }
}

TEST_F(CameraTest, TheAutomaticFitGrowsByTheOverflowAndShrinksOnlyWhatItAdded)
{
    Contraption* running = StartStillRun();
    ASSERT_EQ(CameraController::kModeFollow, m_Camera->get_Mode());
    // An active jointed object near the view widens the fitted rectangle by its box, from
    // 8 left and 2 below it to 4 right and 2 above.
    ZozezEngine::GameObject* object = Make("swing");
    object->set_tag(Managed::NewString(GameTags::kJointedObject));
    auto* jointed = object->AddComponent<JointedLevelObject>();
    // A view centred at 0 of size 5 on a 3:2 screen spans x -7.5..7.5 and y -5..5.
    const float dt = 0.02F;
    struct Case
    {
        Rect r;
        float size;
        bool widened;
        Vector3 object;
        float autoFitZoom;
        float step;
        const char* what;
    };
    const Case cases[] = {
        {Rect::MinMaxRect(0, 0, 10.5F, 1), 5, false, {}, 0, 2 * 10 * dt, "3 units out: d = 2, x 10"},
        {Rect::MinMaxRect(0, 0, 10.5F, 1), 5, true, {8, 0, 0}, 0, 2 * 4 * dt, "widened by a level object: x 4"},
        {Rect::MinMaxRect(0, 0, 8.0F, 1), 5, false, {}, 0, 0.5F * 10 * dt, "half a unit out"},
        {Rect::MinMaxRect(0, 0, 40, 1), 19.9F, false, {}, 0, 0.1F, "never beyond 20"},
        {Rect::MinMaxRect(-1, -1, 1, 1), 8, false, {}, 1, -1 * dt, "well inside: gives back the fit's own zoom"},
        {Rect::MinMaxRect(-1, -1, 1, 1), 8, true, {2, 0, 0}, 1, -2 * dt, "widened: twice as fast"},
        {Rect::MinMaxRect(-1, -1, 1, 1), 7.01F, false, {}, 1, -0.01F, "never below the default size"},
        {Rect::MinMaxRect(-1, -1, 1, 1), 8, false, {}, 0, 0, "nothing added, nothing taken back"},
        {Rect::MinMaxRect(-7.2F, 0, 7, 1), 5, false, {}, 1, 0, "a margin of half a unit or less keeps the size"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        jointed->state = c.widened ? 3 : 6; // state 6: not active, not counted
        object->get_transform()->set_position(c.object);
        EXPECT_NEAR(c.step, FitStep(running, c.r, Vector3(), c.size, c.autoFitZoom, dt), 1e-4F);
    }

    // An active object counts within 20 of the view's centre (20 x aspect across); beyond that
    // only in states 2 to 5.
    struct Reach
    {
        int32_t state;
        Vector3 at;
        bool widens;
    };
    jointed->alarm = 1.0F;
    for (const Reach& c : {Reach{0, {8, 0, 0}, true}, Reach{0, {8, 25, 0}, false}, Reach{0, {35, 0, 0}, false},
                           Reach{0, {25, 0, 0}, true}, Reach{3, {35, 0, 0}, true}, Reach{5, {8, 25, 0}, true},
                           Reach{2, {35, 0, 0}, true}, Reach{1, {35, 0, 0}, false}, Reach{7, {8, 25, 0}, false}})
    {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " at " << c.at.x << ", " << c.at.y);
        jointed->state = c.state;
        object->get_transform()->set_position(c.at);
        EXPECT_NEAR(2 * (c.widens ? 4 : 10) * dt,
                    FitStep(running, Rect::MinMaxRect(0, 0, 10.5F, 1), Vector3(), 5, 0, dt), 1e-4F);
    }
}

// Running and completed, the size stays within 2 to 20; a frame without game time writes
// nothing while running.
TEST_F(CameraTest, RunningAndCompletedViewsKeepTheirSizeWithinTwoAndTwentyAndAStillFrameWritesNothing)
{
    StartStillRun();
    ASSERT_EQ(CameraController::kModeFollow, m_Camera->get_Mode());
    struct Case
    {
        int32_t state;
        float size;
        float expected;
    };
    for (const Case& c : {Case{6, 25.0F, 20.0F}, Case{6, 1.0F, 2.0F}, Case{8, 25.0F, 20.0F}, Case{8, 1.0F, 2.0F}})
    {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " size " << c.size);
        m_Level->gameState = c.state;
        CameraOf(m_Camera)->set_orthographicSize(c.size);
        RunGameFrame(0.02);
        EXPECT_NEAR(c.expected, SizeOf(m_Camera), 1e-4F);
    }

    m_Level->gameState = 6;
    RunGameFrame(0.02);
    m_Camera->get_transform()->set_position(Vector3(3.0F, 4.0F, 1.0F));
    CameraOf(m_Camera)->set_orthographicSize(25.0F);
    // Game time stands still (a paused time scale): the frame time is 0.
    const float scale = ZozezEngine::Time::get_timeScale();
    ZozezEngine::Time::set_timeScale(0.0F);
    RunGameFrame(0.02);
    const float still = ZozezEngine::Time::get_deltaTime();
    ZozezEngine::Time::set_timeScale(scale);
    ASSERT_EQ(0.0F, still);
    EXPECT_EQ(Vector3(3.0F, 4.0F, 1.0F), PositionOf(m_Camera)) << "nothing is written while time stands still";
    EXPECT_EQ(25.0F, SizeOf(m_Camera));

    // Nor while the followed part is missing.
    Contraption* running = m_Level->get_ContraptionRunning();
    ContraptionPart* focus = running->get_FocusPart();
    running->set_FocusPart(nullptr);
    {
        LogCapture log;
        RunGameFrame(0.02);
        EXPECT_FALSE(log.Contains("Exception")) << log.Text();
    }
    running->set_FocusPart(focus);
    EXPECT_EQ(Vector3(3.0F, 4.0F, 1.0F), PositionOf(m_Camera)) << "nothing is written without the followed part";
    EXPECT_EQ(25.0F, SizeOf(m_Camera));
}

// The automatic fit looks for the tagged level objects once in a run and keeps what it found;
// the next run looks again.
TEST_F(CameraTest, TheNearbyObjectsAreSearchedOncePerRun)
{
    StartStillRun();
    using ObjectArray = Managed::Array<ZozezEngine::GameObject*>;
    const auto found = [this]
    {
        ObjectArray* objects = FieldOf<ObjectArray*>(m_Camera, "nearbyObjects");
        return objects != nullptr ? objects->Length() : -1;
    };
    RunGameFrame(0.02);
    const int32_t before = found();
    ASSERT_GE(before, 0) << "searched in the run";
    ZozezEngine::GameObject* object = Make("swing");
    object->AddComponent<JointedLevelObject>();
    ASSERT_TRUE(object->CompareTag(Managed::NewString(GameTags::kJointedObject)));
    RunGameFrame(0.02);
    EXPECT_EQ(before, found()) << "kept for the rest of the run";

    m_Level->SetGameState(1);
    RunGameFrame(0.02);
    StartFloatingRun(m_Level, Vector3());
    RunGameFrame(0.02);
    EXPECT_EQ(before + 1, found()) << "a new run searches again";
}

// Once the level is completed the camera takes no input: the wheel's zoom is not even kept
// for later, and a drag under way ends.
TEST_F(CameraTest, TheCompletedStateTakesNoZoomAndEndsADrag)
{
    StartStillRun();
    // Running, the same wheel is kept as a zoom to come.
    for (const int32_t state : {6, 8})
    {
        SCOPED_TRACE(state);
        m_Level->gameState = state;
        FieldOf<float>(m_Camera, "pendingWheelZoom") = 0.0F;
        InjectGameWheel(-1.0F);
        RunGameFrame(0.02);
        EXPECT_EQ(state == 6, FieldOf<float>(m_Camera, "pendingWheelZoom") > 0.0F);
    }
    FieldOf<bool>(m_Camera, "dragging") = true;
    FieldOf<bool>(m_Camera, "pointerDown") = true;
    RunGameFrame(0.02);
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "dragging"));
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "pointerDown"));
    m_Level->gameState = 6;
}

TEST_F(CameraTest, TheFittedRectangleIsClippedToTheLevelEdgeByEdge)
{
    Contraption* running = StartStillRun();
    // The level: x from 0 to 30, y from 0 to 10. Each view is placed so that the clipped
    // rectangle's overflow alone sets the step (10 x the overflow per second).
    LevelBounds* bounds = FieldOf<LevelBounds*>(m_Camera, "levelBounds");
    bounds->left = 0.0F;
    bounds->top = 10.0F;
    bounds->width = 30.0F;
    bounds->height = 10.0F;
    const float dt = 0.02F;
    struct Case
    {
        Rect r;
        Vector3 centre;
        float size, overflow;
        const char* what;
    };
    const Case cases[] = {
        {Rect::MinMaxRect(-5, 2, 5, 4), {2.5F, 3, 0}, 1, 1, "left edge: 0, 2 .. 5, 4"},
        {Rect::MinMaxRect(-5, 2, -1, 4), {-2.8F, 3, 0}, 1.2F, 1, "wholly left: its right side moves to 0 too"},
        {Rect::MinMaxRect(25, -3, 40, 12), {27.5F, 5, 0}, 4.5F, 0.5F, "three edges: 25, 0 .. 30, 10"},
        {Rect::MinMaxRect(31, 11, 35, 15), {32, 10, 0}, 1, 0.5F, "wholly beyond the top right: the corner's x"},
        {Rect::MinMaxRect(31, 11, 35, 15), {30, 12, 0}, 1, 1, "wholly beyond the top right: the corner's y"},
        {Rect::MinMaxRect(1, 1, 2, 2), {1.5F, 1.5F, 0}, 0.25F, 0.25F, "inside: unchanged"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(c.overflow * 10 * dt, FitStep(running, c.r, c.centre, c.size, 0.0F, dt), 1e-4F);
    }
}

TEST_F(CameraTest, WithoutATourTheCameraBuildsOneFromStartOverTheMiddleToTheGoalAndEndsOnTheGrid)
{
    Make(LevelNames::kGoalObject)->get_transform()->set_position(Vector3(30.0F, 2.0F, 0.0F));
    LevelManager* level = MakeLevelManager(UniqueName(), Vector3(0.0F, 4.0F, 0.0F));
    level->introDuration = 100.0F;
    level->introTransitionTime = 2.0F;
    level->startFrameOffset = Vector3(1.0F, 2.0F, -7.0F);
    level->goalFrameOffset = Vector3(-2.0F, 1.0F, -10.0F);
    level->levelBounds = LevelBounds::New(-20.0F, 30.0F, 70.0F, 36.0F); // centre (15, 12), maximum size 18
    CameraController* camera = MakeCamera();
    RunGameFrame();
    ASSERT_EQ(2, level->get_GameState());

    CameraTour* tour = camera->get_Tour();
    ASSERT_TRUE(ZozezEngine::IsAlive(tour));
    const float expected[5][3] = {{1, 6, 3.5F}, {1, 6, 3.5F}, {15, 12, 18}, {28, 3, 10}, {28, 3, 10}};
    ASSERT_EQ(5, tour->waypoints->Count());
    for (int i = 0; i < 5; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i][0], tour->waypoints->Get(i)->x);
        EXPECT_FLOAT_EQ(expected[i][1], tour->waypoints->Get(i)->y);
        EXPECT_FLOAT_EQ(expected[i][2], tour->waypoints->Get(i)->size) << "sizes are |z|, the start's halved";
    }
    EXPECT_FLOAT_EQ(2.0F, tour->duration) << "the level's tour duration";
    EXPECT_FLOAT_EQ(2.0F, level->introTransitionTime);

    RunGameFrame();
    EXPECT_EQ(Vector3(1.0F, 6.0F, -15.0F), PositionOf(camera)) << "state 2 shows the first waypoint";
    EXPECT_FLOAT_EQ(3.5F, SizeOf(camera));
    EXPECT_FLOAT_EQ(3.5F, m_Screen->get_orthographicSize()) << "the screen-to-world camera sees the same";
    EXPECT_FALSE(camera->IsSettledOnBuildView(1.0F)) << "not in the build view";

    InjectGameTouch(0, 1, 500.0F, 400.0F);
    RunGameFrame(0.1);
    ASSERT_EQ(3, level->get_GameState());
    InjectGameTouch(3, 1, 500.0F, 400.0F);
    float largest = 0.0F;
    Vector3 atLargest;
    int frames = 0;
    while (level->get_GameState() == 3 && frames < 70)
    {
        RunGameFrame(0.1);
        ++frames;
        if (SizeOf(camera) > largest)
        {
            largest = SizeOf(camera);
            atLargest = PositionOf(camera);
        }
    }
    EXPECT_EQ(1, level->get_GameState()) << "the finished tour enters the initial state";
    EXPECT_GE(frames, 19) << "the tour takes its 2 s";
    EXPECT_LE(frames, 22);
    EXPECT_NEAR(18.0F, largest, 0.05F) << "over the middle at the maximum size";
    EXPECT_NEAR(15.0F, atLargest.x, 0.1F);
    EXPECT_NEAR(12.0F, atLargest.y, 0.1F);

    // The build view rests on the tour's last waypoint at its size.
    int settling = 0;
    while (!camera->IsSettledOnBuildView(0.1F) && settling < 60)
    {
        RunGameFrame(0.1);
        ++settling;
    }
    ASSERT_TRUE(camera->IsSettledOnBuildView(0.1F));
    const Vector3 at = PositionOf(camera);
    EXPECT_NEAR(28.0F, at.x, 0.1F);
    EXPECT_NEAR(4.0F, at.y, 0.1F) << "kept inside the level: its bottom is 10 below";
    EXPECT_NEAR(10.0F, SizeOf(camera), 0.1F);
    const Vector3 settled = at;
    camera->get_transform()->set_position(Vector3(settled.x - 6.0F, settled.y, -15.0F));
    int coarse = -1;
    int fine = -1;
    for (int i = 0; i < 40 && fine < 0; ++i)
    {
        RunGameFrame(0.1);
        if (coarse < 0 && camera->IsSettledOnBuildView(1.0F))
            coarse = i;
        if (camera->IsSettledOnBuildView(0.1F))
            fine = i;
    }
    ASSERT_GT(coarse, 0) << "6 units away it takes a few frames";
    EXPECT_GT(fine, coarse) << "the fine tolerance settles later";
    EXPECT_NEAR(28.0F, PositionOf(camera).x, 0.1F);
}

TEST_F(CameraTest, ABuiltTourTakesAtLeastASecond)
{
    Make(LevelNames::kGoalObject);
    LevelManager* level = MakeLevelManager(UniqueName());
    level->introTransitionTime = 0.25F;
    CameraController* camera = MakeCamera();
    RunGameFrame();
    ASSERT_TRUE(ZozezEngine::IsAlive(camera->get_Tour()));
    EXPECT_FLOAT_EQ(1.0F, camera->get_Tour()->duration);
    EXPECT_FLOAT_EQ(1.0F, level->introTransitionTime) << "the level takes the tour's duration";
}

TEST_F(CameraTest, AStartedPreviewCallsItsCallbackOnceWhenItEnds)
{
    Make(LevelNames::kGoalObject);
    LevelManager* level = MakeLevelManager(UniqueName());
    CameraController* camera = MakeCamera(true);
    MakeSnapshotCamera();
    RunGameFrame();
    level->FinishIntro();
    level->SetGameState(16);
    const Managed::Method* method = Managed::FindMethod(Managed::ClassOf<LevelManager>(), "OnPreviewFinished", 0, 0);
    auto* callback =
        static_cast<PanelCallback*>(Managed::CreateDelegate(Managed::ClassOf<PanelCallback>(), level, method));
    camera->StartPreview(callback);
    auto* preview = camera->get_gameObject()->GetComponent<CameraPreview>();
    EXPECT_TRUE(preview->get_enabled());
    RunGameFrame(0.5);
    RunGameFrame(0.5);
    EXPECT_EQ(16, level->get_GameState()) << "the preview holds for its 2 s";
    for (int i = 0; i < 4; ++i)
        RunGameFrame(0.5);
    EXPECT_EQ(1, level->get_GameState()) << "the callback took the level back to building";
    EXPECT_FALSE(preview->get_enabled());

    level->SetGameState(16);
    preview->set_enabled(true);
    for (int i = 0; i < 6; ++i)
        RunGameFrame(0.5);
    EXPECT_FALSE(preview->get_enabled());
    EXPECT_EQ(16, level->get_GameState()) << "the callback was forgotten after its call";
    level->SetGameState(1);
}

TEST_F(CameraTest, InARunTheCameraLeadsTheCentralPartAndStopsAtTheLevelsEdge)
{
    LevelBounds* bounds = LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F);
    m_Level = MakeBuiltLevel(bounds, Vector3(2.0F, 4.0F, 0.0F));
    Contraption* running = StartFloatingRun(m_Level, Vector3(10.0F, 0.0F, 0.0F));
    ContraptionPart* focus = running->get_FocusPart();
    ASSERT_TRUE(ZozezEngine::IsAlive(focus));
    float previous = SizeOf(m_Camera);
    for (int i = 0; i < 100; ++i)
    {
        RunGameFrame(0.05);
        ExpectInside(m_Camera, *bounds, previous);
        previous = SizeOf(m_Camera);
    }
    EXPECT_EQ(CameraController::kModeFollow, m_Camera->get_Mode());
    // Lead 1.5 x 10 = 15, less the 10 units the follow (rate 1/s) lags at 10 units/s.
    const float ahead = PositionOf(m_Camera).x - focus->get_transform()->get_position().x;
    EXPECT_NEAR(5.0F, ahead, 0.5F);
    EXPECT_NEAR(focus->get_transform()->get_position().y, PositionOf(m_Camera).y, 0.1F);

    for (int i = 0; i < 90; ++i)
    {
        RunGameFrame(0.05);
        ExpectInside(m_Camera, *bounds, previous);
        previous = SizeOf(m_Camera);
    }
    EXPECT_GT(focus->get_transform()->get_position().x, 85.0F);
    EXPECT_NEAR(90.0F - kAspect * SizeOf(m_Camera), PositionOf(m_Camera).x, 1e-3F) << "held at the right edge";
}

// A retry stays in the running state: its new contraption starts the follow state over.
TEST_F(CameraTest, ARetryStartsTheFollowStateOver)
{
    LevelBounds* bounds = LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F);
    m_Level = MakeBuiltLevel(bounds, Vector3(2.0F, 4.0F, 0.0F));
    StartFloatingRun(m_Level, Vector3(10.0F, 0.0F, 0.0F));
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    // The player drags the view aside.
    InjectGameTouch(0, 1, 500.0F, 400.0F);
    RunGameFrame(0.05);
    for (int i = 1; i <= 6; ++i)
    {
        InjectGameTouch(1, 1, 500.0F + 40.0F * float(i), 400.0F);
        RunGameFrame(0.05);
    }
    InjectGameTouch(3, 1, 740.0F, 400.0F);
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    ASSERT_LT(FieldOf<float>(m_Camera, "momentumSpeed"), 10.0F) << "the drag's momentum has run out";
    ASSERT_GT(std::fabs(FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").x), 1.0F);

    EventDispatcher<GameEvent>::Send(GameEvent(static_cast<int32_t>(GameEventCode::RestartRun)));
    RunGameFrame(0.05);
    RunGameFrame(0.05);
    ASSERT_EQ(6, m_Level->get_GameState());
    EXPECT_EQ(CameraController::kModeFollow, m_Camera->get_Mode());
    EXPECT_FLOAT_EQ(0.0F, FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").x)
        << "the drag before the retry is forgotten";
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "offScreen"));
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "autoFitOn"));
}


// A jointed object's notice (or a creature's alert) turns the automatic fit back on unless
// the player has moved the followed part off the view; a disabled camera hears neither.
TEST_F(CameraTest, ANoticeTurnsTheFitOnUnlessTheViewIsOffTheContraptionAndOnlyWhileEnabled)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    ASSERT_EQ(CameraController::kModeBuild, m_Camera->get_Mode()) << "the build view leaves both flags alone";
    struct Case
    {
        bool offScreen;
        bool enabled;
        bool creature;
        bool fitOn;
    };
    const Case cases[] = {
        {false, true, false, true},
        {true, true, false, false},
        {false, true, true, true},
        {true, true, true, false},
        {false, false, false, false},
        {false, false, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "off-screen " << c.offScreen << " enabled " << c.enabled << " creature "
                                          << c.creature);
        FieldOf<bool>(m_Camera, "offScreen") = c.offScreen;
        FieldOf<bool>(m_Camera, "autoFitOn") = false;
        m_Camera->set_enabled(c.enabled);
        if (c.creature)
            EventDispatcher<CreatureAlertEvent>::Send(CreatureAlertEvent(nullptr));
        else
            EventDispatcher<CameraNoticeEvent>::Send(CameraNoticeEvent(m_Camera));
        RunGameFrame(0.05);
        RunGameFrame(0.05);
        EXPECT_EQ(c.fitOn, FieldOf<bool>(m_Camera, "autoFitOn"));
        m_Camera->set_enabled(true);
    }
}
// The camera hears both key events of the shared interface events once while enabled and
// not at all while disabled, so enabling it again does not double its keypad zoom; only the
// keypad's keys zoom.
TEST_F(CameraTest, TheCameraHearsEachKeyEventOnceOnlyWhileEnabledAndZoomsOnlyForTheKeypad)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    const auto heard = [this](KeyCodeHandler* handlers)
    {
        int calls = 0;
        for (int i = 0; i < Managed::GetDelegateCallCount(handlers); ++i)
            calls += Managed::GetDelegateCallAt(handlers, i)->m_Target == m_Camera ? 1 : 0;
        return calls;
    };
    for (const bool enabled : {true, false, true})
    {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        m_Camera->set_enabled(enabled);
        EXPECT_EQ(enabled ? 1 : 0, heard(SharedEvents::KeyEventA));
        EXPECT_EQ(enabled ? 1 : 0, heard(SharedEvents::KeyEventB));
    }

    // Of the keys the events deliver, only the keypad's minus and plus zoom, by the frame time.
    RunGameFrame(0.05);
    const float dt = ZozezEngine::Time::get_deltaTime();
    ASSERT_GT(dt, 0.0F);
    struct Key
    {
        int32_t code;
        float zoom;
    };
    for (const Key& key : {Key{269, -dt}, Key{270, dt}, Key{27, 0.0F}, Key{13, 0.0F}, Key{273, 0.0F}})
    {
        FieldOf<float>(m_Camera, "keypadZoom") = 0.0F;
        m_Camera->OnKeypadZoom(static_cast<ZozezEngine::KeyCode>(key.code));
        EXPECT_FLOAT_EQ(key.zoom, FieldOf<float>(m_Camera, "keypadZoom")) << key.code;
    }
    FieldOf<float>(m_Camera, "keypadZoom") = 0.0F;
}

// A jointed object carries its tag from its awake and sends its notice only when a change of
// its state or activity level makes it active.
TEST_F(CameraTest, AJointedObjectNoticesTheCameraOnlyWhenItBecomesActive)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    ZozezEngine::GameObject* object = Make("swing");
    auto* jointed = object->AddComponent<JointedLevelObject>();
    EXPECT_TRUE(object->CompareTag(Managed::NewString(GameTags::kJointedObject)));
    struct Step
    {
        int32_t state;
        float activity;
        bool notice;
        const char* what;
    };
    const Step steps[] = {
        {0, 0.5F, false, "state 0 below full activity stays inactive"},
        {0, 1.0F, true, "full activity in state 0"},
        {3, 1.0F, false, "active already"},
        {6, 1.0F, false, "state 6 is inactive"},
        {2, 0.0F, true, "out of state 6"},
        {0, 0.0F, false, "back to inactive"},
        {5, 0.0F, true, "a state change alone"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        FieldOf<bool>(m_Camera, "offScreen") = false;
        FieldOf<bool>(m_Camera, "autoFitOn") = false;
        if (step.state != jointed->get_State())
            jointed->set_State(step.state);
        if (step.activity != jointed->get_ActivityLevel())
            jointed->set_ActivityLevel(step.activity);
        EXPECT_EQ(step.notice, FieldOf<bool>(m_Camera, "autoFitOn"));
    }
}

TEST_F(CameraTest, ADragSuspendsFollowingUntilFourIdleSecondsAndADoubleTapGlidesBackFaster)
{
    LevelBounds* bounds = LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F);
    m_Level = MakeBuiltLevel(bounds, Vector3(2.0F, 4.0F, 0.0F));
    StartFloatingRun(m_Level, Vector3());
    for (int i = 0; i < 60; ++i)
        RunGameFrame(0.05);
    ASSERT_NEAR(0.0F, FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").x, 1e-3F);

    // A drag to the right by 200 pixels moves the view left.
    InjectGameTouch(0, 3, 400.0F, 384.0F);
    RunGameFrame(0.05);
    for (int i = 1; i <= 5; ++i)
    {
        InjectGameTouch(1, 3, 400.0F + 40.0F * float(i), 384.0F);
        RunGameFrame(0.05);
    }
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "dragging"));
    InjectGameTouch(3, 3, 600.0F, 384.0F);
    RunGameFrame(0.05);
    RunGameFrame(0.05);
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "dragging"));
    const float dragged = -FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").x;
    EXPECT_GT(dragged, 3.0F) << "about 200 pixels at 20 / 768 units a pixel";

    const float released = ZozezEngine::Time::get_time();
    for (int i = 0; i < 1000 && ZozezEngine::Time::get_time() - released < 3.5F; ++i)
        RunGameFrame(0.05);
    EXPECT_GE(-FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").x, dragged - 1e-3F)
        << "following stays suspended";
    EXPECT_EQ(0.0F, FieldOf<float>(m_Camera, "recentreSpeed"));

    float largestSpeed = 0.0F;
    float largestStep = 0.0F;
    for (int i = 0; i < 1000 && FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").get_magnitude() > 0.001F; ++i)
    {
        RunGameFrame(0.05);
        largestSpeed = std::max(largestSpeed, FieldOf<float>(m_Camera, "recentreSpeed"));
        largestStep = std::max(largestStep, 40.0F * ZozezEngine::Time::get_deltaTime());
    }
    EXPECT_GE(ZozezEngine::Time::get_time() - released, 4.0F) << "not before 4 idle seconds";
    EXPECT_NEAR(0.0F, FieldOf<ZozezEngine::Vector3>(m_Camera, "followOffset").get_magnitude(), 0.001F) << "glided back";
    EXPECT_GT(largestSpeed, 0.0F);
    EXPECT_LE(largestSpeed, 80.0F + largestStep) << "the idle glide's speed limit";

    // Zoomed out by the wheel, then a double tap: back to the default size at up to 200.
    const float before = SizeOf(m_Camera);
    InjectGameWheel(-5.0F);
    for (int i = 0; i < 40; ++i)
        RunGameFrame(0.05);
    EXPECT_GT(SizeOf(m_Camera), before + 3.0F) << "the wheel widened the view";
    Tap(512.0F, 384.0F);
    Tap(520.0F, 390.0F);
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "recentring"));
    largestSpeed = 0.0F;
    for (int i = 0; i < 1000 && FieldOf<bool>(m_Camera, "recentring"); ++i)
    {
        RunGameFrame(0.05);
        largestSpeed = std::max(largestSpeed, FieldOf<float>(m_Camera, "recentreSpeed"));
        largestStep = std::max(largestStep, 100.0F * ZozezEngine::Time::get_deltaTime());
    }
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "recentring"));
    EXPECT_GT(largestSpeed, 80.0F) << "faster than the idle glide";
    EXPECT_LE(largestSpeed, 200.0F + largestStep);
    EXPECT_NEAR(FieldOf<float>(m_Camera, "defaultSize"), SizeOf(m_Camera), 0.05F) << "the size came back down";
}

// Zooming in shifts the view toward the pointer by 0.15 of the size change times the
// pointer's distance from the centre; each switch between building and the overview plays
// its clip, and a double tap in the overview is one of them.
TEST_F(CameraTest, TheOverviewZoomsTowardThePointerAndEachSwitchPlaysItsClip)
{
    Make("sound")->AddComponent<SoundManager>();
    m_Data->zoomInClip = MakeSilentClip("zoom in", 30.0);
    m_Data->zoomOutClip = MakeSilentClip("zoom out", 30.0);
    m_Level = MakeBuiltLevel(LevelBounds::New(-500.0F, 500.0F, 1000.0F, 1000.0F), Vector3());
    InjectGameWheel(-1.0F);
    RunGameFrame(0.05);
    ASSERT_EQ(4, m_Level->get_GameState());
    EXPECT_EQ(1, Played(m_Data->zoomOutClip));
    EXPECT_EQ(0, Played(m_Data->zoomInClip));
    SettleOverview();

    // Two fingers about a point right of the centre spread by 20 pixels a frame.
    CameraOf(m_Camera)->set_orthographicSize(15.0F);
    RunGameFrame(0.05);
    ASSERT_NEAR(15.0F, SizeOf(m_Camera), 1e-3F);
    InjectGameTouch(0, 1, 750.0F, 384.0F);
    InjectGameTouch(0, 2, 850.0F, 384.0F);
    RunGameFrame(0.05);
    for (int i = 1; i <= 3; ++i)
    {
        const float oldSize = SizeOf(m_Camera);
        const Vector3 old = PositionOf(m_Camera);
        const Vector3 mouse = ZozezEngine::Input::get_mousePosition();
        ASSERT_NEAR(800.0F, mouse.x, 1e-3F) << "the pointer is between the fingers";
        const Vector3 pointer = GameBehaviour::ScreenToWorldPoint(ZozezEngine::Vector2(mouse.x, mouse.y));
        ASSERT_GT(pointer.x - old.x, 1.0F) << "right of the view's centre";
        InjectGameTouch(1, 1, 750.0F - 10.0F * float(i), 384.0F);
        InjectGameTouch(1, 2, 850.0F + 10.0F * float(i), 384.0F);
        RunGameFrame(0.05);
        const float shrink = oldSize - SizeOf(m_Camera);
        ASSERT_NEAR(1.0F, shrink, 1e-3F) << "frame " << i << ": 20 pixels x 0.05 s";
        EXPECT_NEAR(0.15F * shrink * (pointer.x - old.x), PositionOf(m_Camera).x - old.x, 1e-2F) << "frame " << i;
        EXPECT_NEAR(0.15F * shrink * (pointer.y - old.y), PositionOf(m_Camera).y - old.y, 1e-2F) << "frame " << i;
    }
    InjectGameTouch(3, 1, 720.0F, 384.0F);
    InjectGameTouch(3, 2, 880.0F, 384.0F);
    RunGameFrame(0.05);
    EXPECT_EQ(4, m_Level->get_GameState());

    Tap(512.0F, 384.0F);
    Tap(515.0F, 386.0F);
    EXPECT_EQ(1, m_Level->get_GameState()) << "a double tap returns to building";
    EXPECT_EQ(1, Played(m_Data->zoomInClip));
    EXPECT_EQ(1, Played(m_Data->zoomOutClip));
}

// A touch has to move more than 30 pixels from where it went down to become a drag.
TEST_F(CameraTest, ATouchStartsADragOnlyPastThirtyPixels)
{
    LevelBounds* bounds = LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F);
    m_Level = MakeBuiltLevel(bounds, Vector3(2.0F, 4.0F, 0.0F));
    StartFloatingRun(m_Level, Vector3());
    RunGameFrame(0.05);
    InjectGameTouch(0, 4, 400.0F, 384.0F);
    RunGameFrame(0.05);
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "pointerDown"));
    for (float x : {410.0F, 430.0F})
    {
        InjectGameTouch(1, 4, x, 384.0F);
        RunGameFrame(0.05);
        EXPECT_FALSE(FieldOf<bool>(m_Camera, "dragging")) << x - 400.0F << " pixels";
    }
    InjectGameTouch(1, 4, 431.0F, 384.0F);
    RunGameFrame(0.05);
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "dragging")) << "31 pixels";
    InjectGameTouch(3, 4, 431.0F, 384.0F);
    RunGameFrame(0.05);
    RunGameFrame(0.05);
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "dragging"));
}

// The momentum is the sum of the drag's moves of the last 0.1 s over the time they span:
// with a steady drag in 0.04 s frames three samples are kept, so it is 3 moves / 0.08 s.
TEST_F(CameraTest, TheMomentumAveragesOnlyTheLastTenthOfASecondOfTheDrag)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-500.0F, 500.0F, 1000.0F, 1000.0F), Vector3());
    m_Level->SetGameState(4);
    RunGameFrame();
    SettleOverview();
    ASSERT_EQ(CameraController::kModeFree, m_Camera->get_Mode());
    InjectGameTouch(0, 6, 300.0F, 384.0F);
    RunGameFrame(0.04);
    float move = 0.0F;
    for (int i = 1; i <= 12; ++i)
    {
        InjectGameTouch(1, 6, 300.0F + 20.0F * float(i), 384.0F);
        const float x = PositionOf(m_Camera).x;
        RunGameFrame(0.04);
        move = x - PositionOf(m_Camera).x;
    }
    ASSERT_TRUE(FieldOf<bool>(m_Camera, "dragging"));
    ASSERT_GT(move, 0.1F) << "the view follows the finger";
    EXPECT_EQ(3, FieldOf<CameraController::SampleList*>(m_Camera, "dragSamples")->Count());
    EXPECT_NEAR(3.0F * move / 0.08F, FieldOf<float>(m_Camera, "momentumSpeed"), 0.01F * move / 0.04F);
    InjectGameTouch(3, 6, 540.0F, 384.0F);
    RunGameFrame(0.04);
}

// While the overview's zoom-out runs, a spreading pinch does not shrink the view; at a size of
// 10 or more a pinch does not count toward the way back to building.
TEST_F(CameraTest, TheOverviewIgnoresZoomInWhileZoomingOutAndPinchesAtTenOrMore)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    Pinch(200.0F, -30.0F, 4);
    ASSERT_EQ(4, m_Level->get_GameState());
    ASSERT_TRUE(FieldOf<bool>(m_Camera, "zooming"));
    // Each finger 10 pixels further out a frame: a zoom-in of 20 x 0.05 units a frame, and
    // far from a quarter of the screen height.
    InjectGameTouch(0, 1, 400.0F, 384.0F);
    InjectGameTouch(0, 2, 600.0F, 384.0F);
    RunGameFrame(0.05);
    float last = SizeOf(m_Camera);
    for (int i = 1; i <= 3; ++i)
    {
        InjectGameTouch(1, 1, 400.0F - 10.0F * float(i), 384.0F);
        InjectGameTouch(1, 2, 600.0F + 10.0F * float(i), 384.0F);
        RunGameFrame(0.05);
        EXPECT_GE(SizeOf(m_Camera), last) << "frame " << i;
        last = SizeOf(m_Camera);
    }
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "zooming"));
    EXPECT_EQ(4, m_Level->get_GameState());
    InjectGameTouch(3, 1, 370.0F, 384.0F);
    InjectGameTouch(3, 2, 630.0F, 384.0F);
    RunGameFrame(0.05);
    SettleOverview();

    // Zoomed out to the largest size, 20.
    CameraOf(m_Camera)->set_orthographicSize(20.0F);
    RunGameFrame(0.05);
    ASSERT_NEAR(20.0F, SizeOf(m_Camera), 1e-3F);
    // 100 pixels further out per finger per frame: 200 / 768 of the screen height, past a
    // quarter, and a zoom-in of 10 units a frame.
    InjectGameTouch(0, 1, 300.0F, 384.0F);
    InjectGameTouch(0, 2, 700.0F, 384.0F);
    RunGameFrame(0.05);
    InjectGameTouch(1, 1, 200.0F, 384.0F);
    InjectGameTouch(1, 2, 800.0F, 384.0F);
    RunGameFrame(0.05);
    EXPECT_NEAR(10.0F, SizeOf(m_Camera), 1e-3F);
    EXPECT_EQ(4, m_Level->get_GameState()) << "at size 10 the pinch does not count";
    EXPECT_EQ(0.0F, FieldOf<float>(m_Camera, "pinchSum"));
    InjectGameTouch(1, 1, 100.0F, 384.0F);
    InjectGameTouch(1, 2, 900.0F, 384.0F);
    RunGameFrame(0.05);
    EXPECT_EQ(1, m_Level->get_GameState()) << "below 10 the same spread returns to building";
    InjectGameTouch(3, 1, 100.0F, 384.0F);
    InjectGameTouch(3, 2, 900.0F, 384.0F);
    RunGameFrame(0.05);
}

TEST_F(CameraTest, PinchWheelAndKeypadSwitchBetweenBuildingAndTheOverview)
{
    LevelBounds* bounds = LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F);
    m_Level = MakeBuiltLevel(bounds, Vector3(2.0F, 4.0F, 0.0F));
    ASSERT_EQ(1, m_Level->get_GameState());

    // Closing two fingers by 4 x 2 x 30 pixels: past a quarter of 768 only on the fourth frame.
    Pinch(200.0F, -30.0F, 4);
    EXPECT_EQ((std::vector<int32_t>{1, 1, 1, 4}), m_PinchStates);
    EXPECT_TRUE(FieldOf<bool>(m_Camera, "zooming"));
    SettleOverview();
    EXPECT_FALSE(FieldOf<bool>(m_Camera, "zooming"));
    EXPECT_NEAR(9.0F, SizeOf(m_Camera), 0.1F) << "the overview zooms out to 9";

    m_PinchStates.clear();
    Pinch(100.0F, 30.0F, 4);
    EXPECT_EQ(1, m_PinchStates.back()) << "spreading past a quarter of the screen height at a size below 10";
    EXPECT_EQ(4, m_PinchStates.front());

    // The wheel: away from the user in the overview, toward the user in building.
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    InjectGameWheel(-1.0F);
    RunGameFrame(0.05);
    EXPECT_EQ(4, m_Level->get_GameState());
    SettleOverview();
    // The wheel's own zoom went past 9; it comes back to building only at 9 or less.
    for (int i = 0; i < 40 && m_Level->get_GameState() == 4; ++i)
    {
        InjectGameWheel(1.0F);
        RunGameFrame(0.05);
        if (m_Level->get_GameState() == 1)
        {
            EXPECT_LE(SizeOf(m_Camera), 9.0F + 1e-3F);
        }
    }
    EXPECT_EQ(1, m_Level->get_GameState());

    // The keypad's minus and plus, while held.
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    InjectGameKey("[-]", true);
    RunGameFrame(0.05);
    RunGameFrame(0.05);
    InjectGameKey("[-]", false);
    EXPECT_EQ(4, m_Level->get_GameState());
    ASSERT_TRUE(FieldOf<bool>(m_Camera, "zooming"));
    // While the overview zooms out, zooming out further starts from the build view's size:
    // the lower limit is that size then, not 9.
    const float zoomingFrom = SizeOf(m_Camera);
    ASSERT_LT(zoomingFrom, 9.0F - 0.5F);
    FieldOf<float>(m_Camera, "pendingWheelZoom") = 1.0F; // a size step of 0.2 in 0.05 s
    RunGameFrame(0.05);
    ASSERT_TRUE(FieldOf<bool>(m_Camera, "zooming"));
    EXPECT_GT(SizeOf(m_Camera), zoomingFrom + 0.2F);
    EXPECT_LT(SizeOf(m_Camera), 9.0F - 0.1F);
    RunGameFrame(0.05);
    SettleOverview();
    InjectGameKey("[+]", true);
    for (int i = 0; i < 40 && m_Level->get_GameState() == 4; ++i)
        RunGameFrame(0.05);
    InjectGameKey("[+]", false);
    RunGameFrame(0.05);
    EXPECT_EQ(1, m_Level->get_GameState()) << "held plus zooms in to 9, then returns to building";

    // In a run the held minus key widens the view frame by frame.
    StartFloatingRun(m_Level, Vector3());
    for (int i = 0; i < 20; ++i)
        RunGameFrame(0.05);
    const float start = SizeOf(m_Camera);
    InjectGameKey("[-]", true);
    float last = start;
    for (int i = 0; i < 10; ++i)
    {
        RunGameFrame(0.05);
        EXPECT_GE(SizeOf(m_Camera), last);
        last = SizeOf(m_Camera);
    }
    InjectGameKey("[-]", false);
    RunGameFrame(0.05);
    EXPECT_GT(last, start + 1.0F);
}

// While the build interface holds a part, neither the closing pinch nor the wheel leaves
// building; once the part is dropped the same gestures open the overview.
TEST_F(CameraTest, AHeldPartKeepsPinchAndWheelFromLeavingBuilding)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    ASSERT_EQ(1, m_Level->get_GameState());
    BuildModeUi* ui = m_Level->get_BuildUi();
    ASSERT_NE(nullptr, ui);
    for (const bool pinch : {true, false})
    {
        SCOPED_TRACE(pinch ? "pinch" : "wheel");
        const auto gesture = [this, pinch]
        {
            if (pinch)
            {
                Pinch(200.0F, -30.0F, 4);
                return;
            }
            InjectGameWheel(-1.0F);
            RunGameFrame(0.05);
        };
        FieldOf<int32_t>(ui, "heldIndex") = 0;
        ASSERT_TRUE(ui->IsHoldingPart());
        gesture();
        EXPECT_EQ(1, m_Level->get_GameState()) << "a part is held";
        FieldOf<int32_t>(ui, "heldIndex") = -1;
        for (int i = 0; i < 10; ++i)
            RunGameFrame(0.05);
        gesture();
        EXPECT_EQ(4, m_Level->get_GameState()) << "nothing held";
        SettleOverview();
        m_Level->SetGameState(1);
        for (int i = 0; i < 20; ++i)
            RunGameFrame(0.05);
    }
}

// Two fingers closing in the overview widen the view, unless one of them went down on an
// interface widget: that pinch zooms nothing.
TEST_F(CameraTest, APinchWithAFingerBegunOnAWidgetDoesNotZoom)
{
    m_Level = MakeBuiltLevel(LevelBounds::New(-30.0F, 20.0F, 120.0F, 40.0F), Vector3(2.0F, 4.0F, 0.0F));
    m_Level->SetGameState(4);
    RunGameFrame();
    SettleOverview();
    for (const bool onWidget : {false, true})
    {
        SCOPED_TRACE(onWidget ? "one finger began on a widget" : "both off the widgets");
        // Apart from the last release by more than a double tap's 0.4 s.
        CameraOf(m_Camera)->set_orthographicSize(9.0F);
        for (int i = 0; i < 10; ++i)
            RunGameFrame(0.05);
        const float before = SizeOf(m_Camera);
        InjectGameTouch(0, 1, 300.0F, 384.0F);
        InjectGameTouch(0, 2, 700.0F, 384.0F);
        RunGameFrame(0.05);
        const int32_t finger = ZozezEngine::Input::GetTouch(1).get_fingerId();
        if (onWidget)
            (*InputLock::beganOnWidget)[finger] = true;
        for (int i = 1; i <= 3; ++i)
        {
            InjectGameTouch(1, 1, 300.0F + 20.0F * float(i), 384.0F);
            InjectGameTouch(1, 2, 700.0F - 20.0F * float(i), 384.0F);
            RunGameFrame(0.05);
        }
        if (onWidget)
        {
            EXPECT_NEAR(before, SizeOf(m_Camera), 1e-4F);
        }
        else
        {
            EXPECT_GT(SizeOf(m_Camera), before + 1.0F);
        }
        InjectGameTouch(3, 1, 360.0F, 384.0F);
        InjectGameTouch(3, 2, 640.0F, 384.0F);
        RunGameFrame(0.05);
        (*InputLock::beganOnWidget)[finger] = false;
        EXPECT_EQ(4, m_Level->get_GameState());
    }
}
} // namespace CameraControllerTests

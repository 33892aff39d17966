// The touch table: phases settled per frame, slots and finger identifiers, per-view
// processing, stale touches, the table limit, and the accelerometer queue.

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManagerLinux.h"
#include "Runtime/Player/SensorInput.h"
#include "Runtime/Player/TouchInput.h"
#include "tests/Runtime/Player/Fixtures/PlayerTestEngine.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Only the addresses of these variables are used: they stand for views, and some tests use them as
// finger identities too.
int s_ViewA;
int s_ViewB;
int s_GameView;

} // namespace

class TouchInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartPlayerTestEngine();
        ResetScreenState();
        // Twice the view's size in both directions, so one point is two pixels in the expected
        // values below.
        SetScreenSize(200, 100); // screen pixels; views below are 100 x 50 points
        InitTouchInput();
        // Processing modes belong to a view's address, so a mode set by an earlier test is dropped
        // here.
        DropViewTouchProcessing(&s_ViewA);
        DropViewTouchProcessing(&s_ViewB);
    }
    void TearDown() override
    {
        ResetPlatformInput();
        // Touches also drive the emulated mouse, so the input axes are cleared along with the
        // touch table.
        GetInputManager().ResetInputAxes();
    }

    // Positions are in points of a 100 x 50 view with the origin at the top left; px and py are
    // the previous position.
    static PlatformTouchEvent Event(const void* identity, int32_t phase, float x, float y, float px, float py,
                                    const void* view = &s_ViewA)
    {
        PlatformTouchEvent event;
        event.identity = identity;
        event.view = view;
        event.phase = phase;
        event.location[0] = x;
        event.location[1] = y;
        event.previousLocation[0] = px;
        event.previousLocation[1] = py;
        event.viewSize[0] = 100.0F;
        event.viewSize[1] = 50.0F;
        // The same touch measured in a game view of 400 x 200 points. Coordinates double but the
        // view is four times as large, so x = 10 is 20 pixels through the touch's own view and 10
        // through the game view; a test can tell which one was used.
        event.gameViewLocation[0] = x * 2.0F;
        event.gameViewLocation[1] = y * 2.0F;
        event.gameViewPreviousLocation[0] = px * 2.0F;
        event.gameViewPreviousLocation[1] = py * 2.0F;
        event.gameViewSize[0] = 400.0F;
        event.gameViewSize[1] = 200.0F;
        return event;
    }

    // Queues events with every touch in `down` still held.
    static void Queue(std::vector<PlatformTouchEvent> events, std::vector<const void*> down)
    {
        // The second list matters as much as the events: a known touch that is missing from it and
        // had no end event counts as stale.
        QueueTouchEvents(events.data(), events.size(), down.data(), down.size());
    }

    static Touch Published(int index)
    {
        Touch touch;
        // An EXPECT, since ASSERT cannot be used in a function that returns a value. On failure
        // the caller gets the local Touch as it stands.
        EXPECT_TRUE(GetTouch(index, touch));
        return touch;
    }
};


TEST_F(TouchInputTest, PhasesWithinOneFrame)
{
    struct Case
    {
        const char* what;
        std::vector<int32_t> phases; // events of the second frame, after a began frame
        int32_t published;
    };
    // The order of events within a frame does not decide the phase: moved beats stationary either
    // way round, and ended beats moved. A held touch without an event becomes stationary.
    const Case cases[] = {
        {"moved then stationary", {kTouchMoved, kTouchStationary}, kTouchMoved},
        {"stationary then moved", {kTouchStationary, kTouchMoved}, kTouchMoved},
        {"no event", {}, kTouchStationary},
        {"moved then ended", {kTouchMoved, kTouchEnded}, kTouchEnded},
    };
    for (const Case& c : cases)
    {
        InitTouchInput();
        // The case's own address serves as the finger's identity.
        const void* id = &c;
        Queue({Event(id, kTouchBegan, 10, 10, 10, 10)}, {id});
        // Closes the frame of the began event; in the same frame, began would hide the moved
        // phase.
        AdvanceTouchFrame();
        for (int32_t phase : c.phases)
            Queue({Event(id, phase, 20, 10, 10, 10)}, {id});
        AdvanceTouchFrame();
        EXPECT_EQ(c.published, Published(0).phase) << c.what;
    }
}

TEST_F(TouchInputTest, BeganThenMovedPublishesBeganWithTheMovement)
{
    Queue({Event(&s_ViewA, kTouchBegan, 10, 10, 10, 10)}, {&s_ViewA});
    Queue({Event(&s_ViewA, kTouchMoved, 20, 10, 10, 10)}, {&s_ViewA});
    Queue({Event(&s_ViewA, kTouchMoved, 30, 10, 20, 10)}, {&s_ViewA});
    AdvanceTouchFrame();
    const Touch touch = Published(0);
    // The two moves add to the delta and position but do not replace began, so a script still sees
    // the touch start.
    EXPECT_EQ(kTouchBegan, touch.phase);
    EXPECT_FLOAT_EQ(40.0F, touch.positionDelta[0]); // 20 points over two events, 2 pixels a point
    // The position is the last one, not a sum: 30 points at 2 pixels each.
    EXPECT_FLOAT_EQ(60.0F, touch.position[0]);
}

TEST_F(TouchInputTest, EdgesFlipToBottomLeftPixels)
{
    int top;
    int bottom;
    // Input y grows downwards and published y upwards: y = 0 becomes 100 - 0 = 100, and y = 50
    // becomes 100 - 100 = 0.
    Queue({Event(&top, kTouchBegan, 0, 0, 0, 0), Event(&bottom, kTouchBegan, 100, 50, 100, 50)}, {&top, &bottom});
    AdvanceTouchFrame();
    EXPECT_FLOAT_EQ(100.0F, Published(0).position[1]);
    EXPECT_FLOAT_EQ(0.0F, Published(1).position[1]);
    EXPECT_FLOAT_EQ(200.0F, Published(1).position[0]);
}

TEST_F(TouchInputTest, FingerIdentifiersAreSlotsAndFreedSlotsAreReused)
{
    int first;
    int second;
    int third;
    Queue({Event(&first, kTouchBegan, 1, 1, 1, 1)}, {&first});
    Queue({Event(&second, kTouchBegan, 2, 2, 2, 2)}, {&first, &second});
    AdvanceTouchFrame();
    EXPECT_EQ(0, Published(0).fingerId);
    EXPECT_EQ(1, Published(1).fingerId);
    Queue({Event(&first, kTouchEnded, 1, 1, 1, 1)}, {&first, &second});
    AdvanceTouchFrame();
    // An ended touch stays visible for the frame in which it ends, but no longer counts as active.
    EXPECT_EQ(2u, GetTouchCount());
    EXPECT_EQ(1u, GetActiveTouchCount());
    // The active touches skip the ended one: the first active touch is the second finger.
    Touch active;
    ASSERT_TRUE(GetActiveTouch(0, active));
    EXPECT_EQ(1, active.fingerId);
    EXPECT_FALSE(GetActiveTouch(1, active));
    EXPECT_FALSE(GetActiveTouch(-1, active));
    // The next touch event frees the ended slot; the new touch takes it.
    Queue({Event(&third, kTouchBegan, 3, 3, 3, 3)}, {&second, &third});
    AdvanceTouchFrame();
    ASSERT_EQ(2u, GetTouchCount());
    // The identifier is the slot number, so the third finger takes over 0 from the first and is
    // published ahead of the second finger.
    EXPECT_EQ(0, Published(0).fingerId);
    EXPECT_EQ(kTouchBegan, Published(0).phase);
    // The second finger had no event this frame, but it is in the held list and so stays, as
    // stationary.
    EXPECT_EQ(kTouchStationary, Published(1).phase);
}

TEST_F(TouchInputTest, ViewModesIgnoreOrMeasureInTheGameView)
{
    // Mode 0 drops the view's touches; mode 1 below measures them in the game view.
    SetViewTouchProcessing(&s_ViewA, 0);
    Queue({Event(&s_ViewA, kTouchBegan, 10, 10, 10, 10, &s_ViewA)}, {&s_ViewA});
    AdvanceTouchFrame();
    EXPECT_EQ(0u, GetTouchCount());

    SetViewTouchProcessing(&s_ViewA, 1); // replaces the earlier mode
    Queue({Event(&s_ViewB, kTouchBegan, 10, 10, 10, 10, &s_ViewA)}, {&s_ViewB});
    AdvanceTouchFrame();
    ASSERT_EQ(1u, GetTouchCount());
    // Game view: (20, 20) of 400 x 200 points.
    EXPECT_FLOAT_EQ(10.0F, Published(0).position[0]);
    // 20 of 200 points is a tenth of the 100-pixel height, counted from the top: 100 - 10 = 90.
    EXPECT_FLOAT_EQ(90.0F, Published(0).position[1]);
    // The raw position still comes from the touch's own view: 10 of 100 points on a 200-pixel
    // screen is 20.
    EXPECT_FLOAT_EQ(20.0F, Published(0).rawPosition[0]);
    (void)s_GameView;
}

TEST_F(TouchInputTest, StaleTouchesAreCancelledOnceAndTheTableHoldsAtMost128)
{
    int held;
    int other;
    Queue({Event(&held, kTouchBegan, 1, 1, 1, 1)}, {&held});
    // Two frames are needed: the first publishes began, the second leaves the touch stationary.
    AdvanceTouchFrame();
    AdvanceTouchFrame(); // stationary
    LogCapture log;
    Queue({Event(&other, kTouchBegan, 5, 5, 5, 5)}, {&other}); // held is gone without an end
    EXPECT_EQ(1, log.Count("Stale touch detected!"));
    AdvanceTouchFrame();
    // The stationary slot was not changed this frame: it simply stops being visible.
    ASSERT_EQ(1u, GetTouchCount());
    EXPECT_EQ(5.0F * 2.0F, Published(0).position[0]);

    InitTouchInput();
    // One finger more than the table holds. The vector gets its full size at once, so the element
    // addresses used as identities stay valid.
    std::vector<int> fingers(129);
    std::vector<PlatformTouchEvent> events;
    std::vector<const void*> down;
    for (int& finger : fingers)
    {
        events.push_back(Event(&finger, kTouchBegan, 1, 1, 1, 1));
        down.push_back(&finger);
    }
    Queue(events, down);
    AdvanceTouchFrame();
    EXPECT_EQ(128u, GetTouchCount());
    // The first 128 fingers take slots 0 to 127 and the last one is left out.
    EXPECT_EQ(127, Published(127).fingerId);
}

TEST_F(TouchInputTest, AccelerationKeepsTheCurrentFramesSamples)
{
    // The first sample has nothing to be measured against and gets a delta time of 0; the second
    // gets 10.5 - 10.0.
    QueueAcceleration(0.0F, 1.0F, 0.0F, 10.0);
    QueueAcceleration(0.0F, 2.0F, 0.0F, 10.5);
    std::vector<AccelerationSample> samples = GetAccelerationSamples();
    ASSERT_EQ(2u, samples.size());
    EXPECT_EQ(0.0F, samples[0].deltaTime);
    EXPECT_FLOAT_EQ(0.5F, samples[1].deltaTime);
    // No frame passes in this loop, so the samples pile up until the list is full.
    for (int i = 0; i < 200; ++i)
        QueueAcceleration(0.0F, 0.0F, static_cast<float>(i), 11.0 + i);
    EXPECT_EQ(kMaxAccelerationSamples, GetAccelerationSamples().size());
    float current[3];
    GetCurrentAcceleration(current);
    EXPECT_EQ(199.0F, current[2]); // the latest sample counts even when not queued
    AdvanceTouchFrame();
    // The first sample of a new frame replaces the old frame's samples. Its time lies after the
    // last one above, 11 + 199 = 210.
    QueueAcceleration(1.0F, 0.0F, 0.0F, 300.0);
    EXPECT_EQ(1u, GetAccelerationSamples().size());
}

TEST_F(TouchInputTest, AWheelScrollBesideAHeldTouchReachesTheScrollAxisForOneFrame)
{
    InputManager& input = GetInputManager();
    Queue({Event(&s_ViewA, kTouchBegan, 10, 10, 10, 10)}, {&s_ViewA});
    AdvanceTouchFrame();
    // Drops the mouse input left by the began frame, so the values below come from this frame
    // alone.
    input.ClearFrameInput();
    // Added before the touch frame advances, so the check fails if the mouse emulation overwrites
    // the scroll along with the movement.
    input.AddMouseScroll(0.0F, -1.0F);
    input.AddMouseScroll(0.0F, -1.0F);
    Queue({Event(&s_ViewA, kTouchMoved, 20, 10, 10, 10)}, {&s_ViewA});
    AdvanceTouchFrame(); // the touch's mouse emulation writes the frame's mouse movement
    input.ProcessInput();
    // The touch moved 10 points, which is 20 pixels.
    EXPECT_FLOAT_EQ(20.0F, input.GetMouseDelta()[0]) << "the touch moved the emulated mouse";
    EXPECT_FLOAT_EQ(-2.0F, input.GetMouseDelta()[3]) << "the scrolls add up and stay beside it";
    // The axis reads a tenth of the raw scroll of -2.
    EXPECT_FLOAT_EQ(-0.2F, input.GetAxis("Mouse ScrollWheel"));
    input.ClearFrameInput();
    input.ProcessInput();
    EXPECT_EQ(0.0F, input.GetAxis("Mouse ScrollWheel")) << "gone with the frame";
}

// The shared interface events: the dispatch to the top listener, the polled key events,
// and the game clock's pause.

#include "tests/game/hud/HudTestScripts.h"

#include "Runtime/Player/InputManager.h"
#include "game/hud/GameTime.h"
#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Strings.h"

namespace SharedEventsTests
{
using namespace ZozezEngine;

// This namespace has its own copy, so the function of the same name in the panel tests doesn't
// clash with it when both are linked into one program.
std::string Joined()
{
    std::string text;
    for (const std::string& line : HudTests::Heard())
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

class SharedEventsTest : public GameTest
{
protected:
    // All these fields are static, so handlers and listeners of an earlier test would otherwise
    // still be heard. The pause event of GameTime is not among them, which is why the pause test
    // removes its own handler.
    void SetUp() override
    {
        HudTests::StartHudPlayer();
        HudTests::Heard().clear();
        SharedEvents::First = nullptr;
        SharedEvents::KeyEventA = nullptr;
        SharedEvents::KeyEventB = nullptr;
        SharedEvents::listeners = nullptr;
        SharedEvents::subscriberCount = 0;
        SharedEvents::Third = nullptr;
        SwipeNotification::Swiped = nullptr;
    }

    HudListener* MakeListener(const char* name)
    {
        auto* listener = Make(name)->AddComponent<HudListener>();
        // The name starts every line this listener records, so "b code 13" tells who heard the
        // code as well as which code it was.
        listener->m_Name = Managed::NewString(name);
        return listener;
    }
};

TEST_F(SharedEventsTest, DispatchReachesOnlyTheTopListenersHandlerWhileThereAreListeners)
{
    HudListener* a = MakeListener("a");
    HudListener* b = MakeListener("b");
    HudListener* c = MakeListener("c");
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(a, "OnCode"));
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(b, "OnCode"));
    // The same handler is added twice on purpose. Both copies are kept and both run while there
    // are no listeners, but once b is the top listener only one of them does.
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(b, "OnCode"));

    SharedEvents::RaiseFirst(27);
    EXPECT_EQ("a code 27, b code 27, b code 27", Joined()) << "no listeners: every handler in order";

    struct Step
    {
        bool subscribe;
        HudListener* listener;
        const char* heard;
    };
    // Traced from the bottom up, the listeners are b, then b a, then b a c, then b a, then b
    // again. The code goes to the last of them, and if that one has no handler it isn't passed
    // down.
    const Step steps[] = {
        {true, b, "b code 13"},  // the first of b's two handlers alone
        {true, a, "a code 13"},  // the newest listener is the top one
        {true, c, ""},           // the top listener has no handler: nobody hears
        {false, c, "a code 13"}, // leaving uncovers the one below
        {false, a, "b code 13"},
    };
    for (const Step& step : steps)
    {
        if (step.subscribe)
            SharedEvents::Subscribe(step.listener);
        else
            SharedEvents::Unsubscribe(step.listener);
        // Emptied after the subscription changed and right before the raise, so the comparison
        // sees this one dispatch.
        HudTests::Heard().clear();
        SharedEvents::RaiseFirst(13);
        EXPECT_EQ(step.heard, Joined());
    }
    EXPECT_TRUE(SharedEvents::IsTopListener(b));
    EXPECT_EQ(1, SharedEvents::subscriberCount);
    SharedEvents::Unsubscribe(c); // absent: nothing changes
    EXPECT_EQ(1, SharedEvents::subscriberCount);
}

// The component polls the keys once per frame, so a key state set here has no effect until the
// next RunGameFrame. In the frame of the press the order is KeyEventA, First, KeyEventB; while the
// key stays down only KeyEventB follows. Nothing is subscribed as a listener, so First reaches its
// handler directly.
TEST_F(SharedEventsTest, AKeyGoingDownRaisesAAndFirstAndAHeldKeyRaisesBEachFrame)
{
    Make("shared events")->AddComponent<SharedEvents>();
    HudListener* l = MakeListener("l");
    SharedEvents::add_KeyEventA(HudEvents::Make<KeyCodeHandler>(l, "OnKeyDown"));
    SharedEvents::add_KeyEventB(HudEvents::Make<KeyCodeHandler>(l, "OnKeyHeld"));
    SharedEvents::add_First(HudEvents::Make<IntCodeHandler>(l, "OnCode"));

    GetInputManager().SetKeyState(270, true); // keypad plus
    RunGameFrame();
    EXPECT_EQ("l down 270, l code 270, l held 270", Joined());
    HudTests::Heard().clear();
    RunGameFrame();
    EXPECT_EQ("l held 270", Joined());
    // Letting go raises none of the three events.
    GetInputManager().SetKeyState(270, false);
    HudTests::Heard().clear();
    RunGameFrame();
    EXPECT_EQ("", Joined());
}

// Frames of the given seconds with horizontal scroll (steps, 0 for none).
TEST_F(SharedEventsTest, AHorizontalScrollGestureSwipesOnceOnBothSwipeEvents)
{
    Make("shared events")->AddComponent<SharedEvents>();
    HudListener* l = MakeListener("l");
    SharedEvents::add_Third(HudEvents::Make<SwipeHandler>(l, "OnSwipe"));
    HudListener* input = MakeListener("input");
    SwipeNotification::add_Swiped(HudEvents::Make<SwipeHandler>(input, "OnSwipe"));
    struct Frame
    {
        double seconds;
        float scroll;
        bool locked;
        const char* heard;
    };
    // Scroll adds up within a gesture: 0.5 + 0.5 reaches one step and swipes, with the sign turned
    // round, so scroll to the right gives -64 and scroll to the left gives 64. After that the
    // gesture is spent, however much more arrives. A pause of 0.20 s is too short to end it, 0.35
    // s is long enough. The frames depend on each other, so their order can't be changed.
    const Frame frames[] = {
        {0.05, 0.5F, false, ""},                            // below a step
        {0.05, 0.5F, false, "l swipe -64, input swipe -64"}, // a step to the right: a swipe to the left
        {0.05, 1.0F, false, ""},                            // the same gesture swipes once
        {0.20, 0.0F, false, ""},
        {0.05, 2.0F, false, ""}, // within the quiet time: still that gesture
        {0.35, 0.0F, false, ""}, // the gesture ends
        {0.05, -1.0F, false, "l swipe 64, input swipe 64"},
        {0.35, 0.0F, false, ""},
        {0.05, 3.0F, true, ""}, // behind a held lock
        {0.05, 3.0F, false, ""}, // nor when it is released mid-gesture
        {0.35, 0.0F, false, ""},
        {0.05, 1.0F, false, "l swipe -64, input swipe -64"},
    };
    for (size_t i = 0; i < std::size(frames); ++i)
    {
        const Frame& frame = frames[i];
        SCOPED_TRACE(i);
        // The lock is held for exactly this frame and released before the comparison, so the next
        // entry starts unlocked.
        if (frame.locked)
            InputLock::Acquire(l);
        // Queued before the frame that reads it. The first argument is the horizontal amount, the
        // second the vertical one.
        GetInputManager().AddMouseScroll(frame.scroll, 0.0F);
        HudTests::Heard().clear();
        RunGameFrame(frame.seconds);
        if (frame.locked)
            InputLock::Release(l);
        EXPECT_EQ(frame.heard, Joined());
    }
    // Ends the gesture of the last table entry first. Without this pause the silence below could
    // come from a spent gesture instead of from the vertical direction.
    RunGameFrame(0.35);
    GetInputManager().AddMouseScroll(0.0F, 5.0F);
    HudTests::Heard().clear();
    RunGameFrame(0.05);
    EXPECT_EQ("", Joined()) << "vertical scroll is no swipe";
}

TEST_F(SharedEventsTest, PausingSetsTheTimeScaleAndRaisesOneEvent)
{
    HudListener* l = MakeListener("l");
    // Kept in a variable because the same delegate is needed again to remove it at the end.
    BoolHandler* handler = HudEvents::Make<BoolHandler>(l, "OnPause");
    GameTime::add_PauseChanged(handler);
    GameTime::set_IsPaused(true);
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_EQ(0.0F, Time::get_timeScale());
    EXPECT_EQ("l paused 1", Joined());

    // With a time scale of 0, a frame of 0.25 s gives a game delta of 0 while the frame step still
    // reports 0.25. Setting stepInGameTime makes the step follow the game delta, so it drops to 0
    // too.
    RunGameFrame(0.25);
    EXPECT_FLOAT_EQ(0.25F, GameTime::get_FrameStep()) << "the frame step is real time";
    EXPECT_EQ(0.0F, Time::get_deltaTime());
    GameTime::stepInGameTime = true;
    EXPECT_EQ(0.0F, GameTime::get_FrameStep());
    // A static switch, put back so that later code gets the real-time step again.
    GameTime::stepInGameTime = false;
    // 2.5 s is cut to 1, so a long stall can't push code that uses this delta far ahead in one
    // step.
    RunGameFrame(2.5);
    EXPECT_FLOAT_EQ(1.0F, GameTime::get_RealDelta()) << "a long frame counts as a second";

    GameTime::set_IsPaused(false);
    EXPECT_EQ(1.0F, Time::get_timeScale());
    EXPECT_EQ("l paused 1, l paused 0", Joined());
    GameTime::remove_PauseChanged(handler);
}
} // namespace SharedEventsTests

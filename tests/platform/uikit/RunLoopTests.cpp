// The main run loop on the headless host: dispatch order, timers on the virtual
// clock, wake-ups from other threads, and display-link ticking.
#include "tests/platform/uikit/HeadlessAppFixture.h"

#include "platform/uikit/DisplayLink.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{

class RunLoopTest : public HeadlessAppTest
{
protected:
    UIKit::RunLoop& Loop() { return m_App->GetMainRunLoop(); }
};

TEST_F(RunLoopTest, BlocksRunInOrderAndBlocksDispatchedByBlocksWaitAPass)
{
    std::vector<int> order;
    Loop().DispatchAsync([&] {
        order.push_back(1);
        Loop().DispatchAsync([&] { order.push_back(3); });
    });
    Loop().DispatchAsync([&] { order.push_back(2); });
    Pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    Pump();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(RunLoopTest, TimersFireOnTheVirtualClock)
{
    std::vector<double> fired;
    Loop().AddTimer(10.0, 0.0, [&] { fired.push_back(Loop().Now()); });
    const UIKit::RunLoop::TimerId repeating = Loop().AddTimer(4.0, 4.0, [&] { fired.push_back(-Loop().Now()); });
    const UIKit::RunLoop::TimerId cancelled = Loop().AddTimer(1.0, 0.0, [&] { fired.push_back(99.0); });
    Loop().CancelTimer(cancelled);

    // The clock jumps from timer to timer: each fires at its exact time, in a few passes,
    // and the pass that fired the last one ended on the repeating timer's next time.
    ASSERT_TRUE(Loop().RunUntil([&] { return fired.size() >= 3; }, 50));
    EXPECT_EQ(fired, (std::vector<double>{-4.0, -8.0, 10.0}));
    EXPECT_EQ(Loop().Now(), 12.0);
    Loop().CancelTimer(repeating);
    m_Host->AdvanceTime(30.0);
    Pump(2);
    EXPECT_EQ(fired.size(), 3u);
}

TEST_F(RunLoopTest, DispatchFromAnotherThreadWakesTheLoop)
{
    std::atomic<bool> ran{false};
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Loop().DispatchAsync([&] { ran = true; });
    });
    EXPECT_TRUE(Loop().RunUntil([&] { return ran.load(); }, 200));
    worker.join();
}

TEST_F(RunLoopTest, DisplayLinkTicksEveryIntervalOfRefreshes)
{
    std::vector<double> stamps;
    UIKit::DisplayLink link([&](UIKit::DisplayLink& l) { stamps.push_back(l.GetTimestamp()); });
    link.SetFrameInterval(2);
    link.AddToRunLoop(Loop());
    ASSERT_TRUE(Loop().RunUntil([&] { return stamps.size() >= 4; }, 20));
    EXPECT_DOUBLE_EQ(link.GetDuration(), 1.0 / 60.0);
    for (size_t i = 1; i < stamps.size(); ++i)
        EXPECT_NEAR(stamps[i] - stamps[i - 1], 2.0 / 60.0, 1e-9);

    link.SetFrameInterval(0);
    EXPECT_EQ(link.GetFrameInterval(), 1);
    link.SetFrameInterval(-3);
    EXPECT_EQ(link.GetFrameInterval(), 1);
}

TEST_F(RunLoopTest, APausedLinkHoldsAtMostOneQueuedFrame)
{
    // The frame drive: each tick pauses the link and queues one frame that resumes it.
    int ticks = 0;
    int frames = 0;
    int maxPending = 0;
    UIKit::DisplayLink link([&](UIKit::DisplayLink& l) {
        ++ticks;
        l.SetPaused(true);
        maxPending = std::max(maxPending, ticks - frames);
        Loop().DispatchAsync([&] {
            ++frames;
            l.SetPaused(false);
        });
    });
    link.AddToRunLoop(Loop());
    ASSERT_TRUE(Loop().RunUntil([&] { return frames >= 10; }, 100));
    EXPECT_EQ(maxPending, 1);
    EXPECT_EQ(ticks, frames);

    // While paused the clock moves on but nothing ticks.
    link.SetPaused(true);
    const int before = ticks;
    m_Host->AdvanceTime(1.0);
    Pump(3);
    EXPECT_EQ(ticks, before);
    // Resumed after a long pause: one tick, not a burst for the missed refreshes.
    link.SetPaused(false);
    Pump();
    EXPECT_EQ(ticks, before + 1);
}

TEST_F(RunLoopTest, ALinkMayInvalidateOrDestroyItselfFromItsTarget)
{
    int ticks = 0;
    UIKit::DisplayLink invalidating([&](UIKit::DisplayLink& l) {
        ++ticks;
        l.Invalidate();
    });
    invalidating.AddToRunLoop(Loop());
    std::unique_ptr<UIKit::DisplayLink> owned;
    owned = std::make_unique<UIKit::DisplayLink>([&](UIKit::DisplayLink&) {
        ++ticks;
        owned.reset();
    });
    owned->AddToRunLoop(Loop());
    m_Host->AdvanceTime(1.0);
    Pump(5);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(owned, nullptr);
    // An invalidated link cannot come back.
    invalidating.AddToRunLoop(Loop());
    m_Host->AdvanceTime(1.0);
    Pump(2);
    EXPECT_EQ(ticks, 2);
}

} // namespace

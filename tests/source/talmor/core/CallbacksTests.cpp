// Delivery of posted callbacks through the frame pump: owners, cancelling, address reuse,
// delays, the pump's clock and default time-out, and the one-off worker threads.

#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Worker.h"
#include "tests/support/PumpClock.h"

#include "Basalt/source/lang/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{

TEST(PostCallback, RunsOnlyInsideTheUpdateAndOnlyForLiveOwners)
{
    int ownerA = 0, ownerB = 0;
    std::vector<std::string> ran;
    std::thread worker([&] {
        bml::postCallback(&ownerA, [&] { ran.push_back("a"); });
        bml::postCallback(&ownerB, [&] { ran.push_back("b"); });
    });
    worker.join();
    EXPECT_TRUE(ran.empty());
    bml::cancelCallbacks(&ownerA);
    bml::Cloud::update();
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
    bml::Cloud::update();
    EXPECT_EQ(ran.size(), 1u); // never twice
    bml::cancelCallbacks(&ownerB);
}

TEST(PostCallback, ANewOwnerAtACancelledAddressDoesNotReceiveTheOldCallbacks)
{
    int slot = 0;
    std::vector<int> ran;
    bml::postCallback(&slot, [&] { ran.push_back(1); });
    bml::cancelCallbacks(&slot); // the old owner is destroyed here
    bml::postCallback(&slot, [&] { ran.push_back(2); });
    bml::Cloud::update();
    EXPECT_EQ(ran, std::vector<int>{2});
    bml::cancelCallbacks(&slot);
}

// A guarded call runs on the pump, in order with the other posts, while its guard lives;
// once the guard went, a call posted before or after that from another thread is dropped.
TEST(CallbackGuard, RunsOnlyWhileTheGuardLives)
{
    int owner = 0;
    std::vector<std::string> ran;
    auto guard = std::make_unique<bml::CallbackGuard>();
    const bml::CallbackGuard::Handle handle = guard->handle();
    bml::postCallback(&owner, [&] { ran.push_back("plain"); });
    std::thread([&] { handle.post([&] { ran.push_back("guarded"); }); }).join();
    bml::postCallback(&owner, [&] { ran.push_back("plain again"); });
    bml::Cloud::update();
    EXPECT_EQ(ran, (std::vector<std::string>{"plain", "guarded", "plain again"}));

    handle.post([&] { ran.push_back("before"); });
    guard.reset();
    std::thread([&] { handle.post([&] { ran.push_back("after"); }); }).join();
    bml::postCallback(&owner, [&] { ran.push_back("last"); });
    bml::Cloud::update();
    EXPECT_EQ(ran, (std::vector<std::string>{"plain", "guarded", "plain again", "last"}));
    bml::cancelCallbacks(&owner);
}

// The pump's own clock decides: the callback runs in the frame its time runs out, however
// long the frames take. A frame counts at most a fifth of a second, so the first never does.
TEST(PostCallback, DelayedCallbackWaitsForItsTime)
{
    const float slack = 0.0005f; // the float sums of the pump and of the queue
    int owner = 0;
    bool ran = false;
    PumpClock clock;
    clock.Foreground();
    bml::postCallback(&owner, 0.3f, [&] { ran = true; });
    int frames = 0;
    while (!ran && frames < 1000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        clock.Update();
        ++frames;
        if (clock.AtMost() < 0.3f - slack)
        {
            EXPECT_FALSE(ran) << "frame " << frames << " counted at most " << clock.AtMost() << " s";
        }
        if (clock.AtLeast() > 0.3f + slack)
        {
            EXPECT_TRUE(ran) << "frame " << frames << " counted at least " << clock.AtLeast() << " s";
        }
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(frames, 2);
    bml::cancelCallbacks(&owner);
}

TEST(FramePump, AFrameAdvancesTheClockByAtMostAFifthOfASecond)
{
    // A short frame counts what the monotonic clock moved: a 35 ms frame reaches a call due
    // after 30 ms; one due after 190 ms waits unless the frame really took that long.
    int owner = 0;
    std::vector<std::string> ran;
    const auto before = std::chrono::steady_clock::now();
    bml::Cloud::onForeground();
    bml::postCallback(&owner, 0.03f, [&] { ran.push_back("30 ms"); });
    bml::postCallback(&owner, 0.19f, [&] { ran.push_back("190 ms"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    bml::Cloud::update();
    const float across = std::chrono::duration<float>(std::chrono::steady_clock::now() - before).count();
    ASSERT_FALSE(ran.empty());
    EXPECT_EQ(ran.front(), "30 ms");
    if (across < 0.185f)
    {
        EXPECT_EQ(ran, std::vector<std::string>{"30 ms"});
    }
    bml::cancelCallbacks(&owner);

    // A long frame counts a fifth of a second: a call due after 0.19 s runs, one due after
    // 0.21 s does not, though 0.3 s went by.
    ran.clear();
    bml::Cloud::update();
    bml::postCallback(&owner, 0.19f, [&] { ran.push_back("0.19 s"); });
    bml::postCallback(&owner, 0.21f, [&] { ran.push_back("0.21 s"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bml::Cloud::update();
    EXPECT_EQ(ran, std::vector<std::string>{"0.19 s"});
    bml::cancelCallbacks(&owner);
}

// A fresh process: the pump's clock starts at 0, so the first update with no foreground
// before it counts the whole uptime, capped at a fifth of a second.
TEST(FramePumpDeathTest, TheFirstUpdateWithoutForegroundCountsTheCap)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int owner = 0;
            std::string ran = "ran";
            bml::postCallback(&owner, 0.19f, [&] { ran += " 0.19"; });
            bml::postCallback(&owner, 0.21f, [&] { ran += " 0.21"; });
            bml::Cloud::update();
            std::fprintf(stderr, "%s end\n", ran.c_str());
            std::exit(0);
        },
        testing::ExitedWithCode(0), "ran 0.19 end");
}

TEST(FramePump, ForegroundResetsTheClockSoBackgroundTimeIsNotCounted)
{
    int owner = 0;
    bool ran = false;
    bml::Cloud::onForeground();
    bml::postCallback(&owner, 0.5f, [&] { ran = true; });
    std::this_thread::sleep_for(std::chrono::milliseconds(600)); // "in the background"
    bml::Cloud::onForeground();
    bml::Cloud::update();
    EXPECT_FALSE(ran);
    bml::cancelCallbacks(&owner);
}

TEST(DefaultTimeout, ZeroOrLessStoresThirtySeconds)
{
    const std::pair<int, int> cases[] = {{0, 30000}, {-7, 30000}, {120000, 120000}};
    for (const auto& [set, stored] : cases)
    {
        bml::Cloud::setDefaultTimeout(set);
        EXPECT_EQ(bml::Cloud::getDefaultTimeout(), stored);
    }
    bml::Cloud::setDefaultTimeout(30000);
}

// A one-off job runs on a framework thread: what it lets escape ends the process there, as
// on every framework thread, instead of vanishing with the job.
TEST(OneOffWorker, AnExceptionLeavingTheJobEndsTheProcess)
{
    EXPECT_DEATH(
        {
            bml::runDetached([] { throw std::runtime_error("job failed"); });
            for (int i = 0; i < 100; ++i)
                lang::Thread::sleep(100);
        },
        "");
}

} // namespace

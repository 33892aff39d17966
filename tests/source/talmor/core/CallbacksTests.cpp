// Delivery of posted callbacks through the frame pump: owners, cancelling, address reuse,
// delays, the pump's clock and default time-out, and the one-off worker threads.

#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/Worker.h"

#include "Basalt/source/lang/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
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

// The pump's own clock decides: the callback runs in the frame its time runs out, however
// long the frames take. A frame counts at most a fifth of a second, so the first never does.
TEST(PostCallback, DelayedCallbackWaitsForItsTime)
{
    int owner = 0;
    bool ran = false;
    bml::Cloud::onForeground();
    bml::postCallback(&owner, 0.3f, [&] { ran = true; });
    float left = 0.3f;
    int frames = 0;
    while (!ran && frames < 1000)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        bml::Cloud::update();
        left -= bml::Cloud::getLastElapsed();
        ++frames;
        EXPECT_EQ(ran, !(left > 0.0f)) << "frame " << frames << ", " << left << " s left";
    }
    EXPECT_TRUE(ran);
    EXPECT_GE(frames, 2);
    bml::cancelCallbacks(&owner);
}

TEST(FramePump, AFrameAdvancesTheClockByAtMostAFifthOfASecond)
{
    // A short frame counts what the monotonic clock moved, in whole milliseconds.
    const auto before = std::chrono::steady_clock::now();
    bml::Cloud::onForeground();
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    bml::Cloud::update();
    const float across = std::chrono::duration<float>(std::chrono::steady_clock::now() - before).count();
    EXPECT_GE(bml::Cloud::getLastElapsed(), 0.035f);
    EXPECT_LE(bml::Cloud::getLastElapsed(), std::min(0.2f, across + 0.001f));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    bml::Cloud::update();
    EXPECT_FLOAT_EQ(bml::Cloud::getLastElapsed(), 0.2f);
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

TEST(DefaultTimeout, ZeroOrLessStoresThirtySecondsAndRequestsUseIt)
{
    const std::pair<int, int> cases[] = {{0, 30000}, {-7, 30000}, {120000, 120000}};
    for (const auto& [set, stored] : cases)
    {
        bml::Cloud::setDefaultTimeout(set);
        EXPECT_EQ(bml::Cloud::getDefaultTimeout(), stored);
    }
    bml::Cloud::setDefaultTimeout(30000);
    bml::Request request("u");
    EXPECT_EQ(bml::HttpClient::effectiveTimeout(request), 30000);
    request.setTimeout(5000);
    EXPECT_EQ(bml::HttpClient::effectiveTimeout(request), 5000);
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

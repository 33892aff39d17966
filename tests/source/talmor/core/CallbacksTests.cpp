// Delivery of posted callbacks through the frame pump: owners, cancelling, address reuse,
// delays, and the pump's clock and default time-out.

#include "source/talmor/core/Callbacks.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace
{

void pumpFor(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        bml::Cloud::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    bml::Cloud::update();
}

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

TEST(PostCallback, DelayedCallbackWaitsForItsTime)
{
    int owner = 0;
    bool ran = false;
    bml::Cloud::onForeground();
    bml::postCallback(&owner, 0.3f, [&] { ran = true; });
    pumpFor(150);
    EXPECT_FALSE(ran);
    pumpFor(300);
    EXPECT_TRUE(ran);
    bml::cancelCallbacks(&owner);
}

TEST(FramePump, AFrameAdvancesTheClockByAtMostAFifthOfASecond)
{
    bml::Cloud::onForeground();
    std::this_thread::sleep_for(std::chrono::milliseconds(35));
    bml::Cloud::update();
    EXPECT_GE(bml::Cloud::getLastElapsed(), 0.035f);
    EXPECT_LT(bml::Cloud::getLastElapsed(), 0.2f);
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

} // namespace

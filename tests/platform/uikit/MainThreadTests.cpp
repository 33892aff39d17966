// The main thread is the one that started the program; any other thread is not.
#include "platform/uikit/MainThread.h"

#include <gtest/gtest.h>

#include <thread>

TEST(MainThreadTest, OnlyTheThreadThatStartedTheProgramIsTheMainOne)
{
    EXPECT_TRUE(UIKit::IsMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = UIKit::IsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

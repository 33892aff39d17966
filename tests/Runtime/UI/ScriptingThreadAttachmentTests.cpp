// Scripting-thread attachment: nesting counts, the four-entry limit, detaching strangers,
// and the method filter.
#include "Runtime/UI/ScriptingThreadAttachment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Atomic because the attacher's functions run on whichever thread attaches or detaches, several at
// once in the limit test.
std::atomic<int> s_Attaches{0};
std::atomic<int> s_Detaches{0};

// Counts the calls that get through to the runtime while it lives, and puts the previous attacher
// back at the end. The counters outlive a test, so they are zeroed before the new functions are
// installed.
struct CountingAttacher
{
    UI::ScriptingThreadAttacher old;
    CountingAttacher()
    {
        s_Attaches = 0;
        s_Detaches = 0;
        old = UI::SetScriptingThreadAttacher({[](ScriptingDomainPtr)
                                              {
                                                  ++s_Attaches;
                                                  return true;
                                              },
                                              [] { ++s_Detaches; }});
    }
    ~CountingAttacher() { UI::SetScriptingThreadAttacher(old); }
};
} // namespace

TEST(ScriptingThreadAttachment, NestedAttachesReachTheRuntimeOnce)
{
    CountingAttacher counting;
    EXPECT_NE(UI::AttachScriptingThread(nullptr), ThreadId(0));
    EXPECT_NE(UI::AttachScriptingThread(nullptr), ThreadId(0));
    EXPECT_EQ(s_Attaches, 1);
    EXPECT_TRUE(UI::DetachScriptingThread());
    // The nesting count only falls from 2 to 1, so the runtime is not told yet.
    EXPECT_EQ(s_Detaches, 0);
    EXPECT_TRUE(UI::DetachScriptingThread());
    EXPECT_EQ(s_Detaches, 1);
    // The thread has no entry left: the call answers false and the runtime hears nothing.
    EXPECT_FALSE(UI::DetachScriptingThread());
    EXPECT_EQ(s_Detaches, 1);
}

TEST(ScriptingThreadAttachment, FifthThreadIsRefusedUntilAnEntryFrees)
{
    CountingAttacher counting;
    std::mutex mutex;
    std::condition_variable changed;
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < UI::kMaxAttachedScriptingThreads; ++i)
        holders.emplace_back(
            [&]
            {
                const bool ok = UI::AttachScriptingThread(nullptr) != ThreadId(0);
                std::unique_lock<std::mutex> lock(mutex);
                // Only successes count, so once the wait below ends, every entry is known to be
                // held.
                attached += ok ? 1 : 0;
                changed.notify_all();
                // Parks the thread while it is attached; leaving now would free its entry before
                // the fifth thread has tried.
                changed.wait(lock, [&] { return release; });
                lock.unlock();
                UI::DetachScriptingThread();
            });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached == UI::kMaxAttachedScriptingThreads; });
    }
    // Starts at a nonzero value, so a 0 can only come from the refused attach. The join makes the
    // result readable without the mutex.
    ThreadId fifth = 1;
    std::thread([&] { fifth = UI::AttachScriptingThread(nullptr); }).join();
    EXPECT_EQ(fifth, ThreadId(0));
    // The refused attempt was stopped before it reached the runtime.
    EXPECT_EQ(s_Attaches, UI::kMaxAttachedScriptingThreads);
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Changed under the mutex, so a holder between testing the flag and going to sleep cannot
        // miss the notification.
        release = true;
    }
    changed.notify_all();
    for (std::thread& t : holders)
        t.join();
    EXPECT_EQ(s_Detaches, UI::kMaxAttachedScriptingThreads);
    // All entries free again: a new thread gets one.
    std::thread(
        [&]
        {
            fifth = UI::AttachScriptingThread(nullptr);
            UI::DetachScriptingThread();
        })
        .join();
    EXPECT_NE(fifth, ThreadId(0));
}

TEST(ScriptingThreadAttachment, RuntimeRefusalLeavesNoEntry)
{
    UI::ScriptingThreadAttacher old = UI::SetScriptingThreadAttacher({[](ScriptingDomainPtr) { return false; }, [] {}});
    EXPECT_EQ(UI::AttachScriptingThread(nullptr), ThreadId(0));
    // A refused attach must not leave a count behind; if it did, this detach would find an entry
    // and answer true.
    EXPECT_FALSE(UI::DetachScriptingThread());
    UI::SetScriptingThreadAttacher(old);
}

TEST(ScriptingMethodFilter, FilterBitsSelectMethods)
{
    struct Case
    {
        int filter;
        bool isInstance;
        int parameters;
        bool matches;
    };
    // 0x1 asks for instance methods, 0x2 for static ones and 0x4 for methods without parameters. A
    // filter of 0 accepts everything, and 0x8 restricts nothing, so a static method with two
    // parameters still passes.
    const Case cases[] = {
        {0, true, 3, true},    {0x4, false, 0, true}, {0x4, true, 0, true},
        {0x4, true, 1, false}, {0x1, true, 0, true},  {0x1, false, 0, false},
        {0x2, true, 0, false}, {0x2, false, 2, true}, {0x8, false, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UI::ScriptingMethodMatchesFilter(c.filter, c.isInstance, c.parameters), c.matches) << c.filter;
    EXPECT_FALSE(UI::ScriptingFilterHasConditions(0x8));
    EXPECT_TRUE(UI::ScriptingFilterHasConditions(0x4));
}

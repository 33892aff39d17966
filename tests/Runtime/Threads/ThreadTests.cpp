// Thread start, join, quit request, naming, failures and the main-thread identity.
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/detail/SleepDuration.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <pthread.h>
#include <string>

namespace
{
// The defaults are values the checks reject, so an entry that did not run cannot pass. The fields
// are plain because they are read after WaitForExit has joined the thread.
struct EntryRecord
{
    int calls = 0;
    void* userData = nullptr;
    char systemName[32] = {};
    const Thread* current = nullptr;
    bool wasMainThread = true;
};

int32_t RecordEntry(void* data)
{
    EntryRecord* record = static_cast<EntryRecord*>(data);
    record->calls++;
    record->userData = data;
    pthread_getname_np(pthread_self(), record->systemName, sizeof(record->systemName));
    record->current = Thread::GetCurrentThread();
    record->wasMainThread = Thread::CurrentThreadIsMainThread();
    return 7;
}

// data must be the Thread that runs this loop, since the quit request is read from that object.
int32_t SpinUntilQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitRequested())
        Thread::Sleep(0.001);
    return 0;
}

TEST(Thread, RunsEntryOnceWithUserDataAndKeepsItsNameToItself)
{
    // The operating system's thread keeps the name it inherits from its creator.
    char creatorName[32] = {};
    pthread_getname_np(pthread_self(), creatorName, sizeof(creatorName));
    // The second name has 20 characters, more than the 15 Linux allows for a thread's name, and
    // GetName must still return it whole.
    for (const char* name : {"ZozezWorker", "ZozezGfxDeviceWorker"})
    {
        SCOPED_TRACE(name);
        EntryRecord record;
        Thread thread;
        thread.SetName(name);
        ASSERT_TRUE(thread.Run(RecordEntry, &record));
        // false joins without asking the thread to quit, which is why the quit flag is still clear
        // below.
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_FALSE(thread.IsQuitRequested());
        EXPECT_EQ(record.calls, 1);
        EXPECT_EQ(record.userData, &record);
        EXPECT_STREQ(record.systemName, creatorName);
        EXPECT_EQ(record.current, &thread);
        EXPECT_STREQ(thread.GetName(), name);
        EXPECT_FALSE(record.wasMainThread);
    }
    EXPECT_EQ(Thread::GetCurrentThread(), nullptr) << "the main thread was not started by a Thread";
}

TEST(Thread, RunningFlagClearsWhenEntryReturnsAndQuitRequestEndsLoops)
{
    std::atomic<bool> release{false};
    Thread finisher;
    ASSERT_TRUE(finisher.Run(
        [](void* data) -> int32_t {
            while (!static_cast<std::atomic<bool>*>(data)->load())
                Thread::Sleep(0.001);
            return 0;
        },
        &release));
    // Not a race: the entry cannot return before release is set.
    EXPECT_TRUE(finisher.IsRunning());
    release = true;
    // Polling instead of joining shows that the flag clears when the entry returns, without help
    // from WaitForExit.
    while (finisher.IsRunning())
        Thread::Sleep(0.001);
    finisher.WaitForExit(false);

    Thread looper;
    ASSERT_TRUE(looper.Run(SpinUntilQuit, &looper));
    looper.WaitForExit(true); // hangs if the quit request is not seen
    EXPECT_FALSE(looper.IsRunning());
    EXPECT_TRUE(looper.IsQuitRequested());
}

TEST(Thread, WaitAndPriorityOnThreadNeverStartedChangeNothing)
{
    Thread thread;
    // A priority set before Run is dropped, not kept for a later start. The quit request of
    // WaitForExit(true) below is dropped in the same way.
    thread.SetPriority(ThreadPriority::High);
    EXPECT_EQ(thread.GetPriority(), ThreadPriority::Normal);
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.IsQuitRequested());
}

TEST(Thread, FailedStartIsLoggedAndReported)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("Unstartable");
    // No address space holds this stack.
    EXPECT_FALSE(thread.Run(RecordEntry, nullptr, size_t(1) << 62));
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(capture.Contains("'Unstartable'")) << capture.Text();

    // Cleared so that the name found below must come from the second failure.
    capture.Clear();
    EXPECT_FALSE(thread.Run(RecordEntry, nullptr, 1)); // below the smallest stack
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(capture.Contains("'Unstartable'")) << capture.Text();
}

TEST(Thread, JoiningItselfIsLoggedAndDoesNotBlock)
{
    LogCapture capture;
    Thread thread;
    thread.SetName("SelfJoiner");
    std::atomic<bool> started{false};
    std::atomic<bool> done{false};
    // Lives on the test's stack, so the test must not return while the thread still uses it;
    // storing done is the thread's last access to it.
    struct Context
    {
        Thread* thread;
        std::atomic<bool>* started;
        std::atomic<bool>* done;
    } context{&thread, &started, &done};
    ASSERT_TRUE(thread.Run(
        [](void* data) -> int32_t {
            Context* c = static_cast<Context*>(data);
            while (!c->started->load()) // the owner is done with the object
                Thread::Sleep(0.001);
            c->thread->WaitForExit(false);
            c->done->store(true);
            return 0;
        },
        &context));
    started = true;
    while (!done)
        Thread::Sleep(0.001);
    // done is set from inside the entry, before it returns, so this must hold without waiting for
    // the entry to end: the failed join itself has to clear the flag.
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(capture.Contains("***Thread 'SelfJoiner' tried to join itself!***")) << capture.Text();
    EXPECT_TRUE(capture.Contains("Error joining threads: 35")) << capture.Text(); // EDEADLK
    thread.WaitForExit(false); // the handle is gone: only clears running
}

TEST(Thread, DestroyingARunningThreadAsksItToQuitAndJoins)
{
    LogCapture capture;
    // On the heap so that the destructor runs at a chosen point, before the log is checked.
    auto* thread = new Thread();
    thread->SetName("Forgotten");
    ASSERT_TRUE(thread->Run(SpinUntilQuit, thread));
    delete thread; // would hang without the quit request, or leave the thread writing into freed memory
    EXPECT_TRUE(capture.Contains("Thread 'Forgotten' destroyed before WaitForExit")) << capture.Text();
}

TEST(Thread, MainThreadIdentity)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    EXPECT_TRUE(Thread::EqualThreadID(GetCurrentThreadID(), Thread::mainThreadId));

    // Both flags start opposite to what is expected, so the thread must have written them for the
    // checks to pass.
    struct Probe
    {
        bool mainBefore = true;
        bool mainAfter = false;
    } probe;
    Thread thread;
    ASSERT_TRUE(thread.Run(
        [](void* data) -> int32_t {
            Probe* p = static_cast<Probe*>(data);
            p->mainBefore = Thread::CurrentThreadIsMainThread();
            Thread::InitializeMainThreadId();
            p->mainAfter = Thread::CurrentThreadIsMainThread();
            return 0;
        },
        &probe));
    thread.WaitForExit(false);
    EXPECT_FALSE(probe.mainBefore);
    EXPECT_TRUE(probe.mainAfter);
    EXPECT_FALSE(Thread::CurrentThreadIsMainThread());
    // The identity is shared by the whole process and now names a thread that has ended. It is
    // taken back here because other tests in the same process may depend on it, such as those that
    // expect a job on the caller to report "main".
    Thread::InitializeMainThreadId();
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
}

TEST(Thread, SleepSplitsSecondsAndTruncatesToMicroseconds)
{
    struct Case
    {
        double seconds;
        long sec;
        long nsec;
    };
    // 2.0000019 leaves a fraction of 1.9 microseconds, cut to 1 microsecond or 1000 ns; 0.0000005
    // is half a microsecond and becomes 0. A negative time gives zero in both fields.
    const Case cases[] = {
        {1.5, 1, 500000000}, {0.0000005, 0, 0}, {0.25, 0, 250000000},
        {2.0000019, 2, 1000}, {0.0, 0, 0},      {-1.5, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        const timespec t = detail::SleepDurationFromSeconds(c.seconds);
        EXPECT_EQ(t.tv_sec, c.sec);
        EXPECT_EQ(t.tv_nsec, c.nsec);
    }
}
} // namespace

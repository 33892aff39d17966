// Semaphore counting, EINTR retry and logged failures; Mutex recursion; SemaphoreLock hand-over.
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SemaphoreLock.h"
#include "Runtime/Threads/Thread.h"

#include "Runtime/Threads/detail/SemaphoreSystemCalls.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>

namespace
{
// Restores the real system calls however a test ends.
struct SemaphoreFaults
{
    // calls refers to a table that outlives the test, so a replaced entry would stay in place for
    // later tests unless reset. Resetting on entry as well starts from the real calls whatever ran
    // before.
    SemaphoreFaults() { detail::ResetSemaphoreSystemCalls(); }
    ~SemaphoreFaults() { detail::ResetSemaphoreSystemCalls(); }
    detail::SemaphoreSystemCalls& calls = detail::GetSemaphoreSystemCalls();
};

// The replacement wait captures nothing and keeps its state here. A test must set the first two
// before its first Wait.
int s_InterruptsLeft = 0;
int s_WaitCalls = 0;
int s_LastWaitResult = 0;

TEST(Semaphore, PostsAccumulateAndEachWaitTakesOne)
{
    Semaphore semaphore;
    semaphore.Post();
    semaphore.Post();
    semaphore.Wait();
    semaphore.Wait(); // both return without blocking

    std::atomic<bool> woken{false};
    std::thread waiter([&] {
        semaphore.Wait();
        woken = true;
    });
    // Gives the waiter 50 ms to reach its Wait. If it starts later the check still passes, so a
    // slow machine cannot fail it, just make it prove less.
    Thread::Sleep(0.05);
    EXPECT_FALSE(woken) << "the count was 0, the wait must block";
    semaphore.Post();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(Semaphore, WaitInterruptedBySignalWaitsAgain)
{
    SemaphoreFaults faults;
    // Calls one and two fail with EINTR and the third takes the post, hence three calls in all.
    // The interruptions must not reach the log.
    s_InterruptsLeft = 2;
    s_WaitCalls = 0;
    faults.calls.wait = [](sem_t* s) -> int {
        ++s_WaitCalls;
        if (s_InterruptsLeft > 0)
        {
            --s_InterruptsLeft;
            errno = EINTR;
            return -1;
        }
        // sem_trywait returns -1 at once if the post is missing, where sem_wait would block.
        s_LastWaitResult = sem_trywait(s); // the real count decides
        return s_LastWaitResult;
    };
    LogCapture capture;
    Semaphore semaphore;
    semaphore.Post();
    semaphore.Wait();
    EXPECT_EQ(s_WaitCalls, 3);
    EXPECT_EQ(s_LastWaitResult, 0) << "the post is taken by the call after the interruptions";
    EXPECT_EQ(capture.Text(), "");
}

TEST(Semaphore, EveryFailedOperationIsLoggedAndTheCallerCarriesOn)
{
    struct Case
    {
        const char* expected;
        void (*inject)(detail::SemaphoreSystemCalls&);
        bool post;
        bool wait; // a wait after a failed post would block for good, as it should
    };
    // post and wait choose the operations needed to reach the injected failure. The last case
    // posts and waits normally, so that closing is all that fails.
    const Case cases[] = {
        {"Failed to open a semaphore (errno:12)\n",
         [](detail::SemaphoreSystemCalls& c) { c.init = [](sem_t*, int, unsigned) -> int { errno = ENOMEM; return -1; }; },
         false, false},
        {"Failed to wait on a semaphore (errno:22)\n",
         [](detail::SemaphoreSystemCalls& c) { c.wait = [](sem_t*) -> int { errno = EINVAL; return -1; }; }, false,
         true},
        {"Failed to post to a semaphore (errno:75)\n",
         [](detail::SemaphoreSystemCalls& c) { c.post = [](sem_t*) -> int { errno = EOVERFLOW; return -1; }; }, true,
         false},
        {"Failed to close a semaphore (errno:16)\n",
         [](detail::SemaphoreSystemCalls& c) { c.destroy = [](sem_t*) -> int { errno = EBUSY; return -1; }; }, true,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        SemaphoreFaults faults;
        c.inject(faults.calls);
        LogCapture capture;
        {
            // The inner scope ends the semaphore before the log is checked and while the replaced
            // calls are still installed, which the close case needs.
            Semaphore semaphore;
            if (c.post)
                semaphore.Post();
            if (c.wait)
                semaphore.Wait(); // returns although nothing was posted when the wait fails
        }
        // The second count catches further messages: a failed open, for instance, must not be
        // followed by a line about closing.
        EXPECT_EQ(capture.Count(c.expected), 1) << capture.Text();
        EXPECT_EQ(capture.Count("semaphore"), 1) << capture.Text();
    }
}

TEST(Mutex, IsRecursiveAndIsLockedOnlyForOtherThreads)
{
    Mutex mutex;
    mutex.Lock();
    // This takes the lock a second time, so two Unlocks are needed below before another thread
    // sees it free.
    EXPECT_TRUE(mutex.TryLock());
    EXPECT_FALSE(mutex.IsLocked()) << "the owner takes its recursive lock again";

    bool otherSeesLocked = false;
    bool otherTook = true;
    std::thread([&] {
        otherSeesLocked = mutex.IsLocked();
        otherTook = mutex.TryLock();
    }).join();
    EXPECT_TRUE(otherSeesLocked);
    EXPECT_FALSE(otherTook);

    mutex.Unlock();
    std::thread([&] { otherSeesLocked = mutex.IsLocked(); }).join();
    EXPECT_TRUE(otherSeesLocked) << "one Lock is still held";
    mutex.Unlock();
    std::thread([&] { otherSeesLocked = mutex.IsLocked(); }).join();
    EXPECT_FALSE(otherSeesLocked);
}

TEST(SemaphoreLock, CountsWaitersAndEachUnlockHandsOverToOne)
{
    SemaphoreLock lock;
    lock.Lock();
    // The count covers the holder as well as the waiters: 1 now, 3 with both contenders queued, 2
    // after the first Unlock.
    EXPECT_EQ(lock.GetCount(), 1);

    std::atomic<int> inside{0};
    std::atomic<int> entered{0};
    auto contender = [&] {
        lock.Lock();
        // inside goes up before entered, so when the main thread sees entered change, inside is
        // already 1. The sleep then holds the lock for 100 ms, during which the main thread,
        // polling about every millisecond, makes its checks.
        inside++;
        entered++;
        Thread::Sleep(0.1);
        inside--;
        lock.Unlock();
    };
    std::thread a(contender);
    std::thread b(contender);
    while (lock.GetCount() != 3)
        Thread::Sleep(0.001);
    EXPECT_EQ(entered, 0);

    lock.Unlock();
    while (entered == 0)
        Thread::Sleep(0.001);
    EXPECT_EQ(inside, 1) << "exactly one waiter runs after the first Unlock";
    EXPECT_EQ(lock.GetCount(), 2) << "the other one still waits";
    a.join();
    b.join();
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(lock.GetCount(), 0);
}
} // namespace

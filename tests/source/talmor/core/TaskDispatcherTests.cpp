// Task dispatcher workers (order, counts, idle exit, cancelling, destruction, exceptions) and the
// one-shot timer driven by the frame pump.

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/TaskDispatcher.h"
#include "source/talmor/core/Timer.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/support/PumpClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{

// Runs task dispatchers on real threads and timers on the frame pump. Jobs report through atomics,
// promises or a locked vector; the test thread either polls with waitUntil, which retries every 2
// ms and returns false once its time limit has passed, or lets shutdown or destruction wait for
// the jobs. What a job captures by reference has to stay alive until that job has run. The timer
// tests start no dispatcher and expect their callbacks while the test itself pumps events.
bool waitUntil(const std::function<bool()>& condition, int milliseconds = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(TaskDispatcher, OneStayingWorkerRunsJobsInOrder)
{
    lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false));
    std::mutex mutex;
    std::vector<int> order;
    for (int i = 0; i < 20; ++i)
        dispatcher->enqueue([&, i] {
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(i);
        });
    // The size is read under the mutex the jobs use. Seeing 20 there means every push is complete,
    // so the loop below can read the vector without locking.
    ASSERT_TRUE(waitUntil([&] {
        std::lock_guard<std::mutex> lock(mutex);
        return order.size() == 20;
    }));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_EQ(dispatcher->getThreadCount(), 1);
}

TEST(TaskDispatcher, WorkersBeyondThePermanentOnesEndWhenIdle)
{
    // Up to 3 workers; the permanent ones stay once the queue is empty.
    for (const unsigned permanent : {0u, 1u})
    {
        SCOPED_TRACE(permanent);
        lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false, 3, permanent));
        std::promise<void> release;
        // A shared future can be copied into each job, so one promise releases all three together.
        std::shared_future<void> gate = release.get_future().share();
        for (int i = 0; i < 3; ++i)
            dispatcher->enqueue([gate] { gate.wait(); });
        // The blocked jobs cannot finish, so the count is stable here: one worker for each of the
        // three jobs.
        EXPECT_EQ(dispatcher->getThreadCount(), 3);
        release.set_value();
        EXPECT_TRUE(waitUntil([&] { return dispatcher->getThreadCount() == static_cast<int>(permanent); }));
        // On its way down to 0 the count also passes through 1. The pause catches a permanent
        // worker that ends shortly after the others.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(dispatcher->getThreadCount(), static_cast<int>(permanent)) << "the permanent worker stays";
        std::atomic<bool> ran{false};
        // With no permanent worker the count is 0 by now, so this job shows that enqueue starts a
        // fresh one.
        dispatcher->enqueue([&] { ran = true; });
        EXPECT_TRUE(waitUntil([&] { return ran.load(); }));
    }
}

TEST(TaskDispatcher, AThrowingJobIsLoggedAndTheNextStillRuns)
{
    LogRecords records;
    lang::log::addListener(&records);
    std::atomic<bool> ran{false};
    {
        lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false));
        dispatcher->enqueue([] { throw std::runtime_error("broken job"); });
        dispatcher->enqueue(std::function<void()>()); // calling it throws std::bad_function_call
        dispatcher->enqueue([&] { ran = true; });
    }
    // Leaving the scope destroyed the dispatcher, which waits for its jobs, so all three are done
    // before the listener is detached and the records are read.
    lang::log::removeListener(&records);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(records.contains("Got exception: broken job"));
    // The text after the prefix comes from what() of the standard library's exception and so
    // depends on the library in use.
    EXPECT_TRUE(records.contains("Got exception: bad_function_call"));
    for (const lang::log::Record& record : records.records)
    {
        if (record.message != "Got exception: broken job")
            continue;
        EXPECT_EQ(record.tag, "TaskDispatcher");
        EXPECT_STREQ(record.file, "source/talmor/core/TaskDispatcher");
        EXPECT_STREQ(record.function, "doJob");
        EXPECT_EQ(record.line, 430);
        EXPECT_EQ(record.level, lang::log::LEVEL_WARNING);
    }
}

// The worker's thread ends the process through its own handler, whose record is printed.
TEST(TaskDispatcherDeathTest, AJobThrowingSomethingElseEndsTheProcess)
{
    // Records go to stderr because a death test matches its pattern against what the dying process
    // writes there.
    struct ToStderr : lang::log::Listener
    {
        void onLog(const lang::log::Record& record) override { std::fprintf(stderr, "%s\n", record.message.c_str()); }
    };
    // The block runs in a child process, so the listener registered in it does not affect the
    // other tests and needs no removal.
    EXPECT_DEATH(
        {
            ToStderr printed;
            lang::log::addListener(&printed);
            lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false));
            dispatcher->enqueue([] { throw 7; });
            dispatcher->shutdown();
        },
        "Unhandled exception, terminating");
}

TEST(TaskDispatcher, DestructionRunsOrDropsTheQueue)
{
    for (const bool clear : {false, true})
    {
        std::atomic<int> ran{0};
        std::promise<void> started;
        {
            lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, clear));
            // A plain pointer, since capturing the lang::Ptr would add a reference and keep the
            // dispatcher from being destroyed at the end of the scope.
            bml::TaskDispatcher* const queue = dispatcher.get();
            dispatcher->enqueue([&, queue] {
                started.set_value();
                // Running while the destructor drops the rest of the queue (it waits for this job).
                while (clear && queue->getQueueSize() != 0)
                    std::this_thread::yield();
                ++ran;
            });
            for (int i = 0; i < 5; ++i)
                dispatcher->enqueue([&] { ++ran; });
            // The first job must have left the queue before destruction begins; otherwise clearing
            // could drop it too, and the count would be 0 instead of 1.
            started.get_future().wait();
        }
        // When clearing, only the running job counts; otherwise it and the five queued ones do, 1
        // + 5 = 6.
        EXPECT_EQ(ran.load(), clear ? 1 : 6) << clear;
    }
}

TEST(TaskDispatcher, JobsAfterShutdownAreDropped)
{
    lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false));
    std::atomic<int> ran{0};
    dispatcher->enqueue([&] { ++ran; });
    // Returns only after the queued job has run and the worker has ended, so the next two checks
    // need no waiting.
    dispatcher->shutdown();
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(dispatcher->getThreadCount(), 0);
    // A late job is discarded silently: it is neither queued nor given a worker.
    dispatcher->enqueue([&] { ++ran; });
    EXPECT_EQ(dispatcher->getQueueSize(), 0);
    EXPECT_EQ(dispatcher->getThreadCount(), 0);
}

TEST(TaskDispatcher, CancellingDropsTheQueuedJobsButNotTheRunningOne)
{
    lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(true, false));
    std::promise<void> started;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> first{0};
    std::atomic<int> dropped{0};
    dispatcher->enqueue([&, released] {
        started.set_value();
        released.wait();
        ++first;
    });
    // Once the first job is running it no longer counts as queued, which makes the queue length
    // below exactly 3.
    started.get_future().wait();
    for (int i = 0; i < 3; ++i)
        dispatcher->enqueue([&] { ++dropped; });
    EXPECT_EQ(dispatcher->getQueueSize(), 3);
    dispatcher->cancelPending();
    EXPECT_EQ(dispatcher->getQueueSize(), 0);
    release.set_value();

    // The dispatcher still takes work after a cancel; its job runs after the running one.
    std::atomic<int> later{0};
    // The value records the order: 0 + 1 = 1 if this ran before the blocked job finished, 1 + 1 =
    // 2 if after it.
    dispatcher->enqueue([&] { later = first.load() + 1; });
    dispatcher->shutdown();
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(dropped.load(), 0);
    EXPECT_EQ(later.load(), 2);
}

TEST(TaskDispatcher, DispatcherNotWaitingOnDestroyStillFinishesItsJobs)
{
    // The jobs share ownership of the counter because this dispatcher does not wait for them when
    // destroyed; they may still be running after the scope has ended.
    auto ran = std::make_shared<std::atomic<int>>(0);
    {
        lang::Ptr<bml::TaskDispatcher> dispatcher(new bml::TaskDispatcher(false, false));
        for (int i = 0; i < 3; ++i)
            dispatcher->enqueue([ran] {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++*ran;
            });
    }
    EXPECT_TRUE(waitUntil([&] { return ran->load() == 3; }));
}

TEST(TaskDispatcher, AJobMayReleaseTheLastReferenceToItsDispatcher)
{
    std::atomic<bool> released{false};
    // The job clears this holder and so gives up the last reference on the worker's own thread. A
    // destructor that waited for that worker there would be waiting for itself.
    auto holder = std::make_shared<lang::Ptr<bml::TaskDispatcher>>(new bml::TaskDispatcher(true, false));
    (*holder)->enqueue([holder, &released] {
        *holder = nullptr;
        released = true;
    });
    EXPECT_TRUE(waitUntil([&] { return released.load(); }));
}

// Frames of 10 ms until the pump's clock has surely counted the seconds given; check gets
// the clock after each frame.
void pumpCounting(PumpClock& clock, float seconds, const std::function<void(const PumpClock&)>& check)
{
    // The frame limit ends the loop even if the clock's lower bound stops advancing.
    for (int frame = 0; frame < 100000 && clock.AtLeast() < seconds; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        clock.Update();
        check(clock);
    }
}

TEST(Timer, ACallbackMayStartItsTimerAgainAndADestroyedTimerCallsNothing)
{
    // Gives events still pending from earlier a pass of their own before this test starts
    // counting.
    lang::event::process(0.0f);
    int fired = 0;
    {
        bml::Timer timer;
        timer.setCallback([&] {
            // Shots one and two start the timer again and the third does not, so the chain ends by
            // itself.
            if (++fired < 3)
                timer.start(0);
        });
        timer.start(0);
        // Two passes more than the three shots need, to show that no fourth one follows.
        for (int pass = 0; pass < 5; ++pass)
            lang::event::process(0.0f);
        EXPECT_EQ(fired, 3);
        EXPECT_FALSE(timer.isRunning());
        fired = 0;
        timer.start(0);
        EXPECT_TRUE(timer.isRunning());
    }
    // The shot posted before the timer went finds no callback.
    lang::event::process(0.0f);
    EXPECT_EQ(fired, 0);
}

TEST(Timer, RestartKeepsOnlyTheLastShotAndStopCancels)
{
    int fired = 0;
    // Starts as true, so finding it false later proves that the callback ran and saw the timer
    // already stopped.
    bool runningInside = true;
    bml::Timer timer;
    timer.setCallback([&] {
        ++fired;
        runningInside = timer.isRunning();
    });
    PumpClock clock;
    clock.Foreground();
    timer.start(5);
    timer.start(1);
    EXPECT_TRUE(timer.isRunning());
    // The shot of one second, in the frame the pump's clock reaches it, and only that one.
    const float slack = 0.0005f;
    // The clock only bounds the time counted: below one second by its upper bound nothing may have
    // fired, above one second by its lower bound the shot must have. Frames within the slack
    // around one second are not judged.
    pumpCounting(clock, 1.3f, [&](const PumpClock& counted) {
        if (counted.AtMost() < 1.0f - slack)
        {
            ASSERT_EQ(fired, 0) << counted.AtMost() << " s at most";
        }
        if (counted.AtLeast() > 1.0f + slack)
        {
            ASSERT_EQ(fired, 1) << counted.AtLeast() << " s at least";
        }
    });
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(runningInside);
    // The replaced five-second shot never fires.
    lang::event::process(4.0f);
    EXPECT_EQ(fired, 1);

    timer.start(1);
    timer.stop();
    EXPECT_FALSE(timer.isRunning());
    // Counting begins anew, so the 1.2 s below cover the whole second the stopped shot would have
    // needed.
    clock.Restart();
    pumpCounting(clock, 1.2f, [&](const PumpClock&) { ASSERT_EQ(fired, 1); });
    EXPECT_EQ(fired, 1);
}

} // namespace

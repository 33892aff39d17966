// Signals (manual reset, timed waits), threads that run bound calls, the recursive mutex
// and sleeping.

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace
{
TEST(SignalTest, StaysSetUntilResetAndWakesWaiters)
{
    lang::Signal signal(true);
    signal.wait();
    EXPECT_TRUE(signal.wait(0u));
    signal.reset();
    EXPECT_FALSE(signal.wait(0u));

    std::atomic<bool> released{false};
    std::thread waiter([&] {
        signal.wait();
        released = true;
    });
    lang::Thread::sleep(20);
    EXPECT_FALSE(released);
    signal.set();
    waiter.join();
    EXPECT_TRUE(released);
}

// One set releases every waiter, and later waits return at once.
TEST(SignalTest, OneSetReleasesEveryWaiter)
{
    lang::Signal signal(false);
    lang::Signal ready(false);
    std::atomic<int> waiting{0};
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            if (++waiting == 4)
                ready.set();
            if (signal.wait(10000u))
                ++released;
        });
    ASSERT_TRUE(ready.wait(10000u));
    lang::Thread::sleep(20); // let the last one reach its wait
    signal.set();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(4, released);
    EXPECT_TRUE(signal.wait(0u));
}

TEST(SignalTest, TimedWaitReturnsWhenSetOrWhenTheTimeRunsOut)
{
    lang::Signal signal(false);
    uint64_t start = lang::monotonicTimeMillis();
    EXPECT_FALSE(signal.wait(60u));
    EXPECT_GE(lang::monotonicTimeMillis() - start, 59u);

    std::thread setter([&] {
        lang::Thread::sleep(30);
        signal.set();
    });
    EXPECT_TRUE(signal.wait(5000u)) << "set before the time ran out";
    setter.join();
}

TEST(ThreadTest, RunsItsCallAndJoinsOrDetaches)
{
    std::atomic<int> runs{0};
    lang::Signal finished(false);
    {
        lang::Signal ran(false);
        lang::Thread joined(lang::Functor([&runs, &ran] {
                                ++runs;
                                ran.set();
                            }),
                            true);
        ASSERT_TRUE(ran.wait(5000u));
        lang::Thread::sleep(20);
        EXPECT_TRUE(joined.isJoinable()) << "still attached after its call returned";
        joined.join();
        EXPECT_FALSE(joined.isJoinable());
        EXPECT_EQ(1, runs);
    }
    lang::Signal go(false);
    {
        // Destroyed while the call still waits: it is detached and runs to its end.
        lang::Thread detached(lang::Functor([&] {
                                  go.wait();
                                  ++runs;
                                  finished.set();
                              }),
                              false);
    }
    go.set();
    EXPECT_TRUE(finished.wait(5000u));
    EXPECT_EQ(2, runs);
}

TEST(ThreadTest, InterruptedCallEndsItsThreadQuietly)
{
    std::atomic<bool> after{false};
    lang::Thread thread(lang::Functor([&after] {
                            throw lang::ThreadInterruptedException(lang::Format("stop"));
                            after = true;
                        }),
                        true);
    thread.join();
    EXPECT_FALSE(after);
}

// Passes each log record on to standard error, where the death test reads it.
class StderrLog : public lang::log::Listener
{
public:
    void onLog(const lang::log::Record& record) override
    {
        std::fprintf(stderr, "[%s] %s %s:%d level %d: %s\n", record.tag.c_str(), record.file, record.function,
                     record.line, record.level, record.message.c_str());
    }
};

TEST(ThreadTest, UnhandledExceptionIsLoggedAndTerminatesTheProcess)
{
    EXPECT_DEATH(
        {
            StderrLog log;
            lang::Thread thread(lang::Functor([] { throw lang::Exception(lang::Format("bad")); }), true);
            thread.join();
        },
        "\\[\\] Basalt/source/lang/Thread executeThread:241 level 1: Unhandled exception, terminating\\. "
        "Exception message: bad");
    EXPECT_DEATH(
        {
            StderrLog log;
            lang::Thread thread(lang::Functor([] { throw 7; }), true);
            thread.join();
        },
        "\\[\\] Basalt/source/lang/Thread executeThread:247 level 1: Unhandled exception, terminating\n");
}

// Makes new threads ask for a stack far above any the process has kept from earlier threads
// (and whatever stack limit it was started with), caps the address space just above its use,
// tries to start a thread and exits 0 when the constructor threw "Creating thread failed"
// without running the call.
[[noreturn]] void StartThreadWithoutRoomForItsStack()
{
    pthread_attr_t defaults;
    if (pthread_attr_init(&defaults) != 0 || pthread_attr_setstacksize(&defaults, size_t{256} << 20) != 0 ||
        pthread_setattr_default_np(&defaults) != 0)
        std::_Exit(7);
    pthread_attr_destroy(&defaults);
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    if (pages <= 0)
        std::_Exit(3);
    const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (1u << 20);
    const rlimit limit{cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(4);
    std::atomic<bool> ran{false};
    try
    {
        lang::Thread thread(lang::Functor([&ran] { ran = true; }), true);
        std::_Exit(5);
    }
    catch (const lang::Exception& e)
    {
        std::_Exit(std::string(e.what()) == "Creating thread failed" && !ran ? 0 : 6);
    }
}

// Without room for another stack the thread cannot be created: the constructor throws.
TEST(ThreadTest, AThreadWithoutRoomForItsStackIsNotCreated)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' thread start does not survive a capped address space";
#else
    EXPECT_EXIT(StartThreadWithoutRoomForItsStack(), testing::ExitedWithCode(0), "");
#endif
}

TEST(MutexTest, IsRecursiveAndSharedByCopies)
{
    lang::Mutex mutex;
    lang::Mutex copy = mutex;
    lang::Mutex::Lock lock(mutex);
    EXPECT_TRUE(copy.tryLock());
    copy.unlock();
    std::atomic<bool> taken{true};
    std::thread other([&] { taken = copy.tryLock(); });
    other.join();
    EXPECT_FALSE(taken);
}

TEST(ThreadTest, SleepLastsAtLeastTheRequestedTime)
{
    const uint64_t start = lang::monotonicTimeMillis();
    lang::Thread::sleep(1050);
    EXPECT_GE(lang::monotonicTimeMillis() - start, 1049u);
}

TEST(ThreadTest, ASignalWithAHandlerEndsTheSleep)
{
    struct sigaction action = {};
    struct sigaction previous = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    auto woke = std::make_shared<lang::Signal>(false);
    // A sleep of a day: only the signal can end it within the test.
    std::thread sleeper([woke] {
        lang::Thread::sleep(86400000u);
        woke->set();
    });
    // A signal may land before the sleep begins, so it is sent until the sleeper wakes.
    bool ended = false;
    for (int attempt = 0; attempt < 400 && !ended; ++attempt)
    {
        pthread_kill(sleeper.native_handle(), SIGUSR1);
        ended = woke->wait(25u);
    }
    EXPECT_TRUE(ended);
    if (!ended)
        sleeper.detach();
    else
        sleeper.join();
    sigaction(SIGUSR1, &previous, nullptr);
}
} // namespace

// Crash reports: one report per crash, then the previous handler's behaviour.
#include "Runtime/Platform/CrashHooks.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs each crash in a forked child, so the test process survives it, and then judges the child by
// the text it wrote to standard error and by the status waitpid gave back. RunInChild supplies
// both, CountOf checks that a report appears once, and ThrowThroughNoexcept turns an exception
// into a terminate call. The bodies install the logger after any handler that has to count as the
// previous one. Handlers set in a child end with it, so one test cannot change what the next one
// starts from.
struct ChildResult
{
    std::string errorOutput;
    // Raw status from waitpid, to be read through the WIF... macros: an exit with code 7 is not
    // stored as a plain 7.
    int status = 0;
};

// Runs `body` in a forked child and collects its standard error and exit status.
ChildResult RunInChild(const std::function<void()>& body)
{
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeEnds[0]);
        // From here descriptor 2 of the child is the pipe, so text written straight to the
        // descriptor is captured as well as text sent through a stream.
        dup2(pipeEnds[1], STDERR_FILENO);
        body();
        // A body that returns ends with exit status 0, which the checks for a signal or for codes
        // 7 and 9 reject. _exit also skips the exit handlers and buffered output copied from the
        // test runner.
        _exit(0);
    }
    // The parent has to close its own write end: read returns 0 only when no write end is left
    // open, and the loop below would otherwise wait forever.
    close(pipeEnds[1]);
    ChildResult result;
    char buffer[4096];
    ssize_t count;
    // The pipe is read to its end before waitpid, because a child with much output would block on
    // a full pipe while the parent waited for it.
    while ((count = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        result.errorOutput.append(buffer, static_cast<size_t>(count));
    close(pipeEnds[0]);
    waitpid(pid, &result.status, 0);
    return result;
}

int CountOf(const std::string& text, const std::string& fragment)
{
    int count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

void ThrowLevelError()
{
    throw std::runtime_error("level data missing");
}
// A volatile pointer has to be loaded at run time, so the compiler cannot assume at the call that
// the target throws.
void (*volatile gThrower)() = &ThrowLevelError;

// The exception cannot leave this function, so it reaches std::terminate.
void ThrowThroughNoexcept() noexcept
{
    gThrower();
}

TEST(CrashHooks, UncaughtExceptionIsReportedOnceThenAborts)
{
    const ChildResult child = RunInChild([] {
        InstallUncaughtExceptionLogger();
        ThrowThroughNoexcept();
    });
    EXPECT_NE(child.errorOutput.find("Uncaught exception: std::runtime_error: level data missing\n"),
              std::string::npos)
        << child.errorOutput;
    EXPECT_EQ(CountOf(child.errorOutput, "Uncaught exception: "), 1) << child.errorOutput;
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGABRT);
}

TEST(CrashHooks, PreviousTerminateHandlerRunsAfterTheReport)
{
    const ChildResult child = RunInChild([] {
        // Set before the logger is installed, so this is the handler the logger finds in place.
        std::set_terminate([] {
            const char text[] = "previous handler\n";
            (void)!write(STDERR_FILENO, text, sizeof(text) - 1);
            _exit(7);
        });
        InstallUncaughtExceptionLogger();
        ThrowThroughNoexcept();
    });
    const size_t report = child.errorOutput.find("Uncaught exception: std::runtime_error: level data missing");
    const size_t previous = child.errorOutput.find("previous handler");
    ASSERT_NE(report, std::string::npos) << child.errorOutput;
    ASSERT_NE(previous, std::string::npos) << child.errorOutput;
    EXPECT_LT(report, previous);
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 7);
}

TEST(CrashHooks, FatalSignalsAreReportedWithTheirAddressAndStillEndTheProcess)
{
    const ChildResult child = RunInChild([] {
        // The default action comes back after the report (sanitizers install their own).
        signal(SIGSEGV, SIG_DFL);
        InstallUncaughtExceptionLogger();
        // The lowest page is normally unmapped, so the store faults, and the report has to print
        // the same 0x10.
        volatile uintptr_t address = 0x10;
        *reinterpret_cast<volatile int*>(address) = 1;
    });
    EXPECT_NE(child.errorOutput.find("Uncaught exception: SIGSEGV: Segmentation fault at address 0x10\n"),
              std::string::npos)
        << child.errorOutput;
    EXPECT_EQ(CountOf(child.errorOutput, "Uncaught exception: "), 1);
    ASSERT_TRUE(WIFSIGNALED(child.status));
    EXPECT_EQ(WTERMSIG(child.status), SIGSEGV);
}

TEST(CrashHooks, PreviousSignalHandlerStillRuns)
{
    const ChildResult child = RunInChild([] {
        signal(SIGBUS, [](int) {
            const char text[] = "previous signal handler\n";
            (void)!write(STDERR_FILENO, text, sizeof(text) - 1);
            _exit(9);
        });
        InstallUncaughtExceptionLogger();
        // raise delivers the signal without a faulty memory access, so the check below expects the
        // name and the text but no particular address.
        raise(SIGBUS);
    });
    EXPECT_NE(child.errorOutput.find("Uncaught exception: SIGBUS: Bus error"), std::string::npos)
        << child.errorOutput;
    EXPECT_NE(child.errorOutput.find("previous signal handler"), std::string::npos);
    ASSERT_TRUE(WIFEXITED(child.status));
    EXPECT_EQ(WEXITSTATUS(child.status), 9);
}

} // namespace

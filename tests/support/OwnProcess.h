#pragma once
// Runs a test's body in a process of its own: the test program is started again for this one
// case, so what the code keeps once per process (a shared tracker, a cache filled at first use,
// a state reached only once) is new whatever cases ran before it in the same program. The
// body's failures are written where the parent shows them and fail the case; the child ends
// without running destructors, as the fixture's servers and workers still run when it returns,
// removing its temporary folder first.

#include "tests/support/TestEnvironment.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>

#include <unistd.h>

namespace own_process
{
// In the child: runs the body, writes its failures to the error output and tells whether any.
template <class Body> int RunBody(Body& body)
{
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        body();
    }
    int failures = 0;
    for (int i = 0; i < results.size(); ++i)
    {
        const ::testing::TestPartResult& result = results.GetTestPartResult(i);
        if (!result.failed())
            continue;
        ++failures;
        std::fprintf(stderr, "%s:%d: Failure\n%s\n", result.file_name() ? result.file_name() : "?",
                     result.line_number(), result.message());
    }
    std::fflush(nullptr);
    // The child ends without the tear-down: its temporary folder goes here.
    RemoveTestTempFolder();
    return failures == 0 ? 0 : 1;
}
} // namespace own_process

template <class Body> void InOwnProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(_exit(own_process::RunBody(body)), ::testing::ExitedWithCode(0), "");
}

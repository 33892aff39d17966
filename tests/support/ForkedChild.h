#pragma once
// A forked child for tests that need a host of their own (namespaces, mounts): the body runs
// in the child with the write end of a pipe and returns the child's exit status (or execs);
// the parent gathers what the child wrote. Status 3 means the system refused what the child
// asked for (nullopt); any other status but 0 fails the test.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

inline std::optional<std::string> RunForkedChild(const std::function<int(int out)>& body)
{
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    const pid_t child = fork();
    if (child == 0)
    {
        close(channel[0]);
        _exit(body(channel[1]));
    }
    close(channel[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3)
        return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
    return output;
}

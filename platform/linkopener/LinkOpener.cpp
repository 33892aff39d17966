/*
 * Asks desktop programs to open an address or to name the handler of a scheme. Both calls go
 * through Run, which spawns the program, optionally collects its output, and blocks until it
 * exits. A failed spawn and a non-zero exit status both come back as false. The program names are
 * read from the shared settings at each call, so a change applies to the next one.
 */
#include "platform/linkopener/LinkOpener.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace LinkOpener
{
namespace
{
// Runs the program with exactly these arguments; captures standard output when asked.
bool Run(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawnp finds the end of the arguments by this null; the pointers borrow from the
    // strings in arguments, which outlive the call.
    argv.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (output != nullptr)
    {
        if (pipe(pipeEnds) != 0)
        {
            posix_spawn_file_actions_destroy(&actions);
            return false;
        }
        // The child writes its standard output into the pipe, then closes both original ends,
        // which it no longer needs.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    }
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr)
    {
        // The parent must give up its write end, or the read below would never see end of file.
        close(pipeEnds[1]);
        if (spawned == 0)
        {
            char buffer[256];
            ssize_t got = 0;
            // Reading goes on after the output is full, so the child cannot block on a full pipe.
            // The size is tested before each append, so the text may end slightly above 4096
            // bytes.
            while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
                if (got > 0 && output->size() < 4096)
                    output->append(buffer, static_cast<size_t>(got));
        }
        close(pipeEnds[0]);
    }
    if (spawned != 0)
        return false;
    int status = 0;
    // Reaps the child; a wait interrupted by a signal is tried again.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

Settings& GetSettings()
{
    static Settings settings;
    return settings;
}

bool Open(const std::string& address)
{
    if (address.empty())
        return false;
    return Run({GetSettings().openProgram, address}, nullptr);
}

bool HasSchemeHandler(const std::string& scheme)
{
    if (scheme.empty())
        return false;
    std::string answer;
    if (!Run({GetSettings().queryProgram, "query", "default", "x-scheme-handler/" + scheme}, &answer))
        return false;
    // An answer of blanks or a bare newline counts as no handler.
    return answer.find_first_not_of(" \t\r\n") != std::string::npos;
}

} // namespace LinkOpener

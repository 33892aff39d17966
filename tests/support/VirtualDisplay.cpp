/*
 * Runs Xvfb as a child process, learns its display number through a pipe and points DISPLAY at it
 * until the object is destroyed. The child's process id and the old value of DISPLAY are what
 * destruction needs: both are recorded only after a number has arrived, so a failed start leaves
 * the environment as it was and nothing to stop later.
 */
#include "tests/support/VirtualDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

VirtualDisplay::~VirtualDisplay()
{
    // Still -1 when no start succeeded; DISPLAY was then not touched and there is no process to
    // stop.
    if (m_Server <= 0)
        return;
    ::kill(m_Server, SIGTERM);
    int status = 0;
    ::waitpid(m_Server, &status, 0);
    if (m_HadDisplay)
        ::setenv("DISPLAY", m_OldDisplay.c_str(), 1);
    else
        ::unsetenv("DISPLAY");
}

bool VirtualDisplay::Start(std::string& whyNot)
{
    int ends[2];
    if (::pipe(ends) != 0)
    {
        whyNot = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    // Xvfb writes the display number it took to the descriptor given, once it is ready. It
    // must not reset when its last client leaves: a test that closes its window and opens
    // another would meet the server mid-reset, and SDL would fall back to no window system.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* arguments[] = {const_cast<char*>("Xvfb"), const_cast<char*>("-displayfd"), const_cast<char*>("3"),
                         const_cast<char*>("-screen"), const_cast<char*>("0"), const_cast<char*>("1280x1024x24"),
                         const_cast<char*>("-nolisten"), const_cast<char*>("tcp"), const_cast<char*>("-noreset"),
                         nullptr};
    pid_t server = -1;
    // posix_spawnp returns its error number and does not promise to set errno, so the message
    // below is made from the result.
    const int spawned = ::posix_spawnp(&server, "Xvfb", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0)
    {
        ::close(ends[0]);
        whyNot = std::string("Xvfb could not start: ") + std::strerror(spawned);
        return false;
    }
    std::string number;
    for (;;)
    {
        pollfd ready{ends[0], POLLIN, 0};
        char c = 0;
        // The read ends without a byte once the child is gone, because the parent's copy of the
        // write end is closed above; poll covers a child that lives but stays silent.
        if (::poll(&ready, 1, 60000) <= 0 || ::read(ends[0], &c, 1) != 1)
            break;
        if (c == '\n')
            break;
        number += c;
    }
    ::close(ends[0]);
    if (number.empty())
    {
        ::kill(server, SIGTERM);
        int status = 0;
        ::waitpid(server, &status, 0);
        whyNot = "Xvfb gave no display number (is the xvfb package installed?)";
        return false;
    }
    m_Server = server;
    const char* old = std::getenv("DISPLAY");
    m_HadDisplay = old != nullptr;
    m_OldDisplay = old != nullptr ? old : "";
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

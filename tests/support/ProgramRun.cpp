/*
 * Builds one shell command line, reads the program's output through a pipe until it ends, then
 * collects the exit status.
 */
#include "tests/support/ProgramRun.h"

#include <cstdio>
#include <sys/wait.h>

ProgramRun RunProgram(const char* program, const std::string& arguments, const std::string& prefix)
{
    ProgramRun run;
    const std::string command = prefix + " '" + program + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    // Reading to the end before pclose keeps a talkative program from blocking on a full pipe.
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

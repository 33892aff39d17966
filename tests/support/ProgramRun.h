#pragma once
// Running another program of the build from a test: its exit status and its output
// (stderr with stdout), through the shell.

#include <string>

struct ProgramRun
{
    int status = -1; // exit status, -1 when the program did not exit normally
    std::string output;
};

// Runs `prefix 'program' arguments 2>&1`; the caller shell-quotes the arguments. prefix is
// shell text put before the program (environment assignments, a time limit, a cd).
ProgramRun RunProgram(const char* program, const std::string& arguments, const std::string& prefix = "");

#pragma once
// The process's crash hooks. On this platform an "uncaught platform exception" is
// either a C++ exception that reaches std::terminate or a fatal signal (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT). Each is reported once on standard error as
//   "Uncaught exception: <name>: <reason>\n<call stack>"
// and then handed to the handler that was installed before.

// Installs the terminate handler and the fatal-signal handlers, remembering the
// previous ones. Call first thing at start-up; later calls do nothing.
void InstallUncaughtExceptionLogger();

// Writes one report (async-signal-safe: fixed buffers and write(2) only).
void LogUncaughtException(const char* name, const char* reason);


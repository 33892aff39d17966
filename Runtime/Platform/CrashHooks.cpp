/*
 * Writes a crash report to standard error, then lets the process end as it would have without the
 * hooks. OnTerminate handles C++ termination and OnFatalSignal handles signals; both report
 * through LogUncaughtException and then go back to the handler saved at installation.
 */
#include "Runtime/Platform/CrashHooks.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <typeinfo>
#include <unistd.h>

namespace
{
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kFatalSignalCount = sizeof(kFatalSignals) / sizeof(kFatalSignals[0]);
constexpr int kMaxStackFrames = 64;
constexpr size_t kAlternateStackSize = 64 * 1024;

std::atomic<bool> gInstalled{false};
// Set once a report has been written, so the abort that follows a terminate
// report does not print a second one.
volatile sig_atomic_t gReported = 0;
std::terminate_handler gPreviousTerminate = nullptr;
// Parallel to kFatalSignals: entry i is the action that was replaced for kFatalSignals[i].
struct sigaction gPreviousActions[kFatalSignalCount];
// Room to report a stack overflow from.
alignas(16) unsigned char gAlternateStack[kAlternateStackSize];

// Calls write directly instead of stdio, whose locks and buffers may be in use by the interrupted
// code. A partial write continues with the rest; an error or a zero result gives up.
void WriteText(const char* text)
{
    size_t length = std::strlen(text);
    while (length > 0)
    {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<size_t>(written);
    }
}

// Digits come out lowest first and are then copied in reverse: 0x1f is collected as "f1" and
// written as "0x1f". The do loop runs at least once, so zero gives "0x0". The output needs room
// for two characters per byte plus three.
void FormatHex(uintptr_t value, char* out)
{
    static const char kDigits[] = "0123456789abcdef";
    char digits[2 * sizeof(uintptr_t)];
    int count = 0;
    do
    {
        digits[count++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *out++ = '0';
    *out++ = 'x';
    while (count > 0)
        *out++ = digits[--count];
    *out = '\0';
}

const char* SignalName(int signal)
{
    switch (signal)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "SIGNAL";
    }
}

const char* SignalReason(int signal)
{
    switch (signal)
    {
    case SIGSEGV: return "Segmentation fault";
    case SIGBUS: return "Bus error";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Floating-point exception";
    case SIGABRT: return "Aborted";
    default: return "Fatal signal";
    }
}

int SignalIndex(int signal)
{
    for (int i = 0; i < kFatalSignalCount; ++i)
        if (kFatalSignals[i] == signal)
            return i;
    return -1;
}

void OnFatalSignal(int signal, siginfo_t* info, void* /*context*/)
{
    // Hand the signal back first, so a fault inside the report ends the process.
    const int index = SignalIndex(signal);
    if (index >= 0)
        ::sigaction(signal, &gPreviousActions[index], nullptr);

    // An abort raised after a report is the end of that same crash, so it is passed on silently.
    if (!(gReported && signal == SIGABRT))
    {
        gReported = 1;
        // The longest text, a segmentation fault with a 64-bit address, takes 18 + 12 + 18
        // characters plus the terminator, 49 bytes in all.
        char reason[96];
        std::strcpy(reason, SignalReason(signal));
        if ((signal == SIGSEGV || signal == SIGBUS) && info != nullptr)
        {
            std::strcat(reason, " at address ");
            FormatHex(reinterpret_cast<uintptr_t>(info->si_addr), reason + std::strlen(reason));
        }
        LogUncaughtException(SignalName(signal), reason);
    }
    // A faulting instruction re-runs under the previous action; a sent signal is
    // delivered again once this handler returns.
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal);
}

void OnTerminate()
{
    const char* name = "unknown";
    const char* reason = "";
    char* demangled = nullptr;
    // Null when terminate was reached without an active exception; the name then stays "unknown".
    if (std::type_info* type = abi::__cxa_current_exception_type())
    {
        int status = 0;
        demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
        name = (status == 0 && demangled != nullptr) ? demangled : type->name();
        // Rethrowing the current exception is how its message is reached; one not derived from
        // std::exception leaves the reason empty.
        try
        {
            throw;
        }
        catch (const std::exception& exception)
        {
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    if (!gReported)
    {
        gReported = 1;
        LogUncaughtException(name, reason);
    }
    std::free(demangled);
    // A terminate handler is not supposed to return; the abort below covers one that does.
    if (gPreviousTerminate != nullptr)
        gPreviousTerminate();
    std::abort();
}
} // namespace

void LogUncaughtException(const char* name, const char* reason)
{
    WriteText("Uncaught exception: ");
    WriteText(name ? name : "");
    WriteText(": ");
    WriteText(reason ? reason : "");
    WriteText("\n");
    void* frames[kMaxStackFrames];
    const int count = ::backtrace(frames, kMaxStackFrames);
    ::backtrace_symbols_fd(frames, count, STDERR_FILENO);
}

void InstallUncaughtExceptionLogger()
{
    // A second installation would save these hooks as the previous handlers, and they would then
    // hand a crash to themselves.
    if (gInstalled.exchange(true))
        return;
    // The first backtrace loads the unwinder; doing it now keeps the handler free of it.
    void* frames[1];
    ::backtrace(frames, 1);

    stack_t current = {};
    // An alternate stack the thread already has is kept. The setting belongs to the calling
    // thread.
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE))
    {
        stack_t alternate = {};
        alternate.ss_sp = gAlternateStack;
        alternate.ss_size = sizeof(gAlternateStack);
        ::sigaltstack(&alternate, nullptr);
    }

    gPreviousTerminate = std::set_terminate(&OnTerminate);
    struct sigaction action = {};
    action.sa_sigaction = &OnFatalSignal;
    // SA_ONSTACK moves the handler to the alternate stack, which it needs when the normal one is
    // exhausted.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kFatalSignalCount; ++i)
        ::sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
}


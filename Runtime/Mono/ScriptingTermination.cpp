#include "Runtime/Mono/ScriptingTermination.h"

#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace
{
std::atomic<bool> s_ForwardScriptExceptions{true};
std::atomic<PersistentStoreFlush> s_PersistentStoreFlush{nullptr};
std::atomic<bool> s_Flushed{false};
} // namespace

void SetForwardScriptExceptions(bool forward)
{
    s_ForwardScriptExceptions.store(forward);
}

bool GetForwardScriptExceptions()
{
    return s_ForwardScriptExceptions.load();
}

void SetPersistentStoreFlush(PersistentStoreFlush flush)
{
    s_PersistentStoreFlush.store(flush);
}

void TerminateAfterUnhandledScriptException()
{
    if (!s_Flushed.exchange(true))
    {
        if (PersistentStoreFlush flush = s_PersistentStoreFlush.load())
            flush();
    }
    // The log lines of the exception must reach the console before the process goes.
    std::fflush(nullptr);
    std::abort();
}

void NativeUnhandledExceptionHandler()
{
    if (Thread::CurrentThreadIsMainThread())
        TerminateAfterUnhandledScriptException();
}

#pragma once
// Attachment of non-main threads to the scripting runtime with nesting counts (at most four
// threads at once), and the small method-filter and class queries of the method lookup.
// Attach and detach may run on any thread; they serialise on one lock.

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Threads/Thread.h"

#include <cstdint>

namespace UI
{
inline constexpr int kMaxAttachedScriptingThreads = 4;

// The runtime side of an attachment; tests count the calls through their own pair.
struct ScriptingThreadAttacher
{
    bool (*attach)(ScriptingDomainPtr domain) = nullptr;
    void (*detach)() = nullptr;
};

// Replaces the runtime attach and detach (null restores the runtime's own); returns the old.
ScriptingThreadAttacher SetScriptingThreadAttacher(const ScriptingThreadAttacher& attacher);

// The calling thread's identifier, its nesting count raised; 0 when four other threads hold
// the table (the thread is then not attached). The first attach of a thread attaches it to
// the runtime with the domain.
ThreadId AttachScriptingThread(ScriptingDomainPtr domain);
// True when the calling thread had an entry; its last detach detaches it from the runtime.
bool DetachScriptingThread();

// Filter bits: 0x1 instance methods only, 0x2 static only, 0x4 without parameters only,
// 0x8 no base classes (used by the lookup itself).
bool ScriptingMethodMatchesFilter(int filter, bool isInstance, int parameterCount);
bool ScriptingFilterHasConditions(int filter);

ScriptingClassPtr ScriptingObjectGetClassThunk(ScriptingObjectPtr object);
// The class behind a System.Type object; null for null.
ScriptingClassPtr ScriptingClassFromTypeObjectThunk(ScriptingObjectPtr typeObject);
int ScriptingMethodGetParamCountThunk(ScriptingMethodPtr method);
ScriptingTypePtr ScriptingMethodGetParamThunk(ScriptingMethodPtr method, int index);
} // namespace UI

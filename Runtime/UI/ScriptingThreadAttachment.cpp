/*
 * Keeps a small fixed table of threads attached to the scripting runtime, each with a nesting
 * count, and answers simple method and class queries. Attach, detach and the replacement of the
 * runtime callbacks take the table's one mutex, which stays held while the runtime is called. The
 * query functions use no shared state of this table.
 */
#include "Runtime/UI/ScriptingThreadAttachment.h"

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Threads/Mutex.h"

namespace UI
{
namespace
{
struct AttachedThread
{
    // Zero marks a free entry, so resetting an entry to its defaults releases it.
    ThreadId thread = 0;
    int32_t count = 0;
};

struct AttachmentTable
{
    Mutex mutex;
    AttachedThread entries[kMaxAttachedScriptingThreads];
    ScriptingThreadAttacher attacher;
};

AttachmentTable& Table()
{
    static AttachmentTable table;
    return table;
}

// Takes no lock itself, because the caller already holds the table's mutex. The attach and detach
// callbacks fall back to the runtime separately, so replacing just one is possible.
bool RuntimeAttach(ScriptingDomainPtr domain)
{
    const ScriptingThreadAttacher& attacher = Table().attacher;
    return attacher.attach != nullptr ? attacher.attach(domain) : scripting_thread_attach(domain);
}

void RuntimeDetach()
{
    const ScriptingThreadAttacher& attacher = Table().attacher;
    if (attacher.detach != nullptr)
        attacher.detach();
    else
        scripting_thread_detach();
}
} // namespace

ScriptingThreadAttacher SetScriptingThreadAttacher(const ScriptingThreadAttacher& attacher)
{
    AttachmentTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    // The old pair is copied out under the same lock, so a caller can put it back later and no
    // attach sees a half-replaced pair.
    const ScriptingThreadAttacher old = table.attacher;
    table.attacher = attacher;
    return old;
}

ThreadId AttachScriptingThread(ScriptingDomainPtr domain)
{
    AttachmentTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    const ThreadId self = GetCurrentThreadID();
    for (AttachedThread& entry : table.entries)
    {
        if (entry.thread != 0 && Thread::EqualThreadID(entry.thread, self))
        {
            ++entry.count;
            return self;
        }
        if (entry.thread == 0)
        {
            // A thread the runtime refuses gets no entry: callers must not call into scripts.
            if (!RuntimeAttach(domain))
                return 0;
            entry.thread = self;
            entry.count = 1;
            return self;
        }
    }
    return 0;
}

bool DetachScriptingThread()
{
    AttachmentTable& table = Table();
    Mutex::AutoLock lock(table.mutex);
    const ThreadId self = GetCurrentThreadID();
    for (AttachedThread& entry : table.entries)
    {
        if (entry.thread == 0 || !Thread::EqualThreadID(entry.thread, self))
            continue;
        // The test reads the count before lowering it: 3 becomes 2 and the thread stays attached,
        // while 1 becomes 0, detaches it and frees the entry.
        if (entry.count-- == 1)
        {
            RuntimeDetach();
            entry = AttachedThread();
        }
        return true;
    }
    return false;
}

// Every condition set must hold. Filter 0x5 refuses an instance method with two parameters because
// of 0x4, and filter 0x3 refuses everything, since its two bits exclude each other.
bool ScriptingMethodMatchesFilter(int filter, bool isInstance, int parameterCount)
{
    if ((filter & 0x2) != 0 && isInstance)
        return false;
    if ((filter & 0x1) != 0 && !isInstance)
        return false;
    return (filter & 0x4) == 0 || parameterCount <= 0;
}

bool ScriptingFilterHasConditions(int filter)
{
    // Bit 0x8 is left out because it says nothing about a single method: a filter of 0x8 alone
    // gives false.
    return (filter & 0x7) != 0;
}

ScriptingClassPtr ScriptingObjectGetClassThunk(ScriptingObjectPtr object)
{
    return object != nullptr ? scripting_object_get_class(object) : nullptr;
}

ScriptingClassPtr ScriptingClassFromTypeObjectThunk(ScriptingObjectPtr typeObject)
{
    return typeObject != nullptr ? scripting_class_from_system_type(typeObject) : nullptr;
}

int ScriptingMethodGetParamCountThunk(ScriptingMethodPtr method)
{
    return scripting_method_get_argument_count(method);
}

ScriptingTypePtr ScriptingMethodGetParamThunk(ScriptingMethodPtr method, int index)
{
    return scripting_method_get_nth_argumenttype(method, index);
}
} // namespace UI

/*
 * Implements per-object locks with a record that is allocated on first use and published in the
 * object's header by an atomic exchange. Entering locks the record's recursive mutex and then
 * notes owner and depth; exiting checks those notes before undoing one level. MonitorIsEntered
 * only reads them and creates no record.
 */
#include "platform/runtime/Monitor.h"

#include "platform/runtime/CoreLibrary.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/ObjectLayout.h"

#include <gc/gc.h>
#include <gc/gc_mark.h>

#include <mutex>
#include <new>
#include <pthread.h>

namespace Managed
{
struct MonitorData
{
    std::recursive_mutex m_Mutex;
    // Written only by the holder; other threads compare it with their own id.
    pthread_t m_Owner;
    // Levels held now. It returns to 0 on the last exit while m_Owner keeps its old value, so the
    // owner means something only when this is positive.
    int m_Depth;
};

namespace
{
constexpr const char* kNotHeld = "Object synchronization method was called from an unsynchronized block of code.";

MonitorData* MonitorOf(System::Object* object)
{
    if (object == nullptr)
        RaiseStandard(StandardException::ArgumentNull, "Value cannot be null.");
    MonitorData* monitor = __atomic_load_n(&object->m_Monitor, __ATOMIC_ACQUIRE);
    if (monitor != nullptr)
        return monitor;
    // The record is pointer-free collector memory kept alive by the header of a scanned
    // object. Objects the collector does not scan (strings, arrays of numbers) would not
    // keep it, so theirs is never collected.
    size_t size = 0;
    const bool scannedOwner = GC_base(object) == nullptr || GC_get_kind_and_size(GC_base(object), &size) != kPointerFreeKind;
    void* memory = scannedOwner ? GC_MALLOC_ATOMIC(sizeof(MonitorData)) : GC_MALLOC_ATOMIC_UNCOLLECTABLE(sizeof(MonitorData));
    if (memory == nullptr)
        RaiseStandard(StandardException::OutOfMemory);
    auto* fresh = new (memory) MonitorData();
    fresh->m_Depth = 0;
    MonitorData* expected = nullptr;
    // Two threads may each build a record, but only the first exchange from null succeeds. The
    // loser finds the winner's record in expected, so both lock the same mutex.
    if (__atomic_compare_exchange_n(&object->m_Monitor, &expected, fresh, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return fresh;
    // An uncollectable record that lost must be freed by hand; a collectable one is left to the
    // collector.
    if (!scannedOwner)
        GC_FREE(memory);
    return expected;
}

bool HeldByCaller(const MonitorData* monitor)
{
    return monitor->m_Depth > 0 && pthread_equal(monitor->m_Owner, pthread_self());
}

void Entered(MonitorData* monitor)
{
    monitor->m_Owner = pthread_self();
    monitor->m_Depth += 1;
}
} // namespace

void MonitorEnter(System::Object* object)
{
    MonitorData* monitor = MonitorOf(object);
    monitor->m_Mutex.lock();
    Entered(monitor);
}

bool MonitorTryEnter(System::Object* object)
{
    MonitorData* monitor = MonitorOf(object);
    if (!monitor->m_Mutex.try_lock())
        return false;
    Entered(monitor);
    return true;
}

void MonitorExit(System::Object* object)
{
    MonitorData* monitor = MonitorOf(object);
    // Unlocking a recursive_mutex the thread does not own is undefined, so ownership is settled
    // first.
    if (!HeldByCaller(monitor))
    {
        System::Exception* exception =
            CreateException(nullptr, "System.Threading", "SynchronizationLockException", kNotHeld);
        Raise(exception);
    }
    // Lowered before unlocking, as the next holder may change the depth at once.
    monitor->m_Depth -= 1;
    monitor->m_Mutex.unlock();
}

bool MonitorIsEntered(const System::Object* object)
{
    if (object == nullptr)
        return false;
    const MonitorData* monitor = __atomic_load_n(&object->m_Monitor, __ATOMIC_ACQUIRE);
    return monitor != nullptr && HeldByCaller(monitor);
}

} // namespace Managed

/*
 * Sets up the recursive pthread mutex behind the allocator locks and keeps the main thread's
 * identity, published through an atomic flag.
 */
#include "foundation/Allocator/detail/AllocatorMutex.h"

#include <atomic>

AllocatorMutex::AllocatorMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

AllocatorMutex::~AllocatorMutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

namespace
{
pthread_t s_AllocatorMainThread;
std::atomic<bool> s_AllocatorMainThreadRecorded{false};
} // namespace

void RecordAllocatorMainThread()
{
    if (s_AllocatorMainThreadRecorded.load(std::memory_order_acquire))
        return;
    s_AllocatorMainThread = pthread_self();
    // Stored after the plain write above: a reader that sees true also sees the thread id.
    s_AllocatorMainThreadRecorded.store(true, std::memory_order_release);
}

bool IsAllocatorMainThread()
{
    // Until the main thread is recorded, no thread counts as it.
    if (!s_AllocatorMainThreadRecorded.load(std::memory_order_acquire))
        return false;
    return pthread_equal(pthread_self(), s_AllocatorMainThread) != 0;
}

#pragma once
// A recursive mutex for the allocators. The allocators sit below the thread
// library, so they use pthreads directly; construction never allocates, which
// lets allocators live in static storage before the first heap allocation.

#include <pthread.h>

class AllocatorMutex
{
public:
    AllocatorMutex();
    ~AllocatorMutex();
    AllocatorMutex(const AllocatorMutex&) = delete;
    AllocatorMutex& operator=(const AllocatorMutex&) = delete;

    void Lock() { pthread_mutex_lock(&m_Mutex); }
    void Unlock() { pthread_mutex_unlock(&m_Mutex); }

private:
    pthread_mutex_t m_Mutex;
};

// Holds the mutex for a scope; a null mutex means no locking.
class AllocatorLock
{
public:
    explicit AllocatorLock(AllocatorMutex* mutex) : m_Mutex(mutex)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    explicit AllocatorLock(AllocatorMutex& mutex) : AllocatorLock(&mutex) {}
    ~AllocatorLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
    }
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

private:
    AllocatorMutex* m_Mutex;
};

// The main thread is the one that built the process memory manager (static
// initialisation runs there). Recorded once; read from any thread.
void RecordAllocatorMainThread();
bool IsAllocatorMainThread();

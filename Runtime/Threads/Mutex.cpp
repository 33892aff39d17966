/*
 * Wraps a pthread mutex whose recursive type is set through a temporary attribute object.
 */
#include "Runtime/Threads/Mutex.h"

Mutex::Mutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

Mutex::~Mutex() { pthread_mutex_destroy(&m_Mutex); }

void Mutex::Lock() { pthread_mutex_lock(&m_Mutex); }
void Mutex::Unlock() { pthread_mutex_unlock(&m_Mutex); }
bool Mutex::TryLock() { return pthread_mutex_trylock(&m_Mutex) == 0; }

// Probes by taking the lock and giving it back. The result is only a snapshot, since another
// thread may lock right after.
bool Mutex::IsLocked()
{
    if (!TryLock())
        return true;
    Unlock();
    return false;
}

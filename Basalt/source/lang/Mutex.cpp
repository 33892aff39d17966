#include "Basalt/source/lang/Mutex.h"

#include <pthread.h>

namespace lang
{
class Mutex::MutexImpl : public Object
{
public:
    MutexImpl()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&m_Mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    ~MutexImpl() override { pthread_mutex_destroy(&m_Mutex); }
    pthread_mutex_t m_Mutex;
};

Mutex::Mutex() : m_Impl(new MutexImpl)
{
}

Mutex::~Mutex() = default;

Mutex::Mutex(const Mutex& other) = default;

Mutex& Mutex::operator=(const Mutex& other) = default;

void Mutex::lock()
{
    pthread_mutex_lock(&m_Impl->m_Mutex);
}

bool Mutex::tryLock()
{
    return pthread_mutex_trylock(&m_Impl->m_Mutex) == 0;
}

void Mutex::unlock()
{
    pthread_mutex_unlock(&m_Impl->m_Mutex);
}
} // namespace lang

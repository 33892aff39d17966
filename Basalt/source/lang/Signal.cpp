#include "Basalt/source/lang/Signal.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <pthread.h>

namespace lang
{
namespace
{
const char kSignalSource[] = "Basalt/source/lang/Signal";
}

class Signal::Impl
{
public:
    pthread_mutex_t mutex;
    pthread_cond_t condition;
    std::atomic<bool> flag{false};

    class Lock
    {
    public:
        Lock(Impl& impl, const char* caller) : m_Impl(impl)
        {
            const int result = pthread_mutex_lock(&m_Impl.mutex);
            if (result != 0)
            {
                log::log("lang::Signal", kSignalSource, "Lock", 230, log::LEVEL_ERROR, "%s: pthread_mutex_lock: %d",
                         caller, result);
                std::abort();
            }
        }
        ~Lock() { pthread_mutex_unlock(&m_Impl.mutex); }

    private:
        Impl& m_Impl;
    };
};

Signal::Signal(bool initialState) : m_Impl(new Impl)
{
    int result = pthread_mutex_init(&m_Impl->mutex, nullptr);
    if (result != 0)
    {
        delete m_Impl;
        throw Exception(Format("lang::Signal: pthread_mutex_init: {0}", result));
    }
    pthread_condattr_t attributes;
    result = pthread_condattr_init(&attributes);
    if (result != 0)
    {
        pthread_mutex_destroy(&m_Impl->mutex);
        delete m_Impl;
        throw Exception(Format("lang::Signal: pthread_condattr_init: {0}", result));
    }
    // Deadlines run on the monotonic clock, so changing the wall clock does not move them.
    pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    result = pthread_cond_init(&m_Impl->condition, &attributes);
    pthread_condattr_destroy(&attributes);
    if (result != 0)
    {
        pthread_mutex_destroy(&m_Impl->mutex);
        delete m_Impl;
        throw Exception(Format("lang::Signal: pthread_cond_init: {0}", result));
    }
    m_Impl->flag.store(initialState);
}

Signal::~Signal()
{
    pthread_cond_destroy(&m_Impl->condition);
    pthread_mutex_destroy(&m_Impl->mutex);
    delete m_Impl;
}

void Signal::set()
{
    Impl::Lock lock(*m_Impl, "set");
    m_Impl->flag.store(true);
    pthread_cond_broadcast(&m_Impl->condition);
}

void Signal::reset()
{
    Impl::Lock lock(*m_Impl, "reset");
    m_Impl->flag.store(false);
}

void Signal::wait()
{
    if (m_Impl->flag.load(std::memory_order_acquire))
        return;
    Impl::Lock lock(*m_Impl, "wait");
    while (!m_Impl->flag.load())
    {
        const int result = pthread_cond_wait(&m_Impl->condition, &m_Impl->mutex);
        if (result != 0)
        {
            log::log("lang::Signal", kSignalSource, "wait", 263, log::LEVEL_ERROR, "wait: pthread_cond_wait: %d",
                     result);
            std::abort();
        }
    }
}

bool Signal::wait(uint32_t timeoutMs)
{
    if (m_Impl->flag.load(std::memory_order_acquire))
        return true;
    const uint64_t start = monotonicTimeMillis();
    uint32_t remaining = timeoutMs;
    Impl::Lock lock(*m_Impl, "wait(timeout)");
    for (;;)
    {
        if (m_Impl->flag.load())
            return true;
        timespec deadline;
        clock_gettime(CLOCK_MONOTONIC, &deadline);
        const int64_t nanoseconds = static_cast<int64_t>(deadline.tv_nsec) + static_cast<int64_t>(remaining % 1000) * 1000000;
        deadline.tv_sec += static_cast<time_t>(remaining / 1000 + nanoseconds / 1000000000);
        deadline.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
        const int result = pthread_cond_timedwait(&m_Impl->condition, &m_Impl->mutex, &deadline);
        const uint32_t elapsed = static_cast<uint32_t>(monotonicTimeMillis() - start);
        remaining = elapsed < timeoutMs ? timeoutMs - elapsed : 0;
        if (result == 0)
            continue;
        if (result == ETIMEDOUT)
            return false;
        log::log("lang::Signal", kSignalSource, "wait", 306, log::LEVEL_ERROR, "wait(timeout): pthread_cond_wait: %d",
                 result);
        std::abort();
    }
}
} // namespace lang

/*
 * Starts a POSIX thread on a heap copy of the given call and offers sleep and a monotonic clock.
 * The constructor hands the copy to executeThread, which runs it and deletes it. A zero handle
 * marks that no thread is attached; join and the destructor both test it, so a thread is joined or
 * detached once.
 */
#include "Basalt/source/lang/Thread.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"

#include <cstdio>
#include <ctime>
#include <exception>

namespace lang
{
namespace
{
const char kThreadSource[] = "Basalt/source/lang/Thread";

// Entry point of the new thread, which owns the call passed in. ThreadInterruptedException is a
// normal way to end; any other exception is logged and terminates the process.
void* executeThread(void* argument)
{
    Functor* call = static_cast<Functor*>(argument);
    try
    {
        Ptr<AutoreleasePool> pool(new AutoreleasePool);
        (*call)();
    }
    catch (const ThreadInterruptedException&)
    {
    }
    catch (const std::exception& exception)
    {
        log::log("", kThreadSource, "executeThread", 241, log::LEVEL_ERROR,
                 "Unhandled exception, terminating. Exception message: %s", exception.what());
        // std::terminate does not flush stdio buffers, so the message could be lost without this.
        std::fflush(stdout);
        std::terminate();
    }
    catch (...)
    {
        log::log("", kThreadSource, "executeThread", 247, log::LEVEL_ERROR, "Unhandled exception, terminating");
        std::fflush(stdout);
        std::terminate();
    }
    delete call;
    return nullptr;
}
} // namespace

Thread::Thread(const Functor& call, bool join) : m_Call(new Functor(call)), m_Join(join)
{
    pthread_t handle{};
    if (pthread_create(&handle, nullptr, &executeThread, m_Call.get()) != 0)
    {
        m_Call.reset();
        throw Exception(Format("Creating thread failed"));
    }
    // The thread owns its call from here on.
    m_Call.release();
    m_Handle = handle;
}

Thread::~Thread()
{
    if (m_Handle == pthread_t{})
        return;
    if (m_Join)
        pthread_join(m_Handle, nullptr);
    else
        pthread_detach(m_Handle);
    m_Handle = pthread_t{};
}

void Thread::join()
{
    if (m_Handle == pthread_t{})
        return;
    pthread_join(m_Handle, nullptr);
    // Clearing the handle keeps the destructor from joining a second time.
    m_Handle = pthread_t{};
}

void Thread::sleep(uint32_t milliseconds)
{
    timespec span;
    // 1500 ms becomes 1 s and 500000000 ns; the remainder keeps tv_nsec below one second, as
    // nanosleep demands.
    span.tv_sec = static_cast<time_t>(milliseconds / 1000);
    span.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    nanosleep(&span, nullptr);
}

uint64_t monotonicTimeMillis()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345678901 ns give 12345; the fraction is dropped.
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}
} // namespace lang

#pragma once
// lang::Thread runs a bound call on its own POSIX thread from construction on; the
// destructor joins or detaches it by the join flag. Time helpers for every thread.

#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <memory>
#include <pthread.h>

namespace lang
{
class Thread : public Object
{
public:
    // Starts the thread at once; throws lang::Exception "Creating thread failed".
    Thread(const Functor& call, bool join);
    ~Thread() override;

    // True while a thread is attached (until join or destruction), also after its call ended.
    bool isJoinable() const { return m_Handle != pthread_t{}; }
    void join();

    static void sleep(uint32_t milliseconds);

private:
    // The call until the new thread takes it over; empty once the thread runs.
    std::unique_ptr<Functor> m_Call;
    // Null while no thread is attached.
    pthread_t m_Handle{};
    bool m_Join;
};

// Platforms with an autorelease runtime drain a pool per thread; Linux has none, so the
// pool holds nothing to drain.
class AutoreleasePool : public Object
{
public:
    class Impl : public Object
    {
    };
    AutoreleasePool() : m_Impl(new Impl) {}

private:
    Ptr<Impl> m_Impl;
};

// Milliseconds of the monotonic clock; only differences mean anything.
uint64_t monotonicTimeMillis();
} // namespace lang

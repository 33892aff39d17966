/*
 * Starts, joins and prioritises one pthread per Thread object and answers which thread is calling.
 * Run stores the entry function and creates the thread, RunThreadWrapper sets up per-thread state
 * around the call to it, and WaitForExit releases the handle so that Run can be used again. The
 * owner tracks the handle with m_HasThread, while the atomic m_Running and m_QuitRequested carry
 * state between the two threads.
 */
#include "Runtime/Threads/Thread.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Threads/detail/SleepDuration.h"
#include "Runtime/Threads/detail/ThreadsMessages.h"

#include <cerrno>
#include <sched.h>

ThreadId Thread::mainThreadId{};

namespace
{
// Records the thread running static initialisers before other initialisers that
// may ask whether they run on the main thread.
struct MainThreadRecorder
{
    MainThreadRecorder() { Thread::mainThreadId = pthread_self(); }
};
// 101 is the earliest initialiser priority open to programs, as those up to 100 are reserved for
// the implementation.
MainThreadRecorder s_MainThreadRecorder __attribute__((init_priority(101)));

// Set by RunThreadWrapper for the span of the entry function, which is how GetCurrentThread finds
// its object.
thread_local Thread* t_CurrentThread = nullptr;
} // namespace

Thread::Thread() = default;

Thread::~Thread()
{
    if (m_HasThread)
    {
        // The started thread writes to this object when it ends; leaving it attached would
        // let it write into freed memory.
        ZZ_LOG_ERROR(ZZ_MSG_THREAD_DESTROYED_RUNNING, m_Name.c_str());
        WaitForExit(true);
    }
}

// A thread whose entry function has returned still counts as started until WaitForExit clears
// m_HasThread.
bool Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    ZZ_FAIL_COND_V(m_HasThread, false, "Thread::Run: thread '%s' is already started; call WaitForExit first",
                   m_Name.c_str());
    m_QuitRequested.store(false, std::memory_order_release);
    m_UserData = userData;
    m_EntryPoint = entry;
    m_Processor = processor;
    // Set before pthread_create because a short entry function may finish and clear the flag
    // before Run returns; setting it afterwards would mark a finished thread as running.
    m_Running.store(true, std::memory_order_release);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0)
    {
        const int error = pthread_attr_setstacksize(&attributes, stackSize);
        if (error != 0)
        {
            ZZ_LOG_ERROR(ZZ_MSG_THREAD_STACK_SIZE_FAILED, m_Name.c_str(), stackSize, error);
            pthread_attr_destroy(&attributes);
            m_Running.store(false, std::memory_order_release);
            return false;
        }
    }
    const int error = pthread_create(&m_Thread, &attributes, RunThreadWrapper, this);
    pthread_attr_destroy(&attributes);
    if (error != 0)
    {
        ZZ_LOG_ERROR(ZZ_MSG_THREAD_START_FAILED, m_Name.c_str(), error);
        m_Running.store(false, std::memory_order_release);
        return false;
    }
    m_HasThread = true;

    // The priority the system gave the new thread becomes the meaning of Normal. A different
    // priority kept from an earlier run of this object is then applied again.
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
    if (m_Priority != ThreadPriority::Normal)
        ApplyPriority();
    return true;
}

void* Thread::RunThreadWrapper(void* self)
{
    Thread* thread = static_cast<Thread*>(self);
    GetMemoryManager().ThreadInitialize(0);
    t_CurrentThread = thread;

    const int32_t result = thread->m_EntryPoint(thread->m_UserData);
    t_CurrentThread = nullptr;
    // The wrapper's last access to the Thread object; the cleanup after it does not use it.
    thread->m_Running.store(false, std::memory_order_seq_cst);

    GetMemoryManager().ThreadCleanup();
    return reinterpret_cast<void*>(static_cast<intptr_t>(result));
}

// Blocks until the entry function returns. Quitting is cooperative: signalQuit only raises a flag,
// so an entry function that does not check it runs to its own end.
void Thread::WaitForExit(bool signalQuit)
{
    if (m_HasThread)
    {
        if (m_Running.load(std::memory_order_acquire) && signalQuit)
            m_QuitRequested.store(true, std::memory_order_release);
        // A thread cannot join itself, so a call from inside the entry function is logged and
        // detaches the thread instead.
        if (pthread_equal(m_Thread, pthread_self()))
        {
            ZZ_LOG_ERROR(ZZ_MSG_THREAD_JOIN_SELF, m_Name.c_str());
            ZZ_LOG_ERROR(ZZ_MSG_THREAD_JOIN_FAILED, EDEADLK);
            // Nobody can join it once the handle is gone, so let it free itself.
            pthread_detach(m_Thread);
        }
        else
        {
            const int error = pthread_join(m_Thread, nullptr);
            if (error != 0)
                ZZ_LOG_ERROR(ZZ_MSG_THREAD_JOIN_FAILED, error);
        }
        m_Thread = pthread_t{};
        m_HasThread = false;
    }
    m_Running.store(false, std::memory_order_release);
}

void Thread::SetPriority(ThreadPriority priority)
{
    if (!IsRunning() || !m_HasThread || priority == m_Priority)
        return;
    m_Priority = priority;
    ApplyPriority();
}

// Maps the priority onto the range of the thread's current policy. With a range of 1 to 99 and a
// default of 51, BelowNormal gives 1 + 50 / 2 = 26. Under Linux's ordinary SCHED_OTHER the range
// is 0 to 0, so nothing changes.
void Thread::ApplyPriority()
{
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
        ZZ_LOG_ERROR(ZZ_MSG_THREAD_GETSCHEDPARAM);

    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    int target;
    switch (m_Priority)
    {
        case ThreadPriority::High: target = maximum; break;
        case ThreadPriority::Normal: target = m_DefaultPriority; break;
        case ThreadPriority::BelowNormal: target = minimum + (m_DefaultPriority - minimum) / 2; break;
        default: target = minimum; break;
    }
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ZZ_LOG_ERROR(ZZ_MSG_THREAD_SETSCHEDPARAM);
}

void Thread::Sleep(double seconds)
{
    timespec remaining = detail::SleepDurationFromSeconds(seconds);
    if (remaining.tv_sec == 0 && remaining.tv_nsec == 0)
        return;
    // A signal cuts nanosleep short; sleep the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR)
    {
    }
}

ThreadId Thread::GetCurrentThreadID() { return pthread_self(); }

Thread* Thread::GetCurrentThread() { return t_CurrentThread; }

bool Thread::EqualThreadID(ThreadId a, ThreadId b) { return pthread_equal(a, b) != 0; }

// Makes the calling thread the main one, replacing the identifier recorded by the static
// initialiser.
void Thread::InitializeMainThreadId() { mainThreadId = pthread_self(); }

bool Thread::CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), mainThreadId) != 0; }

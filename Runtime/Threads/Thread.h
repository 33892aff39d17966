#pragma once
// A named operating-system thread running one entry function, with a priority and
// a quit request, plus the thread identity helpers. A Thread is driven by its owner
// thread; the started thread only clears the running flag and reads the quit request.
// Every started thread has its own temporary allocator while its entry function runs.

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// Scheduling priority. There is no 3; an unknown value acts as Low.
enum class ThreadPriority : int32_t
{
    Low = 0,
    BelowNormal = 1,
    Normal = 2,
    High = 4,
};

using ThreadId = pthread_t;

class Thread
{
public:
    using EntryFunction = int32_t (*)(void* userData);

    Thread();
    // Owners call WaitForExit first; a thread still attached here is asked to quit and joined.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread on entry(userData). stackSize 0 means the platform default;
    // processor is a hint (-1 none) that this platform ignores. Returns false, logged,
    // when the thread could not be started; the object is then not running.
    bool Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Optionally requests quit, then joins the thread. Without a thread only clears running.
    void WaitForExit(bool signalQuit = true);

    // Changes the priority of a running thread; does nothing on a thread that is not running.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }

    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    bool IsQuitRequested() const { return m_QuitRequested.load(std::memory_order_acquire); }

    // The name is for messages only; the operating system's thread is not named. Set before Run.
    void SetName(const char* name) { m_Name = name ? name : ""; }
    const char* GetName() const { return m_Name.c_str(); }
    // The Thread whose entry function the calling thread runs; null on threads it did not start.
    static Thread* GetCurrentThread();

    // Sleeps the calling thread; below one microsecond does not sleep.
    static void Sleep(double seconds);

    static ThreadId GetCurrentThreadID();
    static bool EqualThreadID(ThreadId a, ThreadId b);

    // The main thread: recorded during static initialisation and again by
    // InitializeMainThreadId at engine start-up (main thread, before other threads start).
    static ThreadId mainThreadId;
    static void InitializeMainThreadId();
    static bool CurrentThreadIsMainThread();

private:
    static void* RunThreadWrapper(void* self);
    void ApplyPriority();

    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_Processor = -1;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    ThreadPriority m_Priority = ThreadPriority::Normal;
    std::string m_Name;
};

// The calling thread's operating-system identifier.
inline ThreadId GetCurrentThreadID() { return Thread::GetCurrentThreadID(); }

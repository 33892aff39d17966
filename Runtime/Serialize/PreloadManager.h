#pragma once
// The preload queue: operations queued from the main thread run one at a time on the
// loading thread "ZozezPreload" (highest priority first, equal priorities in queue
// order); the main thread pumps it once per frame, integrating what the thread loaded
// within a time budget, completing operations that need the main thread, and invoking
// completion callbacks. One per process (GetPreloadManager).
//
// Locks: the loading lock (held by the loading thread while it performs), then the queue
// lock. The main thread never blocks on the loading lock and never holds the queue lock
// while taking it.

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PreloadManagerOperation;

class PreloadManager
{
public:
    static constexpr const char* kThreadName = "ZozezPreload";
    static constexpr size_t kThreadStackSize = 512 * 1024;
    static constexpr size_t kThreadTempAllocatorSize = 256 * 1024;

    PreloadManager();
    // Stops first.
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Any thread: retains the operation and queues it.
    void AddToQueue(PreloadManagerOperation* operation);
    // Main thread, once per frame: waits for everything when an operation must complete
    // next frame, else one Update (frame-locked: pumps until the loading thread rests).
    void FrameStep();
    // Frame-locked loading, for a frame clock in virtual time (batch mode): each frame's
    // pump integrates without a time budget and waits until the loading thread is idle or
    // holds an operation whose activation is not allowed, so a load spans the same frames
    // in every run however long it takes on the wall clock. Main thread.
    // The thread then also takes a queued operation only while the main thread pumps for it
    // (a frame's step, WaitForAll, Stop), never while scripts run beside it.
    void SetFrameLocked(bool locked);
    bool IsFrameLocked() const { return m_FrameLocked.load(std::memory_order_acquire); }
    // Any thread: the loading thread pauses this long before each operation it performs,
    // standing in for a slow or loaded machine; 0 (the default) for none.
    void SetThreadDelay(double seconds) { m_ThreadDelay.store(seconds > 0.0 ? seconds : 0.0); }
    // Any thread: a step of the loading work is done (an operation finished or waits for
    // the main thread, loaded objects wait for integration); wakes a main-thread wait.
    void NotifyActivity();
    // Main thread: starts the thread when needed, integrates loaded objects within the
    // budget of the thread's priority, completes an operation waiting for the main
    // thread (when its activation is allowed, or always with mustComplete), and invokes
    // the completions of finished operations.
    void Update(bool mustComplete);
    // Main thread: pumps until nothing is queued, current or being performed. An operation
    // that finishes after the last pump completes in the next Update.
    void WaitForAll();
    bool IsLoadingOrQueued();
    // Main thread: keeps the loading thread out (pumping Update while it finishes).
    void LockPreloading();
    void UnlockPreloading();
    // Main thread: ends the thread, completing an operation that waits for the main
    // thread; operations never started are cancelled and released.
    void Stop();

    // The per-frame integration budget, in seconds, for a loading thread priority.
    static double IntegrationTimeLimit(ThreadPriority priority);
    Thread& GetThread() { return m_Thread; }

private:
    static int32_t ThreadEntry(void* userData);
    void Run();
    PreloadManagerOperation* SelectNextOperation();
    void CompleteFinishedOperations();
    // With m_QueueMutex held, after the queue, the running operation or the finished list changed.
    void PublishWorkCount();
    bool HasWork() const;
    bool ThreadShouldQuit() const;
    // Frame-locked FrameStep: pumps until AtRest.
    void Settle();
    bool AtRest();
    // Main thread: lets the frame-locked thread take queued operations while it lives.
    class PumpScope;
    // Main thread: the activity count to wait past, and a wait for it to move (at most
    // maxSeconds, the polling interval such a wait used to sleep).
    uint64_t ActivityMark();
    void WaitForActivity(uint64_t mark, double maxSeconds);

    Thread m_Thread;
    Semaphore m_CompletionSemaphore;
    std::unique_ptr<Semaphore> m_WakeSemaphore;
    Mutex m_QueueMutex;
    Mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Finished;
    PreloadManagerOperation* m_Current = nullptr;
    // Queued, running and finished operations, written under m_QueueMutex: the main
    // thread's per-frame checks skip the lock while it is 0.
    std::atomic<size_t> m_WorkCount{0};
    std::atomic<PreloadManagerOperation*> m_AwaitingMainThread{nullptr};
    std::atomic<void*> m_ScriptingDomain{nullptr};
    std::atomic<bool> m_QuitRequested{false};
    std::mutex m_ActivityMutex;
    std::condition_variable m_Activity;
    uint64_t m_ActivityCount = 0;
    std::atomic<bool> m_FrameLocked{false};
    // Under m_QueueMutex: open pumps; a frame-locked thread takes new operations only
    // while one is open.
    int m_OpenPumps = 0;
    std::atomic<double> m_ThreadDelay{0.0};
};

// Constructed on first call. Main thread.
PreloadManager& GetPreloadManager();
// Any thread: NotifyActivity on the manager when it exists.
void NotifyPreloadActivity();
// Any thread: whether the manager exists and runs frame-locked (the headless batch host).
bool IsPreloadFrameLocked();
// Stops the manager when it exists; ReleasePreloadManager destroys and forgets it.
void StopPreloadManager();
void ReleasePreloadManager();

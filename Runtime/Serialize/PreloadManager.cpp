/*
 * Moves load operations between the main thread and a single loading thread. AddToQueue hands an
 * operation over, Run performs one at a time by priority, and Update, called repeatedly on the
 * main thread, starts the thread, integrates loaded objects, completes the operation the thread is
 * waiting on and invokes callbacks. If the main thread stops pumping, the loading thread stalls.
 * m_QueueMutex guards the queue, the finished list, m_Current and the wake semaphore;
 * m_LoadingMutex is held while an operation performs. Where both are needed, m_LoadingMutex is
 * taken first.
 */
#include "Runtime/Serialize/PreloadManager.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Serialize/LoadingHooks.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/PreloadManagerOperation.h"

#include <atomic>
#include <chrono>
#include <limits>

namespace
{
// Null until GetPreloadManager first runs and again after ReleasePreloadManager; the functions
// that notify, query or stop do not create a manager.
PreloadManager* s_PreloadManager = nullptr;

// The main thread's pauses while it waits for the loading thread; the pause of slow devices.
// The single-precision 0.02 widened, a little under 20 ms.
constexpr double kWaitForAllSleep = static_cast<double>(0.02F);
constexpr double kLockPreloadingSleep = 0.004;
constexpr double kStopSleep = 0.010;
constexpr double kSlowDeviceSleep = 0.001;
// A frame-locked pump also wakes by itself this often: a thread waiting for main-thread
// work it does not report (procedural textures) is served without a notification.
constexpr double kSettleWait = 0.001;
} // namespace

PreloadManager::PreloadManager() : m_WakeSemaphore(std::make_unique<Semaphore>())
{
    m_Thread.SetName(kThreadName);
}

PreloadManager::~PreloadManager()
{
    // The thread works on this object's members, so it must have ended before they are destroyed.
    Stop();
}

// Seconds one Update may spend integrating objects, from 2 ms at Low to 50 ms at High; a value
// outside the cases gets 4 ms. Frame-locked updates do not use it.
double PreloadManager::IntegrationTimeLimit(ThreadPriority priority)
{
    switch (priority)
    {
    case ThreadPriority::Low:
        return 0.002;
    case ThreadPriority::BelowNormal:
        return 0.004;
    case ThreadPriority::Normal:
        return 0.010;
    case ThreadPriority::High:
        return 0.050;
    }
    return 0.004;
}

// Marks a main-thread wait as open. While frame-locked, Run starts an operation only if at least
// one scope is open. It is a count and not a flag so that scopes can nest: a callback that calls
// WaitForAll inside Settle raises it to 2, and leaving drops it to 1, which keeps the gate open
// for the outer wait.
class PreloadManager::PumpScope
{
public:
    explicit PumpScope(PreloadManager& manager) : m_Manager(manager)
    {
        Mutex::AutoLock lock(m_Manager.m_QueueMutex);
        ++m_Manager.m_OpenPumps;
        // The thread may be asleep with work queued because the gate was closed, so opening it has
        // to wake the thread.
        m_Manager.m_WakeSemaphore->Post();
    }
    ~PumpScope()
    {
        Mutex::AutoLock lock(m_Manager.m_QueueMutex);
        // Closing only holds back the next operation; one already being performed runs on.
        --m_Manager.m_OpenPumps;
    }
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;

private:
    PreloadManager& m_Manager;
};

void PreloadManager::SetFrameLocked(bool locked)
{
    Mutex::AutoLock lock(m_QueueMutex);
    m_FrameLocked.store(locked, std::memory_order_release);
    // Makes a sleeping thread test the gate again, as unlocking may let it start queued work.
    m_WakeSemaphore->Post();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    Mutex::AutoLock lock(m_QueueMutex);
    // This reference belongs to the queue and is dropped in CompleteFinishedOperations, or in Stop
    // for an operation that never started.
    operation->Retain();
    m_Queue.push_back(operation);
    PublishWorkCount();
    // Posted under the mutex because Run replaces the semaphore under it; without the lock the
    // post could reach a destroyed one.
    m_WakeSemaphore->Post();
}

// Needs m_QueueMutex held and a queue that is not empty. Equal priorities go in queue order: with
// 1, 3, 3 the second entry is taken, since the third is not greater.
PreloadManagerOperation* PreloadManager::SelectNextOperation()
{
    size_t best = 0;
    for (size_t i = 1; i < m_Queue.size(); ++i)
        if (m_Queue[i]->GetPriority() > m_Queue[best]->GetPriority())
            best = i;
    PreloadManagerOperation* operation = m_Queue[best];
    m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(best));
    return operation;
}

int32_t PreloadManager::ThreadEntry(void* userData)
{
    auto* manager = static_cast<PreloadManager*>(userData);
    manager->Run();
    manager->NotifyActivity();
    return 0;
}

bool PreloadManager::ThreadShouldQuit() const
{
    return m_QuitRequested.load(std::memory_order_acquire) || m_Thread.IsQuitRequested();
}

void PreloadManager::Run()
{
    GetMemoryManager().SetTempAllocatorSize(kThreadTempAllocatorSize);
    const LoadingHooks& hooks = GetLoadingHooks();
    // Update stores the domain before it starts the thread; the exchange takes it over and leaves
    // null behind.
    void* domain = m_ScriptingDomain.exchange(nullptr);
    const bool attached = hooks.attachThreadToScriptingDomain && domain;
    if (attached)
        hooks.attachThreadToScriptingDomain(domain);

    // Quitting is tested only between operations, so one that has begun is carried through to the
    // finished list.
    while (!ThreadShouldQuit())
    {
        m_QueueMutex.Lock();
        if (m_Queue.empty() || (m_FrameLocked && m_OpenPumps == 0))
        {
            // A fresh semaphore forgets the wake-ups counted while the thread was busy.
            m_WakeSemaphore = std::make_unique<Semaphore>();
            // The pointer stays valid after unlocking because only this thread replaces the
            // semaphore, and a post that arrives before Wait is counted, not lost.
            Semaphore* wake = m_WakeSemaphore.get();
            m_QueueMutex.Unlock();
            wake->Wait();
            continue;
        }
        PreloadManagerOperation* operation = SelectNextOperation();
        // Set in the same hold of the mutex as the removal, so the work count doesn't dip: two
        // queued become one queued and one current, still 2.
        m_Current = operation;
        PublishWorkCount();
        m_QueueMutex.Unlock();

        if (const double delay = m_ThreadDelay.load(); delay > 0.0)
            Thread::Sleep(delay);
        // If LockPreloading holds this mutex, the thread stops here with its operation already
        // current.
        m_LoadingMutex.Lock();
        operation->Perform();
        if (operation->NeedsMainThreadCompletion())
        {
            m_AwaitingMainThread.store(operation, std::memory_order_seq_cst);
            // Released during the wait, as activation may be denied for long and LockPreloading
            // would otherwise find no chance to take the mutex.
            m_LoadingMutex.Unlock();
            NotifyActivity();
            // Update posts this after CompleteOnMainThread has returned, so the operation isn't
            // touched by both threads at once.
            m_CompletionSemaphore.Wait();
            m_LoadingMutex.Lock();
        }
        m_QueueMutex.Lock();
        m_Finished.push_back(operation);
        m_Current = nullptr;
        PublishWorkCount();
        m_QueueMutex.Unlock();
        m_LoadingMutex.Unlock();
        NotifyActivity();
    }
    if (attached && hooks.detachThreadFromScriptingDomain)
        hooks.detachThreadFromScriptingDomain();
}

void PreloadManager::Update(bool mustComplete)
{
    const LoadingHooks& hooks = GetLoadingHooks();
    if (hooks.getDeviceGeneration)
    {
        const int generation = hooks.getDeviceGeneration();
        if (generation == 8 || generation == 3)
            Thread::Sleep(kSlowDeviceSleep);
    }

    // The thread is started by the first work and not by the constructor. Once Stop has set the
    // quit flag, no new thread starts.
    if (!m_Thread.IsRunning() && !m_QuitRequested.load(std::memory_order_acquire) && HasWork())
    {
        bool queued;
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // The work count also covers finished operations, which need only their callbacks and
            // no thread.
            queued = !m_Queue.empty();
        }
        if (queued)
        {
            m_ScriptingDomain.store(hooks.captureScriptingDomain ? hooks.captureScriptingDomain() : nullptr);
            m_Thread.Run(&PreloadManager::ThreadEntry, this, kThreadStackSize);
        }
    }

    if (hooks.processTextureUploadQueue)
        hooks.processTextureUploadQueue();
    if (HasProceduralQueue() && !hooks.proceduralIsLoadIdle())
        hooks.proceduralProcessOnMainThread(mustComplete);

    // Frame-locked, the time limit is lifted, so how much is integrated in a frame does not depend
    // on how fast it runs.
    if (PersistentManager* manager = GetPersistentManager())
        manager->IntegrateThreadLoadedObjects(m_FrameLocked ? std::numeric_limits<double>::infinity()
                                                            : IntegrationTimeLimit(m_Thread.GetPriority()));

    PreloadManagerOperation* awaiting = m_AwaitingMainThread.load(std::memory_order_seq_cst);
    // mustComplete overrides a denied activation; Stop relies on this to free a thread that is
    // waiting here.
    if (awaiting != nullptr && (awaiting->GetActivationAllowed() || mustComplete))
    {
        // Cleared before completing, so an Update called from within the completion can't complete
        // the operation twice, and before the post, after which the thread may store its next
        // operation.
        m_AwaitingMainThread.store(nullptr, std::memory_order_seq_cst);
        awaiting->CompleteOnMainThread();
        std::atomic_thread_fence(std::memory_order_seq_cst);
        m_CompletionSemaphore.Post();
    }

    CompleteFinishedOperations();
}

// Callers hold m_QueueMutex. The sum is published as an atomic so that HasWork can be asked each
// frame without locking.
void PreloadManager::PublishWorkCount()
{
    m_WorkCount.store(m_Queue.size() + m_Finished.size() + (m_Current != nullptr ? 1 : 0), std::memory_order_release);
}

bool PreloadManager::HasWork() const
{
    return m_WorkCount.load(std::memory_order_acquire) != 0;
}

void PreloadManager::CompleteFinishedOperations()
{
    if (!HasWork())
        return;
    std::vector<PreloadManagerOperation*> finished;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        // Swapped out so the callbacks run without the mutex; a callback may then queue further
        // operations, and those that finish meanwhile wait for the next call.
        finished.swap(m_Finished);
        PublishWorkCount();
    }
    for (PreloadManagerOperation* operation : finished)
    {
        operation->InvokeCompletion();
        operation->Release();
    }
}

// A single queued or current operation that must complete next frame makes the frame wait for all
// of them, not just for that one.
void PreloadManager::FrameStep()
{
    bool mustComplete = false;
    if (HasWork())
    {
        Mutex::AutoLock lock(m_QueueMutex);
        for (PreloadManagerOperation* operation : m_Queue)
            mustComplete = operation->MustCompleteNextFrame() || mustComplete;
        if (m_Current != nullptr)
            mustComplete = m_Current->MustCompleteNextFrame() || mustComplete;
    }
    if (mustComplete)
        WaitForAll();
    else if (m_FrameLocked && HasWork())
        Settle();
    else
        Update(false);
}

// Pumps within one frame until the thread has nothing left to do or waits for an activation that
// is denied.
void PreloadManager::Settle()
{
    const PumpScope pump(*this);
    for (;;)
    {
        const uint64_t mark = ActivityMark();
        Update(false);
        if (AtRest())
            break;
        WaitForActivity(mark, kSettleWait);
    }
    // An operation the thread finished after the pump completes in this frame all the same.
    CompleteFinishedOperations();
}

bool PreloadManager::AtRest()
{
    // Tested first because a waiting operation is still current and would count as loading. Denied
    // activation is rest: more pumping would not move it on.
    if (PreloadManagerOperation* awaiting = m_AwaitingMainThread.load(std::memory_order_seq_cst))
        return !awaiting->GetActivationAllowed();
    return !IsLoadingOrQueued();
}

void PreloadManager::NotifyActivity()
{
    {
        std::lock_guard<std::mutex> lock(m_ActivityMutex);
        // Counting, and not just signalling, lets a report made while nobody waits be noticed
        // later.
        ++m_ActivityCount;
    }
    m_Activity.notify_all();
}

uint64_t PreloadManager::ActivityMark()
{
    std::lock_guard<std::mutex> lock(m_ActivityMutex);
    return m_ActivityCount;
}

void PreloadManager::WaitForActivity(uint64_t mark, double maxSeconds)
{
    std::unique_lock<std::mutex> lock(m_ActivityMutex);
    // Example: with mark 7, a report made before the wait has raised the count to 8, so the wait
    // returns at once. The predicate also absorbs spurious wake-ups.
    m_Activity.wait_for(lock, std::chrono::duration<double>(maxSeconds), [&] { return m_ActivityCount != mark; });
}

bool PreloadManager::IsLoadingOrQueued()
{
    // The mutex alone is not enough: it is free just before Perform and while an operation waits
    // for the main thread, and m_Current covers both gaps.
    if (m_LoadingMutex.IsLocked())
        return true;
    Mutex::AutoLock lock(m_QueueMutex);
    return m_Current != nullptr || !m_Queue.empty();
}

void PreloadManager::WaitForAll()
{
    const PumpScope pump(*this);
    for (;;)
    {
        if (!IsLoadingOrQueued())
            break;
        // Taken before the pump, so a step the thread reports meanwhile ends the pause.
        const uint64_t mark = ActivityMark();
        Update(false);
        PersistentManager* manager = GetPersistentManager();
        // The time limit can leave objects over, and the thread may be blocked until they are
        // integrated, so the loop pumps again without a pause.
        if (manager != nullptr && manager->HasThreadLoadedObjects())
            continue;
        // Frame-locked, the thread reports each step, so the pause ends at its next one
        // (never later than the pause); otherwise the thread is polled.
        if (m_FrameLocked.load(std::memory_order_acquire))
            WaitForActivity(mark, kWaitForAllSleep);
        else
            Thread::Sleep(kWaitForAllSleep);
    }
    // What finished after the last pump completes in the next Update.
}

void PreloadManager::LockPreloading()
{
    for (;;)
    {
        // Tried and not waited for: the operation holding the mutex may itself need the main
        // thread to integrate objects, and a blocking lock would stall both. Each success must be
        // paired with UnlockPreloading.
        if (m_LoadingMutex.TryLock())
            break;
        Update(false);
        Thread::Sleep(kLockPreloadingSleep);
    }
}

void PreloadManager::UnlockPreloading()
{
    m_LoadingMutex.Unlock();
}

void PreloadManager::Stop()
{
    // Set before the scope wakes the thread, so that it sees the request and takes no further
    // operation.
    m_QuitRequested.store(true, std::memory_order_release);
    const PumpScope pump(*this);
    for (;;)
    {
        if (!m_Thread.IsRunning())
            break;
        const uint64_t mark = ActivityMark();
        Update(true);
        {
            Mutex::AutoLock lock(m_QueueMutex);
            // Repeated each round, because the thread may have replaced its semaphore after
            // testing the quit flag and so dropped an earlier post.
            m_WakeSemaphore->Post();
        }
        // Frame-locked, the thread's last report as it ends cuts the pause short.
        if (m_FrameLocked.load(std::memory_order_acquire))
            WaitForActivity(mark, kStopSleep);
        else
            Thread::Sleep(kStopSleep);
    }
    m_Thread.WaitForExit(true);
    // Operations the thread did finish still get their normal completion; those left in the queue
    // are cancelled below.
    CompleteFinishedOperations();

    std::vector<PreloadManagerOperation*> cancelled;
    {
        Mutex::AutoLock lock(m_QueueMutex);
        cancelled.swap(m_Queue);
        m_Finished.clear();
        PublishWorkCount();
    }
    // Cancelled outside the mutex, as with normal completions, and then the queue's reference is
    // given up.
    for (PreloadManagerOperation* operation : cancelled)
    {
        operation->CancelCompletion();
        operation->Release();
    }
    m_ScriptingDomain.store(nullptr);
}

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

void NotifyPreloadActivity()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->NotifyActivity();
}

bool IsPreloadFrameLocked()
{
    return s_PreloadManager != nullptr && s_PreloadManager->IsFrameLocked();
}

void StopPreloadManager()
{
    if (s_PreloadManager != nullptr)
        s_PreloadManager->Stop();
}

void ReleasePreloadManager()
{
    // The destructor stops the thread first. The pointer is cleared only afterwards, so
    // NotifyPreloadActivity still reaches the manager while it stops.
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}

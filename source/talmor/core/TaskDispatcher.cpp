/*
 * Runs queued jobs on worker threads that are started on demand. enqueue adds a job and may start
 * a worker; each worker takes jobs from the front of the shared queue and runs them outside the
 * mutex. Permanent workers wait on the signal when the queue is empty, the others leave. Stopping
 * refuses new jobs, lets the workers drain the queue and joins them. The shared state lives in
 * Impl, which workers keep alive beyond the TaskDispatcher.
 */
#include "source/talmor/core/TaskDispatcher.h"

#include "Basalt/source/lang/Functor.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "Basalt/source/lang/Signal.h"
#include "Basalt/source/lang/Thread.h"

#include <atomic>
#include <deque>
#include <exception>
#include <vector>

namespace bml
{
namespace
{
// The dispatcher whose job this thread runs, if any.
thread_local const void* t_RunningDispatcher = nullptr;
} // namespace

// Impl lists its workers and each worker holds a shared_ptr back; the cycle ends when a worker
// takes itself off the list.
struct TaskDispatcher::Impl : std::enable_shared_from_this<TaskDispatcher::Impl>
{
    // One worker: its thread starts in the constructor and first waits for the mutex.
    struct WorkingThread : lang::Object
    {
        WorkingThread(const std::shared_ptr<Impl>& dispatcher, bool idleExit,
                      std::function<void(const WorkingThread*)> finished)
            : impl(dispatcher), mutex(dispatcher->mutex), signal(dispatcher->signal), exitWhenIdle(idleExit),
              onFinished(std::move(finished))
        {
            thread = lang::Ptr<lang::Thread>(new lang::Thread(lang::Functor([this] { run(); }), false));
        }

        void run();

        std::shared_ptr<Impl> impl;
        // The dispatcher's, shared by every worker.
        lang::Mutex& mutex;
        lang::Signal& signal;
        std::atomic<bool> exitWhenIdle;
        // Takes the worker off the dispatcher's list.
        std::function<void(const WorkingThread*)> onFinished;
        lang::Ptr<lang::Thread> thread;
        // Written by the worker under the mutex; true until its loop ends.
        bool running = true;
    };

    std::deque<std::function<void()>> jobs;
    std::vector<lang::Ptr<WorkingThread>> workers;
    lang::Mutex mutex;
    lang::Signal signal{false};
    // With maxThreads 3 and permanentThreads 1, the first worker stays and the next two leave once
    // they find the queue empty.
    unsigned maxThreads = 1;
    unsigned permanentThreads = 1;
    bool waitOnDestroy = true;
    bool clearOnDestroy = false;
    // Never goes back to false, so a stopped dispatcher cannot be restarted.
    bool stopping = false;

    // A std::exception from a job is logged here, so the worker goes on to the next job.
    static void runJob(const std::function<void()>& job)
    {
        try
        {
            const lang::AutoreleasePool pool;
            job();
        }
        catch (const std::exception& e)
        {
            lang::log::log("TaskDispatcher", "source/talmor/core/TaskDispatcher", "doJob", 430,
                           lang::log::LEVEL_WARNING, "Got exception: %s", e.what());
        }
    }

    // The worker leaves the list at the end of its loop.
    void onFinished(const WorkingThread* worker)
    {
        lang::Mutex::Lock lock(mutex);
        std::erase_if(workers, [worker](const lang::Ptr<WorkingThread>& w) { return w.get() == worker; });
    }

    // Under the mutex.
    void start()
    {
        unsigned permanent = 0;
        for (const auto& worker : workers)
            permanent += worker->exitWhenIdle ? 0 : 1;
        // A raw pointer is enough: the worker's own impl reference keeps this object alive.
        Impl* self = this;
        lang::Ptr<WorkingThread> worker(new WorkingThread(shared_from_this(), permanent >= permanentThreads,
                                                          [self](const WorkingThread* w) { self->onFinished(w); }));
        workers.push_back(worker);
    }

    // Must not be called from one of this dispatcher's jobs, since that worker would join itself.
    void shutdown()
    {
        // The joins need a copy and no lock: each ending worker takes the mutex to remove itself
        // from the list.
        std::vector<lang::Ptr<WorkingThread>> copy;
        {
            lang::Mutex::Lock lock(mutex);
            if (stopping && workers.empty() && jobs.empty())
                return;
            stopping = true;
            for (const auto& worker : workers)
                worker->exitWhenIdle = true;
            copy = workers;
            // With exitWhenIdle set everywhere, no worker reaches the reset any more, so the
            // signal stays set for all waiters.
            signal.set();
        }
        for (const auto& worker : copy)
            worker->thread->join();
    }

    // Destruction handed to a detached thread: the workers are waited for there.
    static void deferredDelete(std::shared_ptr<Impl> impl)
    {
        // The captured shared_ptr keeps Impl alive until the last worker is joined.
        lang::Ptr<lang::Thread> thread(new lang::Thread(lang::Functor([impl] { impl->shutdown(); }), false));
    }
};

void TaskDispatcher::Impl::WorkingThread::run()
{
    // Keeps the worker alive after onFinished drops the list's reference to it.
    const lang::Ptr<WorkingThread> self(this);
    Impl& dispatcher = *impl;
    t_RunningDispatcher = &dispatcher;
    // The first pass skips the wait, because a worker is started for a job that is being queued.
    bool waitFirst = false;
    while (running)
    {
        if (waitFirst)
            signal.wait();
        std::function<void()> job;
        bool hasJob = false;
        {
            lang::Mutex::Lock lock(mutex);
            if (!dispatcher.jobs.empty())
            {
                job = std::move(dispatcher.jobs.front());
                dispatcher.jobs.pop_front();
                hasJob = true;
                // With two jobs queued, taking the first loops straight on; taking the second
                // makes a permanent worker wait. If the signal is still set, one extra pass finds
                // the queue empty and resets it.
                waitFirst = dispatcher.jobs.empty() && !exitWhenIdle;
            }
            else if (exitWhenIdle)
            {
                // Set under the mutex, so enqueue can tell that this worker takes no more jobs
                // although it is still listed.
                running = false;
            }
            else
            {
                // Reset only under the mutex while the queue is empty: no wake-up is lost.
                signal.reset();
                waitFirst = true;
            }
        }
        if (hasJob)
        {
            runJob(job);
            // Frees the job's captures outside the mutex. If they held the last reference to the
            // dispatcher, its destructor runs on this thread and needs that mutex.
            job = nullptr;
        }
    }
    onFinished(this);
}

// One permanent worker: jobs run one at a time, in the order queued.
TaskDispatcher::TaskDispatcher(bool waitOnDestroy, bool clearOnDestroy)
    : TaskDispatcher(waitOnDestroy, clearOnDestroy, 1, 1)
{
}

TaskDispatcher::TaskDispatcher(bool waitOnDestroy, bool clearOnDestroy, unsigned maxThreads,
                               unsigned permanentThreads)
    : m_Impl(std::make_shared<Impl>())
{
    m_Impl->waitOnDestroy = waitOnDestroy;
    m_Impl->clearOnDestroy = clearOnDestroy;
    m_Impl->maxThreads = maxThreads;
    m_Impl->permanentThreads = permanentThreads;
}

TaskDispatcher::~TaskDispatcher()
{
    bool hasWorkers = false;
    {
        lang::Mutex::Lock lock(m_Impl->mutex);
        // Set before the queue is cleared, so a job still running cannot add more.
        m_Impl->stopping = true;
    }
    if (m_Impl->clearOnDestroy)
        clearQueue();
    {
        lang::Mutex::Lock lock(m_Impl->mutex);
        hasWorkers = !m_Impl->workers.empty();
    }
    // A job that drops the last reference must not wait for its own worker to end.
    if (hasWorkers && (!m_Impl->waitOnDestroy || t_RunningDispatcher == m_Impl.get()))
        Impl::deferredDelete(m_Impl);
    else if (m_Impl->waitOnDestroy)
        m_Impl->shutdown();
}

void TaskDispatcher::enqueue(const std::function<void()>& job)
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    // Jobs offered after stopping are dropped without notice.
    if (m_Impl->stopping)
        return;
    m_Impl->jobs.push_back(job);
    bool anyRunning = false;
    for (const auto& worker : m_Impl->workers)
        anyRunning = anyRunning || worker->running;
    // Starts a worker below the limit even if others are idle. The second test covers a full list
    // whose workers have all ended their loops, and gives maxThreads 0 one worker.
    if (m_Impl->workers.size() < m_Impl->maxThreads || !anyRunning)
        m_Impl->start();
    m_Impl->signal.set();
}

void TaskDispatcher::clearQueue()
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    m_Impl->jobs.clear();
    // Permanent workers woken by this find nothing, reset the signal and wait again.
    m_Impl->signal.set();
}

void TaskDispatcher::shutdown()
{
    m_Impl->shutdown();
}

int TaskDispatcher::getThreadCount() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    // Includes a worker that has ended its loop but not yet left the list.
    return static_cast<int>(m_Impl->workers.size());
}

int TaskDispatcher::getQueueSize() const
{
    lang::Mutex::Lock lock(m_Impl->mutex);
    // Jobs being run are not counted; they leave the queue before they start.
    return static_cast<int>(m_Impl->jobs.size());
}

} // namespace bml

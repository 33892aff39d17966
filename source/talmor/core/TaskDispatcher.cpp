#include "source/talmor/core/TaskDispatcher.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace bml
{
namespace
{
// The dispatcher whose job this thread runs, if any.
thread_local const void* t_RunningDispatcher = nullptr;
// Jobs queued or running in every dispatcher of the process.
std::atomic<int> s_PendingJobs{0};
} // namespace

struct TaskDispatcher::Impl : std::enable_shared_from_this<TaskDispatcher::Impl>
{
    struct WorkingThread
    {
        std::atomic<bool> exitWhenIdle{false};
        bool running = true;
    };

    std::mutex mutex;
    std::condition_variable signal;   // work queued, or asked to stop
    std::condition_variable finished; // a worker left the list
    std::deque<std::function<void()>> jobs;
    std::vector<std::shared_ptr<WorkingThread>> workers;
    unsigned maxThreads = 1;
    unsigned permanentThreads = 1;
    bool waitOnDestroy = true;
    bool clearOnDestroy = false;
    bool stopping = false;

    ~Impl() { s_PendingJobs -= static_cast<int>(jobs.size()); }

    static void runJob(const std::function<void()>& job)
    {
        // Workers outlive any job: every exception is logged and the worker goes on.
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
        catch (...)
        {
            lang::log::log("TaskDispatcher", "source/talmor/core/TaskDispatcher", "doJob", 430,
                           lang::log::LEVEL_WARNING, "Got exception: %s", "unknown exception");
        }
    }

    // The worker leaves the list; called under the mutex at the end of its loop.
    void onFinished(const std::shared_ptr<WorkingThread>& worker)
    {
        std::erase(workers, worker);
        finished.notify_all();
    }

    void run(const std::shared_ptr<WorkingThread>& worker)
    {
        t_RunningDispatcher = this;
        std::unique_lock<std::mutex> lock(mutex);
        while (worker->running)
        {
            if (!jobs.empty())
            {
                std::function<void()> job = std::move(jobs.front());
                jobs.pop_front();
                lock.unlock();
                runJob(job);
                job = nullptr;
                --s_PendingJobs;
                lock.lock();
                continue;
            }
            if (worker->exitWhenIdle)
            {
                worker->running = false;
                break;
            }
            signal.wait(lock);
        }
        onFinished(worker);
    }

    void start()
    {
        unsigned permanent = 0;
        for (const auto& worker : workers)
            permanent += worker->exitWhenIdle ? 0 : 1;
        auto worker = std::make_shared<WorkingThread>();
        worker->exitWhenIdle = permanent >= permanentThreads;
        workers.push_back(worker);
        std::thread([self = shared_from_this(), worker] { self->run(worker); }).detach();
    }

    void shutdown()
    {
        std::unique_lock<std::mutex> lock(mutex);
        stopping = true;
        for (const auto& worker : workers)
            worker->exitWhenIdle = true;
        signal.notify_all();
        finished.wait(lock, [this] { return workers.empty(); });
    }

    // Destruction handed to a detached thread: waits for the workers there.
    static void deferredDelete(std::shared_ptr<Impl> impl)
    {
        std::thread([impl = std::move(impl)] { impl->shutdown(); }).detach();
    }
};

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
    m_Impl->maxThreads = maxThreads == 0 ? 1 : maxThreads;
    m_Impl->permanentThreads = permanentThreads;
}

TaskDispatcher::~TaskDispatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_Impl->mutex);
        m_Impl->stopping = true;
    }
    if (m_Impl->clearOnDestroy)
        clearQueue();
    // A job that drops the last reference must not wait for its own worker to end.
    if (m_Impl->waitOnDestroy && t_RunningDispatcher != m_Impl.get())
        m_Impl->shutdown();
    else
        Impl::deferredDelete(m_Impl);
}

void TaskDispatcher::enqueue(const std::function<void()>& job)
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    if (m_Impl->stopping || !job)
        return;
    m_Impl->jobs.push_back(job);
    ++s_PendingJobs;
    bool anyRunning = false;
    for (const auto& worker : m_Impl->workers)
        anyRunning = anyRunning || worker->running;
    if (m_Impl->workers.size() < m_Impl->maxThreads || !anyRunning)
        m_Impl->start();
    m_Impl->signal.notify_all();
}

void TaskDispatcher::clearQueue()
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    s_PendingJobs -= static_cast<int>(m_Impl->jobs.size());
    m_Impl->jobs.clear();
    m_Impl->signal.notify_all();
}

void TaskDispatcher::shutdown()
{
    m_Impl->shutdown();
}

int TaskDispatcher::getPendingJobCount()
{
    return s_PendingJobs.load();
}

int TaskDispatcher::getThreadCount() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return static_cast<int>(m_Impl->workers.size());
}

int TaskDispatcher::getQueueSize() const
{
    std::lock_guard<std::mutex> lock(m_Impl->mutex);
    return static_cast<int>(m_Impl->jobs.size());
}

} // namespace bml

#pragma once
// bml::TaskDispatcher: a service's job queue with worker threads started on demand. One
// worker runs the jobs strictly in queue order; with several, jobs start in order and may
// overlap. Workers share ownership of the queue, so nothing they touch dies under them.
// Any thread may enqueue, clear, count or shut down; destroy it from a thread that is not
// one of its workers.

#include "Basalt/source/lang/Object.h"

#include <functional>
#include <memory>

namespace bml
{

class TaskDispatcher : public lang::Object
{
public:
    // At most one worker, and it stays.
    TaskDispatcher(bool waitOnDestroy, bool clearOnDestroy);
    // Up to maxThreads workers; permanentThreads of them stay when the queue is empty.
    TaskDispatcher(bool waitOnDestroy, bool clearOnDestroy, unsigned maxThreads, unsigned permanentThreads);
    // Stops accepting jobs; waitOnDestroy waits here for the queue (or only the running
    // jobs, with clearOnDestroy), else a detached thread waits.
    ~TaskDispatcher() override;

    // Dropped silently once the dispatcher is stopping.
    void enqueue(const std::function<void()>& job);
    // Drops the queued jobs that have not started.
    void clearQueue();
    void cancelPending() { clearQueue(); }
    // Stops accepting jobs, lets the workers finish the queue and waits for them.
    void shutdown();
    void stop() { shutdown(); }
    int getThreadCount() const;
    int getQueueSize() const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml

/*
 * Feeds one worker thread from a deque. A single mutex guards the deque and both flags, and a
 * single condition variable announces added work, finished work and stopping.
 */
#include "platform/foundation/OperationQueue.h"

namespace Foundation
{

// The thread is the last member declared, so Run finds the others already constructed.
OperationQueue::OperationQueue() : m_Thread([this] { Run(); }) {}

// Must not run on the queue's own thread, which cannot join itself.
OperationQueue::~OperationQueue()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    m_Thread.join();
}

void OperationQueue::AddOperation(std::function<void()> operation)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Operations.push_back(std::move(operation));
    }
    m_Changed.notify_all();
}

void OperationQueue::WaitUntilAllOperationsAreFinished()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    // An operation leaves the deque before it runs, hence the second condition. Called from an
    // operation, this would wait for itself forever.
    m_Changed.wait(lock, [this] { return m_Operations.empty() && !m_Running; });
}

void OperationQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Changed.wait(lock, [this] { return m_Stopping || !m_Operations.empty(); });
        if (m_Operations.empty())
            return; // stopping, with everything added already run
        std::function<void()> operation = std::move(m_Operations.front());
        m_Operations.pop_front();
        m_Running = true;
        // Running unlocked lets an operation add further ones.
        lock.unlock();
        operation();
        lock.lock();
        m_Running = false;
        m_Changed.notify_all();
    }
}

void CustomSendAsynchronousRequest(SyncRequest request, OperationQueue& queue, AsynchronousRequestCompletion completion)
{
    queue.AddOperation(
        [request = std::move(request), completion = std::move(completion)]
        {
            SyncResponse response;
            const SyncResult result = PerformSyncRequest(request, response);
            if (completion)
                completion(response, response.body, result);
        });
}

} // namespace Foundation

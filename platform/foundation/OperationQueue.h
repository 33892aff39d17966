#pragma once
// A queue of operations run one at a time, in the order added, on one thread of its own;
// and the asynchronous form of the blocking request: it is sent on a queue's thread and
// its completion runs there with the response, the body and the outcome. Any thread may
// add; the queue's destruction waits for the operations already added.

#include "platform/foundation/SyncRequest.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Foundation
{

class OperationQueue
{
public:
    OperationQueue();
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void AddOperation(std::function<void()> operation);
    // Returns once every operation added before the call has run.
    void WaitUntilAllOperationsAreFinished();
    // Whether the calling thread is the queue's.
    bool IsQueueThread() const { return std::this_thread::get_id() == m_Thread.get_id(); }

private:
    void Run();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::deque<std::function<void()>> m_Operations;
    bool m_Running = false;
    bool m_Stopping = false;
    std::thread m_Thread;
};

using AsynchronousRequestCompletion =
    std::function<void(const SyncResponse& response, const std::string& data, const SyncResult& result)>;

// Adds to the queue an operation that sends the request (PerformSyncRequest) and then
// calls the completion with the response, its body and the outcome, on the queue's thread.
void CustomSendAsynchronousRequest(SyncRequest request, OperationQueue& queue, AsynchronousRequestCompletion completion);

} // namespace Foundation

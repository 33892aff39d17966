/*
 * Runs delegate calls on detached worker threads and hands their outcome back through an
 * AsyncResult. BeginInvokeDelegate fills the result and queues it with its invoker; a worker takes
 * the oldest call, stores the value or the exception, marks completion under s_CompletionMutex and
 * then runs the callback. EndInvokeDelegate sleeps on s_Completed until that mark is set. The
 * queue has its own lock, and delegate code runs with neither lock held.
 */
#include "platform/runtime/AsyncCall.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace System::Runtime::Remoting::Messaging
{
namespace
{
// One lock and signal for every call: completion is rare next to the work it guards.
std::mutex s_CompletionMutex;
// Shared by all calls, so a finished call wakes every waiter and each one checks its own result
// again.
std::condition_variable s_Completed;
} // namespace

bool AsyncResult::get_IsCompleted()
{
    std::lock_guard<std::mutex> lock(s_CompletionMutex);
    return m_IsCompleted;
}
} // namespace System::Runtime::Remoting::Messaging

namespace Managed
{
namespace
{
struct QueuedCall
{
    // Strong handle to the AsyncResult: the queue lives in memory the collector does not scan.
    GCHandle result;
    PackedInvoker invoker;
};

class WorkerPool
{
public:
    static WorkerPool& Get()
    {
        // The pool is never destroyed: its detached threads may still use the mutex and queue
        // while static objects are torn down at exit.
        static WorkerPool* const pool = new WorkerPool();
        return *pool;
    }

    void Queue(QueuedCall call)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Queue.push_back(call);
        // One more thread while every thread is busy, up to the pool's limit.
        if (m_Idle == 0 && m_Threads < Limit())
        {
            // Counted here under the lock and not by the new thread, so two callers cannot both
            // start a thread past the limit. The count also numbers the thread's name.
            m_Threads += 1;
            std::thread(&WorkerPool::Run, this, m_Threads).detach();
        }
        m_Ready.notify_one();
    }

private:
    static int Limit()
    {
        const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        // Four processors allow 4 * 10 + 20 = 60 threads. hardware_concurrency may return 0, which
        // counts as one processor and allows 30.
        return processors * 10 + 20;
    }

    void Run(int number)
    {
        // Linux takes thread names of at most 15 characters and a terminator. The fixed text uses
        // 13, so numbers up to 99 fit whole and snprintf cuts longer ones.
        char name[16];
        std::snprintf(name, sizeof(name), "Worker Pool #%i", number);
        pthread_setname_np(pthread_self(), name);
        if (!AttachCurrentThread())
        {
            ZZ_LOG_ERROR("A worker pool thread could not attach to the managed heap");
            return;
        }
        for (;;)
        {
            QueuedCall call;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Idle += 1;
                // The condition is tested before sleeping, so a call queued before this thread
                // arrived is taken without a signal.
                m_Ready.wait(lock, [this] { return !m_Queue.empty(); });
                m_Idle -= 1;
                call = m_Queue.front();
                m_Queue.pop_front();
            }
            // Read before the handle is freed, because the handle is what kept the result alive
            // while it was queued.
            auto* result = static_cast<AsyncResult*>(GetGCHandleTarget(call.result));
            FreeGCHandle(call.result);
            if (result != nullptr)
                RunCall(result, call.invoker);
        }
    }

    static void RunCall(AsyncResult* result, PackedInvoker invoker)
    {
        System::Object* value = nullptr;
        System::Object* thrown = nullptr;
        try
        {
            value = invoker(result->m_AsyncDelegate, result->m_Arguments);
        }
        catch (const ManagedException& e)
        {
            thrown = e.Object();
        }
        catch (const std::exception& e)
        {
            thrown = CreateStandardException(StandardException::System, e.what());
        }
        {
            // Outcome and flag change under one lock, so a waiter that sees the flag also sees the
            // outcome. The callback comes later and can therefore end the call without waiting.
            std::lock_guard<std::mutex> lock(System::Runtime::Remoting::Messaging::s_CompletionMutex);
            result->m_Result = value;
            result->m_Exception = thrown;
            result->m_IsCompleted = true;
        }
        System::Runtime::Remoting::Messaging::s_Completed.notify_all();
        if (result->m_Callback == nullptr)
            return;
        try
        {
            void* args[] = {result, nullptr};
            InvokeDelegate(result->m_Callback, args);
        }
        catch (const ManagedException& e)
        {
            // Nothing above a pool thread can take it.
            ZZ_LOG_ERROR("The completion callback of an asynchronous call threw: %s",
                         ToUtf8(GetExceptionMessage(e.Object())).c_str());
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_Ready;
    std::deque<QueuedCall> m_Queue;
    int m_Threads = 0;
    int m_Idle = 0;
};
} // namespace

AsyncResult* BeginInvokeDelegate(System::Delegate* d, Array<System::Object*>* args, PackedInvoker invoker,
                                 System::Delegate* callback, System::Object* state)
{
    if (d == nullptr)
        RaiseStandard(StandardException::NullReference);
    auto* result = New<AsyncResult>();
    result->m_AsyncDelegate = d;
    result->m_AsyncState = state;
    result->m_Arguments = args;
    result->m_Callback = callback;
    // Must come last: a worker can start the call before this function returns, so the fields it
    // reads have to be set. The worker frees the handle.
    WorkerPool::Get().Queue({NewGCHandle(result), invoker});
    return result;
}

System::Object* EndInvokeDelegate(System::Delegate* d, AsyncResult* result)
{
    if (result == nullptr)
        RaiseStandard(StandardException::ArgumentNull, "The IAsyncResult argument is null.");
    {
        std::unique_lock<std::mutex> lock(System::Runtime::Remoting::Messaging::s_CompletionMutex);
        if (result->m_AsyncDelegate != d)
            RaiseStandard(StandardException::InvalidOperation,
                          "The IAsyncResult object provided does not match this delegate.");
        if (result->m_EndInvokeCalled)
            RaiseStandard(StandardException::InvalidOperation,
                          "EndInvoke can only be called once for each asynchronous operation.");
        // Claimed before the wait, which releases the lock, so a second caller is refused even
        // while the first still sleeps.
        result->m_EndInvokeCalled = true;
        System::Runtime::Remoting::Messaging::s_Completed.wait(lock, [result] { return result->m_IsCompleted; });
    }
    if (result->m_Exception != nullptr)
        Raise(result->m_Exception);
    return result->m_Result;
}

} // namespace Managed

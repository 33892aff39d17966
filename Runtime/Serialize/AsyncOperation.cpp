/*
 * Counts references to an operation and delivers its end to one attached waiter. The waiter's
 * callbacks, user data and target identifier are stored together, and either completing or
 * cancelling detaches it. The platform layer is given two plain functions that forward to
 * InvokeCompletion and Release.
 */
#include "Runtime/Serialize/AsyncOperation.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Platform/AsyncOperationHooks.h"

namespace
{
void HookInvokeCompletion(AsyncOperation* operation)
{
    operation->InvokeCompletion();
}

void HookReleaseOperation(AsyncOperation* operation)
{
    operation->Release();
}
} // namespace

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_acq_rel);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this call dropped the last
    // reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void AsyncOperation::SetCompletionCallback(CompletionCallback completion, Object* target, void* userData,
                                           CleanupCallback cleanup)
{
    m_CompletionCallback = completion;
    m_Target = target ? target->GetInstanceID() : 0;
    m_UserData = userData;
    m_CleanupCallback = cleanup;
}

void AsyncOperation::InvokeCompletion()
{
    if (m_CompletionCallback == nullptr)
        return;
    // A target destroyed in the meantime resolves to null and the completion is skipped, but the
    // clean-up below still runs for the user data.
    if (Object* target = PPtrToObject(m_Target))
        m_CompletionCallback(target, m_UserData);
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
    m_CompletionCallback = nullptr;
}

void AsyncOperation::CancelCompletion()
{
    if (m_CompletionCallback == nullptr)
        return;
    if (m_CleanupCallback != nullptr)
        m_CleanupCallback(m_UserData);
    m_CompletionCallback = nullptr;
}

void InstallAsyncOperationHooks()
{
    AsyncOperationHooks hooks;
    hooks.invokeCompletion = &HookInvokeCompletion;
    hooks.release = &HookReleaseOperation;
    RegisterAsyncOperationHooks(hooks);
}

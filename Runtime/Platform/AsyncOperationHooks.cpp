/*
 * Holds the two registered calls in atomics and loads them at each use; a hook that is not
 * registered is skipped.
 */
#include "Runtime/Platform/AsyncOperationHooks.h"

#include <atomic>

namespace
{
std::atomic<void (*)(AsyncOperation*)> gInvokeCompletion{nullptr};
std::atomic<void (*)(AsyncOperation*)> gReleaseOperation{nullptr};
} // namespace

void RegisterAsyncOperationHooks(const AsyncOperationHooks& hooks)
{
    gInvokeCompletion = hooks.invokeCompletion;
    gReleaseOperation = hooks.release;
}

void CompleteAndReleaseAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    // Completion comes first, because the release may drop the last reference and delete the
    // operation.
    if (auto invoke = gInvokeCompletion.load())
        invoke(operation);
    if (auto release = gReleaseOperation.load())
        release(operation);
}

void ReleaseAsyncOperation(AsyncOperation* operation)
{
    if (operation == nullptr)
        return;
    if (auto release = gReleaseOperation.load())
        release(operation);
}

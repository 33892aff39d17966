#pragma once
// How this layer completes the loading code's asynchronous operations without
// depending on it: the serialization layer registers the two calls at start-up.

class AsyncOperation;

struct AsyncOperationHooks
{
    // Runs the operation's completion callback once (with the waiting script object).
    void (*invokeCompletion)(AsyncOperation* operation) = nullptr;
    // Drops one reference; the operation is deleted with its last one.
    void (*release)(AsyncOperation* operation) = nullptr;
};

void RegisterAsyncOperationHooks(const AsyncOperationHooks& hooks);

// Fires the operation's completion, then releases it. Null does nothing.
void CompleteAndReleaseAsyncOperation(AsyncOperation* operation);
// Only drops the reference. Null does nothing.
void ReleaseAsyncOperation(AsyncOperation* operation);

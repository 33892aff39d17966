#pragma once
// A reference-counted asynchronous operation (level loads, the unused-asset collection)
// with a done flag, a progress value, a priority and one completion callback that a
// waiter (a script coroutine) attaches. Any thread may Retain and Release; the callbacks
// are set and invoked on the main thread.

#include <atomic>
#include <cstdint>

class Object;

class AsyncOperation
{
public:
    using CompletionCallback = void (*)(Object* target, void* userData);
    using CleanupCallback = void (*)(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual ~AsyncOperation();
    virtual bool IsDone() const = 0;
    virtual float GetProgress() const = 0;
    virtual int GetPriority() const { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetActivationAllowed() const { return true; }
    virtual void SetActivationAllowed(bool) {}

    // A new operation holds one reference (its creator's).
    void Retain();
    void AddRef() { Retain(); }
    // Deletes the operation with its last reference.
    void Release();
    int32_t GetRefCount() const { return m_RefCount.load(std::memory_order_acquire); }

    // Stores the waiter; a null target is kept as identifier 0. All nulls detach.
    void SetCompletionCallback(CompletionCallback completion, Object* target, void* userData,
                               CleanupCallback cleanup);
    // The same for a coroutine waiting in a behaviour: the continuation gets the behaviour
    // and the coroutine, the release callback the coroutine.
    void SetCoroutineCallback(CompletionCallback continuation, Object* behaviour, void* coroutine,
                              CleanupCallback release)
    {
        SetCompletionCallback(continuation, behaviour, coroutine, release);
    }
    bool HasCompletionCallback() const { return m_CompletionCallback != nullptr; }
    // Calls the completion callback with the target (when it is still alive), then the
    // clean-up, then forgets the callback: a second call does nothing.
    void InvokeCompletion();
    // Only the clean-up, then forgets the callback.
    void CancelCompletion();

private:
    std::atomic<int32_t> m_RefCount{1};
    CompletionCallback m_CompletionCallback = nullptr;
    CleanupCallback m_CleanupCallback = nullptr;
    void* m_UserData = nullptr;
    int32_t m_Target = 0;

protected:
    std::atomic<int32_t> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};

// Lets the platform layer complete and release operations it holds (start-up).
void InstallAsyncOperationHooks();

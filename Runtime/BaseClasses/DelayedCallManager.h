#pragma once
// DelayedCallManager: callbacks bound to an engine object (or to none), run later at the
// run points of the frame their caller selects, optionally repeating. A call whose object
// no longer exists is dropped with its clean-up. Global manager (context slot 8).
// Main thread only; the queue is not locked.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>
#include <functional>
#include <map>

namespace delayed_call_detail
{
// Hands out map nodes from one process-wide pool of fixed-size blocks.
void* AllocateNode(size_t size);
void FreeNode(void* node, size_t size);

template <class T>
struct NodeAllocator
{
    using value_type = T;
    NodeAllocator() noexcept = default;
    template <class U>
    NodeAllocator(const NodeAllocator<U>&) noexcept {}
    T* allocate(size_t n) { return static_cast<T*>(AllocateNode(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreeNode(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const NodeAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const NodeAllocator<U>&) const noexcept { return false; }
};
} // namespace delayed_call_detail

class DelayedCallManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(DelayedCallManager, GlobalGameManager)
public:
    using DelayedCall = void (*)(Object* object, void* userData);
    using CleanupUserData = void (*)(void* userData);
    using ShouldCancelCall = bool (*)(void* callUserData, void* cancelUserData);

    // Run points; 8 is a condition: not before the frame after the one the call was queued
    // (or repeated) in.
    enum RunMask : int
    {
        kRunFixedFrameRate = 1,
        kRunDynamicFrameRate = 2,
        kRunStartupFrame = 4,
        kWaitForNextFrame = 8,
        kAfterLoadingCompleted = 0x10,
        kEndOfFrame = 0x20,
    };

    struct Callback
    {
        // Due time in seconds on the game clock.
        float time = 0.0F;
        int32_t frame = -1;
        float repeatRate = 0.0F;
        bool repeat = false;
        void* userData = nullptr;
        DelayedCall call = nullptr;
        CleanupUserData cleanup = nullptr;
        int32_t objectInstanceID = 0;
        int32_t mode = 0;
        int32_t timeStamp = 0;
    };
    using Container = std::multimap<float, Callback, std::less<float>,
                                    delayed_call_detail::NodeAllocator<std::pair<const float, Callback>>>;

    explicit DelayedCallManager(MemoryLabel label);
    // Runs the clean-up of every queued call.
    ~DelayedCallManager() override;

    // Queues a call after all calls with the same due time. A delay of 0 is due at once
    // (one second in the past); repeatRate 0 runs once.
    void CallDelayed(DelayedCall call, Object* object, float delay, void* userData, float repeatRate,
                     CleanupUserData cleanup, int mode);
    // Removes the object's calls with that callback for which the predicate is null or true.
    void CancelCallDelayed(Object* object, DelayedCall call, ShouldCancelCall predicate, void* predicateData);
    void CancelCallDelayed2(Object* object, DelayedCall callA, DelayedCall callB);
    // One pass at the run points in runMask.
    virtual void Update(int runMask);
    // Clean-up of every queued call in time order, then the queue emptied.
    void ClearAll();

    const Container& GetQueue() const { return m_CallQueue; }

    // The queue is never stored: only the manager base is transferred.
    ZZ_DECLARE_OBJECT_SERIALIZE()

private:
    void RemoveNode(Container::iterator it);
    static void CleanupCall(const Callback& callback);

    Container m_CallQueue;
    Container::iterator m_NextIterator;
    int32_t m_TimeStamp = 0;
};

DelayedCallManager& GetDelayedCallManager();
// Removes the object's queued calls of either callback and runs their clean-up.
inline void CancelCallDelayedOfCallbacks(Object* object, DelayedCallManager::DelayedCall callA,
                                         DelayedCallManager::DelayedCall callB)
{
    GetDelayedCallManager().CancelCallDelayed2(object, callA, callB);
}

// The clock the calls run on: the game time in seconds and the frame count. The time
// library installs the time manager's at start-up; until then time and frame are 0.
struct DelayedCallClock
{
    double (*currentTime)() = nullptr;
    int32_t (*frameCount)() = nullptr;
};
void SetDelayedCallClock(const DelayedCallClock& clock);
const DelayedCallClock& GetDelayedCallClock();

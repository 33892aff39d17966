#include "Runtime/BaseClasses/DelayedCallManager.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Utilities/PoolAllocator.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <mutex>

namespace
{
// One block per queue node, carved from 32 KB bubbles.
constexpr int kDelayedCallBubbleSize = 0x8000;

PoolAllocator* s_DelayedCallNodePool = nullptr;
std::once_flag s_DelayedCallNodePoolOnce;
DelayedCallClock s_DelayedCallClock;

double DelayedCallNow()
{
    return s_DelayedCallClock.currentTime ? s_DelayedCallClock.currentTime() : 0.0;
}

int32_t DelayedCallFrame()
{
    return s_DelayedCallClock.frameCount ? s_DelayedCallClock.frameCount() : 0;
}
} // namespace

namespace delayed_call_detail
{
void* AllocateNode(size_t size)
{
    // The pool lives for the process: queues of any manager may still hold nodes.
    std::call_once(s_DelayedCallNodePoolOnce, [size] {
        s_DelayedCallNodePool = new PoolAllocator("mempoolalloc", static_cast<int>(size), kDelayedCallBubbleSize,
                                                  kMemPoolAlloc);
    });
    if (size <= static_cast<size_t>(s_DelayedCallNodePool->GetBlockSize()))
        if (void* block = s_DelayedCallNodePool->Allocate(size))
            return block;
    return MallocWithLabel(size, 16, kMemPoolAlloc, 0, __FILE__, __LINE__);
}

void FreeNode(void* node, size_t size)
{
    if (s_DelayedCallNodePool != nullptr && size <= static_cast<size_t>(s_DelayedCallNodePool->GetBlockSize()))
        s_DelayedCallNodePool->Deallocate(node);
    else
        FreeWithLabel(node, kMemPoolAlloc);
}
} // namespace delayed_call_detail

ZZ_IMPLEMENT_OBJECT_CLASS(DelayedCallManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

void SetDelayedCallClock(const DelayedCallClock& clock)
{
    s_DelayedCallClock = clock;
}

const DelayedCallClock& GetDelayedCallClock()
{
    return s_DelayedCallClock;
}

DelayedCallManager& GetDelayedCallManager()
{
    return *static_cast<DelayedCallManager*>(GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager::DelayedCallManager(MemoryLabel label) : GlobalGameManager(label)
{
    m_NextIterator = m_CallQueue.end();
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

void DelayedCallManager::CleanupCall(const Callback& callback)
{
    if (callback.cleanup != nullptr && callback.userData != nullptr)
        callback.cleanup(callback.userData);
}

void DelayedCallManager::RemoveNode(Container::iterator it)
{
    if (it == m_NextIterator)
        ++m_NextIterator;
    m_CallQueue.erase(it);
}

void DelayedCallManager::CallDelayed(DelayedCall call, Object* object, float delay, void* userData, float repeatRate,
                                     CleanupUserData cleanup, int mode)
{
    const double now = DelayedCallNow();
    Callback callback;
    // The sum is formed on the clock's double and then stored as the float due time.
    callback.time = static_cast<float>(delay == 0.0F ? now - 1.0 : now + static_cast<double>(delay));
    callback.frame = (mode & kWaitForNextFrame) != 0 ? DelayedCallFrame() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0F;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.objectInstanceID = object != nullptr ? object->GetInstanceID() : 0;
    callback.mode = mode;
    callback.timeStamp = m_TimeStamp;
    // A multimap inserts after the equal keys, so calls with one due time keep their order.
    m_CallQueue.insert(std::make_pair(callback.time, callback));
}

void DelayedCallManager::CancelCallDelayed(Object* object, DelayedCall call, ShouldCancelCall predicate,
                                           void* predicateData)
{
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    for (auto it = m_CallQueue.begin(); it != m_CallQueue.end();)
    {
        const Callback& callback = it->second;
        if (callback.objectInstanceID != instanceID || callback.call != call ||
            (predicate != nullptr && !predicate(callback.userData, predicateData)))
        {
            ++it;
            continue;
        }
        const Callback removed = callback;
        auto next = std::next(it);
        RemoveNode(it);
        it = next;
        CleanupCall(removed);
    }
}

void DelayedCallManager::CancelCallDelayed2(Object* object, DelayedCall callA, DelayedCall callB)
{
    const int32_t instanceID = object != nullptr ? object->GetInstanceID() : 0;
    for (auto it = m_CallQueue.begin(); it != m_CallQueue.end();)
    {
        const Callback& callback = it->second;
        if (callback.objectInstanceID != instanceID || (callback.call != callA && callback.call != callB))
        {
            ++it;
            continue;
        }
        const Callback removed = callback;
        auto next = std::next(it);
        RemoveNode(it);
        it = next;
        CleanupCall(removed);
    }
}

void DelayedCallManager::Update(int runMask)
{
    const float now = static_cast<float>(DelayedCallNow());
    const int32_t frame = DelayedCallFrame();
    ++m_TimeStamp;

    auto it = m_CallQueue.begin();
    while (it != m_CallQueue.end() && it->first <= now)
    {
        m_NextIterator = std::next(it);
        Callback& callback = it->second;
        if ((callback.mode & runMask) == 0 || callback.timeStamp == m_TimeStamp || frame < callback.frame)
        {
            it = m_NextIterator;
            continue;
        }

        Object* object = Object::IDToPointer(callback.objectInstanceID);
        // A call queued without an object (identifier 0) has none to lose; one whose object
        // is gone is dropped.
        const bool alive = callback.objectInstanceID == 0 || object != nullptr;
        if (alive && callback.repeat)
        {
            Callback repeated = callback;
            repeated.time = it->first + callback.repeatRate;
            if ((callback.mode & kWaitForNextFrame) != 0)
                repeated.frame = frame + 1;
            m_CallQueue.insert(std::make_pair(repeated.time, repeated));
            RemoveNode(it);
            repeated.call(object, repeated.userData);
        }
        else
        {
            const Callback finished = callback;
            RemoveNode(it);
            if (alive)
                finished.call(object, finished.userData);
            CleanupCall(finished);
        }
        it = m_NextIterator;
    }
    m_NextIterator = m_CallQueue.end();
}

void DelayedCallManager::ClearAll()
{
    for (auto& entry : m_CallQueue)
        CleanupCall(entry.second);
    m_CallQueue.clear();
    m_NextIterator = m_CallQueue.end();
}

/*
 * Forwards allocation calls to the Alloc object that the calling thread registered.
 * ThreadInitialize stores that object in three places: under the pthread key, which is the lasting
 * record per thread; in the thread-local slot, a cache that all instances share; and in the table
 * that the size statistics add up under m_TableMutex. GetCurrentAllocator reads the slot first and
 * refills it from the key. Before ThreadInitialize and after ThreadCleanup a thread has no
 * allocator, and the calls that need one then return null, false or zero, except CheckIntegrity,
 * which returns true.
 */
#include "foundation/Allocator/TLSAllocator.h"

#include "foundation/Allocator/MemoryManager.h"
#include "foundation/Allocator/StackAllocator.h"
#include "foundation/Logging/LogAssert.h"

#include <atomic>
#include <type_traits>

namespace AllocatorDetail
{
__thread ThreadTempSlot t_ThreadTempSlot = {0, nullptr};
} // namespace AllocatorDetail

namespace
{
std::atomic<int> s_TLSAllocatorInstances{0};
} // namespace

template <class Alloc>
TLSAllocator<Alloc>::TLSAllocator(const char* name, MemoryManager* manager) : BaseAllocator(name), m_Manager(manager)
{
    // Each instance has its own thread-local key, so a second instance still works;
    // the rule is still reported, as callers rely on a single temp allocator per process.
    if (s_TLSAllocatorInstances.fetch_add(1) > 0)
        LogFormatted(kLogError, 18, 0, "Only one instance of the TLS allocator is allowed because of TLS implementation");
    // The key gets no destructor, so the end of a thread frees nothing by itself: each registered
    // thread has to call ThreadCleanup.
    m_KeyValid = pthread_key_create(&m_Key, nullptr) == 0;
}

template <class Alloc>
TLSAllocator<Alloc>::~TLSAllocator()
{
    // Only the calling thread's slot can be reached here. Slots of other threads may keep this
    // identifier, which no later instance gets.
    if (AllocatorDetail::t_ThreadTempSlot.owner == GetAllocatorIdentifier())
        AllocatorDetail::t_ThreadTempSlot = {0, nullptr};
    if (m_KeyValid)
        pthread_key_delete(m_Key);
    s_TLSAllocatorInstances.fetch_sub(1);
}

template <class Alloc>
int TLSAllocator<Alloc>::GetInstanceCount()
{
    return s_TLSAllocatorInstances.load();
}

// Const, yet it may rewrite the thread's slot: when two instances take turns on one thread, each
// switch costs one key look-up and the calls after it hit the slot again.
template <class Alloc>
Alloc* TLSAllocator<Alloc>::GetCurrentAllocator() const
{
    if (Alloc* alloc = GetCurrentAllocatorInline())
        return alloc;
    Alloc* alloc = m_KeyValid ? static_cast<Alloc*>(pthread_getspecific(m_Key)) : nullptr;
    // The slot held another instance's allocator (or none): it holds this one's from now on.
    if (alloc != nullptr)
        AllocatorDetail::t_ThreadTempSlot = {GetAllocatorIdentifier(), alloc};
    return alloc;
}

template <class Alloc>
void* TLSAllocator<Alloc>::Allocate(size_t size, size_t alignment)
{
    Alloc* alloc = GetCurrentAllocator();
    return alloc ? alloc->Allocate(size, alignment) : nullptr;
}

template <class Alloc>
void* TLSAllocator<Alloc>::Reallocate(void* ptr, size_t size, size_t alignment)
{
    Alloc* alloc = GetCurrentAllocator();
    if (alloc == nullptr)
        return nullptr;
    if (ptr == nullptr)
        return alloc->Allocate(size, alignment);
    // A block that this thread's allocator does not own is refused with null and left as it was.
    return alloc->Contains(ptr) ? alloc->Reallocate(ptr, size, alignment) : nullptr;
}

template <class Alloc>
void TLSAllocator<Alloc>::Deallocate(void* ptr)
{
    // The result is dropped, so a pointer that the calling thread's allocator does not own is
    // ignored without a report.
    TryDeallocate(ptr);
}

template <class Alloc>
bool TLSAllocator<Alloc>::TryDeallocate(void* ptr)
{
    Alloc* alloc = GetCurrentAllocator();
    if (alloc == nullptr || ptr == nullptr || !alloc->Contains(ptr))
        return false;
    alloc->Deallocate(ptr);
    return true;
}

template <class Alloc>
bool TLSAllocator<Alloc>::Contains(const void* ptr)
{
    Alloc* alloc = GetCurrentAllocator();
    return alloc != nullptr && alloc->Contains(ptr);
}

template <class Alloc>
bool TLSAllocator<Alloc>::IsAssigned() const
{
    return GetCurrentAllocator() != nullptr;
}

template <class Alloc>
bool TLSAllocator<Alloc>::CheckIntegrity()
{
    Alloc* alloc = GetCurrentAllocator();
    // A thread without an allocator has nothing to check and counts as intact.
    return alloc == nullptr || alloc->CheckIntegrity();
}

template <class Alloc>
template <class Fn>
size_t TLSAllocator<Alloc>::SumOverThreads(Fn fn) const
{
    // Held across the calls to fn, so that ThreadCleanup on another thread cannot take an
    // allocator out of the table and destroy it while it is being read.
    AllocatorLock lock(m_TableMutex);
    size_t total = 0;
    for (Alloc* alloc : m_ThreadTempAllocators)
    {
        if (alloc != nullptr)
            total += fn(alloc);
    }
    return total;
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetAllocatedMemorySize() const
{
    return SumOverThreads([](Alloc* a) { return a->GetAllocatedMemorySize(); });
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetAllocatorSizeTotalUsed() const
{
    return SumOverThreads([](Alloc* a) { return a->GetAllocatorSizeTotalUsed(); });
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetReservedSizeTotal() const
{
    return SumOverThreads([](Alloc* a) { return a->GetReservedSizeTotal(); });
}

template <class Alloc>
size_t TLSAllocator<Alloc>::GetPtrSize(const void* ptr) const
{
    Alloc* alloc = GetCurrentAllocator();
    return alloc ? alloc->GetPtrSize(ptr) : 0;
}

template <class Alloc>
void* TLSAllocator<Alloc>::GetBlockInfo(void* ptr)
{
    Alloc* alloc = GetCurrentAllocator();
    return alloc ? alloc->GetBlockInfo(ptr) : nullptr;
}

template <class Alloc>
void TLSAllocator<Alloc>::ThreadInitialize(BaseAllocator* allocator)
{
    if (!m_KeyValid || allocator == nullptr)
        return;
    // Unchecked cast: the caller has to pass an object of type Alloc.
    Alloc* alloc = static_cast<Alloc*>(allocator);
    pthread_setspecific(m_Key, alloc);
    AllocatorDetail::t_ThreadTempSlot = {GetAllocatorIdentifier(), alloc};
    AllocatorLock lock(m_TableMutex);
    for (Alloc*& slot : m_ThreadTempAllocators)
    {
        if (slot == nullptr)
        {
            slot = alloc;
            break;
        }
    }
}

template <class Alloc>
void TLSAllocator<Alloc>::ThreadCleanup()
{
    Alloc* alloc = GetCurrentAllocator();
    if (alloc == nullptr)
        return;
    pthread_setspecific(m_Key, nullptr);
    if (AllocatorDetail::t_ThreadTempSlot.owner == GetAllocatorIdentifier())
        AllocatorDetail::t_ThreadTempSlot = {0, nullptr};
    {
        // Out of the table before the destructor runs, since SumOverThreads calls into whatever it
        // finds there.
        AllocatorLock lock(m_TableMutex);
        for (Alloc*& slot : m_ThreadTempAllocators)
        {
            if (slot == alloc)
            {
                slot = nullptr;
                break;
            }
        }
    }
    // Destroyed and freed in two steps because the memory goes back to a manager, which has to be
    // the one it came from.
    alloc->~Alloc();
    MemoryManager& manager = m_Manager ? *m_Manager : GetMemoryManager();
    manager.Deallocate(alloc, kMemManager);
}

template <class Alloc>
void TLSAllocator<Alloc>::FrameMaintenance(bool cleanup)
{
    if (Alloc* alloc = GetCurrentAllocator())
        alloc->FrameMaintenance(cleanup);
}

template <class Alloc>
bool TLSAllocator<Alloc>::SetBlockSize(size_t blockSize)
{
    Alloc* alloc = GetCurrentAllocator();
    return alloc != nullptr && alloc->SetBlockSize(blockSize);
}

template class TLSAllocator<StackAllocator>;

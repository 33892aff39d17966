#pragma once
// A non-recursive lock that costs one atomic add when nobody else holds it and
// sleeps on a semaphore otherwise. Ordered like a mutex; any thread may use it.

#include "Runtime/Threads/Semaphore.h"

#include <atomic>
#include <cstdint>

class SemaphoreLock
{
public:
    SemaphoreLock() = default;
    SemaphoreLock(const SemaphoreLock&) = delete;
    SemaphoreLock& operator=(const SemaphoreLock&) = delete;

    void Lock()
    {
        if (m_Count.fetch_add(1, std::memory_order_seq_cst) + 1 != 1)
            m_Semaphore.Wait();
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1, std::memory_order_seq_cst) - 1 != 0)
            m_Semaphore.Post();
    }
    // 0 when free, otherwise 1 plus the number of waiting threads. A snapshot, for diagnostics.
    int32_t GetCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int32_t> m_Count{0};
    Semaphore m_Semaphore;
};

// The name the platform layer and the graphics devices use for this lock.
using LightLock = SemaphoreLock;

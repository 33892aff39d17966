#pragma once
// A process-wide count that moves on whenever any game object's component list, a component's
// owner, a message mask or the message registry changes, so that caches of what those decide
// (the 2D physics' collision receivers and pose write-back targets) can tell they are stale.
// Never 0, so a cache may keep 0 for "not read yet". Atomic so that a change made while a
// loading thread builds objects never races a reader.

#include <atomic>
#include <cstdint>

class ComponentStateVersion
{
public:
    static uint32_t Get() { return s_Value.load(std::memory_order_relaxed); }
    static void Bump()
    {
        if (s_Value.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
            s_Value.store(1, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<uint32_t> s_Value{1};
};

#pragma once
// A process-wide count that moves on whenever any game object's component list, a component's
// owner, a message mask or the message registry changes, so that caches of what those decide
// (the 2D physics' collision receivers and pose write-back targets) can tell they are stale.
// Never 0, so a cache may keep 0 for "not read yet". Main thread.

#include <cstdint>

class ComponentStateVersion
{
public:
    static uint32_t Get() { return s_Value; }
    static void Bump()
    {
        if (++s_Value == 0)
            s_Value = 1;
    }

private:
    static inline uint32_t s_Value = 1;
};

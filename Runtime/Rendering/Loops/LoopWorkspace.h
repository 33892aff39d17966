#pragma once
// The working state of a render loop for the length of one call. A loop's callbacks may
// render again, so every nesting depth has a state of its own; each keeps its storage
// from frame to frame and steady frames allocate nothing. Main thread.

#include <cstddef>
#include <memory>
#include <vector>

// Loop needs a default constructor and Clear(), which empties its arrays for the next call.
template <class Loop> class ScopedLoopWorkspace
{
public:
    ScopedLoopWorkspace()
    {
        std::vector<std::unique_ptr<Loop>>& states = States();
        if (s_Depth == states.size())
            states.push_back(std::make_unique<Loop>());
        m_Loop = states[s_Depth++].get();
    }
    ~ScopedLoopWorkspace()
    {
        m_Loop->Clear();
        --s_Depth;
    }
    ScopedLoopWorkspace(const ScopedLoopWorkspace&) = delete;
    ScopedLoopWorkspace& operator=(const ScopedLoopWorkspace&) = delete;

    Loop& Get() { return *m_Loop; }

private:
    static std::vector<std::unique_ptr<Loop>>& States()
    {
        static std::vector<std::unique_ptr<Loop>> states;
        return states;
    }
    static inline size_t s_Depth = 0;
    Loop* m_Loop = nullptr;
};

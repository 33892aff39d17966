#pragma once
// SpareBlocks: a few freed blocks of one kind kept, under one lock, for the next use of that
// kind instead of going back to the heap. Each kind's list (its Tag) is made on first use and
// never destroyed, so blocks given back while the process exits still find it.

#include <cstddef>
#include <mutex>
#include <new>

template <class Tag, size_t Most>
class SpareBlocks
{
public:
    static SpareBlocks& Get()
    {
        alignas(SpareBlocks) static unsigned char storage[sizeof(SpareBlocks)];
        static SpareBlocks* spare = new (storage) SpareBlocks();
        return *spare;
    }

    // Keeps the block; false when the list is full (the caller frees it).
    bool Keep(void* block)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_Count == Most)
            return false;
        m_Blocks[m_Count++] = block;
        return true;
    }

    // The block kept last, or nullptr.
    void* TakeLast()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Count == 0 ? nullptr : m_Blocks[--m_Count];
    }

    // The kept block that fits and is better than every other that fits (fits(block),
    // better(a, b)), or nullptr.
    template <class Fits, class Better>
    void* TakeBest(Fits fits, Better better)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        size_t best = m_Count;
        for (size_t i = 0; i < m_Count; ++i)
            if (fits(m_Blocks[i]) && (best == m_Count || better(m_Blocks[i], m_Blocks[best])))
                best = i;
        if (best == m_Count)
            return nullptr;
        void* block = m_Blocks[best];
        m_Blocks[best] = m_Blocks[--m_Count];
        return block;
    }

private:
    SpareBlocks() = default;

    std::mutex m_Mutex;
    void* m_Blocks[Most] = {};
    size_t m_Count = 0;
};

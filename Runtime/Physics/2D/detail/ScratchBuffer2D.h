#pragma once
// A scratch array that lives on the stack up to N elements and on the heap beyond.

#include <cstddef>
#include <vector>

template <class T, size_t N>
class ScratchBuffer2D
{
public:
    explicit ScratchBuffer2D(size_t capacity)
    {
        if (capacity > N)
        {
            m_Heap.resize(capacity);
            m_Data = m_Heap.data();
        }
    }
    ScratchBuffer2D(const ScratchBuffer2D&) = delete;
    ScratchBuffer2D& operator=(const ScratchBuffer2D&) = delete;

    T* Data() { return m_Data; }
    T& operator[](size_t i) { return m_Data[i]; }

private:
    T m_Stack[N];
    std::vector<T> m_Heap;
    T* m_Data = m_Stack;
};

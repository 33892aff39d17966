/*
 * Keeps curve keys in one contiguous block that the array owns and frees in its destructor.
 * Elements enter through insert (push_back is an insert at the end), which doubles a full block,
 * or through assign and the two resize calls, which reserve the exact count. Both ways end in
 * reserve, the one place that obtains memory, so pointers and references into the array go stale
 * when the capacity changes. Indexes and ranges are the caller's responsibility.
 */
#pragma once
// Growable array of curve keys: pointer, memory label, size, capacity. Holds trivially
// copyable keys only, so growth and insertion are plain memory moves. Not thread-safe.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
class CurveKeyArray
{
    static_assert(std::is_trivially_copyable_v<T>, "curve keys are copied as raw memory");

public:
    explicit CurveKeyArray(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    // Takes the label and the elements but not the spare capacity: a source of size 3 and capacity
    // 8 gives a block of 3.
    CurveKeyArray(const CurveKeyArray& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    CurveKeyArray(CurveKeyArray&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        // Leaves the source empty and without a block, so its destructor frees nothing.
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~CurveKeyArray() { Release(); }

    // Keeps this array's own label, and its block too when that is large enough.
    CurveKeyArray& operator=(const CurveKeyArray& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    CurveKeyArray& operator=(CurveKeyArray&& other) noexcept
    {
        if (this != &other)
        {
            // Must come first: Release frees the old block with the current m_Label, which is then
            // replaced by the label of the incoming block.
            Release();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
        }
        return *this;
    }

    size_t size() const { return m_Size; }
    size_t capacity() const { return m_Capacity; }
    bool empty() const { return m_Size == 0; }
    MemoryLabel label() const { return m_Label; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& front() { return m_Data[0]; }
    const T& front() const { return m_Data[0]; }
    T& back() { return m_Data[m_Size - 1]; }
    const T& back() const { return m_Data[m_Size - 1]; }

    // Keeps the block for reuse; trivially copyable keys need no destructor calls.
    void clear() { m_Size = 0; }
    void reserve(size_t count)
    {
        if (count <= m_Capacity)
            return;
        m_Data = static_cast<T*>(ReallocWithLabel(m_Data, count * sizeof(T), 16, m_Label, 0, __FILE__, __LINE__));
        m_Capacity = count;
    }
    // New elements are value-initialised.
    void resize(size_t count)
    {
        reserve(count);
        for (size_t i = m_Size; i < count; ++i)
            new (m_Data + i) T();
        // A smaller count skips the loop and lowers the size; the capacity stays.
        m_Size = count;
    }
    // New elements keep whatever bytes the memory holds; the caller fills them.
    void resize_uninitialized(size_t count)
    {
        reserve(count);
        m_Size = count;
    }
    void assign(const T* first, const T* last)
    {
        const size_t count = size_t(last - first);
        reserve(count);
        if (count > 0)
            std::memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
    }
    void push_back(const T& value) { insert(m_Size, value); }
    // Inserts before position `index` (0 to size).
    void insert(size_t index, const T& value)
    {
        const T copy = value; // value may live inside this array
        // Growing may move the block and the shift overwrites slots, so the copy precedes both.
        // Inserting at 1 with size 3 moves two elements from slot 1 to slot 2.
        Grow(m_Size + 1);
        std::memmove(m_Data + index + 1, m_Data + index, (m_Size - index) * sizeof(T));
        std::memcpy(static_cast<void*>(m_Data + index), &copy, sizeof(T));
        ++m_Size;
    }
    // Removes [first, last), shifting the rest down.
    void erase(size_t first, size_t last)
    {
        // Needs first <= last <= size. erase(1, 3) on five elements moves two from slot 3 to slot
        // 1 and leaves size 3.
        std::memmove(m_Data + first, m_Data + last, (m_Size - last) * sizeof(T));
        m_Size -= last - first;
    }

private:
    // Leaves the size and capacity as they were; move assignment sets them afterwards.
    void Release()
    {
        if (m_Data != nullptr)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
    }
    void Grow(size_t required)
    {
        if (required <= m_Capacity)
            return;
        // Doubling (1, 2, 4, 8) keeps repeated push_back calls from reallocating each time.
        size_t newCapacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
        while (newCapacity < required)
            newCapacity *= 2;
        reserve(newCapacity);
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
};

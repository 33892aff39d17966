#pragma once
// The small growable array behind the pool's bubble list, the pool registry and the
// index free list: data, label, count, capacity. Appending doubles the capacity (1 from
// 0) and reallocates under the array's label. For trivially copyable items only.

#include "Runtime/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

template <typename T>
class GrowableArray
{
    static_assert(std::is_trivially_copyable_v<T>, "items are moved with realloc");

public:
    explicit GrowableArray(MemoryLabel label) : m_Label(label) {}
    ~GrowableArray() { Release(); }
    GrowableArray(const GrowableArray&) = delete;
    GrowableArray& operator=(const GrowableArray&) = delete;

    // False when no memory could be had; the array is then unchanged.
    bool PushBack(const T& item)
    {
        if (static_cast<uint32_t>(m_Count) + 1 > m_Capacity)
        {
            const uint32_t capacity = m_Capacity == 0 ? 1 : m_Capacity * 2;
            constexpr size_t alignment = alignof(T) > 4 ? alignof(T) : 4;
            T* data = static_cast<T*>(ReallocWithLabel(m_Data, capacity * sizeof(T), alignment, m_Label));
            if (data == nullptr)
                return false;
            m_Data = data;
            m_Capacity = capacity;
        }
        m_Data[m_Count++] = item;
        return true;
    }

    // Frees the storage; count and capacity become 0.
    void Release()
    {
        FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Count = 0;
        m_Capacity = 0;
    }

    T& operator[](int32_t index) { return m_Data[index]; }
    const T& operator[](int32_t index) const { return m_Data[index]; }
    int32_t Size() const { return m_Count; }
    uint32_t Capacity() const { return m_Capacity; }
    MemoryLabel Label() const { return m_Label; }

private:
    T* m_Data = nullptr;
    MemoryLabel m_Label;
    int32_t m_Count = 0;
    uint32_t m_Capacity = 0;
};

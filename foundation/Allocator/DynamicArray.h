#pragma once
// DynamicArray<T>: the engine's growable array of trivially copyable items under a memory
// label: data pointer, label, count and capacity. The capacity's top bit marks storage the
// array does not own (borrowed with AssignExternal): it is never freed, and it is copied into
// owned storage before the array grows beyond it (changes in place write into it). Appending
// past the capacity doubles it (1 from 0); Reserve allocates exactly what is asked. An
// operation that cannot get memory returns false and leaves the array as it was.
// Not thread-safe.

#include "foundation/Allocator/MemoryManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class DynamicArray
{
    static_assert(std::is_trivially_copyable_v<T>, "items are moved as raw memory");

public:
    static constexpr uint32_t kNotOwnedBit = 0x80000000u;
    static constexpr uint32_t kMaxCount = 0x7FFFFFFFu;

    explicit DynamicArray(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    DynamicArray(const DynamicArray& other) : m_Label(other.m_Label) { Assign(other.begin(), other.end()); }
    DynamicArray(DynamicArray&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    ~DynamicArray() { FreeOwned(); }

    // Copies the items; the label stays this array's.
    DynamicArray& operator=(const DynamicArray& other)
    {
        if (this != &other)
            Assign(other.begin(), other.end());
        return *this;
    }
    DynamicArray& operator=(DynamicArray&& other) noexcept
    {
        if (this != &other)
        {
            FreeOwned();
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

    size_t Size() const { return m_Size; }
    bool Empty() const { return m_Size == 0; }
    size_t Capacity() const { return m_Capacity & ~kNotOwnedBit; }
    bool OwnsData() const { return (m_Capacity & kNotOwnedBit) == 0; }
    MemoryLabel Label() const { return m_Label; }
    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& Front() { return m_Data[0]; }
    const T& Front() const { return m_Data[0]; }
    T& Back() { return m_Data[m_Size - 1]; }
    const T& Back() const { return m_Data[m_Size - 1]; }

    // Capacity becomes exactly count when it is below it.
    bool Reserve(size_t count)
    {
        if (count <= Capacity())
            return true;
        return Reallocate(count);
    }
    // New items are copies of fill.
    bool Resize(size_t count, const T& fill = T())
    {
        const size_t old = m_Size;
        if (!ResizeUninitialized(count))
            return false;
        for (size_t i = old; i < count; ++i)
            std::memcpy(static_cast<void*>(m_Data + i), &fill, sizeof(T));
        return true;
    }
    // New items hold whatever the memory holds; the caller fills them.
    bool ResizeUninitialized(size_t count)
    {
        if (count > Capacity() && !Reallocate(count))
            return false;
        m_Size = static_cast<uint32_t>(count);
        return true;
    }
    // The items of [first, last), which may lie in this array.
    bool Assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        if (count > Capacity())
        {
            DynamicArray copy(m_Label);
            if (!copy.Reallocate(count))
                return false;
            if (count > 0)
                std::memcpy(static_cast<void*>(copy.m_Data), first, count * sizeof(T));
            copy.m_Size = static_cast<uint32_t>(count);
            *this = std::move(copy);
            return true;
        }
        if (count > 0)
            std::memmove(static_cast<void*>(m_Data), first, count * sizeof(T));
        m_Size = static_cast<uint32_t>(count);
        return true;
    }
    bool PushBack(const T& value) { return Insert(m_Size, value); }
    template <class... Args>
    bool EmplaceBack(Args&&... args)
    {
        return PushBack(T(std::forward<Args>(args)...));
    }
    // Inserts before index (0 to Size()).
    bool Insert(size_t index, const T& value)
    {
        const T copy = value; // value may live inside this array
        if (!Grow(static_cast<size_t>(m_Size) + 1))
            return false;
        std::memmove(static_cast<void*>(m_Data + index + 1), m_Data + index, (m_Size - index) * sizeof(T));
        std::memcpy(static_cast<void*>(m_Data + index), &copy, sizeof(T));
        ++m_Size;
        return true;
    }
    // Removes [first, last), moving the later items down.
    void Erase(size_t first, size_t last)
    {
        if (first >= last)
            return;
        std::memmove(static_cast<void*>(m_Data + first), m_Data + last, (m_Size - last) * sizeof(T));
        m_Size -= static_cast<uint32_t>(last - first);
    }
    void PopBack()
    {
        if (m_Size > 0)
            Erase(m_Size - 1, m_Size);
    }
    // Frees owned storage; count and capacity become 0.
    void Clear()
    {
        FreeOwned();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }
    // Borrows count items at data (not copied, never freed; they must outlive the borrowing).
    void AssignExternal(T* data, size_t count)
    {
        Clear();
        m_Data = data;
        m_Size = static_cast<uint32_t>(count);
        m_Capacity = static_cast<uint32_t>(count) | kNotOwnedBit;
    }

private:
    bool Grow(size_t required)
    {
        if (required <= Capacity())
            return true;
        if (required > kMaxCount)
            return false;
        size_t capacity = Capacity() == 0 ? 1 : Capacity() * 2;
        while (capacity < required)
            capacity *= 2;
        return Reallocate(capacity < kMaxCount ? capacity : kMaxCount);
    }
    // Owned storage of exactly capacity items (capacity >= count) holding the current ones.
    bool Reallocate(size_t capacity)
    {
        if (capacity > kMaxCount)
            return false;
        if (capacity == 0)
        {
            Clear();
            return true;
        }
        constexpr size_t kAlignment = alignof(T) > 4 ? alignof(T) : 4;
        T* data;
        if (OwnsData())
        {
            data = static_cast<T*>(ReallocWithLabel(m_Data, capacity * sizeof(T), kAlignment, m_Label,
                                                    kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        }
        else
        {
            data = static_cast<T*>(MallocWithLabel(capacity * sizeof(T), kAlignment, m_Label,
                                                   kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
            if (data != nullptr && m_Size > 0)
                std::memcpy(static_cast<void*>(data), m_Data, m_Size * sizeof(T));
        }
        if (data == nullptr)
            return false;
        m_Data = data;
        m_Capacity = static_cast<uint32_t>(capacity);
        return true;
    }
    void FreeOwned()
    {
        if (m_Data != nullptr && OwnsData())
            FreeWithLabel(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    uint32_t m_Size = 0;
    uint32_t m_Capacity = 0;
};

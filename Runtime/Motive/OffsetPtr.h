#pragma once
// Links inside a constant blob: a self-relative offset of pointer size (0 is null), so any
// record in the address space can be linked, wherever its allocator put it, plus a cached
// address that is rewritten on each resolution and never used to resolve. An OffsetPtr is
// resolved where it stands, so it cannot be copied; a blob laid out in one block stays
// valid when the block is copied byte for byte.

#include <cstdint>

namespace motive
{
template <class T>
class OffsetPtr
{
public:
    OffsetPtr() = default;
    OffsetPtr(const OffsetPtr&) = delete;
    OffsetPtr& operator=(const OffsetPtr&) = delete;

    bool IsNull() const { return m_Offset == 0; }
    T* Get() const
    {
        if (m_Offset == 0)
            return m_Cache = nullptr;
        m_Cache = reinterpret_cast<T*>(reinterpret_cast<uintptr_t>(this) + uintptr_t(m_Offset));
        return m_Cache;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Links to record (null clears the link).
    void Set(T* record)
    {
        // Unsigned arithmetic: the distance between two allocations wraps but never overflows.
        m_Offset =
            record == nullptr ? 0 : intptr_t(reinterpret_cast<uintptr_t>(record) - reinterpret_cast<uintptr_t>(this));
        m_Cache = record;
    }
    intptr_t GetOffset() const { return m_Offset; }
    T* GetCachedPointer() const { return m_Cache; }

private:
    intptr_t m_Offset = 0;
    mutable T* m_Cache = nullptr;
};

// A count and the first of count consecutive records.
template <class T>
struct BlobArray
{
    uint32_t m_Count = 0;
    OffsetPtr<T> m_Data;

    T* begin() const { return m_Data.Get(); }
    T* end() const { return m_Data.Get() + m_Count; }
    T& operator[](uint32_t index) const { return m_Data.Get()[index]; }
};
} // namespace motive

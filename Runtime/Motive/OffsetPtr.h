#pragma once
// Links inside a constant blob: a self-relative 32-bit offset (0 is null) plus a cached
// address that is rewritten on each resolution and never used to resolve. An OffsetPtr
// is resolved where it stands, so it cannot be copied; a blob laid out in one block stays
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
        m_Cache = reinterpret_cast<T*>(const_cast<uint8_t*>(reinterpret_cast<const uint8_t*>(this)) + m_Offset);
        return m_Cache;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    // Links to record; a record farther than 32 bits can reach (not from the same
    // allocator) leaves the link null.
    void Set(T* record)
    {
        const int64_t distance = record == nullptr ? 0
                                                   : int64_t(reinterpret_cast<intptr_t>(record) -
                                                             reinterpret_cast<intptr_t>(this));
        if (distance < INT32_MIN || distance > INT32_MAX)
        {
            m_Offset = 0;
            m_Cache = nullptr;
            return;
        }
        m_Offset = int32_t(distance);
        m_Cache = record;
    }
    int32_t GetOffset() const { return m_Offset; }
    T* GetCachedPointer() const { return m_Cache; }

private:
    int32_t m_Offset = 0;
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

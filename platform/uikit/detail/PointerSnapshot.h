#pragma once
// A copy of a pointer list to iterate while the callbacks may change the list: up to
// kInline entries stay on the stack, so the per-frame passes over windows, views and
// display links allocate nothing.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace UIKit::detail
{
template <class T, size_t kInline = 16>
class PointerSnapshot
{
public:
    explicit PointerSnapshot(const std::vector<T*>& list) : m_Size(list.size())
    {
        if (m_Size > kInline)
            m_Overflow.assign(list.begin(), list.end());
        else
            std::copy(list.begin(), list.end(), m_Inline);
    }
    PointerSnapshot(const PointerSnapshot&) = delete;
    PointerSnapshot& operator=(const PointerSnapshot&) = delete;

    T* const* begin() const { return m_Size > kInline ? m_Overflow.data() : m_Inline; }
    T* const* end() const { return begin() + m_Size; }

private:
    size_t m_Size;
    T* m_Inline[kInline];
    std::vector<T*> m_Overflow;
};
} // namespace UIKit::detail

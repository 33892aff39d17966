#pragma once
// Room for a look-up cache kept for the process whose entries are made on first use (a method
// by name, a class's overrides, a literal string): its nodes and keys come from a fixed buffer
// in static storage, and from the heap only once the buffer is full, so a cache first filled
// in the middle of a level's run takes nothing from the heap. Nothing is given back: entries
// live as long as the process. Not thread-safe: the cache's own lock covers it.
//
// Never destroyed, so a cache used while the program ends still finds its storage.

#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <new>
#include <string_view>

template <std::size_t Bytes> class StaticArena
{
public:
    StaticArena() { new (m_Resource) std::pmr::monotonic_buffer_resource(m_Buffer, Bytes, std::pmr::new_delete_resource()); }
    StaticArena(const StaticArena&) = delete;
    StaticArena& operator=(const StaticArena&) = delete;

    std::pmr::memory_resource* Resource() { return std::launder(reinterpret_cast<std::pmr::monotonic_buffer_resource*>(m_Resource)); }

    // A copy of the text kept for the process (not terminated).
    std::string_view Keep(std::string_view text)
    {
        if (text.empty())
            return {};
        char* copy = static_cast<char*>(Resource()->allocate(text.size(), 1));
        std::memcpy(copy, text.data(), text.size());
        return {copy, text.size()};
    }

private:
    alignas(std::max_align_t) std::byte m_Buffer[Bytes];
    alignas(std::pmr::monotonic_buffer_resource) std::byte m_Resource[sizeof(std::pmr::monotonic_buffer_resource)];
};

#pragma once
// The blocks of the kit's own records (actors, shapes, joints) once they are released: each waits on
// a list of the releasing thread, by its size, for the next record of that size, so that a
// level change, which releases a scene's records and makes as many again, takes few from the
// heap. Bounded per size and per thread; address sanitizer builds keep nothing. Kit-internal.

#include "foundation/Allocator/ThreadKept.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace PhysicsKit::detail
{
// A block of size bytes: a kept one, else a new one from the heap.
void* TakeRecordBlock(size_t size);
// Keeps block for the next TakeRecordBlock of its size, or gives it back to the heap.
void GiveRecordBlock(void* block, size_t size) noexcept;

// The emptied lists of released records (an actor's shapes and joints), waiting on the
// releasing thread for the next records made: at most 1,024 lists of a kind a thread, each
// with room for at most 64 entries.
inline constexpr size_t kMostKeptLists = 1024;
inline constexpr size_t kMostKeptListRoom = 64;

template <class T> struct KeptRecordLists
{
    std::vector<std::vector<T*>> lists;
};

// Gives list (empty) the room of a kept list, when one waits.
template <class T> void TakeKeptList(std::vector<T*>& list)
{
    if constexpr (kKeepFreedBlocks)
        if (KeptRecordLists<T>* kept = ThreadKept<KeptRecordLists<T>>())
            if (!kept->lists.empty())
            {
                list.swap(kept->lists.back());
                kept->lists.pop_back();
            }
}

// Keeps list's room for the next TakeKeptList (the list is left empty), or leaves it.
template <class T> void GiveKeptList(std::vector<T*>& list) noexcept
{
    if constexpr (kKeepFreedBlocks)
        if (list.capacity() != 0 && list.capacity() <= kMostKeptListRoom)
            if (KeptRecordLists<T>* kept = ThreadKept<KeptRecordLists<T>>())
            {
                if (kept->lists.capacity() == 0)
                    kept->lists.reserve(kMostKeptLists);
                if (kept->lists.size() < kMostKeptLists)
                {
                    list.clear();
                    kept->lists.push_back(std::move(list));
                }
            }
}
} // namespace PhysicsKit::detail

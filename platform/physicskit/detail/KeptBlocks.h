#pragma once
// The blocks of the kit's own records (actors, shapes, joints) once they are released: each waits on
// a list of the releasing thread, by its size, for the next record of that size, so that a
// level change, which releases a scene's records and makes as many again, takes few from the
// heap. Bounded per size and per thread; address sanitizer builds keep nothing. Kit-internal.

#include "foundation/Allocator/ThreadKept.h"

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace PhysicsKit::detail
{
// A block of size bytes: a kept one, else a new one from the heap.
void* TakeRecordBlock(size_t size);
// Keeps block for the next TakeRecordBlock of its size, or gives it back to the heap.
void GiveRecordBlock(void* block, size_t size) noexcept;

// The emptied lists of released records (an actor's shapes and joints; a scene's actors,
// joints and materials, kept apart as ScenesList), waiting on the releasing thread for the
// next records made: at most 1,024 lists of a kind a thread, each with room for at most 64
// entries (a scene's: 1,024).
inline constexpr size_t kMostKeptLists = 1024;
inline constexpr size_t kMostKeptListRoom = 64;
inline constexpr size_t kMostKeptSceneListRoom = 1024;
struct ScenesList;

template <class T, class Kind> struct KeptRecordLists
{
    std::vector<std::vector<T*>> lists;
};

// Gives list (empty) the room of a kept list, when one waits.
template <class T, class Kind = void> void TakeKeptList(std::vector<T*>& list)
{
    if constexpr (kKeepFreedBlocks)
        if (KeptRecordLists<T, Kind>* kept = ThreadKept<KeptRecordLists<T, Kind>>())
            if (!kept->lists.empty())
            {
                list.swap(kept->lists.back());
                kept->lists.pop_back();
            }
}

// Keeps list's room for the next TakeKeptList (the list is left empty), or leaves it.
template <class T, class Kind = void> void GiveKeptList(std::vector<T*>& list) noexcept
{
    constexpr size_t kMostRoom = std::is_same_v<Kind, ScenesList> ? kMostKeptSceneListRoom : kMostKeptListRoom;
    if constexpr (kKeepFreedBlocks)
        if (list.capacity() != 0 && list.capacity() <= kMostRoom)
            if (KeptRecordLists<T, Kind>* kept = ThreadKept<KeptRecordLists<T, Kind>>())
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

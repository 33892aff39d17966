/*
 * Recycles freed memory blocks through free lists that belong to the calling thread, one list per
 * block size. TakeRecordBlock pops from the list that GiveRecordBlock pushes to, and when no list
 * or block is to be had both fall through to the global heap.
 */
#include "platform/physicskit/detail/KeptBlocks.h"
#include "foundation/Allocator/KeptFreeList.h"
#include "foundation/Allocator/ThreadKept.h"

#include <new>

namespace PhysicsKit::detail
{
namespace
{
constexpr bool kKeepBlocks = kKeepFreedBlocks;
constexpr size_t kMostSizes = 8;
constexpr size_t kMostBlocksOfASize = 4096;

struct KeptRecordBlocks
{
    struct List : KeptFreeList
    {
        size_t size = 0;
    };
    List lists[kMostSizes];

    // Slots fill from the front, so the first one with size 0 ends the search. With 48 and 96
    // listed, asking for 64 claims the third slot if add is set and gives null otherwise; a ninth
    // distinct size gets null and stays with the heap.
    List* Find(size_t size, bool add)
    {
        for (List& list : lists)
        {
            if (list.size == size)
                return &list;
            if (list.size == 0)
            {
                if (!add)
                    return nullptr;
                list.size = size;
                return &list;
            }
        }
        return nullptr;
    }
    ~KeptRecordBlocks()
    {
        for (List& list : lists)
            list.ReleaseAll(list.size);
    }
};

KeptRecordBlocks* ThreadBlocks()
{
    return ThreadKept<KeptRecordBlocks>();
}
} // namespace

void* TakeRecordBlock(size_t size)
{
    if (kKeepBlocks && size >= sizeof(void*))
        if (KeptRecordBlocks* kept = ThreadBlocks())
            if (KeptRecordBlocks::List* list = kept->Find(size, false))
                if (void* block = list->Pop())
                    return block;
    return ::operator new(size);
}

void GiveRecordBlock(void* block, size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (kKeepBlocks && size >= sizeof(void*))
        if (KeptRecordBlocks* kept = ThreadBlocks())
            if (KeptRecordBlocks::List* list = kept->Find(size, true))
                if (list->Push(block, kMostBlocksOfASize))
                    return;
    ::operator delete(block, size);
}
} // namespace PhysicsKit::detail

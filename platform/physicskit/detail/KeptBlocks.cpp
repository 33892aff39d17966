#include "platform/physicskit/detail/KeptBlocks.h"
#include "foundation/Allocator/ThreadKept.h"

#include <new>

namespace PhysicsKit::detail
{
namespace
{
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepBlocks = false;
#else
constexpr bool kKeepBlocks = true;
#endif
constexpr size_t kMostSizes = 8;
constexpr size_t kMostBlocksOfASize = 4096;

struct KeptRecordBlocks
{
    struct List
    {
        size_t size = 0;
        size_t count = 0;
        void* head = nullptr; // each kept block starts with the next one's address
    };
    List lists[kMostSizes];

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
            while (void* block = list.head)
            {
                list.head = *static_cast<void**>(block);
                ::operator delete(block, list.size);
            }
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
            if (KeptRecordBlocks::List* list = kept->Find(size, false); list != nullptr && list->head != nullptr)
            {
                void* block = list->head;
                list->head = *static_cast<void**>(block);
                --list->count;
                return block;
            }
    return ::operator new(size);
}

void GiveRecordBlock(void* block, size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (kKeepBlocks && size >= sizeof(void*))
        if (KeptRecordBlocks* kept = ThreadBlocks())
            if (KeptRecordBlocks::List* list = kept->Find(size, true); list != nullptr && list->count < kMostBlocksOfASize)
            {
                *static_cast<void**>(block) = list->head;
                list->head = block;
                ++list->count;
                return;
            }
    ::operator delete(block, size);
}
} // namespace PhysicsKit::detail

/*
 * Keeps the free list inside the link array itself: each free index stores the next one to hand
 * out.
 */
#include "Runtime/Utilities/IndexFreeList.h"

#include "foundation/Logging/LogAssert.h"

IndexFreeList::IndexFreeList()
    : m_Links(kMemDynamicArray)
    , m_FirstFree(1)
{
    // Slot 0 is a filler that makes index 1 the first to equal the size. Allocate then appends
    // link 2, returns 1 and leaves 2 as the next index.
    m_Links.PushBack(2);
}

int32_t IndexFreeList::Allocate()
{
    const int32_t index = m_FirstFree;
    if (static_cast<size_t>(index) == m_Links.Size() && !m_Links.PushBack(index + 1))
        return 0;
    m_FirstFree = m_Links[static_cast<size_t>(index)];
    return index;
}

void IndexFreeList::Free(int32_t index)
{
    ZZ_FAIL_COND(index <= 0 || static_cast<size_t>(index) >= m_Links.Size(),
                 "IndexFreeList::Free: index %d was never handed out", static_cast<int>(index));
    m_Links[static_cast<size_t>(index)] = m_FirstFree;
    m_FirstFree = index;
}

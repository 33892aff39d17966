#pragma once
// Hands out reusable integer identifiers from 1 up (0 is never handed out); freed ones
// are handed out again first, last freed first. Belongs to its owner's thread.

#include "foundation/Allocator/DynamicArray.h"

#include <cstdint>

class IndexFreeList
{
public:
    IndexFreeList();

    // 0 when no memory could be had for a new slot.
    int32_t Allocate();
    // Returns an index handed out earlier. Indices outside 1..count-1 are refused with
    // an error; freeing an index twice is not detected.
    void Free(int32_t index);

private:
    DynamicArray<int32_t> m_Links;
    int32_t m_FirstFree;
};

// The pool of small identifiers the shader and texture code allocate from.
using IDPool = IndexFreeList;

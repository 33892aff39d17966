#pragma once
// The blocks of the kit's own records (actors, shapes) once they are released: each waits on
// a list of the releasing thread, by its size, for the next record of that size, so that a
// level change, which releases a scene's records and makes as many again, takes few from the
// heap. Bounded per size and per thread; address sanitizer builds keep nothing. Kit-internal.

#include <cstddef>

namespace PhysicsKit::detail
{
// A block of size bytes: a kept one, else a new one from the heap.
void* TakeRecordBlock(size_t size);
// Keeps block for the next TakeRecordBlock of its size, or gives it back to the heap.
void GiveRecordBlock(void* block, size_t size) noexcept;
} // namespace PhysicsKit::detail

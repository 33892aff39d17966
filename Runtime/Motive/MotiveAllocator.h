#pragma once
// Allocators of the animation runtime: every constant blob and runtime record is
// allocated through motive::memory::Allocator so the owner chooses where memory comes
// from: the labelled heap, a chain of blocks released in one piece, or a caller's buffer.
// Not locked; one owner at a time.

#include "foundation/Allocator/MemoryLabels.h"

#include <cstddef>
#include <cstdint>

namespace motive::memory
{
class Allocator
{
public:
    virtual ~Allocator() = default;
    // A block of size bytes at the alignment (a power of two), or null.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;
};

// The labelled heap.
class MotiveAllocator : public Allocator
{
public:
    explicit MotiveAllocator(MemoryLabel label) : m_Label(label) {}
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemoryLabel m_Label;
};

// Bump allocation inside a buffer the allocator does not own; Deallocate does nothing.
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Position(static_cast<uint8_t*>(buffer)), m_Start(static_cast<uint8_t*>(buffer)), m_Size(size)
    {
    }
    // Null, with the position unchanged, when the aligned end would pass the buffer's end.
    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    uint8_t* GetPosition() const { return m_Position; }

private:
    uint8_t* m_Position;
    uint8_t* m_Start;
    size_t m_Size;
};

// Bump allocation in a chain of heap blocks (label "Animation"); single allocations are
// never returned, Release frees every block. The owner destroys it on the main thread.
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(size_t defaultBlockSize = 4096) : m_DefaultBlockSize(defaultBlockSize) {}
    ~ChainedAllocator() override { Release(); }
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void*) override {}
    // Adds a block of exactly size bytes to an empty chain, else of max(default, size);
    // the rest of the previous block is abandoned. Nothing for 0; null when the heap fails.
    void* AllocateBlock(size_t size);
    void Release();

    bool IsEmpty() const { return m_First == nullptr; }
    size_t GetLastBlockCapacity() const;
    size_t GetDefaultBlockSize() const { return m_DefaultBlockSize; }

private:
    struct Block
    {
        Block* next;
        uint8_t* data;
        size_t capacity;
    };
    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    uint8_t* m_Position = nullptr;
    size_t m_DefaultBlockSize;
};
} // namespace motive::memory

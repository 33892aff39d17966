/*
 * Keeps a process-wide table that maps 32-bit handle values to managed objects, with one mutex
 * guarding its slots, free list and count. NewGCHandle takes a freed slot or appends one, and
 * stores the object either in collector-scanned memory or as a hidden pointer the collector may
 * clear. Lookups and frees first go through DecodeHandle, which compares the handle's generation
 * with the slot's. Freeing raises that generation, so older copies of the handle stop matching
 * when the slot is used again.
 */
#include "platform/runtime/GCHandle.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Heap.h"

#include <gc/gc.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace Managed
{
namespace
{
// Handle value: generation in the top 8 bits, slot index + 1 in the low 24.
constexpr uint32_t kHandleIndexBits = 24;
// Index 5 with generation 2 is stored as 0x02000006. The added 1 keeps 0 free to mean no handle.
constexpr uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;
constexpr uint32_t kHandleChunkSize = 1024;
// Rounds up: 16777215 slots in chunks of 1024 need 16384 chunks.
constexpr uint32_t kHandleMaxChunks = (kHandleIndexMask + kHandleChunkSize - 1) / kHandleChunkSize;

struct HandleSlotInfo
{
    uint8_t generation = 0;
    uint8_t kind = 0; // 0 = free
};

// Slots live in chunks that stay where they are as the table grows, because the collector
// remembers the address of each registered weak slot. Moving them, as a growing vector would,
// leaves those addresses stale.
struct HandleTable
{
    std::mutex mutex;
    // Strong chunks are scanned roots; weak chunks hold hidden pointers that the collector
    // clears (disappearing links) and are not scanned.
    System::Object** strongChunks[kHandleMaxChunks] = {};
    GC_hidden_pointer* weakChunks[kHandleMaxChunks] = {};
    std::vector<HandleSlotInfo> info;
    std::vector<uint32_t> freeSlots;
    int count = 0;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

// Runs under the collector's allocation lock, so the object cannot be collected between reading
// the hidden value and turning it into a real pointer.
void* RevealWeakSlot(void* slot)
{
    GC_hidden_pointer hidden = *static_cast<GC_hidden_pointer*>(slot);
    return hidden == 0 ? nullptr : GC_REVEAL_POINTER(hidden);
}

// The caller must hold the table's mutex. Zero, an index beyond the table, a free slot and an
// outdated generation are all rejected.
bool DecodeHandle(const HandleTable& table, GCHandle handle, uint32_t& index)
{
    const uint32_t slot = handle & kHandleIndexMask;
    if (slot == 0 || slot > table.info.size())
        return false;
    index = slot - 1;
    const HandleSlotInfo& info = table.info[index];
    return info.kind != 0 && info.generation == static_cast<uint8_t>(handle >> kHandleIndexBits);
}
} // namespace

GCHandle NewGCHandle(System::Object* object, GCHandleKind kind)
{
    if (object == nullptr || !InitializeHeap())
        return 0;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (!table.freeSlots.empty())
    {
        index = table.freeSlots.back();
        table.freeSlots.pop_back();
    }
    else
    {
        index = static_cast<uint32_t>(table.info.size());
        // The highest index allowed is 16777214, whose index + 1 still fits in 24 bits.
        ZZ_FAIL_COND_V(index >= kHandleIndexMask, 0, "Too many managed handles; free handles that are no longer used");
        const uint32_t chunk = index / kHandleChunkSize;
        if (table.strongChunks[chunk] == nullptr)
        {
            table.strongChunks[chunk] =
                static_cast<System::Object**>(GC_MALLOC_UNCOLLECTABLE(kHandleChunkSize * sizeof(System::Object*)));
            table.weakChunks[chunk] = static_cast<GC_hidden_pointer*>(
                GC_MALLOC_ATOMIC_UNCOLLECTABLE(kHandleChunkSize * sizeof(GC_hidden_pointer)));
            ZZ_FAIL_COND_V(table.strongChunks[chunk] == nullptr || table.weakChunks[chunk] == nullptr, 0,
                           "Out of memory for managed handles");
            // Atomic collector memory is not cleared on allocation, so the slots are emptied by
            // hand.
            for (uint32_t i = 0; i < kHandleChunkSize; ++i)
            {
                table.strongChunks[chunk][i] = nullptr;
                table.weakChunks[chunk][i] = 0;
            }
        }
        // Appended only once the chunk exists, so info never lists a slot without memory behind
        // it.
        table.info.emplace_back();
    }
    const uint32_t chunk = index / kHandleChunkSize;
    const uint32_t offset = index % kHandleChunkSize;
    HandleSlotInfo& info = table.info[index];
    info.kind = static_cast<uint8_t>(kind);
    // The hidden form keeps the collector from seeing a reference. Registering the slot makes the
    // collector zero it when the object is reclaimed.
    if (kind == GCHandleKind::Weak)
    {
        GC_hidden_pointer* slot = &table.weakChunks[chunk][offset];
        *slot = GC_HIDE_POINTER(object);
        GC_general_register_disappearing_link(reinterpret_cast<void**>(slot), object);
    }
    else
    {
        table.strongChunks[chunk][offset] = object;
    }
    ++table.count;
    return (static_cast<uint32_t>(info.generation) << kHandleIndexBits) | (index + 1);
}

System::Object* GetGCHandleTarget(GCHandle handle)
{
    if (handle == 0)
        return nullptr;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (!DecodeHandle(table, handle, index))
        return nullptr;
    const uint32_t chunk = index / kHandleChunkSize;
    const uint32_t offset = index % kHandleChunkSize;
    if (table.info[index].kind == static_cast<uint8_t>(GCHandleKind::Weak))
        return static_cast<System::Object*>(GC_call_with_alloc_lock(&RevealWeakSlot, &table.weakChunks[chunk][offset]));
    return table.strongChunks[chunk][offset];
}

void FreeGCHandle(GCHandle handle)
{
    if (handle == 0)
        return;
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    uint32_t index;
    if (!DecodeHandle(table, handle, index))
        return;
    const uint32_t chunk = index / kHandleChunkSize;
    const uint32_t offset = index % kHandleChunkSize;
    HandleSlotInfo& info = table.info[index];
    if (info.kind == static_cast<uint8_t>(GCHandleKind::Weak))
    {
        // The link must go before the slot is reused, or the old object's collection could zero a
        // slot that belongs to a new handle.
        GC_unregister_disappearing_link(reinterpret_cast<void**>(&table.weakChunks[chunk][offset]));
        table.weakChunks[chunk][offset] = 0;
    }
    else
    {
        table.strongChunks[chunk][offset] = nullptr;
    }
    info.kind = 0;
    // After 0x02000006 is freed, slot 5 is next handed out as 0x03000006, and the old value reads
    // as null.
    ++info.generation;
    table.freeSlots.push_back(index);
    --table.count;
}

int GetGCHandleCount()
{
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> lock(table.mutex);
    return table.count;
}

} // namespace Managed

#include "platform/runtime/Liveness.h"

#include "foundation/Logging/LogAssert.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/ObjectLayout.h"

#include <gc/gc.h>
#include <gc/gc_mark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Managed
{
// The blocks a walk has looked at: open addressing over a flat table (the walk inserts
// every block it meets, and a node per block cost more than the walk itself).
class LivenessVisitedBlocks
{
public:
    // True when base was not in the set.
    bool Insert(const void* base)
    {
        if ((m_Count + 1) * 2 > m_Slots.size())
            Grow();
        const uintptr_t key = reinterpret_cast<uintptr_t>(base);
        for (size_t i = Slot(key);; i = (i + 1) & (m_Slots.size() - 1))
        {
            if (m_Slots[i] == key)
                return false;
            if (m_Slots[i] == 0)
            {
                m_Slots[i] = key;
                ++m_Count;
                return true;
            }
        }
    }

    // Empty, the table's room kept.
    void Clear()
    {
        std::fill(m_Slots.begin(), m_Slots.end(), 0);
        m_Count = 0;
    }

private:
    size_t Slot(uintptr_t key) const
    {
        return static_cast<size_t>((key >> 4) * 0x9E3779B97F4A7C15ull) & (m_Slots.size() - 1);
    }

    void Grow()
    {
        std::vector<uintptr_t> old;
        old.swap(m_Slots);
        m_Slots.assign(old.empty() ? 4096 : old.size() * 2, 0);
        for (uintptr_t key : old)
        {
            if (key == 0)
                continue;
            size_t i = Slot(key);
            while (m_Slots[i] != 0)
                i = (i + 1) & (m_Slots.size() - 1);
            m_Slots[i] = key;
        }
    }

    std::vector<uintptr_t> m_Slots;
    size_t m_Count = 0;
};

struct LivenessState
{
    Class* filter = nullptr;
    size_t batchSize = 1;
    LivenessReport report = nullptr;
    void* userData = nullptr;
    void (*afterWalk)() = nullptr;
    // Blocks already looked at, and found objects not reported yet. Collection is off for
    // the whole walk, so plain memory may hold these addresses.
    LivenessVisitedBlocks visited;
    std::vector<System::Object*> pending;
    // Blocks still to scan, each with whether it is a managed object (its first word then
    // names its class), as the visit found.
    struct Block
    {
        void* base;
        bool object;
    };
    std::vector<Block> work;
};

namespace
{
// The class of the collector block at base when it is a managed object, else null.
Class* ManagedClassOf(void* base)
{
    size_t bytes = GC_size(base);
    if (bytes < sizeof(System::Object))
        return nullptr;
    Class* klass = static_cast<System::Object*>(base)->m_Class;
    return klass != nullptr && IsClassRecord(klass) ? klass : nullptr;
}

// The state of the thread's last walk, kept with its tables' room for the next walk (a
// level change walks the heap each time).
thread_local std::unique_ptr<LivenessState> t_KeptState;

LivenessState* TakeKeptState()
{
    if (!t_KeptState)
        return new LivenessState();
    return t_KeptState.release();
}

void KeepState(LivenessState* state)
{
    if (t_KeptState)
    {
        delete state;
        return;
    }
    state->filter = nullptr;
    state->batchSize = 1;
    state->report = nullptr;
    state->userData = nullptr;
    state->afterWalk = nullptr;
    state->visited.Clear();
    state->pending.clear();
    state->work.clear();
    t_KeptState.reset(state);
}

void Flush(LivenessState* state)
{
    if (!state->pending.empty() && state->report != nullptr)
        state->report(state->pending.data(), static_cast<int>(state->pending.size()), state->userData);
    state->pending.clear();
}

// Looks at one block; when its contents are to be scanned, queues it and returns true.
bool Visit(LivenessState* state, void* base)
{
    if (!state->visited.Insert(base))
        return false;
    if (IsClassRecord(base))
        return false;
    Class* klass = ManagedClassOf(base);
    if (klass != nullptr && (state->filter == nullptr || IsSubclassOf(klass, state->filter)))
    {
        state->pending.push_back(static_cast<System::Object*>(base));
        if (state->pending.size() >= state->batchSize)
            Flush(state);
    }
    state->work.push_back({base, klass != nullptr});
    return true;
}

// The collector block a word points into, or null. Most words of a block are not addresses
// in the collector's heap at all: those are told apart by the heap's bounds without a call.
void* HeapBlockOf(void* word)
{
    const auto address = reinterpret_cast<uintptr_t>(word);
    if (address < reinterpret_cast<uintptr_t>(GC_least_plausible_heap_addr) ||
        address > reinterpret_cast<uintptr_t>(GC_greatest_plausible_heap_addr))
        return nullptr;
    return GC_base(word);
}

void ScanFrom(LivenessState* state, void* root)
{
    void* base = HeapBlockOf(root);
    if (base == nullptr || !Visit(state, base))
        return;
    while (!state->work.empty())
    {
        const LivenessState::Block block = state->work.back();
        state->work.pop_back();
        size_t bytes = 0;
        if (GC_get_kind_and_size(block.base, &bytes) == kPointerFreeKind)
            continue;
        auto* words = static_cast<void**>(block.base);
        // An object's class word leads to metadata, not to what the object refers to.
        const size_t first = block.object ? 1 : 0;
        for (size_t i = first; i < bytes / sizeof(void*); ++i)
        {
            void* target = HeapBlockOf(words[i]);
            if (target != nullptr)
                Visit(state, target);
        }
    }
}

// Follows the references held in a span of static storage.
void ScanStorage(LivenessState* state, void* storage, size_t bytes)
{
    auto* words = static_cast<void**>(storage);
    for (size_t i = 0; i < bytes / sizeof(void*); ++i)
        if (words[i] != nullptr)
            ScanFrom(state, words[i]);
}

// Bytes of a static field's storage that may hold references; 0 when none can.
size_t StaticReferenceBytes(const Field* field)
{
    const Class* type = field->m_Type != nullptr ? field->m_Type->m_Class : nullptr;
    if (type == nullptr)
        return 0;
    if (!type->IsValueType())
        return sizeof(void*);
    return type->m_PointerFree ? 0 : type->m_ValueSize;
}
} // namespace

LivenessState* BeginLivenessCalculation(Class* filter, int maxObjectCount, LivenessReport report, void* userData,
                                        void (*beforeWalk)(), void (*afterWalk)())
{
    ZZ_FAIL_COND_V(!IsHeapInitialized(), nullptr, "Start the managed heap before walking it");
    if (beforeWalk != nullptr)
        beforeWalk();
    LivenessState* state = TakeKeptState();
    state->filter = filter;
    state->batchSize = maxObjectCount > 0 ? static_cast<size_t>(maxObjectCount) : 1;
    state->report = report;
    state->userData = userData;
    state->afterWalk = afterWalk;
    GC_disable();
    return state;
}

void CalculateLivenessFromRoot(System::Object* root, LivenessState* state)
{
    if (state == nullptr || root == nullptr)
        return;
    ScanFrom(state, root);
}

void CalculateLivenessFromStatics(LivenessState* state)
{
    if (state == nullptr)
        return;
    // The static fields of every class record (their members registered first), in record
    // and field order, gathered again only when the records or their members may have
    // changed, or while a class still waits for its members. Main thread.
    struct StaticFields
    {
        uint64_t version = 0;
        bool complete = false;
        std::vector<const Field*> fields;
    };
    static StaticFields s_Statics;
    const uint64_t version = ClassMembersVersion();
    if (!s_Statics.complete || s_Statics.version != version)
    {
        s_Statics.fields.clear();
        s_Statics.complete = true;
        for (Class* klass : GetAllClassRecords())
        {
            if (klass->m_IsGenericDefinition)
                continue;
            for (const Field* field : GetFields(klass))
                if (field->IsStatic() && field->m_StaticAddress != nullptr)
                    s_Statics.fields.push_back(field);
            if (!klass->m_MembersReady.load(std::memory_order_acquire))
                s_Statics.complete = false;
        }
        s_Statics.version = version;
    }
    for (const Field* field : s_Statics.fields)
        if (const size_t bytes = StaticReferenceBytes(field))
            ScanStorage(state, field->m_StaticAddress, bytes);
}

void EndLivenessCalculation(LivenessState* state)
{
    if (state == nullptr)
        return;
    Flush(state);
    GC_enable();
    void (*afterWalk)() = state->afterWalk;
    KeepState(state);
    if (afterWalk != nullptr)
        afterWalk();
}

} // namespace Managed

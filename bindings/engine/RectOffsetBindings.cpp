// Internal calls of ZozezEngine.RectOffset: the native offset record a managed offset holds
// in its first field (its own, or one inside a GUI style). Every call but Init and Cleanup
// raises NullReferenceException "GetRef" for a null object or an empty handle. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/RectOffset.h"
#include "platform/runtime/ObjectLayout.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace
{
void** RectOffsetHandleSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + Managed::kNativeHandleOffset);
}

RectOffset& RectOffsetRef(ScriptingObjectPtr self)
{
    if (self == nullptr || *RectOffsetHandleSlot(self) == nullptr)
        RaiseNullReferenceException("GetRef");
    return *static_cast<RectOffset*>(*RectOffsetHandleSlot(self));
}

// Offset records come from blocks of many, made as needed and kept for the process: the
// layout makes two groups, each with a margin, on every layout pass, and a collection hands
// their records back in hundreds, so one block serves many frames' offsets. A free record
// holds the address of the next free one in its first bytes. Between two collections the
// menus' and a run's layout passes hold up to about 1,500 records: the first records made
// come with room for 2,048, so a run does not find the list empty.
constexpr size_t kRecordsPerBlock = 256;
constexpr size_t kFirstBlocks = 8;
static_assert(sizeof(RectOffset*) <= sizeof(RectOffset), "a free record holds the next one's address");

// Never destroyed: a finalizer may still hand a record back while the program ends.
std::vector<RectOffset*>& RecordBlocks()
{
    static auto* blocks = [] {
        auto* made = new std::vector<RectOffset*>;
        made->reserve(4 * kFirstBlocks);
        return made;
    }();
    return *blocks;
}
RectOffset* s_FreeRecords = nullptr;

void ReleaseRecord(RectOffset* record)
{
    std::memcpy(static_cast<void*>(record), &s_FreeRecords, sizeof s_FreeRecords);
    s_FreeRecords = record;
}

RectOffset* TakeRecord()
{
    if (s_FreeRecords == nullptr)
    {
        const size_t blocks = RecordBlocks().empty() ? kFirstBlocks : 1;
        for (size_t b = 0; b < blocks; ++b)
        {
            RectOffset* block = new RectOffset[kRecordsPerBlock];
            RecordBlocks().push_back(block);
            for (size_t i = kRecordsPerBlock; i-- > 0;)
                ReleaseRecord(block + i);
        }
    }
    RectOffset* record = s_FreeRecords;
    std::memcpy(&s_FreeRecords, static_cast<const void*>(record), sizeof s_FreeRecords);
    *record = RectOffset();
    return record;
}

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    *RectOffsetHandleSlot(self) = TakeRecord();
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void** slot = RectOffsetHandleSlot(self);
    auto* record = static_cast<RectOffset*>(*slot);
    *slot = nullptr;
    if (record != nullptr)
        ReleaseRecord(record);
}
} // namespace

#include "bindings/engine/RectOffsetCalls.inc"

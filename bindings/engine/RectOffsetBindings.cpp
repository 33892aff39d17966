// Internal calls of ZozezEngine.RectOffset: the native offset record a managed offset holds
// in its first field (its own, or one inside a GUI style). Every call but Init and Cleanup
// raises NullReferenceException "GetRef" for a null object or an empty handle. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/RectOffset.h"
#include "platform/runtime/ObjectLayout.h"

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

// Records of finalized offsets wait here for the next offsets made (the layout makes two
// groups, each with a margin, on every layout pass, and a collection hands them back in
// hundreds); past the bound they go back to the heap.
constexpr int kSpareRecordLimit = 1024;
RectOffset* s_SpareRecords[kSpareRecordLimit];
int s_SpareRecordCount = 0;

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    RectOffset* record = nullptr;
    if (s_SpareRecordCount > 0)
    {
        record = s_SpareRecords[--s_SpareRecordCount];
        *record = RectOffset();
    }
    else
    {
        record = new RectOffset();
    }
    *RectOffsetHandleSlot(self) = record;
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void** slot = RectOffsetHandleSlot(self);
    auto* record = static_cast<RectOffset*>(*slot);
    *slot = nullptr;
    if (record != nullptr && s_SpareRecordCount < kSpareRecordLimit)
        s_SpareRecords[s_SpareRecordCount++] = record;
    else
        delete record;
}
} // namespace

#include "bindings/engine/RectOffsetCalls.inc"

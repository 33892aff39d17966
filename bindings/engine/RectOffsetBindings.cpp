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

void RectOffset_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self != nullptr)
        *RectOffsetHandleSlot(self) = new RectOffset();
}

void RectOffset_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void** slot = RectOffsetHandleSlot(self);
    delete static_cast<RectOffset*>(*slot);
    *slot = nullptr;
}
} // namespace

#include "bindings/engine/RectOffsetCalls.inc"

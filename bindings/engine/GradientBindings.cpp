// Internal calls of ZozezEngine.Gradient: the native gradient a managed gradient holds in its
// first field is made and freed here. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Math/Gradient.h"
#include "platform/runtime/ObjectLayout.h"

namespace
{
void** GradientHandleSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + Managed::kNativeHandleOffset);
}

void Gradient_CUSTOM_Init(ScriptingObjectPtr self)
{
    if (self != nullptr)
        *GradientHandleSlot(self) = new Gradient();
}

void Gradient_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    void** slot = GradientHandleSlot(self);
    delete static_cast<Gradient*>(*slot);
    *slot = nullptr;
}
} // namespace

#include "bindings/engine/GradientCalls.inc"

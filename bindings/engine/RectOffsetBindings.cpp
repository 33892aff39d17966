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

int32_t RectOffset_Get_Custom_PropLeft(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).m_Left;
}
void RectOffset_Set_Custom_PropLeft(ScriptingObjectPtr self, int32_t value)
{
    RectOffsetRef(self).m_Left = value;
}
int32_t RectOffset_Get_Custom_PropRight(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).m_Right;
}
void RectOffset_Set_Custom_PropRight(ScriptingObjectPtr self, int32_t value)
{
    RectOffsetRef(self).m_Right = value;
}
int32_t RectOffset_Get_Custom_PropTop(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).m_Top;
}
void RectOffset_Set_Custom_PropTop(ScriptingObjectPtr self, int32_t value)
{
    RectOffsetRef(self).m_Top = value;
}
int32_t RectOffset_Get_Custom_PropBottom(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).m_Bottom;
}
void RectOffset_Set_Custom_PropBottom(ScriptingObjectPtr self, int32_t value)
{
    RectOffsetRef(self).m_Bottom = value;
}
int32_t RectOffset_Get_Custom_PropHorizontal(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).GetHorizontal();
}
int32_t RectOffset_Get_Custom_PropVertical(ScriptingObjectPtr self)
{
    return RectOffsetRef(self).GetVertical();
}

Rectf RectOffset_CUSTOM_INTERNAL_CALL_Remove(ScriptingObjectPtr self, const Rectf* rect)
{
    return RectOffsetRef(self).Remove(*rect);
}
} // namespace

#define ZZ_RECTOFFSET_INTERNAL_CALLS(X)                                                                                \
    X("ZozezEngine.RectOffset::Init", RectOffset_CUSTOM_Init)                                                          \
    X("ZozezEngine.RectOffset::Cleanup", RectOffset_CUSTOM_Cleanup)                                                    \
    X("ZozezEngine.RectOffset::get_left", RectOffset_Get_Custom_PropLeft)                                              \
    X("ZozezEngine.RectOffset::set_left", RectOffset_Set_Custom_PropLeft)                                              \
    X("ZozezEngine.RectOffset::get_right", RectOffset_Get_Custom_PropRight)                                            \
    X("ZozezEngine.RectOffset::set_right", RectOffset_Set_Custom_PropRight)                                            \
    X("ZozezEngine.RectOffset::get_top", RectOffset_Get_Custom_PropTop)                                                \
    X("ZozezEngine.RectOffset::set_top", RectOffset_Set_Custom_PropTop)                                                \
    X("ZozezEngine.RectOffset::get_bottom", RectOffset_Get_Custom_PropBottom)                                          \
    X("ZozezEngine.RectOffset::set_bottom", RectOffset_Set_Custom_PropBottom)                                          \
    X("ZozezEngine.RectOffset::get_horizontal", RectOffset_Get_Custom_PropHorizontal)                                  \
    X("ZozezEngine.RectOffset::get_vertical", RectOffset_Get_Custom_PropVertical)                                      \
    X("ZozezEngine.RectOffset::INTERNAL_CALL_Remove", RectOffset_CUSTOM_INTERNAL_CALL_Remove)
ZZ_INTERNAL_CALL_AREA(RectOffset, ZZ_RECTOFFSET_INTERNAL_CALLS)

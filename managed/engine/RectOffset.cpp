/*
 * Manages four integer insets that live in a native record, reached through m_Ptr. The ordinary
 * constructors call Init first and then write the sides through engine calls, while the view
 * constructor adopts a record inside a style. m_SourceStyle tells the two apart later: the
 * finaliser releases a record only when no style is set. No side values are kept on the managed
 * object, so reads go to the engine.
 */
#include "managed/engine/RectOffset.h"

#include "managed/engine/calls/RectOffsetCalls.h"
#include "managed/engine/detail/MathText.h"

#include <string>

namespace ZozezEngine
{
// Inserting a field before m_Ptr would make the engine read the wrong word as the handle, so the
// build stops instead.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(RectOffset, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native offset record from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kRectOffsetPattern = "RectOffset (l:{0} r:{1} t:{2} b:{3})";
} // namespace

void RectOffset::CtorSides(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    // Init has to come first: the side setters work on the native record, which it sets up.
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

void RectOffset::CtorView(System::Object* sourceStyle, void* source)
{
    // Init is not called here, since the record already exists. Keeping the style reference holds
    // the record's owner alive and marks this object as a view.
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
}

RectOffset* RectOffset::New()
{
    RectOffset* offset = Managed::New<RectOffset>();
    offset->Ctor();
    return offset;
}

RectOffset* RectOffset::New(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    RectOffset* offset = Managed::New<RectOffset>();
    offset->CtorSides(left, right, top, bottom);
    return offset;
}

void RectOffset::Init()
{
    Calls::RectOffset_Init(this);
}

void RectOffset::Cleanup()
{
    Calls::RectOffset_Cleanup(this);
}

// Defines the getter and setter of one side; the name must match the suffix of the engine calls,
// because it is pasted into both.
#define ZZ_RECT_OFFSET_SIDE(name_)                                                                                     \
    int32_t RectOffset::get_##name_()                                                                                  \
    {                                                                                                                  \
        return Calls::RectOffset_get_##name_(this);                                                                    \
    }                                                                                                                  \
    void RectOffset::set_##name_(int32_t value)                                                                        \
    {                                                                                                                  \
        Calls::RectOffset_set_##name_(this, value);                                                                    \
    }

ZZ_RECT_OFFSET_SIDE(left)
ZZ_RECT_OFFSET_SIDE(right)
ZZ_RECT_OFFSET_SIDE(top)
ZZ_RECT_OFFSET_SIDE(bottom)
#undef ZZ_RECT_OFFSET_SIDE

int32_t RectOffset::get_horizontal()
{
    return Calls::RectOffset_get_horizontal(this);
}

int32_t RectOffset::get_vertical()
{
    return Calls::RectOffset_get_vertical(this);
}

Rect RectOffset::Remove(Rect rect)
{
    // The argument is a by-value copy, so its address is valid for the call and the caller's
    // rectangle is not changed.
    return INTERNAL_CALL_Remove(this, &rect);
}

Rect RectOffset::INTERNAL_CALL_Remove(RectOffset* self, Rect* rect)
{
    return Calls::RectOffset_INTERNAL_CALL_Remove(self, rect);
}

System::String* RectOffset::ToString()
{
    const std::string texts[] = {std::to_string(get_left()), std::to_string(get_right()), std::to_string(get_top()),
                                 std::to_string(get_bottom())};
    return Managed::NewString(detail::FillPattern(kRectOffsetPattern, texts, 4).c_str());
}

void RectOffset::ZzFinalize(System::Object* object)
{
    auto* offset = static_cast<RectOffset*>(object);
    // A view must not free the style's record, and a null pointer means there is nothing to free.
    if (offset->m_SourceStyle == nullptr && offset->m_Ptr != nullptr)
        Calls::RectOffset_Cleanup_IfRegistered(offset);
}
} // namespace ZozezEngine

#pragma once
// ZozezEngine.RectOffset: the insets of a rectangle's sides (left, right, top, bottom), a
// handle on a native offset record (first field). One made by its constructors owns its
// record and frees it in its finaliser; one made on a style's record (source style set)
// views that record and keeps the style alive. Script fields of this type serialize as the
// record's value. Main thread.

#include "managed/engine/Attributes.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Rect.h"

struct RectOffset;

namespace ZozezEngine
{
class RectOffset : public System::Object
{
    ZZ_CLASS_EX(RectOffset, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    // The GUIStyle whose record holds the offsets; null when this object owns its record.
    ZZ_PRIVATE_FIELD(System::Object*, m_SourceStyle);

    // All four sides 0.
    void Ctor() { Init(); }
    ZZ_CONSTRUCTOR(Ctor);
    void CtorSides(int32_t left, int32_t right, int32_t top, int32_t bottom);
    ZZ_METHOD_NAMED(".ctor", CtorSides);
    // A view of the record at source inside sourceStyle's native style.
    void CtorView(System::Object* sourceStyle, void* source);
    ZZ_METHOD_NAMED(".ctor", CtorView);
    static RectOffset* New();
    static RectOffset* New(int32_t left, int32_t right, int32_t top, int32_t bottom);

    void Init();
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);

    int32_t get_left();
    ZZ_METHOD(get_left);
    void set_left(int32_t value);
    ZZ_METHOD(set_left);
    int32_t get_right();
    ZZ_METHOD(get_right);
    void set_right(int32_t value);
    ZZ_METHOD(set_right);
    int32_t get_top();
    ZZ_METHOD(get_top);
    void set_top(int32_t value);
    ZZ_METHOD(set_top);
    int32_t get_bottom();
    ZZ_METHOD(get_bottom);
    void set_bottom(int32_t value);
    ZZ_METHOD(set_bottom);
    // left + right
    int32_t get_horizontal();
    ZZ_METHOD(get_horizontal);
    // top + bottom
    int32_t get_vertical();
    ZZ_METHOD(get_vertical);
    // The rectangle shrunk by the offsets on each side.
    Rect Remove(Rect rect);
    ZZ_METHOD(Remove);
    static Rect INTERNAL_CALL_Remove(RectOffset* self, Rect* rect);
    ZZ_METHOD(INTERNAL_CALL_Remove);
    ZZ_ATTRIBUTE(WrapperlessIcall);

    System::String* ToString();
    ZZ_METHOD(ToString);

    ::RectOffset* GetNative() const { return static_cast<::RectOffset*>(m_Ptr); }
    // Frees an owned record.
    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine

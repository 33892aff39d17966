#include "managed/engine/RectOffset.h"

#include "managed/engine/detail/MathText.h"

#include <string>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(RectOffset, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native offset record from the first field");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kRectOffsetCleanupInternalCall = "ZozezEngine.RectOffset::Cleanup()";
constexpr const char* kRectOffsetPattern = "RectOffset (l:{0} r:{1} t:{2} b:{3})";
} // namespace

void RectOffset::CtorSides(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

void RectOffset::CtorView(System::Object* sourceStyle, void* source)
{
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
    using Fn = void (*)(RectOffset*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::Init()")(this);
}

void RectOffset::Cleanup()
{
    using Fn = void (*)(RectOffset*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::Cleanup()")(this);
}

#define ZZ_RECT_OFFSET_SIDE(name_)                                                                                     \
    int32_t RectOffset::get_##name_()                                                                                  \
    {                                                                                                                  \
        using Fn = int32_t (*)(RectOffset*);                                                                           \
        return ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::get_" #name_ "()")(this);                                   \
    }                                                                                                                  \
    void RectOffset::set_##name_(int32_t value)                                                                        \
    {                                                                                                                  \
        using Fn = void (*)(RectOffset*, int32_t);                                                                     \
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::set_" #name_ "(System.Int32)")(this, value);                       \
    }

ZZ_RECT_OFFSET_SIDE(left)
ZZ_RECT_OFFSET_SIDE(right)
ZZ_RECT_OFFSET_SIDE(top)
ZZ_RECT_OFFSET_SIDE(bottom)
#undef ZZ_RECT_OFFSET_SIDE

int32_t RectOffset::get_horizontal()
{
    using Fn = int32_t (*)(RectOffset*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::get_horizontal()")(this);
}

int32_t RectOffset::get_vertical()
{
    using Fn = int32_t (*)(RectOffset*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::get_vertical()")(this);
}

Rect RectOffset::Remove(Rect rect)
{
    return INTERNAL_CALL_Remove(this, &rect);
}

Rect RectOffset::INTERNAL_CALL_Remove(RectOffset* self, Rect* rect)
{
    using Fn = Rect (*)(RectOffset*, Rect*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.RectOffset::INTERNAL_CALL_Remove(ZozezEngine.RectOffset,ZozezEngine.Rect&)")(
        self, rect);
}

System::String* RectOffset::ToString()
{
    const std::string texts[] = {std::to_string(get_left()), std::to_string(get_right()), std::to_string(get_top()),
                                 std::to_string(get_bottom())};
    return Managed::NewString(detail::FillPattern(kRectOffsetPattern, texts, 4).c_str());
}

void RectOffset::ZzFinalize(System::Object* object)
{
    using Fn = void (*)(System::Object*);
    auto cleanup = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kRectOffsetCleanupInternalCall));
    auto* offset = static_cast<RectOffset*>(object);
    if (cleanup != nullptr && offset->m_SourceStyle == nullptr && offset->m_Ptr != nullptr)
        cleanup(object);
}
} // namespace ZozezEngine

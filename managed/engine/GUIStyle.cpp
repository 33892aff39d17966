/*
 * Forwards style, state and content operations to the engine's native GUI calls and keeps managed
 * wrappers around the native records. A GUIStyle creates its native record in Init and builds its
 * state and offset wrappers on first use; these point into that same record instead of owning one.
 * GUIContent is plain managed data that the engine reads by field position, with a few shared
 * instances reused between calls. Turning a name into a style goes through the current GUISkin.
 */
#include "managed/engine/GUIStyle.h"

#include "managed/engine/Color.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Font.h"
#include "managed/engine/GUISkin.h"
#include "managed/engine/Texture.h"
#include "managed/engine/calls/GUICalls.h"

#include <cmath>

namespace ZozezEngine
{
// Adding, removing or reordering fields ahead of these breaks the native side without any other
// compile error. The content's text, image and tooltip must be three adjacent pointers starting
// where the other two classes keep their handle.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(GUIStyle, m_Ptr) == Managed::kNativeHandleOffset &&
                  offsetof(GUIStyleState, m_Ptr) == Managed::kNativeHandleOffset &&
                  offsetof(GUIContent, m_Text) == Managed::kNativeHandleOffset &&
                  offsetof(GUIContent, m_Image) == Managed::kNativeHandleOffset + sizeof(void*) &&
                  offsetof(GUIContent, m_Tooltip) == Managed::kNativeHandleOffset + 2 * sizeof(void*),
              "the engine reads handles and contents by position");
ZZ_OFFSETOF_END

namespace
{
constexpr const char* kNullContentError = "GUIStyle.Draw: the content is null; use GUIContent.none.";
constexpr const char* kNoCurrentSkinError = "A style was named while no GUI skin is current.";
constexpr const char* kStyleTextPattern = "GUIStyle '";
constexpr int32_t kStateCount = 8;
constexpr int32_t kOffsetCount = 3;

System::String* Empty()
{
    return Managed::NewString("");
}
} // namespace

// ---- GUIStyleState ----------------------------------------------------------------------------

GUIStyleState* GUIStyleState::New()
{
    GUIStyleState* state = Managed::New<GUIStyleState>();
    state->Ctor();
    return state;
}

// A non-null source style marks this object as a view, and ZzFinalize relies on that mark. The
// handle must be set before the background is fetched, because the fetch goes through this object.
void GUIStyleState::CtorView(GUIStyle* sourceStyle, void* source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = source;
    m_Background = GetBackgroundInternal();
}

void GUIStyleState::Init()
{
    Calls::GUIStyleState_Init(this);
}

void GUIStyleState::Cleanup()
{
    Calls::GUIStyleState_Cleanup(this);
}

Texture2D* GUIStyleState::GetBackgroundInternal()
{
    return Calls::GUIStyleState_GetBackgroundInternal(this);
}

void GUIStyleState::SetBackgroundInternal(Texture2D* value)
{
    Calls::GUIStyleState_SetBackgroundInternal(this, value);
}

// The native record decides: each read asks it again and refreshes the cached field, so a texture
// changed on the native side is picked up here.
Texture2D* GUIStyleState::get_background()
{
    m_Background = GetBackgroundInternal();
    return m_Background;
}

void GUIStyleState::set_background(Texture2D* value)
{
    SetBackgroundInternal(value);
    m_Background = value;
}

void GUIStyleState::set_textColor(Color value)
{
    Calls::GUIStyleState_INTERNAL_set_textColor(this, &value);
}

void GUIStyleState::ZzFinalize(System::Object* object)
{
    auto* state = static_cast<GUIStyleState*>(object);
    // Only a state that made its own record releases it. A view's record is part of its style's,
    // so releasing it here would free memory the style still owns.
    if (state->m_SourceStyle == nullptr && state->m_Ptr != nullptr)
        Calls::GUIStyleState_Cleanup_IfRegistered(state);
}

// ---- GUIContent -------------------------------------------------------------------------------

void GUIContent::Ctor()
{
    m_Text = Empty();
    m_Tooltip = Empty();
}

void GUIContent::CtorText(System::String* text)
{
    Ctor();
    m_Text = text;
}

void GUIContent::CtorCopy(GUIContent* source)
{
    Ctor();
    // The check comes before the first read of source, so a null raises a managed exception
    // instead of crashing on the field access.
    if (source == nullptr)
        Managed::RaiseNullReference();
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

GUIContent* GUIContent::New()
{
    GUIContent* content = Managed::New<GUIContent>();
    content->Ctor();
    return content;
}

GUIContent* GUIContent::New(System::String* text)
{
    GUIContent* content = Managed::New<GUIContent>();
    content->CtorText(text);
    return content;
}

GUIContent* GUIContent::NewCopy(GUIContent* source)
{
    GUIContent* content = Managed::New<GUIContent>();
    content->CtorCopy(source);
    return content;
}

// The result is valid only until the next call of this overload: after Temp("a") and then
// Temp("b"), both callers hold the same object, which reads "b". Use NewCopy to keep a content
// longer.
GUIContent* GUIContent::Temp(System::String* text)
{
    if (s_Text == nullptr)
        s_Text = New();
    s_Text->m_Text = text;
    return s_Text;
}

GUIContent* GUIContent::Temp(Texture* image)
{
    // Images have their own shared instance, so a text content and an image content can be in use
    // at the same time.
    if (s_Image == nullptr)
        s_Image = New();
    s_Image->m_Image = image;
    return s_Image;
}

// Drops the references the shared contents hold, while keeping the objects for reuse. Text becomes
// null here, not the empty string that Ctor sets, and tooltips are left alone.
void GUIContent::ClearStaticCache()
{
    if (s_Text != nullptr)
        s_Text->m_Text = nullptr;
    if (s_Image != nullptr)
        s_Image->m_Image = nullptr;
    if (s_TextImage != nullptr)
    {
        s_TextImage->m_Text = nullptr;
        s_TextImage->m_Image = nullptr;
    }
}

// One instance is handed to every caller, so setting its text, image or tooltip would show up
// wherever the empty content is used.
GUIContent* GUIContent::get_none()
{
    if (none == nullptr)
        none = New(Empty());
    return none;
}

// ---- GUIStyle ---------------------------------------------------------------------------------

GUIStyle* GUIStyle::New()
{
    GUIStyle* style = Managed::New<GUIStyle>();
    style->Ctor();
    return style;
}

void GUIStyle::Init()
{
    Calls::GUIStyle_Init(this);
}

void GUIStyle::Cleanup()
{
    Calls::GUIStyle_Cleanup(this);
}

void GUIStyle::ZzFinalize(System::Object* object)
{
    Calls::GUIStyle_Cleanup_IfRegistered(static_cast<GUIStyle*>(object));
}

void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    return Calls::GUIStyle_GetStyleStatePtr(this, index);
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    return Calls::GUIStyle_GetRectOffsetPtr(this, index);
}

// The index must be 0 to 7. The first request creates the wrapper and stores it in the array, so
// later requests for that index return the same object.
GUIStyleState* GUIStyle::GetState(int32_t index)
{
    if (m_States == nullptr)
        m_States = Managed::Array<GUIStyleState*>::New(kStateCount);
    GUIStyleState*& slot = (*m_States)[index];
    if (slot == nullptr)
    {
        GUIStyleState* state = Managed::New<GUIStyleState>();
        // Passing this style as the source ties the wrapper to it and keeps the wrapper's
        // finaliser from releasing the record.
        state->CtorView(this, GetStyleStatePtr(index));
        slot = state;
    }
    return slot;
}

// Works like GetState, with three entries: index 2, for instance, makes the padding wrapper once
// and then returns it again.
RectOffset* GUIStyle::GetOffset(int32_t index)
{
    if (m_Offsets == nullptr)
        m_Offsets = Managed::Array<RectOffset*>::New(kOffsetCount);
    RectOffset*& slot = (*m_Offsets)[index];
    if (slot == nullptr)
    {
        RectOffset* offset = Managed::New<RectOffset>();
        offset->CtorView(this, GetRectOffsetPtr(index));
        slot = offset;
    }
    return slot;
}

// Each use defines a method that forwards to the engine call of the same name: get_wordWrap
// becomes Calls::GUIStyle_get_wordWrap(this). Nothing is cached on the managed side, so reads
// reflect the native record.
#define ZZ_GUISTYLE_GETTER(Type_, name_)                                                                               \
    Type_ GUIStyle::name_()                                                                                            \
    {                                                                                                                  \
        return Calls::GUIStyle_##name_(this);                                                                          \
    }
#define ZZ_GUISTYLE_SETTER(Type_, name_)                                                                               \
    void GUIStyle::name_(Type_ value)                                                                                  \
    {                                                                                                                  \
        Calls::GUIStyle_##name_(this, value);                                                                          \
    }
ZZ_GUISTYLE_GETTER(System::String*, get_name)
ZZ_GUISTYLE_SETTER(System::String*, set_name)
ZZ_GUISTYLE_GETTER(int32_t, get_imagePosition)
ZZ_GUISTYLE_SETTER(int32_t, set_alignment)
ZZ_GUISTYLE_GETTER(bool, get_wordWrap)
ZZ_GUISTYLE_GETTER(float, get_fixedWidth)
ZZ_GUISTYLE_GETTER(float, get_fixedHeight)
ZZ_GUISTYLE_GETTER(bool, get_stretchWidth)
ZZ_GUISTYLE_SETTER(bool, set_stretchWidth)
ZZ_GUISTYLE_GETTER(bool, get_stretchHeight)
ZZ_GUISTYLE_SETTER(bool, set_stretchHeight)
ZZ_GUISTYLE_SETTER(int32_t, set_fontSize)
ZZ_GUISTYLE_GETTER(Font*, GetFontInternal)
#undef ZZ_GUISTYLE_GETTER
#undef ZZ_GUISTYLE_SETTER

void GUIStyle::set_contentOffset(Vector2 value)
{
    Calls::GUIStyle_INTERNAL_set_contentOffset(this, &value);
}

float GUIStyle::get_lineHeight()
{
    const float height = Calls::GUIStyle_Internal_GetLineHeight(m_Ptr);
    // In the default rounding mode 14.5 gives 14 and 15.5 gives 16.
    return std::nearbyint(height);
}

bool GUIStyle::get_isHeightDependantOnWidth()
{
    // Width matters only when text can wrap and the height is free: a fixed height of 20 gives
    // false whatever the wrapping, and so does image position 2.
    return get_fixedHeight() == 0.0F && get_wordWrap() && get_imagePosition() != 2;
}

void GUIStyle::Draw(Rect position, GUIContent* content, int32_t controlID, bool on)
{
    // Returning here keeps a null content from reaching the native draw call.
    if (content == nullptr)
    {
        Debug::LogError(Managed::NewString(kNullContentError));
        return;
    }
    // The engine takes the rectangle by address; position is this call's own copy, so the caller's
    // rectangle cannot be changed through it.
    Calls::GUIStyle_INTERNAL_CALL_Internal_Draw2(m_Ptr, &position, content, controlID, on);
}

Vector2 GUIStyle::CalcSize(GUIContent* content)
{
    Vector2 size(0.0F, 0.0F);
    Calls::GUIStyle_Internal_CalcSize(m_Ptr, content, &size);
    return size;
}

float GUIStyle::CalcHeight(GUIContent* content, float width)
{
    return Calls::GUIStyle_Internal_CalcHeight(m_Ptr, content, width);
}

void GUIStyle::CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth)
{
    Calls::GUIStyle_Internal_CalcMinMaxWidth(m_Ptr, content, minWidth, maxWidth);
}

Vector2 GUIStyle::GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex)
{
    Vector2 result(0.0F, 0.0F);
    Calls::GUIStyle_INTERNAL_CALL_Internal_GetCursorPixelPosition(m_Ptr, &position, content, cursorStringIndex,
                                                                  &result);
    return result;
}

// Copies the native font and all eight backgrounds into managed fields. The discarded result of
// get_background is deliberate: the call is made for the field it refreshes, and GetState creates
// any wrapper not yet there.
void GUIStyle::CreateObjectReferences()
{
    m_FontInternal = GetFontInternal();
    for (int32_t i = 0; i < kStateCount; ++i)
        GetState(i)->get_background();
}

void GUIStyle::SetDefaultFont(Font* font)
{
    Calls::GUIStyle_SetDefaultFont(font);
}

// Shared like GUIContent's empty content: a change to this style is seen by all who use it.
GUIStyle* GUIStyle::get_none()
{
    if (s_None == nullptr)
        s_None = New();
    return s_None;
}

GUIStyle* GUIStyle::op_Implicit(System::String* name)
{
    // With no current skin there is no name table to search, so the shared error style is returned
    // and callers still get a style to draw with. Otherwise GetStyle deals with unknown names.
    if (GUISkin::current == nullptr)
    {
        Debug::LogError(Managed::NewString(kNoCurrentSkinError));
        return GUISkin::get_error();
    }
    return GUISkin::current->GetStyle(name);
}

System::String* GUIStyle::ToString()
{
    return Managed::NewString((std::string(kStyleTextPattern) + Managed::ToUtf8(get_name()) + "'").c_str());
}
} // namespace ZozezEngine

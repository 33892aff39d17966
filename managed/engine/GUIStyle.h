#pragma once
// The script side of GUI styles: GUIStyle, a handle on the engine's native style record
// (first field), with its state and offset views; GUIStyleState, a handle on a state record
// (its own, or one inside a style); and GUIContent, the text, image and tooltip a control
// shows. Styles own their records and free them in their finalisers. Main thread.

#include "managed/engine/Font.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Rect.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"

namespace ZozezEngine
{
struct Color;
class GUIStyle;

class GUIStyleState : public System::Object
{
    ZZ_CLASS_EX(GUIStyleState, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    ZZ_PRIVATE_FIELD(GUIStyle*, m_SourceStyle);
    ZZ_PRIVATE_FIELD(Texture2D*, m_Background);

    void Ctor() { Init(); }
    ZZ_CONSTRUCTOR(Ctor);
    // A view of the state record at source inside sourceStyle's native style.
    void CtorView(GUIStyle* sourceStyle, void* source);
    ZZ_METHOD_NAMED(".ctor", CtorView);
    static GUIStyleState* New();

    void Init();
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);
    Texture2D* get_background();
    ZZ_METHOD(get_background);
    void set_background(Texture2D* value);
    ZZ_METHOD(set_background);
    void set_textColor(Color value);
    ZZ_METHOD(set_textColor);
    void SetBackgroundInternal(Texture2D* value);
    ZZ_METHOD(SetBackgroundInternal);
    Texture2D* GetBackgroundInternal();
    ZZ_METHOD(GetBackgroundInternal);

    static void ZzFinalize(System::Object* object);
};

class GUIContent : public System::Object
{
    ZZ_CLASS_EX(GUIContent, System::Object, Managed::kTypeAttrPublic);

public:
    // The engine reads these three in this order.
    ZZ_PRIVATE_FIELD(System::String*, m_Text);
    ZZ_PRIVATE_FIELD(Texture*, m_Image);
    ZZ_PRIVATE_FIELD(System::String*, m_Tooltip);

    ZZ_STATIC_FIELD(GUIContent*, s_Text);
    ZZ_STATIC_FIELD(GUIContent*, s_Image);
    ZZ_STATIC_FIELD(GUIContent*, s_TextImage);
    ZZ_STATIC_FIELD(GUIContent*, none);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void CtorText(System::String* text);
    ZZ_METHOD_NAMED(".ctor", CtorText);
    // Text and tooltip empty first, then all three copied (a null source raises).
    void CtorCopy(GUIContent* source);
    ZZ_METHOD_NAMED(".ctor", CtorCopy);
    static GUIContent* New();
    static GUIContent* New(System::String* text);
    static GUIContent* NewCopy(GUIContent* source);

    System::String* get_text() { return m_Text; }
    ZZ_METHOD(get_text);
    void set_text(System::String* value) { m_Text = value; }
    ZZ_METHOD(set_text);
    Texture* get_image() { return m_Image; }
    ZZ_METHOD(get_image);
    void set_image(Texture* value) { m_Image = value; }
    ZZ_METHOD(set_image);
    System::String* get_tooltip() { return m_Tooltip; }
    ZZ_METHOD(get_tooltip);
    void set_tooltip(System::String* value) { m_Tooltip = value; }
    ZZ_METHOD(set_tooltip);

    // The shared contents, refilled instead of allocating one per call.
    static GUIContent* Temp(System::String* text);
    ZZ_METHOD_SIG(Temp, GUIContent*(System::String*));
    static GUIContent* Temp(Texture* image);
    ZZ_METHOD_SIG(Temp, GUIContent*(Texture*));
    static void ClearStaticCache();
    ZZ_METHOD(ClearStaticCache);
    static GUIContent* get_none();
    ZZ_METHOD(get_none);
};

class GUIStyle : public System::Object
{
    ZZ_CLASS_EX(GUIStyle, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_PRIVATE_FIELD(void*, m_Ptr);
    ZZ_PRIVATE_FIELD(Managed::Array<GUIStyleState*>*, m_States);
    ZZ_PRIVATE_FIELD(Managed::Array<RectOffset*>*, m_Offsets);
    ZZ_PRIVATE_FIELD(Font*, m_FontInternal);
    ZZ_STATIC_FIELD(GUIStyle*, s_None);

    void Ctor() { Init(); }
    ZZ_CONSTRUCTOR(Ctor);
    static GUIStyle* New();

    void Init();
    ZZ_METHOD(Init);
    void Cleanup();
    ZZ_METHOD(Cleanup);

    // State 0 to 7: normal, hover, active, focused, onNormal, onHover, onActive, onFocused.
    GUIStyleState* GetState(int32_t index);
    GUIStyleState* get_normal() { return GetState(0); }
    ZZ_METHOD(get_normal);
    GUIStyleState* get_hover() { return GetState(1); }
    ZZ_METHOD(get_hover);
    GUIStyleState* get_active() { return GetState(2); }
    ZZ_METHOD(get_active);
    GUIStyleState* get_focused() { return GetState(3); }
    ZZ_METHOD(get_focused);
    GUIStyleState* get_onNormal() { return GetState(4); }
    ZZ_METHOD(get_onNormal);
    GUIStyleState* get_onHover() { return GetState(5); }
    ZZ_METHOD(get_onHover);
    GUIStyleState* get_onActive() { return GetState(6); }
    ZZ_METHOD(get_onActive);
    GUIStyleState* get_onFocused() { return GetState(7); }
    ZZ_METHOD(get_onFocused);
    // Offset 0 border, 1 margin, 2 padding.
    RectOffset* GetOffset(int32_t index);
    RectOffset* get_border() { return GetOffset(0); }
    ZZ_METHOD(get_border);
    RectOffset* get_margin() { return GetOffset(1); }
    ZZ_METHOD(get_margin);
    RectOffset* get_padding() { return GetOffset(2); }
    ZZ_METHOD(get_padding);

    void* GetStyleStatePtr(int32_t index);
    ZZ_METHOD(GetStyleStatePtr);
    void* GetRectOffsetPtr(int32_t index);
    ZZ_METHOD(GetRectOffsetPtr);
    System::String* get_name();
    ZZ_METHOD(get_name);
    void set_name(System::String* value);
    ZZ_METHOD(set_name);
    int32_t get_imagePosition();
    ZZ_METHOD(get_imagePosition);
    void set_alignment(int32_t value);
    ZZ_METHOD(set_alignment);
    bool get_wordWrap();
    ZZ_METHOD(get_wordWrap);
    void set_contentOffset(Vector2 value);
    ZZ_METHOD(set_contentOffset);
    float get_fixedWidth();
    ZZ_METHOD(get_fixedWidth);
    float get_fixedHeight();
    ZZ_METHOD(get_fixedHeight);
    bool get_stretchWidth();
    ZZ_METHOD(get_stretchWidth);
    void set_stretchWidth(bool value);
    ZZ_METHOD(set_stretchWidth);
    bool get_stretchHeight();
    ZZ_METHOD(get_stretchHeight);
    void set_stretchHeight(bool value);
    ZZ_METHOD(set_stretchHeight);
    void set_fontSize(int32_t value);
    ZZ_METHOD(set_fontSize);
    Font* GetFontInternal();
    ZZ_METHOD(GetFontInternal);
    // The native line height rounded to the nearest whole number, halves to even.
    float get_lineHeight();
    ZZ_METHOD(get_lineHeight);
    bool get_isHeightDependantOnWidth();
    ZZ_METHOD(get_isHeightDependantOnWidth);

    // A null content logs and draws nothing.
    void Draw(Rect position, GUIContent* content, int32_t controlID, bool on);
    ZZ_METHOD_SIG(Draw, void(Rect, GUIContent*, int32_t, bool));
    void Draw(Rect position, GUIContent* content, int32_t controlID) { Draw(position, content, controlID, false); }
    Vector2 CalcSize(GUIContent* content);
    ZZ_METHOD(CalcSize);
    float CalcHeight(GUIContent* content, float width);
    ZZ_METHOD(CalcHeight);
    void CalcMinMaxWidth(GUIContent* content, float* minWidth, float* maxWidth);
    ZZ_METHOD(CalcMinMaxWidth);
    Vector2 GetCursorPixelPosition(Rect position, GUIContent* content, int32_t cursorStringIndex);
    ZZ_METHOD(GetCursorPixelPosition);
    void CreateObjectReferences();
    ZZ_METHOD(CreateObjectReferences);
    // After the engine restored or remapped the native record: the cached font and
    // backgrounds follow it.
    void InternalOnAfterDeserialize() { CreateObjectReferences(); }
    ZZ_METHOD(InternalOnAfterDeserialize);
    static void SetDefaultFont(Font* font);
    ZZ_METHOD(SetDefaultFont);
    static GUIStyle* get_none();
    ZZ_METHOD(get_none);
    // The current skin's style of that name, or the error style.
    static GUIStyle* op_Implicit(System::String* name);
    ZZ_METHOD(op_Implicit);
    System::String* ToString();
    ZZ_METHOD(ToString);

    static void ZzFinalize(System::Object* object);
};
} // namespace ZozezEngine

#pragma once
// GUISkin: an asset of twenty built-in styles (slot 2 buttons, slot 4 labels, slot 7 windows),
// any number of custom styles, a font and a settings record, with a name cache that finds a
// style ignoring case. The skin last made current is the one the GUI draws with. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/GUIStyle.h"
#include "managed/engine/ScriptableObject.h"

#include "platform/runtime/Dictionary.h"

namespace ZozezEngine
{
// Stored with the skin; nothing reads the values.
class GUISettings : public System::Object
{
    ZZ_CLASS_EX(GUISettings, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(bool, m_DoubleClickSelectsWord);
    ZZ_FIELD(bool, m_TripleClickSelectsLine);
    ZZ_FIELD(Color, m_CursorColor);
    ZZ_FIELD(float, m_CursorFlashSpeed);
    ZZ_FIELD(Color, m_SelectionColor);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
};

class SkinChangedDelegate : public System::MulticastDelegate
{
    ZZ_CLASS_EX(SkinChangedDelegate, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// The twenty built-in slots in stored order; each style's name is its slot's name.
#define ZZ_GUISKIN_SLOTS(X)                                                                                            \
    X(box) X(button) X(toggle) X(label) X(textField) X(textArea) X(window) X(horizontalSlider)                         \
        X(horizontalSliderThumb) X(verticalSlider) X(verticalSliderThumb) X(horizontalScrollbar)                       \
            X(horizontalScrollbarThumb) X(horizontalScrollbarLeftButton) X(horizontalScrollbarRightButton)             \
                X(verticalScrollbar) X(verticalScrollbarThumb) X(verticalScrollbarUpButton)                            \
                    X(verticalScrollbarDownButton) X(scrollView)

class GUISkin : public ScriptableObject
{
    ZZ_CLASS_EX(GUISkin, ScriptableObject, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(Font*, m_Font);
#define ZZ_GUISKIN_SLOT_FIELD(name_) ZZ_FIELD(GUIStyle*, m_##name_);
    ZZ_GUISKIN_SLOTS(ZZ_GUISKIN_SLOT_FIELD)
#undef ZZ_GUISKIN_SLOT_FIELD
    ZZ_FIELD(Managed::Array<GUIStyle*>*, m_CustomStyles);
    ZZ_FIELD(GUISettings*, m_Settings);
    ZZ_PRIVATE_FIELD(System::Object*, m_Styles); // Dictionary<String, GUIStyle>, not stored

    ZZ_STATIC_FIELD(GUISkin*, current);
    ZZ_STATIC_FIELD(SkinChangedDelegate*, m_SkinChanged);
    ZZ_STATIC_FIELD(GUIStyle*, ms_Error);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static GUISkin* New();

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void Apply();
    ZZ_METHOD(Apply);
    Font* get_font() { return m_Font; }
    ZZ_METHOD(get_font);
    void set_font(Font* value);
    ZZ_METHOD(set_font);
#define ZZ_GUISKIN_SLOT_ACCESSORS(name_)                                                                               \
    GUIStyle* get_##name_() { return m_##name_; }                                                                      \
    ZZ_METHOD(get_##name_);                                                                                            \
    void set_##name_(GUIStyle* value)                                                                                  \
    {                                                                                                                  \
        m_##name_ = value;                                                                                             \
        Apply();                                                                                                       \
    }                                                                                                                  \
    ZZ_METHOD(set_##name_);
    ZZ_GUISKIN_SLOTS(ZZ_GUISKIN_SLOT_ACCESSORS)
#undef ZZ_GUISKIN_SLOT_ACCESSORS
    Managed::Array<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    ZZ_METHOD(get_customStyles);
    void set_customStyles(Managed::Array<GUIStyle*>* value);
    ZZ_METHOD(set_customStyles);
    GUISettings* get_settings() { return m_Settings; }
    ZZ_METHOD(get_settings);

    // The style of that name ignoring case, or null (a destroyed skin logs).
    GUIStyle* FindStyle(System::String* name);
    ZZ_METHOD(FindStyle);
    // As FindStyle, but a missing name logs a warning and gives the error style.
    GUIStyle* GetStyle(System::String* name);
    ZZ_METHOD(GetStyle);
    void MakeCurrent();
    ZZ_METHOD(MakeCurrent);
    static GUIStyle* get_error();
    ZZ_METHOD(get_error);

private:
    void BuildStyleCache();
};
} // namespace ZozezEngine

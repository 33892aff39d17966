#pragma once
// The script face of the immediate-mode GUI: GUI (skin, colours, flags, labels, buttons,
// boxes, windows, the text field and the window callback the engine runs), GUIUtility
// (control identifiers, hot and keyboard control, the copy buffer, the default skin,
// per-control state objects and the bracket the engine calls around every OnGUI) and the
// exception that ends an OnGUI quietly. Main thread.

#include "managed/engine/Color.h"
#include "managed/engine/GUISkin.h"
#include "managed/engine/GUIStyle.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Rect.h"

namespace ZozezEngine
{
class Material;
class Texture;
class TouchScreenKeyboard;

class ExitGUIException : public System::Exception
{
    ZZ_CLASS_EX(ExitGUIException, System::Exception, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    void Ctor() {}
    ZZ_CONSTRUCTOR(Ctor);
};

class WindowFunction : public System::MulticastDelegate
{
    ZZ_CLASS_EX(WindowFunction, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

// Per-control state objects by control identifier; the same object while the identifier
// keeps asking for the same type.
class GUIStateObjectCache : public System::Object
{
    ZZ_CLASS_EX(GUIStateObjectCache, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(System::Object*, s_StateCache); // Dictionary<int, object>
    static System::Object* GetStateObject(Managed::Class* type, int32_t controlID);
};

class GUIUtility : public System::Object
{
    ZZ_CLASS_EX(GUIUtility, System::Object, Managed::kTypeAttrPublic);

public:
    ZZ_STATIC_FIELD(int32_t, s_SkinMode);
    ZZ_STATIC_FIELD(int32_t, s_OriginalID);

    // Raises an argument exception outside a GUI event.
    static void CheckOnGUI();
    ZZ_METHOD(CheckOnGUI);
    static int32_t GetControlID(int32_t hint, int32_t focus);
    ZZ_METHOD(GetControlID);
    static int32_t Internal_GetGUIDepth();
    ZZ_METHOD(Internal_GetGUIDepth);
    static void set_hotControl(int32_t value);
    ZZ_METHOD(set_hotControl);
    static int32_t get_keyboardControl();
    ZZ_METHOD(get_keyboardControl);
    static void set_keyboardControl(int32_t value);
    ZZ_METHOD(set_keyboardControl);
    static System::String* get_systemCopyBuffer();
    ZZ_METHOD(get_systemCopyBuffer);
    static void set_systemCopyBuffer(System::String* value);
    ZZ_METHOD(set_systemCopyBuffer);
    static GUISkin* GetDefaultSkin();
    ZZ_METHOD(GetDefaultSkin);
    static System::Object* GetStateObject(Managed::Class* type, int32_t controlID)
    {
        return GUIStateObjectCache::GetStateObject(type, controlID);
    }
    static void Internal_ExitGUI();
    ZZ_METHOD(Internal_ExitGUI);

    // The engine's bracket around every OnGUI.
    static void BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout);
    ZZ_METHOD(BeginGUI);
    static void EndGUI(int32_t layoutType);
    ZZ_METHOD(EndGUI);
    static bool EndGUIFromException(System::Exception* exception);
    ZZ_METHOD(EndGUIFromException);
};

class GUI : public System::Object
{
    ZZ_CLASS_EX(GUI, System::Object, Managed::kTypeAttrPublic);

public:
    ZZ_STATIC_FIELD(GUISkin*, s_Skin);
    ZZ_STATIC_FIELD(int32_t, s_HotTextField); // set to -1 by the class initialiser
    ZZ_STATIC_FIELD(int32_t, s_BoxHash);
    // The skin used when the built-in skin resource is missing.
    ZZ_STATIC_FIELD(GUISkin*, s_BuiltinSkin);

    static GUISkin* get_skin();
    ZZ_METHOD(get_skin);
    static void set_skin(GUISkin* value);
    ZZ_METHOD(set_skin);
    static Color get_color();
    ZZ_METHOD(get_color);
    static void set_color(Color value);
    ZZ_METHOD(set_color);
    static void set_backgroundColor(Color value);
    ZZ_METHOD(set_backgroundColor);
    static void set_changed(bool value);
    ZZ_METHOD(set_changed);
    static void set_enabled(bool value);
    ZZ_METHOD(set_enabled);
    static Material* get_blendMaterial();
    ZZ_METHOD(get_blendMaterial);
    static Material* get_blitMaterial();
    ZZ_METHOD(get_blitMaterial);

    static void Label(Rect position, System::String* text);
    ZZ_METHOD_SIG(Label, void(Rect, System::String*));
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    ZZ_METHOD_SIG(Label, void(Rect, GUIContent*, GUIStyle*));
    static bool Button(Rect position, System::String* text);
    ZZ_METHOD_SIG(Button, bool(Rect, System::String*));
    static bool Button(Rect position, GUIContent* content);
    ZZ_METHOD_SIG(Button, bool(Rect, GUIContent*));
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);
    ZZ_METHOD_SIG(Button, bool(Rect, GUIContent*, GUIStyle*));
    static void Box(Rect position, GUIContent* content, GUIStyle* style);
    ZZ_METHOD(Box);
    // Draws part of a texture (texCoords in 0..1) in the repaint event, tinted by the GUI colour.
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend);
    ZZ_METHOD_SIG(DrawTextureWithTexCoords, void(Rect, Texture*, Rect, bool));
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords)
    {
        DrawTextureWithTexCoords(position, image, texCoords, true);
    }
    ZZ_METHOD_SIG(DrawTextureWithTexCoords, void(Rect, Texture*, Rect));
    // A colour component as the texture drawing takes it: below 0 gives 0, above 1 gives 255,
    // otherwise the component times 255 truncated.
    static uint8_t ColorByte(float component);
    static Rect Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    ZZ_METHOD(Window);
    static Rect ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text);
    ZZ_METHOD(ModalWindow);
    // Run by the engine for a window's contents in the current event.
    static void CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                                   float height, GUIStyle* style);
    ZZ_METHOD(CallWindowDelegate);
    // The touch-screen text field (see GUILayout::TextField).
    static void DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                            GUIStyle* style, System::String* secureText, char16_t maskChar);
    ZZ_METHOD(DoTextField);
    static System::String* PasswordFieldGetStrToShow(System::String* password, char16_t maskChar);
    ZZ_METHOD(PasswordFieldGetStrToShow);

    static Rect DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style,
                         GUISkin* skin, bool forceRectOnLayout);
    static Rect DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content,
                              GUIStyle* style, GUISkin* skin);
};
} // namespace ZozezEngine

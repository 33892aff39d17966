#include "managed/engine/GUI.h"

#include "managed/engine/Event.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/Material.h"
#include "managed/engine/TextEditor.h"
#include "managed/engine/Texture.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/calls/GUICalls.h"

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Objects.h"

#include <string>

namespace ZozezEngine
{
namespace
{
using StateCache = System::Collections::Generic::Dictionary<int32_t, System::Object*>;

constexpr const char* kOnlyInsideOnGUI = "You can only call GUI functions from inside OnGUI.";
// Hints of the control kinds: stable per kind.
constexpr int32_t kBoxHint = 0x426f78; // "Box"
constexpr int32_t kRepaintEvent = 7;
constexpr int32_t kLayoutEvent = 8;
constexpr int32_t kMouseDownEvent = 0;

int32_t CurrentType()
{
    Event* current = Event::get_current();
    return current != nullptr ? int32_t(current->get_type()) : -1;
}

void* StyleHandle(GUIStyle* style)
{
    if (style == nullptr)
        Managed::RaiseNullReference();
    return style->m_Ptr;
}

// A small opaque texture of one colour with a one-texel rim of another.
Texture2D* RimmedTexture(Color fill, Color rim)
{
    constexpr int32_t kSize = 8;
    Texture2D* texture = Texture2D::New(kSize, kSize);
    auto* colors = Managed::Array<Color>::New(kSize * kSize);
    for (int32_t y = 0; y < kSize; ++y)
        for (int32_t x = 0; x < kSize; ++x)
        {
            const bool edge = x == 0 || y == 0 || x == kSize - 1 || y == kSize - 1;
            (*colors)[y * kSize + x] = edge ? rim : fill;
        }
    texture->SetPixels(colors);
    texture->set_filterMode(0);
    texture->set_wrapMode(1);
    texture->Apply(false, false);
    return texture;
}

void SetLook(GUIStyle* style, Texture2D* background, int32_t border, int32_t padding, int32_t margin)
{
    style->get_normal()->set_background(background);
    style->get_normal()->set_textColor(Color(0.9F, 0.9F, 0.9F, 1.0F));
    ZozezEngine::RectOffset* offsets[] = {style->get_border(), style->get_padding(), style->get_margin()};
    const int32_t values[] = {border, padding, margin};
    for (int i = 0; i < 3; ++i)
    {
        offsets[i]->set_left(values[i]);
        offsets[i]->set_right(values[i]);
        offsets[i]->set_top(values[i]);
        offsets[i]->set_bottom(values[i]);
    }
}

// The skin used when the built-in skin resource is missing: boxes, buttons and windows get
// backgrounds drawn here, labels and the rest stay plain.
GUISkin* MakeFallbackSkin()
{
    GUISkin* skin = GUISkin::New();
    skin->Apply();
    const Color rim(0.6F, 0.6F, 0.6F, 1.0F);
    SetLook(skin->get_box(), RimmedTexture(Color(0.25F, 0.25F, 0.25F, 1.0F), rim), 2, 4, 4);
    SetLook(skin->get_button(), RimmedTexture(Color(0.4F, 0.4F, 0.4F, 1.0F), rim), 2, 4, 4);
    skin->get_button()->get_hover()->set_background(RimmedTexture(Color(0.5F, 0.5F, 0.5F, 1.0F), rim));
    skin->get_button()->get_active()->set_background(RimmedTexture(Color(0.3F, 0.3F, 0.3F, 1.0F), rim));
    skin->get_button()->set_alignment(4);
    SetLook(skin->get_window(), RimmedTexture(Color(0.15F, 0.15F, 0.15F, 1.0F), rim), 2, 6, 0);
    skin->get_window()->set_alignment(1);
    return skin;
}

System::String* CutToLength(System::String* text, int32_t maxLength)
{
    if (text == nullptr || maxLength < 0 || text->Length() <= maxLength)
        return text;
    return Managed::NewStringUtf16(text->Chars(), maxLength);
}
} // namespace

// ---- GUIStateObjectCache -----------------------------------------------------------------------

System::Object* GUIStateObjectCache::GetStateObject(Managed::Class* type, int32_t controlID)
{
    if (s_StateCache == nullptr)
        s_StateCache = StateCache::New();
    auto* cache = static_cast<StateCache*>(s_StateCache);
    System::Object* existing = nullptr;
    if (cache->TryGetValue(controlID, existing) && existing != nullptr && Managed::GetObjectClass(existing) == type)
        return existing;
    System::Object* created = Managed::NewObject(type);
    System::Object* exception = nullptr;
    Managed::InvokeDefaultConstructor(created, &exception);
    if (exception != nullptr)
        Managed::Raise(exception);
    cache->set_Item(controlID, created);
    return created;
}

// ---- GUIUtility -------------------------------------------------------------------------------

int32_t GUIUtility::Internal_GetGUIDepth()
{
    return Calls::GUIUtility_Internal_GetGUIDepth();
}

void GUIUtility::CheckOnGUI()
{
    if (Internal_GetGUIDepth() < 1)
        Managed::RaiseStandard(Managed::StandardException::Argument, kOnlyInsideOnGUI);
}

int32_t GUIUtility::GetControlID(int32_t hint, int32_t focus)
{
    return Calls::GUIUtility_GetControlID(hint, focus);
}

void GUIUtility::set_hotControl(int32_t value)
{
    Calls::GUIUtility_Internal_SetHotControl(value);
}

int32_t GUIUtility::get_keyboardControl()
{
    return Calls::GUIUtility_get_keyboardControl();
}

void GUIUtility::set_keyboardControl(int32_t value)
{
    Calls::GUIUtility_set_keyboardControl(value);
}

System::String* GUIUtility::get_systemCopyBuffer()
{
    return Calls::GUIUtility_get_systemCopyBuffer();
}

void GUIUtility::set_systemCopyBuffer(System::String* value)
{
    Calls::GUIUtility_set_systemCopyBuffer(value);
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    GUISkin* skin = Calls::GUIUtility_Internal_GetDefaultSkin(s_SkinMode);
    if (skin != nullptr)
        return skin;
    // Without the built-in skin resource, a skin of plain styles keeps the GUI usable.
    if (GUI::s_BuiltinSkin == nullptr || ZozezEngine::Object::op_Equality(GUI::s_BuiltinSkin, nullptr))
        GUI::s_BuiltinSkin = MakeFallbackSkin();
    return GUI::s_BuiltinSkin;
}

void GUIUtility::Internal_ExitGUI()
{
    Calls::GUIUtility_Internal_ExitGUI();
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    s_SkinMode = skinMode;
    s_OriginalID = instanceID;
    GUI::set_skin(nullptr);
    if (useGUILayout != 0)
    {
        GUILayoutUtility::SelectIDList(instanceID, false);
        GUILayoutUtility::Begin(instanceID);
    }
    GUI::set_changed(false);
}

void GUIUtility::EndGUI(int32_t layoutType)
{
    struct ExitOnLeave
    {
        ~ExitOnLeave() { Internal_ExitGUI(); }
    } exitOnLeave;
    if (CurrentType() == kLayoutEvent)
    {
        if (layoutType == 1)
            GUILayoutUtility::Layout();
        else if (layoutType == 2)
            GUILayoutUtility::LayoutFromScreen();
    }
    GUILayoutUtility::SelectIDList(s_OriginalID, false);
    GUIContent::ClearStaticCache();
}

bool GUIUtility::EndGUIFromException(System::Exception* exception)
{
    if (exception == nullptr)
        return false;
    const bool exit = Managed::As<ExitGUIException>(exception) != nullptr ||
                      (exception->m_InnerException != nullptr &&
                       Managed::As<ExitGUIException>(exception->m_InnerException) != nullptr);
    if (!exit)
        return false;
    Internal_ExitGUI();
    return true;
}

// ---- GUI --------------------------------------------------------------------------------------

GUISkin* GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return s_Skin;
}

void GUI::set_skin(GUISkin* value)
{
    GUIUtility::CheckOnGUI();
    if (value == nullptr || ZozezEngine::Object::op_Equality(value, nullptr))
        value = GUIUtility::GetDefaultSkin();
    s_Skin = value;
    value->MakeCurrent();
}

Color GUI::get_color()
{
    Color color(0, 0, 0, 0);
    Calls::GUI_INTERNAL_get_color(&color);
    return color;
}

void GUI::set_color(Color value)
{
    Calls::GUI_INTERNAL_set_color(&value);
}

void GUI::set_backgroundColor(Color value)
{
    Calls::GUI_INTERNAL_set_backgroundColor(&value);
}

void GUI::set_changed(bool value)
{
    Calls::GUI_set_changed(value);
}

void GUI::set_enabled(bool value)
{
    Calls::GUI_set_enabled(value);
}

Material* GUI::get_blendMaterial()
{
    return Calls::GUI_get_blendMaterial();
}

Material* GUI::get_blitMaterial()
{
    return Calls::GUI_get_blitMaterial();
}

void GUI::Label(Rect position, System::String* text)
{
    Label(position, GUIContent::Temp(text), s_Skin != nullptr ? s_Skin->get_label() : nullptr);
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    void* handle = StyleHandle(style);
    Calls::GUI_INTERNAL_CALL_DoLabel(&position, content, handle);
}

bool GUI::Button(Rect position, System::String* text)
{
    return Button(position, GUIContent::Temp(text));
}

bool GUI::Button(Rect position, GUIContent* content)
{
    return Button(position, content, s_Skin != nullptr ? s_Skin->get_button() : nullptr);
}

bool GUI::Button(Rect position, GUIContent* content, GUIStyle* style)
{
    void* handle = StyleHandle(style);
    return Calls::GUI_INTERNAL_CALL_DoButton(&position, content, handle);
}

void GUI::Box(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(s_BoxHash != 0 ? s_BoxHash : kBoxHint, 2);
    if (CurrentType() != kRepaintEvent)
        return;
    if (style == nullptr)
        Managed::RaiseNullReference();
    style->Draw(position, content, id, false);
}

uint8_t GUI::ColorByte(float component)
{
    return Color32::ChannelByte(component);
}

void GUI::DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend)
{
    if (CurrentType() != kRepaintEvent)
        return;
    InternalDrawTextureArguments arguments{};
    arguments.screenRect = position;
    arguments.texture = image;
    arguments.sourceRect = texCoords;
    const Color color = get_color();
    arguments.color = Color32::op_Implicit(color);
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    Graphics::DrawTexture(arguments);
}

Rect GUI::DoWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* title, GUIStyle* style, GUISkin* skin,
                   bool forceRectOnLayout)
{
    return Calls::GUI_INTERNAL_CALL_DoWindow(id, &clientRect, func, title, style, skin, forceRectOnLayout);
}

Rect GUI::DoModalWindow(int32_t id, Rect clientRect, WindowFunction* func, GUIContent* content, GUIStyle* style,
                        GUISkin* skin)
{
    return Calls::GUI_INTERNAL_CALL_DoModalWindow(id, &clientRect, func, content, style, skin);
}

Rect GUI::Window(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    GUIContent* content = GUIContent::Temp(text);
    GUISkin* skin = get_skin();
    return DoWindow(id, clientRect, func, content, skin->get_window(), skin, true);
}

Rect GUI::ModalWindow(int32_t id, Rect clientRect, WindowFunction* func, System::String* text)
{
    GUIContent* content = GUIContent::Temp(text);
    GUISkin* skin = get_skin();
    return DoModalWindow(id, clientRect, func, content, skin->get_window(), skin);
}

void GUI::CallWindowDelegate(WindowFunction* func, int32_t id, GUISkin* skin, int32_t forceRect, float width,
                             float height, GUIStyle* style)
{
    GUILayoutUtility::SelectIDList(id, true);
    GUISkin* kept = get_skin();
    if (CurrentType() == kLayoutEvent)
    {
        Managed::Array<GUILayoutOption*>* options = nullptr;
        if (forceRect != 0)
        {
            options = Managed::Array<GUILayoutOption*>::New(2);
            (*options)[0] = GUILayout::Width(width);
            (*options)[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    set_skin(skin);
    int32_t windowID = id;
    void* args[] = {&windowID};
    if (func == nullptr)
        Managed::RaiseNullReference();
    Managed::InvokeDelegate(func, args);
    if (CurrentType() == kLayoutEvent)
        GUILayoutUtility::Layout();
    set_skin(kept);
}

System::String* GUI::PasswordFieldGetStrToShow(System::String* password, char16_t maskChar)
{
    const int32_t type = CurrentType();
    if (type != kRepaintEvent && type != kMouseDownEvent)
        return password;
    const int32_t length = password != nullptr ? password->Length() : 0;
    std::u16string masked(size_t(length), maskChar);
    return Managed::NewStringUtf16(masked.data(), length);
}

void GUI::DoTextField(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                      GUIStyle* style, System::String* secureText, char16_t maskChar)
{
    content->set_text(CutToLength(content->get_text(), maxLength));
    GUIUtility::CheckOnGUI();
    auto* editor = Managed::Cast<TextEditor>(GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), id));
    editor->content->set_text(content->get_text());
    editor->SaveBackup();
    editor->position = position;
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->ClampPos();
    Event* current = Event::get_current();
    const int32_t type = CurrentType();
    if (GUIUtility::get_keyboardControl() == id && type != kLayoutEvent)
        editor->UpdateScrollOffsetIfNeeded();
    if (type == kMouseDownEvent)
    {
        const Vector2 mouse = current->get_mousePosition();
        if (!position.Contains(mouse))
            return;
        GUIUtility::set_hotControl(id);
        if (s_HotTextField != -1 && s_HotTextField != id)
        {
            auto* other =
                Managed::Cast<TextEditor>(GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), s_HotTextField));
            other->keyboardOnScreen = nullptr;
        }
        s_HotTextField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        editor->keyboardOnScreen = TouchScreenKeyboard::Open(secureText != nullptr ? secureText : content->get_text(),
                                                             TouchScreenKeyboardType::Default, true, multiline,
                                                             secureText != nullptr, false, Managed::NewString(""));
        current->Use();
    }
    else if (type == kRepaintEvent)
    {
        if (editor->keyboardOnScreen != nullptr)
        {
            content->set_text(CutToLength(editor->keyboardOnScreen->get_text(), maxLength));
            if (editor->keyboardOnScreen->get_done())
            {
                editor->keyboardOnScreen = nullptr;
                set_changed(true);
            }
        }
        System::String* shown = content->get_text();
        if (secureText != nullptr)
            content->set_text(PasswordFieldGetStrToShow(shown, maskChar));
        style->Draw(position, content, id, false);
        content->set_text(shown);
    }
}
} // namespace ZozezEngine

/*
 * Resolves style names to GUIStyle objects for a skin. Enabling the skin, or changing its font,
 * its custom styles or a built-in slot, goes through Apply, which rebuilds a dictionary of
 * lower-cased names. FindStyle reads that dictionary, building it first when absent, and GetStyle
 * adds a fallback to an error style that all skins share. MakeCurrent publishes the skin in a
 * static that GUIStyle reads to turn a bare name into a style.
 */
#include "managed/engine/GUISkin.h"

#include "managed/engine/Debug.h"
#include "managed/engine/Event.h"

#include "platform/runtime/Delegate.h"

#include <cwctype>
#include <string>

namespace ZozezEngine
{
namespace
{
using StyleCache = System::Collections::Generic::Dictionary<System::String*, GUIStyle*>;

constexpr const char* kNullCustomStylesLog = "The skin's custom styles are null.";
constexpr const char* kDestroyedSkinError = "GUISkin is destroyed; it has no styles.";
constexpr const char* kMissingStyleStart = "Unable to find style '";
constexpr const char* kMissingStyleSkin = "' in skin '";
constexpr const char* kMissingStyleEvent = "' ";

// Expanded from the same slot list as the address table in BuildStyleCache, so index i means the
// same slot in both.
const char* const kSlotNames[] = {
#define ZZ_GUISKIN_SLOT_NAME(name_) #name_,
    ZZ_GUISKIN_SLOTS(ZZ_GUISKIN_SLOT_NAME)
#undef ZZ_GUISKIN_SLOT_NAME
};
constexpr int kSlotCount = 20;
static_assert(sizeof(kSlotNames) / sizeof(kSlotNames[0]) == kSlotCount, "twenty built-in slots");

// Ordinal ignore-case keys: stored and looked up in lower case.
System::String* CacheKey(System::String* name)
{
    if (name == nullptr)
        return nullptr;
    // Only ASCII letters are folded: "Button" and "BUTTON" both give "button", but a letter
    // outside ASCII must match in case. Stores and lookups must both use this key.
    std::u16string chars(name->Chars(), size_t(name->Length()));
    for (char16_t& c : chars)
        if (c < 0x80)
            c = char16_t(std::towlower(wint_t(c)));
    return Managed::NewStringUtf16(chars.data(), int32_t(chars.size()));
}

const char* EventTypeName()
{
    static const char* const names[] = {"MouseDown", "MouseUp",   "MouseMove",   "MouseDrag",   "KeyDown",
                                        "KeyUp",     "ScrollWheel", "Repaint",   "Layout",      "DragUpdated",
                                        "DragPerform", "Ignore",  "Used"};
    Event* current = Event::get_current();
    if (current == nullptr)
        return "(no event)";
    const int32_t type = int32_t(current->get_rawType());
    return type >= 0 && type < 13 ? names[type] : "Unknown";
}
} // namespace

void GUISettings::Ctor()
{
    m_DoubleClickSelectsWord = true;
    m_TripleClickSelectsLine = true;
    m_CursorColor = Color(1, 1, 1, 1);
    m_CursorFlashSpeed = -1.0F;
    m_SelectionColor = Color(0.5F, 0.5F, 1.0F, 1.0F);
}

void GUISkin::Ctor()
{
    m_Settings = Managed::New<GUISettings>();
    m_Settings->Ctor();
    ScriptableObject::Ctor();
    m_CustomStyles = Managed::Array<GUIStyle*>::New(1);
}

GUISkin* GUISkin::New()
{
    GUISkin* skin = Managed::New<GUISkin>();
    skin->Ctor();
    return skin;
}

// The cache is rebuilt first, so the loop reaches the styles now in it and makes each one fetch
// its font and state backgrounds.
void GUISkin::OnEnable()
{
    Apply();
    auto* cache = static_cast<StyleCache*>(m_Styles);
    if (cache == nullptr)
        return;
    cache->ForEach([](System::String*, GUIStyle* style) { style->CreateObjectReferences(); });
}

void GUISkin::Apply()
{
    if (m_CustomStyles == nullptr)
        Debug::Log(Managed::NewString(kNullCustomStylesLog));
    BuildStyleCache();
}

void GUISkin::BuildStyleCache()
{
    GUIStyle** slots[kSlotCount] = {
#define ZZ_GUISKIN_SLOT_ADDRESS(name_) &m_##name_,
        ZZ_GUISKIN_SLOTS(ZZ_GUISKIN_SLOT_ADDRESS)
#undef ZZ_GUISKIN_SLOT_ADDRESS
    };
    // Empty slots get a fresh style before anything is cached, so the code below can dereference
    // every slot.
    for (GUIStyle** slot : slots)
        if (*slot == nullptr)
            *slot = GUIStyle::New();
    // A new dictionary drops keys left from earlier names. A style renamed later is still found
    // under its old name until the next rebuild.
    StyleCache* cache = StyleCache::New();
    m_Styles = cache;
    for (int i = 0; i < kSlotCount; ++i)
    {
        System::String* name = Managed::NewString(kSlotNames[i]);
        cache->set_Item(CacheKey(name), *slots[i]);
        (*slots[i])->set_name(name);
    }
    // Custom styles go in after the slots, so one named "Button" takes over the key "button";
    // m_button itself still holds the built-in style.
    if (m_CustomStyles != nullptr)
        for (GUIStyle* style : *m_CustomStyles)
        {
            if (style == nullptr)
                continue;
            // A null name is a null key, which the dictionary refuses.
            cache->set_Item(CacheKey(style->get_name()), style);
        }
    GUIStyle* error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color(1, 0, 0, 1));
}

void GUISkin::set_font(Font* value)
{
    m_Font = value;
    // Only the current skin's font is the engine default; other skins hand theirs over in
    // MakeCurrent.
    if (current == this)
        GUIStyle::SetDefaultFont(value);
    Apply();
}

void GUISkin::set_customStyles(Managed::Array<GUIStyle*>* value)
{
    m_CustomStyles = value;
    Apply();
}

GUIStyle* GUISkin::FindStyle(System::String* name)
{
    // This comparison also holds for a skin whose object has been destroyed while the pointer is
    // still non-null, which a plain pointer test would miss.
    if (ZozezEngine::Object::op_Equality(this, nullptr))
    {
        Debug::LogError(Managed::NewString(kDestroyedSkinError));
        return nullptr;
    }
    if (m_Styles == nullptr)
        BuildStyleCache();
    if (name == nullptr)
        return nullptr;
    GUIStyle* style = nullptr;
    static_cast<StyleCache*>(m_Styles)->TryGetValue(CacheKey(name), style);
    return style;
}

GUIStyle* GUISkin::GetStyle(System::String* name)
{
    if (GUIStyle* style = FindStyle(name))
        return style;
    // For a missing "Foo" in skin "Bar" during a repaint the text reads: Unable to find style
    // 'Foo' in skin 'Bar' Repaint.
    const std::string text = std::string(kMissingStyleStart) + Managed::ToUtf8(name) + kMissingStyleSkin +
                             Managed::ToUtf8(get_name()) + kMissingStyleEvent + EventTypeName();
    Debug::LogWarning(Managed::NewString(text.c_str()));
    return get_error();
}

void GUISkin::MakeCurrent()
{
    // The skin and its default font are in place before the delegate runs, so its handlers already
    // see the new skin.
    current = this;
    GUIStyle::SetDefaultFont(m_Font);
    if (m_SkinChanged != nullptr)
        Managed::InvokeDelegate(m_SkinChanged, nullptr);
}

GUIStyle* GUISkin::get_error()
{
    if (ms_Error == nullptr)
        ms_Error = GUIStyle::New();
    return ms_Error;
}
} // namespace ZozezEngine

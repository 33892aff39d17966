#pragma once
// The automatic layout of the immediate-mode GUI: options, entries (one per control), groups
// that size and place their entries along one axis, the per-script and per-window caches
// that keep a recorded layout between events, the passes that run at the end of a layout
// event, and the GUILayout shortcuts. In the layout event every call records an entry and
// returns a placeholder; in later events the same calls replay the entries' rectangles.
// Managed classes have no C++ virtual functions: the entry operations dispatch on the class.
// Main thread.

#include "managed/engine/GUIStyle.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Rect.h"

#include "platform/runtime/List.h"

#include <string>

namespace ZozezEngine
{
class GUILayoutGroup;

class GUILayoutOption : public System::Object
{
    ZZ_CLASS_EX(GUILayoutOption, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // 0 fixed width, 1 fixed height, 2 min width, 3 max width, 4 min height, 5 max height,
    // 6 stretch width, 7 stretch height, 13 spacing.
    ZZ_FIELD(int32_t, type);
    ZZ_FIELD(System::Object*, value);

    static GUILayoutOption* New(int32_t type, System::Object* value);
};
using GUILayoutOptions = Managed::Array<GUILayoutOption*>;

class GUILayoutEntry : public System::Object
{
    ZZ_CLASS(GUILayoutEntry, System::Object);

public:
    ZZ_FIELD(float, minWidth);
    ZZ_FIELD(float, maxWidth);
    ZZ_FIELD(float, minHeight);
    ZZ_FIELD(float, maxHeight);
    ZZ_FIELD(Rect, rect);
    ZZ_FIELD(int32_t, stretchWidth);
    ZZ_FIELD(int32_t, stretchHeight);
    ZZ_PRIVATE_FIELD(GUIStyle*, m_Style);

    void Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style);
    ZZ_METHOD_NAMED(".ctor", Ctor);
    void CtorOptions(float minW, float maxW, float minH, float maxH, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_NAMED(".ctor", CtorOptions);
    static GUILayoutEntry* New(float minW, float maxW, float minH, float maxH, GUIStyle* style,
                               GUILayoutOptions* options);

    GUIStyle* get_style() { return m_Style; }
    ZZ_METHOD(get_style);
    // Stores the style and applies its stretch settings (and a group's margins).
    void set_style(GUIStyle* value);
    ZZ_METHOD(set_style);

    // The operations a managed entry overrides, dispatched on the entry's class.
    RectOffset* get_margin();
    ZZ_METHOD(get_margin);
    void CalcWidth();
    ZZ_METHOD(CalcWidth);
    void CalcHeight();
    ZZ_METHOD(CalcHeight);
    void SetHorizontal(float x, float width);
    ZZ_METHOD(SetHorizontal);
    void SetVertical(float y, float height);
    ZZ_METHOD(SetVertical);
    void ApplyStyleSettings(GUIStyle* style);
    ZZ_METHOD(ApplyStyleSettings);
    void ApplyOptions(GUILayoutOptions* options);
    ZZ_METHOD(ApplyOptions);

    // The plain entry's own behaviour.
    void EntryApplyStyleSettings(GUIStyle* style);
    void EntryApplyOptions(GUILayoutOptions* options);

    // Diagnostics: the style's name, the type, the rectangle's edges and the size ranges with
    // their stretch markers, indented by the class-wide counter; a group lists its entries.
    System::String* ToString();
    ZZ_METHOD(ToString);
    std::string EntryText();
    static inline int32_t s_Indent = 0;
};

// An entry whose height depends on the width the placement gives it.
class GUIWordWrapSizer : public GUILayoutEntry
{
    ZZ_CLASS(GUIWordWrapSizer, GUILayoutEntry);

public:
    ZZ_PRIVATE_FIELD(GUIContent*, m_Content);
    ZZ_PRIVATE_FIELD(float, m_ForcedMinHeight);
    ZZ_PRIVATE_FIELD(float, m_ForcedMaxHeight);

    static GUIWordWrapSizer* New(GUIStyle* style, GUIContent* content, GUILayoutOptions* options);
    void SizerCalcWidth();
    void SizerCalcHeight();
};

class GUILayoutGroup : public GUILayoutEntry
{
    ZZ_CLASS(GUILayoutGroup, GUILayoutEntry);

public:
    ZZ_FIELD(System::Collections::Generic::List<GUILayoutEntry*>*, entries);
    ZZ_FIELD(bool, isVertical);
    ZZ_FIELD(bool, resetCoords);
    ZZ_FIELD(float, spacing);
    ZZ_FIELD(bool, isWindow);
    ZZ_FIELD(int32_t, windowID);
    ZZ_PRIVATE_FIELD(int32_t, m_Cursor);
    ZZ_FIELD(int32_t, stretchableCountX);
    ZZ_FIELD(int32_t, stretchableCountY);
    ZZ_FIELD(bool, heightOptionSet);
    ZZ_FIELD(bool, widthOptionSet);
    ZZ_FIELD(float, childMinWidth);
    ZZ_FIELD(float, childMaxWidth);
    ZZ_FIELD(float, childMinHeight);
    ZZ_FIELD(float, childMaxHeight);
    ZZ_PRIVATE_FIELD(RectOffset*, m_Margin);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static GUILayoutGroup* New();
    // `group` emptied to what New makes, when it is a plain group; else a new group.
    static GUILayoutGroup* Renew(GUILayoutGroup* group);
    // The field values a new group starts with (entry list and margin aside).
    void SetNewValues();

    void Add(GUILayoutEntry* entry);
    ZZ_METHOD(Add);
    // The next recorded entry; past the last one, an argument exception (cursor unchanged).
    GUILayoutEntry* GetNext();
    ZZ_METHOD(GetNext);
    void ResetCursor() { m_Cursor = 0; }
    ZZ_METHOD(ResetCursor);
    int32_t GetCursor() const { return m_Cursor; }
    RectOffset* GetOwnMargin() { return m_Margin; }

    void GroupCalcWidth();
    void GroupCalcHeight();
    void GroupSetHorizontal(float x, float width);
    void GroupSetVertical(float y, float height);
    void GroupApplyStyleSettings(GUIStyle* style);
    void GroupApplyOptions(GUILayoutOptions* options);

private:
    bool IsStyled();
};

// A group whose content may be larger than the group: along an axis it may scroll on, it asks
// its parent for little (at most 32) and gives the content its full calculated size, noting
// that a scrollbar is needed; the scrollbar styles are set by whoever opens the scroll view.
class GUIScrollGroup : public GUILayoutGroup
{
    ZZ_CLASS(GUIScrollGroup, GUILayoutGroup);

public:
    ZZ_FIELD(float, calcMinWidth);
    ZZ_FIELD(float, calcMaxWidth);
    ZZ_FIELD(float, calcMinHeight);
    ZZ_FIELD(float, calcMaxHeight);
    ZZ_FIELD(float, clientWidth);
    ZZ_FIELD(float, clientHeight);
    ZZ_FIELD(bool, allowHorizontalScroll);
    ZZ_FIELD(bool, allowVerticalScroll);
    ZZ_FIELD(bool, needsHorizontalScrollbar);
    ZZ_FIELD(bool, needsVerticalScrollbar);
    ZZ_FIELD(GUIStyle*, horizontalScrollbar);
    ZZ_FIELD(GUIStyle*, verticalScrollbar);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static GUIScrollGroup* New();
    // The scroll group's own fields at construction (both axes may scroll).
    void InitScrollFields();

    void ScrollCalcWidth();
    void ScrollCalcHeight();
    void ScrollSetHorizontal(float x, float width);
    void ScrollSetVertical(float y, float height);

private:
    // The height the horizontal scrollbar takes, with its top margin.
    float HorizontalScrollbarHeight();
};

// The recorded layout of one script instance or one window.
class LayoutCache : public System::Object
{
    ZZ_CLASS_EX(LayoutCache, System::Object, Managed::kTypeAttrSealed);

public:
    ZZ_FIELD(GUILayoutGroup*, topLevel);
    ZZ_FIELD(System::Collections::Generic::List<GUILayoutGroup*>*, layoutGroups);
    ZZ_FIELD(GUILayoutGroup*, windows);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static LayoutCache* New();
};

class GUILayoutUtility : public System::Object
{
    ZZ_CLASS_EX(GUILayoutUtility, System::Object, Managed::kTypeAttrPublic);

public:
    ZZ_STATIC_FIELD(System::Object*, s_StoredLayouts); // Dictionary<int, LayoutCache>
    ZZ_STATIC_FIELD(System::Object*, s_StoredWindows);
    ZZ_STATIC_FIELD(LayoutCache*, current);
    ZZ_STATIC_FIELD(GUIStyle*, s_SpaceStyle);

    static LayoutCache* SelectIDList(int32_t id, bool isWindow);
    ZZ_METHOD(SelectIDList);
    static void Begin(int32_t instanceID);
    ZZ_METHOD(Begin);
    static void BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD(BeginWindow);
    // layoutType must be GUILayoutGroup or derive from it.
    static GUILayoutGroup* BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options, Managed::Class* layoutType);
    static void EndLayoutGroup();
    ZZ_METHOD(EndLayoutGroup);
    static Rect GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_SIG(GetRect, Rect(GUIContent*, GUIStyle*, GUILayoutOptions*));
    static Rect GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_SIG(GetRect, Rect(float, float, GUIStyle*, GUILayoutOptions*));
    static void Layout();
    ZZ_METHOD(Layout);
    static void LayoutFromScreen();
    ZZ_METHOD(LayoutFromScreen);
    static void LayoutFreeGroup(GUILayoutGroup* group);
    ZZ_METHOD(LayoutFreeGroup);
    static void LayoutSingleGroup(GUILayoutGroup* group);
    ZZ_METHOD(LayoutSingleGroup);
    static Rect Internal_GetWindowRect(int32_t windowID);
    ZZ_METHOD(Internal_GetWindowRect);
    static void Internal_MoveWindow(int32_t windowID, Rect r);
    ZZ_METHOD(Internal_MoveWindow);
    // Called by the engine when a script with a GUI goes away: its cache goes with it.
    static void Internal_ForgetCache(int32_t instanceID);
    ZZ_METHOD(Internal_ForgetCache);
    static GUIStyle* get_spaceStyle();
    ZZ_METHOD(get_spaceStyle);
    // The innermost open group.
    static GUILayoutGroup* TopGroup();
};

class GUILayout : public System::Object
{
    ZZ_CLASS_EX(GUILayout, System::Object, Managed::kTypeAttrPublic);

public:
    static void Label(System::String* text, GUILayoutOptions* options);
    ZZ_METHOD_SIG(Label, void(System::String*, GUILayoutOptions*));
    static void Label(Texture* image, GUILayoutOptions* options);
    ZZ_METHOD_SIG(Label, void(Texture*, GUILayoutOptions*));
    static bool Button(System::String* text, GUILayoutOptions* options);
    ZZ_METHOD(Button);
    static System::String* TextField(System::String* text, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD(TextField);
    static void Space(float pixels);
    ZZ_METHOD(Space);
    static void FlexibleSpace();
    ZZ_METHOD(FlexibleSpace);
    static void BeginHorizontal(GUILayoutOptions* options);
    ZZ_METHOD_SIG(BeginHorizontal, void(GUILayoutOptions*));
    static void BeginHorizontal(GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_SIG(BeginHorizontal, void(GUIStyle*, GUILayoutOptions*));
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_SIG(BeginHorizontal, void(GUIContent*, GUIStyle*, GUILayoutOptions*));
    static void EndHorizontal();
    ZZ_METHOD(EndHorizontal);
    static void BeginVertical(GUILayoutOptions* options);
    ZZ_METHOD_SIG(BeginVertical, void(GUILayoutOptions*));
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    ZZ_METHOD_SIG(BeginVertical, void(GUIContent*, GUIStyle*, GUILayoutOptions*));
    static void EndVertical();
    ZZ_METHOD(EndVertical);
    static GUILayoutOption* Width(float width);
    ZZ_METHOD(Width);
    static GUILayoutOption* Height(float height);
    ZZ_METHOD(Height);
    static GUILayoutOption* MinWidth(float minWidth);
    ZZ_METHOD(MinWidth);
    static GUILayoutOption* ExpandWidth(bool expand);
    ZZ_METHOD(ExpandWidth);
    static GUILayoutOption* ExpandHeight(bool expand);
    ZZ_METHOD(ExpandHeight);
};
} // namespace ZozezEngine

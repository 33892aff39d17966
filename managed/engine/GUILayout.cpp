/*
 * Places automatically laid out controls in two passes over the same script code. In a layout
 * event each control adds an entry to the innermost open group, and the layout functions then
 * measure widths from the leaves up, place them from the root down, and do the same for heights.
 * In later events the same calls read the stored rectangles back in order, through each group's
 * cursor, so a script has to make the same calls in both passes. The trees are kept per script
 * instance or window identifier, and GUILayoutUtility::current points at the one in use.
 */
#include "managed/engine/GUILayout.h"

#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/calls/GUICalls.h"

#include "platform/runtime/Dictionary.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZozezEngine
{
namespace
{
using CacheMap = System::Collections::Generic::Dictionary<int32_t, LayoutCache*>;
using EntryList = System::Collections::Generic::List<GUILayoutEntry*>;
using GroupList = System::Collections::Generic::List<GUILayoutGroup*>;

// Event numbers index kEventTypeNames below: entry 8 is Layout and entry 12 is Used.
constexpr int32_t kLayoutEvent = 8;
constexpr int32_t kUsedEvent = 12;
// Outweighs the ordinary stretch weight of 1: beside one such sibling, a flexible space takes
// 10000 of every 10001 parts of the surplus.
constexpr int32_t kFlexibleSpaceWeight = 10000;
// Placeholder handed to controls while no real rectangle can be given, in the layout and used
// events.
const Rect kLayoutRect(0.0F, 0.0F, 1.0F, 1.0F);

const char* const kEventTypeNames[] = {"MouseDown",   "MouseUp",     "MouseMove", "MouseDrag", "KeyDown",
                                       "KeyUp",       "ScrollWheel", "Repaint",   "Layout",    "DragUpdated",
                                       "DragPerform", "Ignore",      "Used"};

// Gives -1 without a current event. That equals neither kLayoutEvent nor kUsedEvent, so callers
// then take the path that reads stored rectangles.
int32_t CurrentType()
{
    Event* current = Event::get_current();
    return current != nullptr ? int32_t(current->get_type()) : -1;
}

// Text for the error messages. A number outside 0 to 12 has no name in the table and is printed as
// digits.
std::string RawTypeName()
{
    Event* current = Event::get_current();
    const int32_t type = current != nullptr ? int32_t(current->get_rawType()) : -1;
    return type >= 0 && type < 13 ? kEventTypeNames[type] : std::to_string(type);
}

// Mathf's forms: the lower bound tested first, halves rounded to even, t clamped.
float Clamp(float value, float low, float high)
{
    // With crossed bounds the order of the tests decides: Clamp(5, 10, 3) gives 10, not 3.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

float Round(float value)
{
    // Uses the current floating-point rounding mode, which by default gives 2.5 -> 2 and 3.5 -> 4.
    return std::nearbyint(value);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * Clamp(t, 0.0F, 1.0F);
}

// Fits option types 0 to 5, whose values the factories box as float. Types 6, 7 and 13 hold an int
// and go through OptionInt.
float OptionFloat(GUILayoutOption* option)
{
    return Managed::UnboxValue<float>(option->value);
}

int32_t OptionInt(GUILayoutOption* option)
{
    return Managed::UnboxValue<int32_t>(option->value);
}

// A space is known by the identity of the shared style object, not by its contents, so a spacer
// has to be created with get_spaceStyle() to be treated as one.
bool IsSpace(GUILayoutEntry* entry)
{
    return entry->get_style() == GUILayoutUtility::get_spaceStyle();
}

CacheMap* Stored(bool windows)
{
    // A reference to the static field itself, so that the dictionary made on first use is stored
    // there. Scripts and windows have separate maps, and the same number can therefore be in both
    // without a clash.
    System::Object*& slot = windows ? GUILayoutUtility::s_StoredWindows : GUILayoutUtility::s_StoredLayouts;
    if (slot == nullptr)
        slot = CacheMap::New();
    return static_cast<CacheMap*>(slot);
}

[[noreturn]] void Raise(const std::string& message)
{
    Managed::RaiseStandard(Managed::StandardException::Argument, message.c_str());
}

GUILayoutOptions* OneOption(GUILayoutOption* option)
{
    GUILayoutOptions* options = GUILayoutOptions::New(1);
    (*options)[0] = option;
    return options;
}
} // namespace

// ---- options and entries ----------------------------------------------------------------------

GUILayoutOption* GUILayoutOption::New(int32_t type, System::Object* value)
{
    GUILayoutOption* option = Managed::New<GUILayoutOption>();
    option->type = type;
    option->value = value;
    return option;
}

// A null style becomes the none style. set_style acts on the object's real class, so for a group
// it also writes m_Margin, which has to exist by then.
void GUILayoutEntry::Ctor(float minW, float maxW, float minH, float maxH, GUIStyle* style)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    set_style(style != nullptr ? style : GUIStyle::get_none());
}

void GUILayoutEntry::CtorOptions(float minW, float maxW, float minH, float maxH, GUIStyle* style,
                                 GUILayoutOptions* options)
{
    minWidth = minW;
    maxWidth = maxW;
    minHeight = minH;
    maxHeight = maxH;
    // The style comes first because it sets both stretch weights, which the options may then
    // override. A null style is not replaced here, unlike in Ctor.
    set_style(style);
    ApplyOptions(options);
}

GUILayoutEntry* GUILayoutEntry::New(float minW, float maxW, float minH, float maxH, GUIStyle* style,
                                    GUILayoutOptions* options)
{
    GUILayoutEntry* entry = Managed::New<GUILayoutEntry>();
    entry->CtorOptions(minW, maxW, minH, maxH, style, options);
    return entry;
}

void GUILayoutEntry::set_style(GUIStyle* value)
{
    m_Style = value;
    // Stretch weights, and a group's margin, are derived again from the new style. Setting a style
    // after the options would therefore undo their effect on stretching.
    ApplyStyleSettings(value);
}

RectOffset* GUILayoutEntry::get_margin()
{
    // A group answers with its own offset object, which GroupCalcWidth and GroupCalcHeight may
    // overwrite with its children's margins. A plain entry shares its style's margin, which must
    // not be written through this result.
    if (auto* group = Managed::As<GUILayoutGroup>(this))
        return group->GetOwnMargin();
    return m_Style->get_margin();
}

void GUILayoutEntry::CalcWidth()
{
    // Picks the calculation by the object's real class. The scroll group is tested first because
    // it is a layout group too and would match the second test. A plain entry falls through: its
    // sizes were settled when it was made.
    if (auto* scroll = Managed::As<GUIScrollGroup>(this))
        scroll->ScrollCalcWidth();
    else if (auto* group = Managed::As<GUILayoutGroup>(this))
        group->GroupCalcWidth();
    else if (auto* sizer = Managed::As<GUIWordWrapSizer>(this))
        sizer->SizerCalcWidth();
}

void GUILayoutEntry::CalcHeight()
{
    // Same order of tests as in CalcWidth, for the same reason. Widths must already be placed,
    // since a word-wrapped entry measures its height at rect.width.
    if (auto* scroll = Managed::As<GUIScrollGroup>(this))
        scroll->ScrollCalcHeight();
    else if (auto* group = Managed::As<GUILayoutGroup>(this))
        group->GroupCalcHeight();
    else if (auto* sizer = Managed::As<GUIWordWrapSizer>(this))
        sizer->SizerCalcHeight();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    // Groups go on to place their children, so one call on the root reaches the whole tree. A
    // plain entry just stores its span.
    if (auto* scroll = Managed::As<GUIScrollGroup>(this))
    {
        scroll->ScrollSetHorizontal(x, width);
        return;
    }
    if (auto* group = Managed::As<GUILayoutGroup>(this))
    {
        group->GroupSetHorizontal(x, width);
        return;
    }
    rect.x = x;
    rect.width = width;
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    if (auto* scroll = Managed::As<GUIScrollGroup>(this))
    {
        scroll->ScrollSetVertical(y, height);
        return;
    }
    if (auto* group = Managed::As<GUILayoutGroup>(this))
    {
        group->GroupSetVertical(y, height);
        return;
    }
    rect.y = y;
    rect.height = height;
}

void GUILayoutEntry::ApplyStyleSettings(GUIStyle* style)
{
    if (auto* group = Managed::As<GUILayoutGroup>(this))
        group->GroupApplyStyleSettings(style);
    else
        EntryApplyStyleSettings(style);
}

void GUILayoutEntry::ApplyOptions(GUILayoutOptions* options)
{
    if (auto* group = Managed::As<GUILayoutGroup>(this))
        group->GroupApplyOptions(options);
    else
        EntryApplyOptions(options);
}

void GUILayoutEntry::EntryApplyStyleSettings(GUIStyle* style)
{
    // A fixed size in the style rules out stretching on that axis; 0 means the style fixes none.
    // The weight is 1 or 0 here, and options can set other values.
    stretchWidth = style->get_fixedWidth() == 0.0F && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0.0F && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUILayoutEntry::EntryApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    // Options apply in array order and later ones see the result of earlier ones. Width(100) then
    // MinWidth(150): both limits become 100, then the minimum 150 pulls the maximum up to 150, and
    // the stretch weight stays 0.
    for (GUILayoutOption* option : *options)
    {
        // A null array means no options, but a null element in it raises.
        if (option == nullptr)
            Managed::RaiseNullReference();
        switch (option->type)
        {
        case 0:
            // An exact size pins both limits and stops stretching. An expand option later in the
            // same array turns stretching on again.
            minWidth = maxWidth = OptionFloat(option);
            stretchWidth = 0;
            break;
        case 1:
            minHeight = maxHeight = OptionFloat(option);
            stretchHeight = 0;
            break;
        case 2:
            minWidth = OptionFloat(option);
            if (minWidth > maxWidth)
                maxWidth = minWidth;
            break;
        case 3:
            maxWidth = OptionFloat(option);
            if (maxWidth < minWidth)
                minWidth = maxWidth;
            break;
        case 4:
            minHeight = OptionFloat(option);
            if (minHeight > maxHeight)
                maxHeight = minHeight;
            break;
        case 5:
            maxHeight = OptionFloat(option);
            if (maxHeight < minHeight)
                minHeight = maxHeight;
            break;
        case 6:
            stretchWidth = OptionInt(option);
            break;
        case 7:
            stretchHeight = OptionInt(option);
            break;
        // Other types are passed over here; GroupApplyOptions reads type 13 itself.
        default:
            break;
        }
    }
    // A maximum of 0 stands for "not given" and has to stay 0, because the calculations test for
    // it before filling in a measured size.
    if (maxWidth != 0.0F && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0.0F && maxHeight < minHeight)
        maxHeight = minHeight;
}

GUIWordWrapSizer* GUIWordWrapSizer::New(GUIStyle* style, GUIContent* content, GUILayoutOptions* options)
{
    GUIWordWrapSizer* sizer = Managed::New<GUIWordWrapSizer>();
    // All four sizes start at 0, meaning "to be measured". What the options leave at 0 is filled
    // in by the two calculations below.
    sizer->Ctor(0, 0, 0, 0, style);
    // The text is measured later, during the layout pass, so the sizer holds content of its own
    // instead of the caller's object.
    sizer->m_Content = GUIContent::NewCopy(content);
    sizer->EntryApplyOptions(options);
    // SizerCalcHeight overwrites minHeight and maxHeight, so the heights the options gave are kept
    // apart. With Height(40) both are 40 and the text height is never measured; at 0 the measured
    // height is used.
    sizer->m_ForcedMinHeight = sizer->minHeight;
    sizer->m_ForcedMaxHeight = sizer->maxHeight;
    return sizer;
}

void GUIWordWrapSizer::SizerCalcWidth()
{
    // Limits set by options are kept, and measuring is skipped when both are there. Otherwise just
    // the limits still at 0 are filled in.
    if (minWidth != 0.0F && maxWidth != 0.0F)
        return;
    float low = 0.0F;
    float high = 0.0F;
    get_style()->CalcMinMaxWidth(m_Content, &low, &high);
    if (minWidth == 0.0F)
        minWidth = low;
    if (maxWidth == 0.0F)
        maxWidth = high;
}

void GUIWordWrapSizer::SizerCalcHeight()
{
    if (m_ForcedMinHeight != 0.0F && m_ForcedMaxHeight != 0.0F)
        return;
    // Wraps the content at the width already placed, so SetHorizontal has to run between the width
    // and the height calculation. Before that, rect.width would still be an old or empty value.
    const float height = get_style()->CalcHeight(m_Content, rect.width);
    minHeight = m_ForcedMinHeight != 0.0F ? m_ForcedMinHeight : height;
    maxHeight = m_ForcedMaxHeight != 0.0F ? m_ForcedMaxHeight : height;
}

std::string GUILayoutEntry::EntryText()
{
    // s_Indent is shared by the nested ToString calls; a negative value is taken as 0 so that the
    // string length can't wrap around.
    const std::string indent(size_t(std::max(s_Indent, 0)), ' ');
    const std::string styleName = m_Style != nullptr ? Managed::ToUtf8(m_Style->get_name()) : "NULL";
    auto number = [](float value) { return Managed::FormatSingle(value); };
    // Horizontal edges come first, then vertical ones: x 10, width 50, y 5, height 20 prints as
    // (10, 60, 5, 25). A plus sign after a size range marks a nonzero stretch weight.
    return indent + styleName + " " + Managed::GetClassFullName(Managed::GetObjectClass(this)) + " (" + number(rect.x) +
           ", " + number(rect.x + rect.width) + ", " + number(rect.y) + ", " + number(rect.y + rect.height) +
           ") - W: " + number(minWidth) + "-" + number(maxWidth) + (stretchWidth != 0 ? "+" : "") +
           ", H: " + number(minHeight) + "-" + number(maxHeight) + (stretchHeight != 0 ? "+" : "");
}

System::String* GUILayoutEntry::ToString()
{
    std::string text = EntryText();
    if (auto* group = Managed::As<GUILayoutGroup>(this))
    {
        text += " Margins: " + Managed::FormatSingle(group->childMinHeight) + " {\n";
        // Children print four columns deeper. The value is lowered again after the loop so that
        // the closing brace lines up with the group's own line.
        s_Indent += 4;
        for (int32_t i = 0; i < group->entries->get_Count(); ++i)
            text += Managed::ToUtf8(group->entries->Get(i)->ToString()) + "\n";
        s_Indent -= 4;
        text += std::string(size_t(std::max(s_Indent, 0)), ' ') + "}";
    }
    return Managed::NewString(text.c_str());
}

// ---- groups -----------------------------------------------------------------------------------

void GUILayoutGroup::Ctor()
{
    entries = EntryList::New();
    // Needed before SetNewValues: setting the style there ends in GroupApplyStyleSettings, which
    // writes into this margin.
    m_Margin = RectOffset::New();
    SetNewValues();
}

// Starting state shared by a new group and a renewed one. A field added to the group needs its
// reset here, or Renew would carry the last frame's value into the next.
void GUILayoutGroup::SetNewValues()
{
    isVertical = true;
    resetCoords = false;
    spacing = 0.0F;
    isWindow = false;
    // -1 marks a group that belongs to no window; Layout() tests for it.
    windowID = -1;
    m_Cursor = 0;
    // An empty group keeps these starting values, since the calculations return before they reset
    // the counts and child sizes. Equal child limits also keep PlaceAlong from dividing by zero.
    stretchableCountX = stretchableCountY = 100;
    heightOptionSet = widthOptionSet = false;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100.0F;
    rect = Rect();
    stretchWidth = stretchHeight = 0;
    // Clears the four sizes and sets the none style, which makes the group unstyled until
    // set_style is called with another style.
    GUILayoutEntry::Ctor(0, 0, 0, 0, GUIStyle::get_none());
}

GUILayoutGroup* GUILayoutGroup::New()
{
    GUILayoutGroup* group = Managed::New<GUILayoutGroup>();
    group->Ctor();
    return group;
}

// Reuses a plain group and its two owned objects instead of allocating them for every layout pass.
// Null or a derived class gives a new group instead, so the caller has to store the returned
// pointer.
GUILayoutGroup* GUILayoutGroup::Renew(GUILayoutGroup* group)
{
    if (group == nullptr || Managed::GetObjectClass(group) != Managed::ClassOf<GUILayoutGroup>())
        return New();
    // What a new group holds, on the group's own entry list and margin.
    group->entries->Clear();
    group->m_Margin->set_left(0);
    group->m_Margin->set_right(0);
    group->m_Margin->set_top(0);
    group->m_Margin->set_bottom(0);
    group->SetNewValues();
    return group;
}

void GUILayoutGroup::Add(GUILayoutEntry* entry)
{
    entries->Add(entry);
}

GUILayoutEntry* GUILayoutGroup::GetNext()
{
    const int32_t count = entries->get_Count();
    // Hands out entries in the order they were added. If the layout pass added 3 controls, a
    // fourth request finds the cursor at 3 and raises, which is how a script that draws different
    // controls in the two passes is noticed.
    if (m_Cursor < count)
        return entries->Get(m_Cursor++);
    Raise("Getting control " + std::to_string(m_Cursor) + "'s position in a group with only " + std::to_string(count) +
          " controls when doing " + RawTypeName() + "\nAborting");
}

bool GUILayoutGroup::IsStyled()
{
    // Compares identity: a separate style object counts as styled even if its settings equal those
    // of the none style.
    return get_style() != GUIStyle::get_none();
}

void GUILayoutGroup::GroupApplyStyleSettings(GUIStyle* style)
{
    EntryApplyStyleSettings(style);
    // Copies the four numbers instead of keeping the style's offset object, because the
    // calculations may later write the children's margins here and the style is shared with other
    // controls.
    RectOffset* margin = style->get_margin();
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

void GUILayoutGroup::GroupApplyOptions(GUILayoutOptions* options)
{
    if (options == nullptr)
        return;
    // Runs first because it raises on a null element, which lets the loop below read option->type
    // without a test.
    EntryApplyOptions(options);
    for (GUILayoutOption* option : *options)
        switch (option->type)
        {
        case 0:
        case 2:
        case 3:
            widthOptionSet = true;
            break;
        case 1:
        case 4:
        case 5:
            heightOptionSet = true;
            break;
        // Type 13 sets the gap between children. It is boxed as an int and has meaning for groups
        // alone.
        case 13:
            spacing = float(OptionInt(option));
            break;
        default:
            break;
        }
}

// One axis of a group's calculation: `along` is true when the children line up on the axis.
struct AxisView
{
    // Member pointers let the two placing functions serve both axes. The lead side is left or top,
    // the trail side right or bottom.
    float GUILayoutEntry::*min;
    float GUILayoutEntry::*max;
    int32_t GUILayoutEntry::*stretch;
    int32_t (RectOffset::*lead)();
    int32_t (RectOffset::*trail)();
    void (RectOffset::*setLead)(int32_t);
    void (RectOffset::*setTrail)(int32_t);
};

// Values follow the field order of AxisView. Swapping two entries of the same type would still
// compile and mix up the sides or limits.
const AxisView kWidthAxis{&GUILayoutEntry::minWidth, &GUILayoutEntry::maxWidth, &GUILayoutEntry::stretchWidth,
                          &RectOffset::get_left,     &RectOffset::get_right,    &RectOffset::set_left,
                          &RectOffset::set_right};
const AxisView kHeightAxis{&GUILayoutEntry::minHeight, &GUILayoutEntry::maxHeight, &GUILayoutEntry::stretchHeight,
                           &RectOffset::get_top,       &RectOffset::get_bottom,    &RectOffset::set_top,
                           &RectOffset::set_bottom};

// Measures the children first, then derives the group's own limits from them. childMinWidth,
// childMaxWidth and stretchableCountX stay behind for PlaceAlong, so this has to run before
// GroupSetHorizontal.
void GUILayoutGroup::GroupCalcWidth()
{
    RectOffset* padding = get_style()->get_padding();
    const int32_t count = entries->get_Count();
    if (count == 0)
    {
        // With no children the group is as wide as its padding, whatever limits the options had
        // set.
        minWidth = maxWidth = float(padding->get_horizontal());
        return;
    }
    // Cleared on every run, as ScrollSetVertical can cause the height twin of this calculation to
    // run twice in one pass.
    childMinWidth = childMaxWidth = 0.0F;
    stretchableCountX = 0;
    int32_t left = 0;
    int32_t right = 0;
    bool first = true;
    if (isVertical)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* entry = entries->Get(i);
            entry->CalcWidth();
            RectOffset* m = entry->get_margin();
            // Spaces have no say in the width of a vertical group, but their stretch weight below
            // still counts.
            if (!IsSpace(entry))
            {
                if (first)
                {
                    left = m->get_left();
                    right = m->get_right();
                    first = false;
                }
                else
                {
                    // The smallest margin on each side becomes the group's outer margin. Children
                    // 100 wide with margins of 4 and 50 wide with margins of 10 give left = right
                    // = 4.
                    left = std::min(m->get_left(), left);
                    right = std::min(m->get_right(), right);
                }
                childMinWidth = std::max(entry->minWidth + float(m->get_horizontal()), childMinWidth);
                childMaxWidth = std::max(entry->maxWidth + float(m->get_horizontal()), childMaxWidth);
            }
            stretchableCountX += entry->stretchWidth;
        }
        // Takes the shared outer margin off again, as it returns below as padding or as the
        // group's own margin. In the example, max(108, 70) - 8 leaves 100.
        childMinWidth -= float(left + right);
        childMaxWidth -= float(left + right);
    }
    else
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* entry = entries->Get(i);
            entry->CalcWidth();
            RectOffset* m = entry->get_margin();
            // A space adds its bare size. It leaves lastMargin alone, so the controls on both
            // sides of it still share one margin gap.
            if (IsSpace(entry))
            {
                childMinWidth += entry->minWidth;
                childMaxWidth += entry->maxWidth;
            }
            else
            {
                // Neighbouring margins overlap: the gap is the larger of the two, not their sum.
                // The first control has no gap, since its left margin is the group's outer one.
                const float gap = first ? 0.0F : float(std::max(lastMargin, m->get_left()));
                first = false;
                childMinWidth += entry->minWidth + spacing + gap;
                childMaxWidth += entry->maxWidth + spacing + gap;
                lastMargin = m->get_right();
            }
            stretchableCountX += entry->stretchWidth;
        }
        // Each control added one spacing, but the gaps number one fewer. Widths 50 and 60 with
        // margins 4 and 6 and spacing 2: 52, then 120, and 118 after this line.
        childMinWidth -= spacing;
        childMaxWidth -= spacing;
        left = entries->Get(0)->get_margin()->get_left();
        right = lastMargin;
    }
    float paddingLeft = 0.0F;
    float paddingRight = 0.0F;
    if (IsStyled() || heightOptionSet)
    {
        // Here the outer margins stay inside the group and overlap with the padding: padding 10
        // and a child margin of 4 take 10, not 14.
        paddingLeft = float(std::max(padding->get_left(), left));
        paddingRight = float(std::max(padding->get_right(), right));
    }
    else
    {
        // Here the outer margins become the group's own, so that its parent can overlap them with
        // the margins of the group's neighbours. No space is added inside.
        m_Margin->set_left(left);
        m_Margin->set_right(right);
    }
    // A minimum given by an option is a lower bound; larger content still wins.
    minWidth = std::max(minWidth, childMinWidth + paddingLeft + paddingRight);
    if (maxWidth == 0.0F)
    {
        // No maximum was given, so the group passes its children's stretch weights up to its
        // parent, plus 1 if its own style stretches. This is how a flexible space makes the groups
        // around it grow.
        stretchWidth += stretchableCountX + (get_style()->get_stretchWidth() ? 1 : 0);
        maxWidth = childMaxWidth + paddingLeft + paddingRight;
    }
    else
    {
        // A maximum was given, which stops the group from stretching, even when its children
        // would.
        stretchWidth = 0;
    }
    maxWidth = std::max(maxWidth, minWidth);
    if (get_style()->get_fixedWidth() != 0.0F)
    {
        // A fixed width in the style has the last word over content, options and stretching.
        minWidth = maxWidth = get_style()->get_fixedWidth();
        stretchWidth = 0;
    }
}

// Twin of GroupCalcWidth with the axes swapped: children of a vertical group add up, those of a
// horizontal one share the height. Widths have to be placed first, because wrapped text gets its
// height from them.
void GUILayoutGroup::GroupCalcHeight()
{
    RectOffset* padding = get_style()->get_padding();
    const int32_t count = entries->get_Count();
    if (count == 0)
    {
        // An empty group is as high as its padding, whatever the options said.
        minHeight = maxHeight = float(padding->get_vertical());
        return;
    }
    childMinHeight = childMaxHeight = 0.0F;
    stretchableCountY = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    bool first = true;
    if (!isVertical)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* entry = entries->Get(i);
            entry->CalcHeight();
            RectOffset* m = entry->get_margin();
            if (!IsSpace(entry))
            {
                if (first)
                {
                    top = m->get_top();
                    bottom = m->get_bottom();
                    first = false;
                }
                else
                {
                    // As with widths, the smallest top and bottom margins become the outer ones.
                    top = std::min(m->get_top(), top);
                    bottom = std::min(m->get_bottom(), bottom);
                }
                // The tallest child sets the height, with margins left out: children 20 and 30
                // high give 30 whatever their margins. Nothing is therefore taken off after this
                // loop.
                childMinHeight = std::max(entry->minHeight, childMinHeight);
                childMaxHeight = std::max(entry->maxHeight, childMaxHeight);
            }
            stretchableCountY += entry->stretchHeight;
        }
    }
    else
    {
        int32_t lastMargin = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            GUILayoutEntry* entry = entries->Get(i);
            entry->CalcHeight();
            RectOffset* m = entry->get_margin();
            if (IsSpace(entry))
            {
                childMinHeight += entry->minHeight;
                childMaxHeight += entry->maxHeight;
            }
            else
            {
                // Vertical neighbours overlap their margins too: a bottom margin of 4 followed by
                // a top margin of 6 gives a gap of 6.
                const float gap = first ? 0.0F : float(std::max(lastMargin, m->get_top()));
                first = false;
                childMinHeight += entry->minHeight + spacing + gap;
                childMaxHeight += entry->maxHeight + spacing + gap;
                lastMargin = m->get_bottom();
            }
            stretchableCountY += entry->stretchHeight;
        }
        childMinHeight -= spacing;
        childMaxHeight -= spacing;
        top = entries->Get(0)->get_margin()->get_top();
        bottom = lastMargin;
    }
    float paddingTop = 0.0F;
    float paddingBottom = 0.0F;
    if (IsStyled() || widthOptionSet)
    {
        // Larger of padding and outer margin on each side, as for widths.
        paddingTop = float(std::max(padding->get_top(), top));
        paddingBottom = float(std::max(padding->get_bottom(), bottom));
    }
    else
    {
        // Passes the outer margins up to the parent, as for widths.
        m_Margin->set_top(top);
        m_Margin->set_bottom(bottom);
    }
    minHeight = std::max(minHeight, childMinHeight + paddingTop + paddingBottom);
    if (maxHeight == 0.0F)
    {
        // Collects the children's stretch weights for the parent; a given maximum takes the other
        // branch and ends stretching.
        stretchHeight += stretchableCountY + (get_style()->get_stretchHeight() ? 1 : 0);
        maxHeight = childMaxHeight + paddingTop + paddingBottom;
    }
    else
    {
        stretchHeight = 0;
    }
    maxHeight = std::max(maxHeight, minHeight);
    if (get_style()->get_fixedHeight() != 0.0F)
    {
        minHeight = maxHeight = get_style()->get_fixedHeight();
        stretchHeight = 0;
    }
}

namespace
{
// Places every child across the axis (each spans the group's inner size).
void PlaceAcross(GUILayoutGroup& group, bool styled, float position, float size, bool horizontal)
{
    RectOffset* padding = group.get_style()->get_padding();
    RectOffset* own = group.GetOwnMargin();
    const AxisView& axis = horizontal ? kWidthAxis : kHeightAxis;
    const int32_t count = group.entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* entry = group.entries->Get(i);
        RectOffset* m = entry->get_margin();
        float start = 0.0F;
        float extent = 0.0F;
        if (styled)
        {
            // Each side is inset by the larger of child margin and group padding. Position 0, size
            // 200, padding 10 and margin 4 put the child at 10 with an extent of 180.
            const float lead = float(std::max((m->*axis.lead)(), (padding->*axis.lead)()));
            start = position + lead;
            extent = size - float(std::max((m->*axis.trail)(), (padding->*axis.trail)())) - lead;
        }
        else
        {
            // The group's own margin lies outside its rectangle, so it is added back before each
            // child's margin is taken off. A group at 4, 100 wide with margins of 4, spans 0 to
            // 108; a child with margins of 10 starts at 10 and gets 88.
            const float outerStart = position - float((own->*axis.lead)());
            const float outerSize = size + float((own->*axis.lead)() + (own->*axis.trail)());
            start = outerStart + float((m->*axis.lead)());
            extent = outerSize - float((m->*axis.lead)() + (m->*axis.trail)());
        }
        // Without a stretch weight the child stays within its own limits. A stretching child takes
        // the whole extent, even beyond its maximum.
        if (entry->*axis.stretch == 0)
            extent = Clamp(extent, entry->*axis.min, entry->*axis.max);
        // For a child that is a group, this call places its children in turn.
        if (horizontal)
            entry->SetHorizontal(start, extent);
        else
            entry->SetVertical(start, extent);
    }
}

// Places the children one after another along the axis.
void PlaceAlong(GUILayoutGroup& group, bool styled, float position, float size, bool horizontal)
{
    RectOffset* padding = group.get_style()->get_padding();
    const AxisView& axis = horizontal ? kWidthAxis : kHeightAxis;
    const int32_t count = group.entries->get_Count();
    if (styled)
    {
        int32_t lead = (padding->*axis.lead)();
        int32_t trail = (padding->*axis.trail)();
        if (count > 0)
        {
            // The first and last child's outer margins overlap with the padding, matching how the
            // calculation reserved room for them. An empty group uses the padding alone.
            lead = std::max(lead, (group.entries->Get(0)->get_margin()->*axis.lead)());
            trail = std::max(trail, (group.entries->Get(count - 1)->get_margin()->*axis.trail)());
        }
        position += float(lead);
        size -= float(trail + lead);
    }
    const float childMin = horizontal ? group.childMinWidth : group.childMinHeight;
    const float childMax = horizontal ? group.childMaxWidth : group.childMaxHeight;
    const int32_t stretchable = horizontal ? group.stretchableCountX : group.stretchableCountY;
    const float available = size - group.spacing * float(count - 1);
    // How far the children may grow from minimum to maximum. With limits 100 and 300 and 200
    // available, the scale is 0.5. Equal limits give 0 and avoid a division by zero.
    const float scale = childMin == childMax ? 0.0F : Clamp((available - childMin) / (childMax - childMin), 0.0F, 1.0F);
    // Room beyond all maxima is shared by stretch weight: 500 available, a maximum of 300 and a
    // total weight of 2 give 100 per unit. With no weight the rest stays empty.
    const float perWeight =
        available > childMax && stretchable >= 1 ? (available - childMax) / float(stretchable) : 0.0F;
    int32_t lastMargin = 0;
    bool first = true;
    for (int32_t i = 0; i < count; ++i)
    {
        GUILayoutEntry* entry = group.entries->Get(i);
        // At scale 0.5, a child with limits 40 and 120 gets 80. The stretch share comes on top, so
        // a stretching child can exceed its maximum.
        const float extent = Lerp(entry->*axis.min, entry->*axis.max, scale) + perWeight * float(entry->*axis.stretch);
        if (!IsSpace(entry))
        {
            RectOffset* m = entry->get_margin();
            int32_t gap = (m->*axis.lead)();
            if (first)
            {
                // The first control's lead margin is already covered, by the inset above or by the
                // group's own margin.
                gap = 0;
                first = false;
            }
            position += float(std::max(lastMargin, gap));
            lastMargin = (m->*axis.trail)();
        }
        // Rounds what the child receives, not the running position, so the error does not build
        // up: extents of 33.4 put three children at 0, 33 and 67.
        if (horizontal)
            entry->SetHorizontal(Round(position), Round(extent));
        else
            entry->SetVertical(Round(position), Round(extent));
        position += extent + group.spacing;
    }
}
} // namespace

void GUILayoutGroup::GroupSetHorizontal(float x, float width)
{
    // The rectangle keeps the position in the parent, even when the children below count from 0.
    rect.x = x;
    rect.width = width;
    // Children then get coordinates relative to the group instead of its parent.
    if (resetCoords)
        x = 0.0F;
    // Width is the cross axis of a vertical group and the main axis of a horizontal one;
    // GroupSetVertical makes the opposite choice.
    if (isVertical)
        PlaceAcross(*this, IsStyled(), x, width, true);
    else
        PlaceAlong(*this, IsStyled(), x, width, true);
}

void GUILayoutGroup::GroupSetVertical(float y, float height)
{
    rect.y = y;
    rect.height = height;
    // No children to place. The rectangle is already stored, so an empty group still has its size.
    if (entries->get_Count() == 0)
        return;
    if (resetCoords)
        y = 0.0F;
    if (isVertical)
        PlaceAlong(*this, IsStyled(), y, height, false);
    else
        PlaceAcross(*this, IsStyled(), y, height, false);
}

// ---- scroll groups ----------------------------------------------------------------------------

void GUIScrollGroup::Ctor()
{
    GUILayoutGroup::Ctor();
    InitScrollFields();
}

GUIScrollGroup* GUIScrollGroup::New()
{
    GUIScrollGroup* group = Managed::New<GUIScrollGroup>();
    group->Ctor();
    return group;
}

void GUIScrollGroup::InitScrollFields()
{
    // Kept apart from Ctor because BeginLayoutGroup constructs through a GUILayoutGroup pointer
    // and then calls this itself.
    allowHorizontalScroll = true;
    allowVerticalScroll = true;
    needsHorizontalScrollbar = false;
    needsVerticalScrollbar = false;
}

float GUIScrollGroup::HorizontalScrollbarHeight()
{
    // Room the bar takes: its fixed height and the gap above it. The horizontalScrollbar style has
    // to be set before a layout pass needs it.
    return horizontalScrollbar->get_fixedHeight() + float(horizontalScrollbar->get_margin()->get_top());
}

void GUIScrollGroup::ScrollCalcWidth()
{
    const float optionMin = minWidth;
    const float optionMax = maxWidth;
    // The options limit the visible area, not the content. They are saved and cleared so that
    // GroupCalcWidth measures the content's full width.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0.0F;
    GroupCalcWidth();
    // Full content width, which ScrollSetHorizontal later compares with the room it gets.
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    // The view may shrink well below its content: content of at least 500 asks its parent for 32,
    // and for less if it is narrower than that. A minimum from the options replaces this value.
    if (minWidth > 32.0F)
        minWidth = 32.0F;
    if (optionMin != 0.0F)
        minWidth = optionMin;
    if (optionMax != 0.0F)
    {
        maxWidth = optionMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::ScrollSetHorizontal(float x, float width)
{
    // Room left beside the vertical bar. A width of 300 with a bar 15 wide and a left margin of 1
    // leaves 284.
    const float client = needsVerticalScrollbar ? width - verticalScrollbar->get_fixedWidth() -
                                                      float(verticalScrollbar->get_margin()->get_left())
                                                : width;
    if (allowHorizontalScroll && client < calcMinWidth)
    {
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        // The content keeps its full width and the view scrolls over it: with 284 available and
        // 500 needed, the children are placed across 500.
        GroupSetHorizontal(x, calcMinWidth);
        // GroupSetHorizontal stored the content's width in the rectangle. The visible width goes
        // back here, while clientWidth keeps the content's.
        rect.width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GroupSetHorizontal(x, client);
    rect.width = width;
    clientWidth = client;
}

void GUIScrollGroup::ScrollCalcHeight()
{
    // Works as ScrollCalcWidth does: options set aside, content measured, then the view's own
    // limits derived.
    const float optionMin = minHeight;
    const float optionMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0.0F;
    GroupCalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // Added after the content heights were recorded, so calcMinHeight leaves the bar out. The flag
    // comes from ScrollSetHorizontal, one more reason to place widths before calculating heights.
    if (needsHorizontalScrollbar)
    {
        const float scrollbar = HorizontalScrollbarHeight();
        minHeight += scrollbar;
        maxHeight += scrollbar;
    }
    if (!allowVerticalScroll)
        return;
    // The limit of 32 applies after the bar was added, so a tall view asks for 32 in all unless an
    // option gives a minimum.
    if (minHeight > 32.0F)
        minHeight = 32.0F;
    if (optionMin != 0.0F)
        minHeight = optionMin;
    if (optionMax != 0.0F)
    {
        maxHeight = optionMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::ScrollSetVertical(float y, float height)
{
    float client = height;
    // The horizontal bar lies inside the view and lowers the height left for content.
    if (needsHorizontalScrollbar)
        client -= HorizontalScrollbarHeight();
    if (allowVerticalScroll && client < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The vertical scrollbar takes width: place the content again in what is left.
            clientWidth =
                rect.width - verticalScrollbar->get_fixedWidth() - float(verticalScrollbar->get_margin()->get_left());
            // Narrowing stops at the content's minimum width; with that floor the horizontal
            // placement below finds enough room.
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            const float width = rect.width;
            // Less width can make text wrap onto more lines, so the heights are measured again
            // after the new placement. The call also sets rect.width to the narrower value, which
            // is why the outer width is saved and put back.
            ScrollSetHorizontal(rect.x, clientWidth);
            ScrollCalcHeight();
            rect.width = width;
        }
        // The content limits are in force just while the children are placed; the view's own
        // limits return afterwards.
        const float keptMin = minHeight;
        const float keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GroupSetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        // As with the width, the rectangle gets the visible height and clientHeight the content's.
        rect.height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GroupSetVertical(y, client);
    rect.height = height;
    clientHeight = client;
}

// ---- caches and passes ------------------------------------------------------------------------

void LayoutCache::Ctor()
{
    topLevel = GUILayoutGroup::New();
    layoutGroups = GroupList::New();
    windows = GUILayoutGroup::New();
    // The root lies at the bottom of the stack, so controls outside any explicit group have
    // somewhere to go.
    layoutGroups->Add(topLevel);
}

LayoutCache* LayoutCache::New()
{
    LayoutCache* cache = Managed::New<LayoutCache>();
    cache->Ctor();
    return cache;
}

GUIStyle* GUILayoutUtility::get_spaceStyle()
{
    if (s_SpaceStyle == nullptr)
        s_SpaceStyle = GUIStyle::New();
    // Set again on every call, so the shared spacer starts each use without horizontal stretch. A
    // horizontal flexible space gets its weight from an option instead.
    s_SpaceStyle->set_stretchWidth(false);
    return s_SpaceStyle;
}

GUILayoutGroup* GUILayoutUtility::TopGroup()
{
    GroupList* groups = current->layoutGroups;
    const int32_t count = groups->get_Count();
    // Raises when more groups were closed than opened, instead of reading before the start of the
    // list.
    if (count == 0)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Stack empty.");
    return groups->Get(count - 1);
}

LayoutCache* GUILayoutUtility::SelectIDList(int32_t id, bool isWindow)
{
    if (current == nullptr)
        current = LayoutCache::New();
    CacheMap* stored = Stored(isWindow);
    LayoutCache* cache = nullptr;
    if (!stored->TryGetValue(id, cache) || cache == nullptr)
    {
        // First use of this identifier. The new groups are empty, so a control that asks for its
        // rectangle before any layout event raises in GetNext.
        cache = LayoutCache::New();
        stored->set_Item(id, cache);
    }
    // current holds the same group objects as the cache, not copies, so pushes onto layoutGroups
    // reach both. Replacing topLevel or windows needs both assigned, as Begin and BeginWindow do.
    current->topLevel = cache->topLevel;
    current->layoutGroups = cache->layoutGroups;
    current->windows = cache->windows;
    return cache;
}

void GUILayoutUtility::Begin(int32_t instanceID)
{
    LayoutCache* cache = SelectIDList(instanceID, false);
    if (CurrentType() == kLayoutEvent)
    {
        // Each layout pass starts from empty groups; the last pass's are made new in place
        // (a script's OnGUI lays out every frame).
        current->topLevel = cache->topLevel = GUILayoutGroup::Renew(cache->topLevel);
        // Also drops groups that the last pass opened and did not close, for instance after an
        // exception.
        current->layoutGroups->Clear();
        current->layoutGroups->Add(current->topLevel);
        current->windows = cache->windows = GUILayoutGroup::Renew(cache->windows);
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

void GUILayoutUtility::BeginWindow(int32_t windowID, GUIStyle* style, GUILayoutOptions* options)
{
    LayoutCache* cache = SelectIDList(windowID, true);
    if (CurrentType() == kLayoutEvent)
    {
        GUILayoutGroup* root = GUILayoutGroup::New();
        root->set_style(style != nullptr ? style : GUIStyle::get_none());
        // A value other than -1 makes Layout() size this root through LayoutSingleGroup instead of
        // against the screen.
        root->windowID = windowID;
        // Comes after set_style, which would otherwise reset the stretch weights the options give.
        if (options != nullptr)
            root->ApplyOptions(options);
        current->topLevel = cache->topLevel = root;
        current->layoutGroups->Clear();
        current->layoutGroups->Add(root);
        current->windows = cache->windows = GUILayoutGroup::New();
    }
    else
    {
        current->topLevel = cache->topLevel;
        current->layoutGroups = cache->layoutGroups;
        current->windows = cache->windows;
    }
}

GUILayoutGroup* GUILayoutUtility::BeginLayoutGroup(GUIStyle* style, GUILayoutOptions* options,
                                                   Managed::Class* layoutType)
{
    GUILayoutGroup* group = nullptr;
    const int32_t type = CurrentType();
    // A used event also gets a fresh group, so the rest of the script can run on without matching
    // the stored tree.
    if (type == kLayoutEvent || type == kUsedEvent)
    {
        // Guards the unchecked static_cast below.
        if (layoutType != Managed::ClassOf<GUILayoutGroup>() &&
            !Managed::IsSubclassOf(layoutType, Managed::ClassOf<GUILayoutGroup>()))
            Raise("LayoutType needs to be of type GUILayoutGroup");
        group = static_cast<GUILayoutGroup*>(Managed::NewObject(layoutType));
        group->Ctor();
        if (auto* scroll = Managed::As<GUIScrollGroup>(group))
            scroll->InitScrollFields();
        group->set_style(style);
        if (options != nullptr)
            group->ApplyOptions(options);
        TopGroup()->Add(group);
    }
    else
    {
        // Other events take the group made at this point in the layout pass. Finding a plain
        // control here means the two passes made different calls, which raises.
        group = Managed::As<GUILayoutGroup>(TopGroup()->GetNext());
        if (group == nullptr)
            Raise("GUILayout: Mismatched LayoutGroup." + RawTypeName());
        // Lets the children be read from the first one again in every event.
        group->ResetCursor();
    }
    current->layoutGroups->Add(group);
    return group;
}

void GUILayoutUtility::EndLayoutGroup()
{
    GroupList* groups = current->layoutGroups;
    const int32_t count = groups->get_Count();
    if (count == 0)
        Managed::RaiseStandard(Managed::StandardException::InvalidOperation, "Stack empty.");
    groups->RemoveAt(count - 1);
    // Called for its check alone: popping the root means an End without a Begin, and the now empty
    // stack raises at once.
    TopGroup();
}

Rect GUILayoutUtility::GetRect(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUIUtility::CheckOnGUI();
    const int32_t type = CurrentType();
    if (type == kLayoutEvent)
    {
        // Height depends on the width given later, so the content is stored and measured during
        // the pass. Other styles are measured right away, with the natural size as both limits.
        if (style->get_isHeightDependantOnWidth())
        {
            TopGroup()->Add(GUIWordWrapSizer::New(style, content, options));
        }
        else
        {
            const Vector2 size = style->CalcSize(content);
            TopGroup()->Add(GUILayoutEntry::New(size.x, size.x, size.y, size.y, style, options));
        }
        return kLayoutRect;
    }
    // Returns without moving the cursor, so a used event cannot run out of entries here.
    if (type == kUsedEvent)
        return kLayoutRect;
    return TopGroup()->GetNext()->rect;
}

Rect GUILayoutUtility::GetRect(float width, float height, GUIStyle* style, GUILayoutOptions* options)
{
    const int32_t type = CurrentType();
    if (type == kLayoutEvent)
    {
        // No GUI-event check in this overload; Space and FlexibleSpace make it before calling.
        TopGroup()->Add(GUILayoutEntry::New(width, width, height, height, style, options));
        return kLayoutRect;
    }
    if (type == kUsedEvent)
        return kLayoutRect;
    return TopGroup()->GetNext()->rect;
}

// Both passes run on the current group: the root, or the innermost group a script left open.
void GUILayoutUtility::Layout()
{
    GUILayoutGroup* root = TopGroup();
    // -1 is a script's root, which starts at the screen's corner. The four steps have to stay in
    // this order, as heights depend on placed widths.
    if (root->windowID == -1)
    {
        root->CalcWidth();
        // Takes no more than the content's maximum: content up to 300 wide on an 800 wide screen
        // gets 300, and content up to 1000 gets 800.
        root->SetHorizontal(0.0F, std::min(float(Screen::get_width()), root->maxWidth));
        root->CalcHeight();
        root->SetVertical(0.0F, std::min(float(Screen::get_height()), root->maxHeight));
    }
    else
    {
        LayoutSingleGroup(root);
    }
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFromScreen()
{
    GUILayoutGroup* root = TopGroup();
    root->CalcWidth();
    // Gives the root the whole screen, even past its maximum, so that stretching children and
    // flexible spaces have a surplus to fill. Layout() would stop at the content's size.
    root->SetHorizontal(0.0F, float(Screen::get_width()));
    root->CalcHeight();
    root->SetVertical(0.0F, float(Screen::get_height()));
    LayoutFreeGroup(current->windows);
}

void GUILayoutUtility::LayoutFreeGroup(GUILayoutGroup* group)
{
    const int32_t count = group->entries->get_Count();
    for (int32_t i = 0; i < count; ++i)
        LayoutSingleGroup(Managed::Cast<GUILayoutGroup>(group->entries->Get(i)));
    // Later events read these groups again from the first.
    group->ResetCursor();
}

void GUILayoutUtility::LayoutSingleGroup(GUILayoutGroup* g)
{
    if (g->isWindow)
    {
        g->CalcWidth();
        // The engine holds the window's current rectangle. Its size is fitted to the content's
        // limits and sent back: 50 wide with limits 120 and 300 becomes 120, while the position
        // stays as it was.
        const Rect r = Internal_GetWindowRect(g->windowID);
        g->SetHorizontal(r.x, Clamp(r.width, g->minWidth, g->maxWidth));
        g->CalcHeight();
        g->SetVertical(r.y, Clamp(r.height, g->minHeight, g->maxHeight));
        Internal_MoveWindow(g->windowID, g->rect);
        return;
    }
    // CalcWidth overwrites both limits, so the ones set beforehand are saved. With 100 to 200
    // given and content that needs 350, the maximum grows to 350 and the clamp brings the width
    // back to 200.
    const float w0 = g->minWidth;
    const float w1 = g->maxWidth;
    g->CalcWidth();
    g->SetHorizontal(g->rect.x, Clamp(g->maxWidth, w0, w1));
    // Read before CalcHeight for the same reason as the widths.
    const float h0 = g->minHeight;
    const float h1 = g->maxHeight;
    g->CalcHeight();
    g->SetVertical(g->rect.y, Clamp(g->maxHeight, h0, h1));
}

Rect GUILayoutUtility::Internal_GetWindowRect(int32_t windowID)
{
    return Calls::GUILayoutUtility_Internal_GetWindowRect(windowID);
}

void GUILayoutUtility::Internal_MoveWindow(int32_t windowID, Rect r)
{
    Calls::GUILayoutUtility_INTERNAL_CALL_Internal_MoveWindow(windowID, &r);
}

void GUILayoutUtility::Internal_ForgetCache(int32_t instanceID)
{
    // Drops the tree kept for one script instance; window trees are in the other map and stay.
    // Nothing to do before the first layout has made the map.
    if (s_StoredLayouts != nullptr)
        static_cast<CacheMap*>(s_StoredLayouts)->Remove(instanceID);
}

// ---- GUILayout --------------------------------------------------------------------------------

void GUILayout::Label(System::String* text, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(text);
    GUIStyle* style = GUI::get_skin()->get_label();
    // GetRect registers the label in the layout event and returns its stored place later, so it
    // has to be called once in every event, whether or not anything is drawn.
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::Label(Texture* image, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(image);
    GUIStyle* style = GUI::get_skin()->get_label();
    GUI::Label(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(System::String* text, GUILayoutOptions* options)
{
    GUIContent* content = GUIContent::Temp(text);
    GUIStyle* style = GUI::get_skin()->get_button();
    return GUI::Button(GUILayoutUtility::GetRect(content, style, options), content, style);
}

System::String* GUILayout::TextField(System::String* text, GUIStyle* style, GUILayoutOptions* options)
{
    // Taken before the rectangle, since the identifier decides whether the field has the keyboard
    // and so which text is measured.
    const int32_t id = GUIUtility::GetControlID(0, 1);
    GUIContent* content = GUIContent::Temp(text);
    const bool focused = GUIUtility::get_keyboardControl() == id;
    // While the user composes input, the unfinished text counts towards the size, so the field has
    // room for it.
    if (focused)
        content = GUIContent::Temp(Managed::ConcatStrings(text, Input::get_compositionString()));
    const Rect position = GUILayoutUtility::GetRect(content, style, options);
    // The composition text served for measuring alone; editing starts from the caller's text
    // again.
    if (focused)
        content = GUIContent::Temp(text);
    GUI::DoTextField(position, id, content, false, -1, style, nullptr, 0);
    // Reads the text back from the content object, which DoTextField was given to work on.
    return content->get_text();
}

void GUILayout::Space(float pixels)
{
    GUIUtility::CheckOnGUI();
    // A space has size along the group's direction and 0 across it. Space(10) in a vertical group
    // is 0 wide and exactly 10 high, because the height option pins both limits and the stretch
    // weight.
    if (GUILayoutUtility::TopGroup()->isVertical)
        GUILayoutUtility::GetRect(0.0F, pixels, GUILayoutUtility::get_spaceStyle(), OneOption(Height(pixels)));
    else
        GUILayoutUtility::GetRect(pixels, 0.0F, GUILayoutUtility::get_spaceStyle(), OneOption(Width(pixels)));
}

void GUILayout::FlexibleSpace()
{
    GUIUtility::CheckOnGUI();
    GUILayoutOption* option = GUILayoutUtility::TopGroup()->isVertical ? ExpandHeight(true) : ExpandWidth(true);
    // Replaces the factory's weight of 1. The box has to hold an int32_t, which is how OptionInt
    // reads it.
    option->value = Managed::BoxValue<int32_t>(kFlexibleSpaceWeight);
    GUILayoutUtility::GetRect(0.0F, 0.0F, GUILayoutUtility::get_spaceStyle(), OneOption(option));
}

void GUILayout::BeginHorizontal(GUILayoutOptions* options)
{
    // With the none style the group draws no box and hands its children's outer margins up to the
    // parent.
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(GUIStyle* style, GUILayoutOptions* options)
{
    BeginHorizontal(GUIContent::get_none(), style, options);
}

void GUILayout::BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(style, options, Managed::ClassOf<GUILayoutGroup>());
    // A new group starts out vertical, so the direction is set before any child is added or
    // placed.
    group->isVertical = false;
    // The background is drawn before the children, which then appear on top. In the layout event
    // the rectangle is still empty.
    if (style != GUIStyle::get_none())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(GUILayoutOptions* options)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options)
{
    GUILayoutGroup* group = GUILayoutUtility::BeginLayoutGroup(style, options, Managed::ClassOf<GUILayoutGroup>());
    group->isVertical = true;
    if (style != GUIStyle::get_none())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndVertical()
{
    // Same pop as EndHorizontal: the innermost group closes whichever direction it has, so Begin
    // and End calls have to nest properly.
    GUILayoutUtility::EndLayoutGroup();
}

GUILayoutOption* GUILayout::Width(float width)
{
    // The type number selects the case in EntryApplyOptions, and the boxed type has to be the one
    // that case unboxes: float for types 0 to 5.
    return GUILayoutOption::New(0, Managed::BoxValue<float>(width));
}

GUILayoutOption* GUILayout::Height(float height)
{
    return GUILayoutOption::New(1, Managed::BoxValue<float>(height));
}

GUILayoutOption* GUILayout::MinWidth(float minWidth)
{
    return GUILayoutOption::New(2, Managed::BoxValue<float>(minWidth));
}

GUILayoutOption* GUILayout::ExpandWidth(bool expand)
{
    // Boxed as an int because the value is a weight, not a flag; false gives 0, which also turns
    // off stretching the style had allowed.
    return GUILayoutOption::New(6, Managed::BoxValue<int32_t>(expand ? 1 : 0));
}

GUILayoutOption* GUILayout::ExpandHeight(bool expand)
{
    return GUILayoutOption::New(7, Managed::BoxValue<int32_t>(expand ? 1 : 0));
}
} // namespace ZozezEngine

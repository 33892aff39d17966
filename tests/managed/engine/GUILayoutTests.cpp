// The managed immediate-mode GUI over the engine's GUI state: layout group sizes and
// placement (margins, stretch shares, flexible space), scroll groups, options, the replay cursor and its
// exception, style handles and record indexes checked by the engine, skins finding styles
// ignoring case, the text editor with the copy buffer, and the OnGUI exception bracket.

#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUILayout.h"
#include "managed/engine/GUISkin.h"
#include "managed/engine/GUIStyle.h"
#include "managed/engine/TextEditor.h"
#include "tests/managed/engine/MathTestSupport.h"

#include "Runtime/IMGUI/GUIState.h"
#include "platform/runtime/Strings.h"

#include <vector>

void SetNativeStyleFixedSize(void* nativeStyle, float width, float height);

namespace GUILayoutTests
{
using namespace ZozezEngine;
using MathTests::RaisedBy;

System::String* GuiText(const char* utf8)
{
    return Managed::NewString(utf8);
}

class GUILayoutTest : public MathTests::MathTest
{
protected:
    void SetUp() override
    {
        InitGUIState();
        Event::Internal_MakeMasterEventCurrent();
        m_Pass.BeginOnGUI();
    }
    void TearDown() override
    {
        Event::s_Current = nullptr;
        Event::s_MasterEvent = nullptr;
        CleanupGUIState();
    }
    // One OnGUI pass's worth of state for the given event type.
    void BeginPass(EventType type)
    {
        Event::get_current()->set_type(type);
        GetGUIState().BeginOnGUI(&m_Pass);
    }
    void EndPass() { GetGUIState().EndOnGUI(); }

    static GUILayoutOptions* OneOption(GUILayoutOption* option)
    {
        GUILayoutOptions* options = GUILayoutOptions::New(1);
        (*options)[0] = option;
        return options;
    }
    static GUILayoutEntry* Entry(float minWidth, float maxWidth, GUIStyle* style)
    {
        return GUILayoutEntry::New(minWidth, maxWidth, 10, 10, style, nullptr);
    }
    // A style with every margin set to `margin`.
    static GUIStyle* MarginStyle(int32_t margin, bool stretch)
    {
        GUIStyle* style = GUIStyle::New();
        ZozezEngine::RectOffset* m = style->get_margin();
        m->set_left(margin);
        m->set_right(margin);
        m->set_top(margin);
        m->set_bottom(margin);
        style->set_stretchWidth(stretch);
        return style;
    }

    ControlIDList m_Pass;
};

TEST_F(GUILayoutTest, HorizontalGroupSharesWidthByMarginsAndStretch)
{
    GUILayoutGroup* group = GUILayoutGroup::New();
    group->isVertical = false;
    GUILayoutEntry* first = Entry(50, 50, MarginStyle(4, false));
    GUILayoutEntry* second = Entry(70, 70, MarginStyle(4, false));
    group->Add(first);
    group->Add(second);
    group->CalcWidth();
    EXPECT_EQ(124.0F, group->childMinWidth);
    EXPECT_EQ(124.0F, group->minWidth);
    EXPECT_EQ(124.0F, group->maxWidth);
    EXPECT_EQ(4, group->get_margin()->get_left()) << "an unstyled group passes its children's margins on";
    EXPECT_EQ(4, group->get_margin()->get_right());
    group->SetHorizontal(10, 124);
    EXPECT_EQ(10.0F, first->rect.x);
    EXPECT_EQ(50.0F, first->rect.width);
    EXPECT_EQ(64.0F, second->rect.x);
    EXPECT_EQ(70.0F, second->rect.width);

    first->stretchWidth = 1;
    group->CalcWidth();
    group->SetHorizontal(10, 300);
    EXPECT_EQ(226.0F, first->rect.width);
    EXPECT_EQ(240.0F, second->rect.x);
}

TEST_F(GUILayoutTest, FlexibleSpaceTakesNearlyAllTheExtraSpace)
{
    BeginPass(EventType::Layout);
    GUILayoutUtility::Begin(7);
    GUILayout::BeginHorizontal(nullptr);
    GUILayoutUtility::GetRect(10, 10, GUIStyle::get_none(), nullptr);
    GUILayout::FlexibleSpace();
    GUILayout::EndHorizontal();
    EndPass();

    GUILayoutGroup* row = Managed::Cast<GUILayoutGroup>(GUILayoutUtility::current->topLevel->entries->Get(0));
    GUILayoutEntry* stretching = row->entries->Get(0);
    GUILayoutEntry* space = row->entries->Get(1);
    EXPECT_EQ(10000, space->stretchWidth);
    EXPECT_EQ(0, space->stretchHeight);
    row->CalcWidth();
    row->SetHorizontal(0, 10 + 10001);
    EXPECT_EQ(11.0F, stretching->rect.width) << "one part in 10001 of the extra space";
    EXPECT_EQ(10000.0F, space->rect.width);
}

TEST_F(GUILayoutTest, LayoutPassRunsOnTheGroupAScriptLeftOpen)
{
    // A window root with a fixed size is laid out at that size when its groups are closed...
    const auto windowRootAfterLayout = [this](bool closeRow)
    {
        GUILayoutOptions* size = GUILayoutOptions::New(2);
        (*size)[0] = GUILayout::Width(80);
        (*size)[1] = GUILayout::Height(40);
        BeginPass(EventType::Layout);
        GUILayoutUtility::BeginWindow(5, GUIStyle::get_none(), size);
        GUILayout::BeginHorizontal(nullptr);
        GUILayoutUtility::GetRect(50, 10, GUIStyle::get_none(), nullptr);
        if (closeRow)
            GUILayout::EndHorizontal();
        GUILayoutUtility::Layout();
        EndPass();
        return GUILayoutUtility::current->topLevel->rect;
    };
    const Rect closed = windowRootAfterLayout(true);
    EXPECT_EQ(80.0F, closed.width);
    EXPECT_EQ(40.0F, closed.height);
    // ...while a row left open is laid out in its place, and the root above it is not.
    const Rect open = windowRootAfterLayout(false);
    EXPECT_EQ(0.0F, open.width);
    EXPECT_EQ(0.0F, open.height);
}

TEST_F(GUILayoutTest, ScrollGroupsAskLittleOfTheirParentAndGiveTheContentItsSize)
{
    // Scrollbars 12 pixels thick with a margin of 1 towards the content.
    GUIStyle* horizontalBar = MarginStyle(0, false);
    horizontalBar->get_margin()->set_top(1);
    SetNativeStyleFixedSize(horizontalBar->m_Ptr, 0.0F, 12.0F);
    GUIStyle* verticalBar = MarginStyle(0, false);
    verticalBar->get_margin()->set_left(1);
    SetNativeStyleFixedSize(verticalBar->m_Ptr, 12.0F, 0.0F);
    // Content 200 wide and five rows of 10 high.
    auto makeScroll = [&]
    {
        GUIScrollGroup* scroll = GUIScrollGroup::New();
        scroll->horizontalScrollbar = horizontalBar;
        scroll->verticalScrollbar = verticalBar;
        for (int i = 0; i < 5; ++i)
            scroll->Add(Entry(200, 200, MarginStyle(0, false)));
        return scroll;
    };

    // Too narrow and too low: the parent is asked for 32 at most, the content keeps 200 x 50.
    GUIScrollGroup* narrow = makeScroll();
    narrow->CalcWidth();
    EXPECT_EQ(32.0F, narrow->minWidth);
    EXPECT_EQ(200.0F, narrow->calcMinWidth);
    narrow->SetHorizontal(0, 100);
    EXPECT_TRUE(narrow->needsHorizontalScrollbar);
    EXPECT_EQ(200.0F, narrow->clientWidth);
    EXPECT_EQ(100.0F, narrow->rect.width);
    EXPECT_EQ(200.0F, narrow->entries->Get(0)->rect.width);
    narrow->CalcHeight();
    EXPECT_EQ(50.0F, narrow->calcMinHeight);
    EXPECT_EQ(32.0F, narrow->minHeight);
    narrow->SetVertical(0, 40);
    EXPECT_EQ(50.0F, narrow->clientHeight);
    EXPECT_EQ(40.0F, narrow->rect.height);
    EXPECT_EQ(40.0F, narrow->entries->Get(4)->rect.y);

    // Wide enough but too low: the content is placed again beside the vertical scrollbar.
    GUIScrollGroup* low = makeScroll();
    low->CalcWidth();
    low->SetHorizontal(0, 300);
    EXPECT_FALSE(low->needsHorizontalScrollbar);
    EXPECT_EQ(300.0F, low->clientWidth);
    low->CalcHeight();
    low->SetVertical(0, 40);
    EXPECT_EQ(287.0F, low->clientWidth);
    EXPECT_EQ(300.0F, low->rect.width);
    EXPECT_EQ(50.0F, low->clientHeight);

    // Room for everything: no scrollbar, the content gets the whole group.
    GUIScrollGroup* roomy = makeScroll();
    roomy->CalcWidth();
    roomy->SetHorizontal(0, 300);
    roomy->CalcHeight();
    roomy->SetVertical(5, 80);
    EXPECT_FALSE(roomy->needsHorizontalScrollbar);
    EXPECT_EQ(80.0F, roomy->clientHeight);
    EXPECT_EQ(5.0F, roomy->entries->Get(0)->rect.y);

    // A minimum width option is what the parent is asked for.
    GUIScrollGroup* sized = makeScroll();
    sized->ApplyOptions(OneOption(GUILayout::MinWidth(150)));
    sized->CalcWidth();
    EXPECT_EQ(150.0F, sized->minWidth);
    EXPECT_EQ(0, sized->stretchWidth);

    // Opened through the layout, a scroll group starts able to scroll both ways.
    BeginPass(EventType::Layout);
    GUILayoutUtility::Begin(8);
    GUILayoutGroup* opened =
        GUILayoutUtility::BeginLayoutGroup(GUIStyle::get_none(), nullptr, Managed::ClassOf<GUIScrollGroup>());
    GUILayoutUtility::EndLayoutGroup();
    EndPass();
    auto* openedScroll = Managed::As<GUIScrollGroup>(opened);
    ASSERT_NE(openedScroll, nullptr);
    EXPECT_TRUE(openedScroll->allowHorizontalScroll && openedScroll->allowVerticalScroll);
}

TEST_F(GUILayoutTest, TextFormsListNestedEntriesIndented)
{
    GUILayoutGroup* outer = GUILayoutGroup::New();
    GUILayoutGroup* inner = GUILayoutGroup::New();
    GUIStyle* named = MarginStyle(0, true);
    named->set_name(GuiText("cell"));
    inner->Add(Entry(5, 5, named));
    outer->Add(inner);
    outer->Add(Entry(1, 2, named));
    const std::string text = Managed::ToUtf8(outer->ToString());
    EXPECT_EQ(0, GUILayoutEntry::s_Indent);
    // The nested group's entry sits two levels in; the closing marks line up with their groups.
    EXPECT_NE(text.find("\n        cell ZozezEngine.GUILayoutEntry (0, 0, 0, 0) - W: 5-5+, H: 10-10\n    }"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\n    cell ZozezEngine.GUILayoutEntry (0, 0, 0, 0) - W: 1-2+, H: 10-10\n}"), std::string::npos)
        << text;
    EXPECT_EQ(text.back(), '}');
}

TEST_F(GUILayoutTest, OptionsSetRangesAndPullTheOtherBoundAlong)
{
    struct Case
    {
        const char* name;
        std::vector<GUILayoutOption*> options;
        float expectedMin;
        float expectedMax;
    };
    const Case cases[] = {
        {"min width above the range", {GUILayout::MinWidth(200)}, 200, 200},
        {"width then a larger min width", {GUILayout::Width(80), GUILayout::MinWidth(100)}, 100, 100},
        {"min width below the range", {GUILayout::MinWidth(30)}, 30, 100},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* options = GUILayoutOptions::New(int32_t(c.options.size()));
        for (size_t i = 0; i < c.options.size(); ++i)
            (*options)[int32_t(i)] = c.options[i];
        GUILayoutEntry* entry = GUILayoutEntry::New(50, 100, 0, 0, GUIStyle::get_none(), options);
        EXPECT_EQ(c.expectedMin, entry->minWidth);
        EXPECT_EQ(c.expectedMax, entry->maxWidth);
    }
    auto* wrong = GUILayoutOptions::New(1);
    (*wrong)[0] = GUILayoutOption::New(0, Managed::BoxValue<int32_t>(5));
    EXPECT_EQ("System.InvalidCastException",
              RaisedBy([&] { GUILayoutEntry::New(0, 0, 0, 0, GUIStyle::get_none(), wrong); }).className);
}

TEST_F(GUILayoutTest, ReplayingMoreControlsThanRecordedRaises)
{
    BeginPass(EventType::Layout);
    GUILayoutUtility::Begin(8);
    for (int i = 0; i < 2; ++i)
    {
        const Rect placeholder = GUILayoutUtility::GetRect(20, 10, GUIStyle::get_none(), nullptr);
        EXPECT_EQ(1.0F, placeholder.width);
        EXPECT_EQ(1.0F, placeholder.height);
    }
    EndPass();

    BeginPass(EventType::Repaint);
    GUILayoutUtility::Begin(8);
    for (int i = 0; i < 2; ++i)
        GUILayoutUtility::GetRect(20, 10, GUIStyle::get_none(), nullptr);
    const MathTests::Raised raised =
        RaisedBy([] { GUILayoutUtility::GetRect(20, 10, GUIStyle::get_none(), nullptr); });
    EndPass();
    EXPECT_EQ("System.ArgumentException", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("Repaint")) << raised.message;
    EXPECT_EQ(2, GUILayoutUtility::current->topLevel->GetCursor()) << "the cursor stays";
}

TEST_F(GUILayoutTest, EachLayoutPassStartsFromEmptyGroups)
{
    // A pass of two stretching, margined controls, then a pass of one plain control: the
    // second pass lays out as a script's first pass of that control does (nothing of the
    // entries, sizes, margins taken from children or placement of the pass before stays).
    const auto pass = [this](int32_t id, bool wide)
    {
        BeginPass(EventType::Layout);
        GUILayoutUtility::Begin(id);
        if (wide)
        {
            GUILayoutUtility::GetRect(200, 40, MarginStyle(6, true), nullptr);
            GUILayoutUtility::GetRect(100, 20, MarginStyle(3, false), nullptr);
        }
        else
        {
            GUILayoutUtility::GetRect(30, 10, GUIStyle::get_none(), nullptr);
        }
        GUILayoutUtility::Layout();
        GUILayoutGroup* top = GUILayoutUtility::current->topLevel;
        EndPass();
        return top;
    };
    pass(9, true);
    GUILayoutGroup* again = pass(9, false);
    GUILayoutGroup* first = pass(10, false);
    ASSERT_EQ(1, again->entries->get_Count());
    ASSERT_EQ(1, first->entries->get_Count());
    const auto state = [](GUILayoutGroup* g)
    {
        ZozezEngine::RectOffset* m = g->get_margin();
        const Rect r = g->rect;
        const Rect child = g->entries->Get(0)->rect;
        return std::vector<float>{g->minWidth, g->maxWidth, g->minHeight, g->maxHeight,
                                  g->childMinWidth, g->childMaxWidth, g->childMinHeight, g->childMaxHeight,
                                  float(g->stretchWidth), float(g->stretchHeight),
                                  float(g->stretchableCountX), float(g->stretchableCountY),
                                  float(m->get_left()), float(m->get_right()), float(m->get_top()), float(m->get_bottom()),
                                  r.x, r.y, r.width, r.height, child.x, child.y, child.width, child.height,
                                  float(g->isVertical), float(g->windowID), float(g->GetCursor())};
    };
    EXPECT_EQ(state(first), state(again));
}

TEST_F(GUILayoutTest, LayoutCallsOutsideOnGUIRaise)
{
    EXPECT_EQ("System.ArgumentException", RaisedBy([] { GUILayout::Space(4); }).className);
    EXPECT_EQ("System.ArgumentException", RaisedBy([] { GUI::get_skin(); }).className);
}

TEST_F(GUILayoutTest, ScriptCachesGoWithTheirScript)
{
    GUILayoutUtility::SelectIDList(42, false);
    auto* stored = static_cast<System::Collections::Generic::Dictionary<int32_t, LayoutCache*>*>(
        GUILayoutUtility::s_StoredLayouts);
    ASSERT_TRUE(stored->ContainsKey(42));
    GUILayoutUtility::Internal_ForgetCache(42);
    EXPECT_FALSE(stored->ContainsKey(42));
}

TEST_F(GUILayoutTest, StyleHandlesAndRecordIndexesAreCheckedByTheEngine)
{
    GUIStyle* style = GUIStyle::New();
    EXPECT_TRUE(style->get_stretchWidth());
    EXPECT_FALSE(style->get_stretchHeight());
    EXPECT_EQ("", Managed::ToUtf8(style->get_name()));
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedBy([&] { style->GetStyleStatePtr(8); }).className);
    EXPECT_EQ("System.IndexOutOfRangeException", RaisedBy([&] { style->GetRectOffsetPtr(-1); }).className);

    GUIStyle* forged = Managed::New<GUIStyle>();
    int bogus = 0;
    forged->m_Ptr = &bogus;
    EXPECT_EQ("System.ArgumentException",
              RaisedBy([&] { forged->CalcSize(GUIContent::get_none()); }).className)
        << "a handle that is not a live style is refused";
    forged->m_Ptr = nullptr;
    EXPECT_EQ("System.NullReferenceException", RaisedBy([&] { forged->get_name(); }).className);

    style->Cleanup();
    EXPECT_EQ(nullptr, style->m_Ptr);
}

TEST_F(GUILayoutTest, TextEditorCopiesAndPastesThroughTheCopyBuffer)
{
    TextEditor* editor = TextEditor::New();
    editor->content->set_text(GuiText("abcdefg"));
    editor->cursorIndex = 5;
    editor->selectIndex = 2;
    editor->Copy();
    EXPECT_EQ("cde", Managed::ToUtf8(GUIUtility::get_systemCopyBuffer()));

    editor->cursorIndex = 9; // beyond the text: clamped, then deleted to the end
    editor->selectIndex = 4;
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ("abcd", Managed::ToUtf8(editor->get_text()));
    EXPECT_EQ(4, editor->cursorIndex);

    EXPECT_TRUE(editor->Paste());
    EXPECT_EQ("abcdcde", Managed::ToUtf8(editor->get_text()));
    EXPECT_EQ(7, editor->cursorIndex);

    GUIUtility::set_systemCopyBuffer(GuiText(""));
    EXPECT_FALSE(editor->Paste());
    EXPECT_EQ("abcdcde", Managed::ToUtf8(editor->get_text()));

    editor->isPasswordField = true;
    editor->SelectAll();
    editor->Copy();
    EXPECT_EQ("", Managed::ToUtf8(GUIUtility::get_systemCopyBuffer())) << "password fields never copy";
}

TEST_F(GUILayoutTest, TextEditorFocusFollowsTheKeyboardControlAndNarrowTextScrollsToTheStart)
{
    TextEditor* editor = TextEditor::New();
    editor->content->set_text(GuiText("abc"));
    editor->cursorIndex = editor->selectIndex = 2;
    editor->hasHorizontalCursorPos = true;
    editor->multiline = true;
    editor->OnFocus();
    EXPECT_EQ(0, editor->cursorIndex);
    EXPECT_EQ(0, editor->selectIndex);
    EXPECT_TRUE(editor->hasHorizontalCursorPos) << "a multi-line editor keeps the horizontal cursor state";
    editor->multiline = false;
    editor->OnFocus();
    EXPECT_EQ(3, editor->selectIndex) << "a single-line editor selects all";
    EXPECT_FALSE(editor->hasHorizontalCursorPos);

    // Another control takes the keyboard: focus and scroll offset go, indices are clamped.
    editor->controlID = 41;
    GUIUtility::set_keyboardControl(40);
    editor->scrollOffset = Vector2(5.0F, 5.0F);
    editor->cursorIndex = -3;
    editor->selectIndex = 10;
    editor->ClampPos();
    EXPECT_FALSE(editor->get_hasFocus());
    EXPECT_EQ(0.0F, editor->scrollOffset.x);
    EXPECT_EQ(0, editor->cursorIndex);
    EXPECT_EQ(3, editor->selectIndex);
    GUIUtility::set_keyboardControl(41);
    editor->ClampPos();
    EXPECT_TRUE(editor->get_hasFocus());
    GUIUtility::set_keyboardControl(0);

    // Text narrower than the field scrolls to the start whatever the cursor.
    editor->position = Rect(0.0F, 0.0F, 500.0F, 40.0F);
    editor->scrollOffset = Vector2(30.0F, 0.0F);
    editor->cursorIndex = 3;
    editor->UpdateScrollOffset();
    EXPECT_EQ(0.0F, editor->scrollOffset.x);
}

TEST_F(GUILayoutTest, StateObjectsStayWhileTheTypeStaysAndAreReplacedOtherwise)
{
    System::Object* editor = GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), 77);
    ASSERT_NE(nullptr, Managed::As<TextEditor>(editor));
    EXPECT_EQ(editor, GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), 77));
    System::Object* content = GUIUtility::GetStateObject(Managed::ClassOf<GUIContent>(), 77);
    EXPECT_NE(nullptr, Managed::As<GUIContent>(content));
    EXPECT_NE(editor, GUIUtility::GetStateObject(Managed::ClassOf<TextEditor>(), 77)) << "replaced";
}

TEST_F(GUILayoutTest, TextureTintsTruncateWhereStyleColoursRound)
{
    EXPECT_EQ(255, GUI::ColorByte(1.5F));
    EXPECT_EQ(127, GUI::ColorByte(0.5F)) << "127.5 truncated";
    EXPECT_EQ(0, GUI::ColorByte(-0.2F));
    EXPECT_EQ(255, GUI::ColorByte(1.0F));
}

TEST_F(GUILayoutTest, OnlyTheExitExceptionEndsTheGUIQuietly)
{
    auto* exit = Managed::New<ExitGUIException>();
    auto* wrapped = Managed::New<System::Exception>();
    wrapped->m_InnerException = exit;
    auto* other = Managed::New<System::Exception>();
    EXPECT_TRUE(GUIUtility::EndGUIFromException(exit));
    EXPECT_TRUE(GUIUtility::EndGUIFromException(wrapped));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(other));
    EXPECT_FALSE(GUIUtility::EndGUIFromException(nullptr));
}
} // namespace GUILayoutTests

// Input fields on the touch platform: content types set the keyboard, line mode and filter;
// the filters accept, refuse or re-case characters by their place; selecting a field opens the
// keyboard, whose text comes back through the filter and the limit; ending (done or cancel)
// reports the text; a long single line shows the window that keeps the caret in view.

#include "tests/managed/engine/ManagedApiTestSupport.h"

#include "managed/ui/EventSystem.h"
#include "managed/ui/InputField.h"
#include "managed/ui/Text.h"
#include "managed/ui/ZozezEngineUIAssembly.h"

#include "managed/engine/Canvas.h"
#include "managed/engine/Font.h"
#include "managed/engine/RectTransform.h"

#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Player/TouchScreenKeyboard.h"
#include "Runtime/Text/Font.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"

#include <string>
#include <vector>

namespace InputFieldTests
{
// Drives an InputField against a fake platform keyboard whose whole state is one static struct, so
// a test types, finishes or cancels by writing that struct and running an API frame. The function
// table handed to RegisterPlatformKeyboard reads and writes the same struct, which lets a test
// check what the field opened the keyboard with and what it wrote back. Change and end reports
// travel through managed delegates to static methods that append to two static lists. Statics
// outlive the fixture, so SetUp resets the struct, the lists and the shared keyboard before each
// test.
ZZ_MANAGED_NAMESPACE("InputFieldTests");
using namespace ZozezEngine;
using namespace ZozezEngine::EventSystems;
using ZozezEngine::UI::CharFilter;
using ZozezEngine::UI::InputContentType;
using ZozezEngine::UI::InputField;
using ZozezEngine::UI::InputKind;
using ZozezEngine::UI::LineMode;
using ZozezEngine::UI::Text;
using Font = ZozezEngine::Font;
using Object = ZozezEngine::Object;

namespace
{
// The platform keyboard the field talks to.
struct FakeKeyboard
{
    // Carries text both ways: show and setText store what the field sends, and a test overwrites
    // it to play the user typing.
    std::string text;
    // Stays -1 until show runs, so a check of the type cannot pass by accident on a keyboard that
    // never opened.
    int32_t type = -1;
    bool secure = false;
    bool active = false;
    // Tests raise done and canceled by hand; show is what lowers them again.
    bool done = false;
    bool canceled = false;
    int shows = 0;
};
FakeKeyboard s_Keyboard;

// The lambdas capture nothing and reach the keyboard through the static above, so the returned
// table stays usable after this function ends.
PlatformKeyboardFunctions FakeKeyboardFunctions()
{
    PlatformKeyboardFunctions f;
    // Records the type, the secure flag and the initial text. The unnamed parameters are dropped,
    // so no test here can check them.
    f.show = [](int32_t type, bool, bool, bool secure, bool, const char* text, const char*)
    {
        s_Keyboard.type = type;
        s_Keyboard.secure = secure;
        // A std::string must not be built from a null pointer, so null becomes the empty text.
        s_Keyboard.text = text != nullptr ? text : "";
        s_Keyboard.active = true;
        // A new session starts with both flags down. Without this, the done left from a first edit
        // would still be set when the same field is edited again, as the cancel case does.
        s_Keyboard.done = s_Keyboard.canceled = false;
        ++s_Keyboard.shows;
    };
    // Only the active flag falls; the text and the end flags stay readable after the keyboard is
    // hidden.
    f.hide = [] { s_Keyboard.active = false; };
    f.setText = [](const char* text) { s_Keyboard.text = text; };
    f.getText = [](std::string& out) { out = s_Keyboard.text; };
    f.isActive = [] { return s_Keyboard.active; };
    f.isDone = [] { return s_Keyboard.done; };
    f.wasCanceled = [] { return s_Keyboard.canceled; };
    f.setInputHidden = [](bool) {};
    return f;
}

// UTF-8 copies in call order, so comparing a whole list checks the number of reports as well as
// their text.
std::vector<std::string> s_Changes;
std::vector<std::string> s_Ends;
} // namespace

// Listener target for the field's two events. Its methods are static because the delegates are
// created without a target object, and each needs its ZZ_METHOD entry because Watcher finds them
// by name.
class EditWatcher : public System::Object
{
    ZZ_CLASS(EditWatcher, System::Object);

public:
    static void Changed(System::String* text) { s_Changes.push_back(Managed::ToUtf8(text)); }
    ZZ_METHOD(Changed);
    static void Ended(System::String* text) { s_Ends.push_back(Managed::ToUtf8(text)); }
    ZZ_METHOD(Ended);
};

// Gives each test an event system and a canvas, and has helpers to build a measurable field, open
// its keyboard and type into it.
class InputFieldTest : public ManagedApiTest
{
protected:
    void SetUp() override
    {
        ManagedApiTest::SetUp();
        RegisterZozezEngineUIAssembly();
        // The initializer of a function static runs once per process, so the image and its class
        // are registered by the first test only, while the rest of SetUp runs every time.
        static Managed::Image* image = []
        {
            Managed::Image* created = Managed::CreateImage("InputFieldTests.dll");
            Managed::RegisterClass<EditWatcher>(created);
            return created;
        }();
        (void)image;
        s_Keyboard = FakeKeyboard();
        s_Changes.clear();
        s_Ends.clear();
        RegisterPlatformKeyboard(FakeKeyboardFunctions());
        // This static belongs to all fields; a keyboard left in it by an earlier test would leak
        // into this one.
        InputField::s_SharedKeyboard = nullptr;
        m_System = Make("EventSystem")->AddComponent<EventSystem>();
        EventSystem::set_current(m_System);
        m_CanvasGo = Make("Canvas");
        m_CanvasGo->AddComponent(TypeOf<RectTransform>());
        m_CanvasGo->AddComponent(TypeOf<Canvas>());
    }

    void TearDown() override
    {
        // Lets go of the shared keyboard before the platform functions behind it are unregistered.
        InputField::s_SharedKeyboard = nullptr;
        UnregisterPlatformKeyboard();
        // The fonts are tracked in m_Fonts by MakeFont and destroyed while the base fixture is
        // still up. The alive check skips a font that has already been destroyed.
        for (Font* font : m_Fonts)
            if (IsAlive(font))
                Object::DestroyImmediate(font);
        ManagedApiTest::TearDown();
    }

    // A font of its own size 14 (the label's size, so one glyph pixel is one unit) where 'A'
    // advances by the given width.
    Font* MakeFont(float advance)
    {
        // The native font is filled in by hand and wrapped for managed code at the end. 'A' is its
        // only glyph, so a test that depends on widths has to type that letter.
        auto* native = static_cast<::Font*>(Produce(::Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        native->Reset();
        native->SetFontSize(14);
        native->SetLineSpacingValue(16.0F);
        native->SetAscent(10.0F);
        ::CharacterInfo info;
        info.index = 'A';
        info.width = advance;
        // The top of 10 matches the ascent set above, and the negative height makes the glyph
        // reach down from there, to -2.
        info.vert = Rectf(0, 10, advance, -12);
        native->GetCharacterRects().push_back(info);
        // Has to follow the push, since the cache is built from the list of rects.
        native->CacheRects();
        auto* font = static_cast<Font*>(ScriptingWrapperFor(native));
        m_Fonts.push_back(font);
        return font;
    }

    // A field 100 x 30 on the canvas whose label fills it and never wraps.
    InputField* MakeField(float advance = 10.0F)
    {
        GameObject* go = Make("Field");
        auto* rect = Managed::Cast<RectTransform>(go->AddComponent(TypeOf<RectTransform>()));
        // False keeps the local placement instead of preserving the world position.
        rect->SetParent(m_CanvasGo->get_transform(), false);
        rect->set_sizeDelta(Vector2(100, 30));
        GameObject* labelGo = Make("Label");
        auto* labelRect = Managed::Cast<RectTransform>(labelGo->AddComponent(TypeOf<RectTransform>()));
        labelRect->SetParent(rect, false);
        labelRect->set_sizeDelta(Vector2(100, 30));
        labelGo->AddComponent(TypeOf<CanvasRenderer>());
        auto* label = Managed::Cast<Text>(labelGo->AddComponent(TypeOf<Text>()));
        label->set_font(MakeFont(advance));
        // As the label does not wrap, the field itself must choose which part of a long line to
        // show; the window test rests on this.
        label->set_horizontalOverflow(1);
        label->set_alignment(3);
        auto* field = go->AddComponent<InputField>();
        field->set_textDisplay(label);
        // The listeners come after the text display is set, so a report raised by that step is not
        // recorded.
        field->get_onTextChanged()->AddListener(Watcher("Changed"));
        field->get_onEndEdit()->AddListener(Watcher("Ended"));
        return field;
    }

    // Builds a delegate with a null target for a static EditWatcher method. The name must match a
    // registered method exactly, and the lookup asks for one argument, which fits both Changed and
    // Ended.
    static Events::ZozezAction<System::String*>* Watcher(const char* method)
    {
        return static_cast<Events::ZozezAction<System::String*>*>(
            Managed::CreateDelegate(Managed::ClassOf<Events::ZozezAction<System::String*>>(), nullptr,
                                    Managed::FindMethod(Managed::ClassOf<EditWatcher>(), method, 1, 0)));
    }

    // Selects the field and lets its next late update open the keyboard.
    void StartEditing(InputField* field)
    {
        // Clearing the selection first makes selecting the same field a second time a real change,
        // which the cancel case needs.
        m_System->SetSelectedGameObject(nullptr);
        m_System->SetSelectedGameObject(field->get_gameObject());
        RunApiFrame(0.02);
        // A failed ASSERT returns from this helper only; the calling test carries on after it.
        ASSERT_TRUE(field->get_hasFocus());
        ASSERT_TRUE(s_Keyboard.active);
    }

    // Replaces the keyboard's whole text rather than appending, so adding a 2 to "71" means
    // passing "712". The frame that follows lets the field pick the text up.
    void Type(const char* text)
    {
        s_Keyboard.text = text;
        RunApiFrame(0.02);
    }

    EventSystem* m_System = nullptr;
    GameObject* m_CanvasGo = nullptr;
    std::vector<Font*> m_Fonts;
};

// Uses a new field for each row, so no setting left by one content type can satisfy the next. Of
// these types only AutocorrectedText keeps the multi-line mode set beforehand; the others force a
// single line.
TEST_F(InputFieldTest, ContentTypesSetTheirKeyboardLineModeAndFilter)
{
    using K = TouchScreenKeyboardType;
    const struct
    {
        InputContentType type;
        LineMode line;
        InputKind kind;
        K keyboard;
        CharFilter filter;
    } rows[] = {
        {InputContentType::AutocorrectedText, LineMode::MultiLineNewline, InputKind::Autocorrect, K::Default,
         CharFilter::NoFilter},
        {InputContentType::WholeNumber, LineMode::SingleLine, InputKind::Plain, K::NumberPad, CharFilter::IntegerFilter},
        {InputContentType::DecimalNumber, LineMode::SingleLine, InputKind::Plain, K::NumbersAndPunctuation,
         CharFilter::DecimalFilter},
        {InputContentType::LettersAndDigits, LineMode::SingleLine, InputKind::Plain, K::ASCIICapable,
         CharFilter::AlphanumericFilter},
        {InputContentType::PersonName, LineMode::SingleLine, InputKind::Plain, K::Default, CharFilter::NameFilter},
        {InputContentType::EmailAddress, LineMode::SingleLine, InputKind::Plain, K::EmailAddress, CharFilter::EmailFilter},
        {InputContentType::Password, LineMode::SingleLine, InputKind::Masked, K::Default, CharFilter::NoFilter},
        {InputContentType::NumericPin, LineMode::SingleLine, InputKind::Masked, K::NumberPad, CharFilter::IntegerFilter},
    };
    for (const auto& row : rows)
    {
        InputField* field = MakeField();
        field->set_lineMode(LineMode::MultiLineNewline); // kept by the text types only
        field->set_contentType(row.type);
        EXPECT_EQ(field->get_lineMode(), row.line) << int(row.type);
        EXPECT_EQ(field->get_inputKind(), row.kind) << int(row.type);
        EXPECT_EQ(field->get_keyboardKind(), row.keyboard) << int(row.type);
        EXPECT_EQ(field->get_charFilter(), row.filter) << int(row.type);
        // Applying a type sets several settings together without turning the field into Custom,
        // unlike the single change made further down.
        EXPECT_EQ(field->get_contentType(), row.type);
    }

    // Changing one setting of a typed field makes it custom and keeps the rest.
    InputField* field = MakeField();
    field->set_contentType(InputContentType::DecimalNumber);
    field->set_lineMode(LineMode::MultiLineSubmit);
    EXPECT_EQ(field->get_contentType(), InputContentType::Custom);
    EXPECT_EQ(field->get_charFilter(), CharFilter::DecimalFilter);
    // Text types keep their type when the line mode changes.
    InputField* plain = MakeField();
    // No content type was set here, so the check also shows that a new field starts as PlainText.
    plain->set_lineMode(LineMode::MultiLineSubmit);
    EXPECT_EQ(plain->get_contentType(), InputContentType::PlainText);
}

// Each row offers one character for position pos of a text already accepted. An expected 0 means
// refused; anything else is the character to insert, perhaps re-cased: 'o' after "John " follows a
// space and becomes 'O', while 'D' after "Mc" follows a letter and becomes 'd'.
TEST_F(InputFieldTest, FiltersJudgeEachCharacterByItsPlace)
{
    const struct
    {
        CharFilter filter;
        const char* text;
        int32_t pos;
        char16_t ch;
        char16_t expected;
    } rows[] = {
        {CharFilter::IntegerFilter, "", 0, u'-', u'-'},
        {CharFilter::IntegerFilter, "12", 2, u'-', 0},
        {CharFilter::IntegerFilter, "-1", 0, u'5', 0}, // nothing goes in front of a minus
        {CharFilter::IntegerFilter, "-1", 2, u'5', u'5'},
        {CharFilter::IntegerFilter, "12", 2, u'.', 0},
        {CharFilter::DecimalFilter, "", 0, u'.', u'.'},
        {CharFilter::DecimalFilter, "1.5", 3, u'.', 0},
        {CharFilter::AlphanumericFilter, "a", 1, u'Z', u'Z'},
        {CharFilter::AlphanumericFilter, "a", 1, u'_', 0},
        {CharFilter::NameFilter, "", 0, u'j', u'J'},
        {CharFilter::NameFilter, "John ", 5, u'o', u'O'},
        {CharFilter::NameFilter, "Mc", 2, u'D', u'd'},
        {CharFilter::NameFilter, "O'", 2, u'N', u'N'}, // after an apostrophe a capital stays
        {CharFilter::NameFilter, "John ", 5, u' ', 0},
        {CharFilter::NameFilter, "O'Ne", 4, u'\'', 0}, // one apostrophe only
        {CharFilter::NameFilter, "Jo", 2, u'1', 0},
        {CharFilter::EmailFilter, "a", 1, u'@', u'@'},
        {CharFilter::EmailFilter, "a@b", 3, u'@', 0},
        {CharFilter::EmailFilter, "a.", 2, u'.', 0},
        {CharFilter::EmailFilter, "a", 1, u'+', u'+'},
        {CharFilter::EmailFilter, "a", 1, u' ', 0},
    };
    InputField* field = MakeField();
    for (const auto& row : rows)
    {
        // Writes the member directly, so the filter is the one thing that differs between rows on
        // this shared field.
        field->m_CharFilter = row.filter;
        // Compared as ints, so a refusal prints as a plain 0 when a row fails.
        EXPECT_EQ(int(field->FilterChar(Managed::NewString(row.text), row.pos, row.ch)), int(row.expected))
            << int(row.filter) << " '" << row.text << "' at " << row.pos << " + " << char(row.ch);
    }
    // A disabled field filters nothing.
    field->m_CharFilter = CharFilter::IntegerFilter;
    // IntegerFilter would refuse 'x', so getting it back proves that the filter was skipped.
    field->set_enabled(false);
    EXPECT_EQ(int(field->FilterChar(Managed::NewString("12"), 2, u'x')), int(u'x'));
}

// Characters are judged from the front against what was kept so far. For "-1-2" the first minus is
// kept, the 1 is kept, the second minus is refused at position 2 and the 2 is kept, giving "-12".
// For "o'Neil's" the o is raised, the N stays a capital after the apostrophe and the second
// apostrophe is dropped, giving "O'Neils".
TEST_F(InputFieldTest, KeyboardTextComesBackThroughTheFilterAndTheLimit)
{
    const struct
    {
        InputContentType type;
        // Zero means no limit, as the longer rows show; 3 cuts "abcdef" to "abc".
        int32_t maxLength;
        const char* typed;
        const char* expected;
    } rows[] = {
        {InputContentType::WholeNumber, 0, "12.5", "125"},
        {InputContentType::WholeNumber, 0, "-1-2", "-12"},
        {InputContentType::DecimalNumber, 0, "1.2.3", "1.23"},
        {InputContentType::PersonName, 0, "john  o'neil", "John O'neil"},
        {InputContentType::PersonName, 0, "mcDonald", "Mcdonald"},
        {InputContentType::PersonName, 0, "o'Neil's", "O'Neils"},
        {InputContentType::EmailAddress, 0, "a..b@@c", "a.b@c"},
        {InputContentType::PlainText, 3, "abcdef", "abc"},
    };
    for (const auto& row : rows)
    {
        InputField* field = MakeField();
        field->set_contentType(row.type);
        field->set_maxLength(row.maxLength);
        StartEditing(field);
        // Drops reports made while setting up and opening, so the list holds only what the typing
        // caused.
        s_Changes.clear();
        Type(row.typed);
        EXPECT_EQ(Managed::ToUtf8(field->m_Value), row.expected) << row.typed;
        // What the field kept is written back to the keyboard, and reported once.
        EXPECT_EQ(s_Keyboard.text, row.expected) << row.typed;
        EXPECT_EQ(s_Changes, std::vector<std::string>{row.expected}) << row.typed;
        // The caret follows the kept text, not the typed one: "12.5" leaves it at 3. The byte
        // count serves as the character count because the rows are ASCII.
        EXPECT_EQ(field->get_caretPosition(), int32_t(std::string(row.expected).size()));
        // Ends this edit before the next row starts one, since all fields share a single keyboard.
        field->DeactivateEditing();
    }
}

// Uses a PIN field, whose number pad, secure flag and masking can all be seen in one edit, then
// edits it twice: ended once by done and once by cancel.
TEST_F(InputFieldTest, KeyboardOpensForTheFieldAndEndsWithDoneOrCancel)
{
    InputField* field = MakeField();
    field->set_contentType(InputContentType::NumericPin);
    field->set_text(Managed::NewString("7"));
    s_Changes.clear();
    StartEditing(field);
    // The platform receives the kind as a plain number; a NumericPin field asks for NumberPad,
    // whose value is 4.
    EXPECT_EQ(s_Keyboard.type, 4);
    EXPECT_TRUE(s_Keyboard.secure);
    EXPECT_EQ(s_Keyboard.text, "7");
    EXPECT_EQ(s_Keyboard.shows, 1);

    Type("71");
    EXPECT_EQ(Managed::ToUtf8(field->get_text()), "71");
    // The label shows the masked text.
    EXPECT_EQ(Managed::ToUtf8(field->get_textDisplay()->get_text()), "**");
    // A click while editing asks for activation again; that frame still mirrors the keyboard.
    field->ActivateEditing();
    Type("712");
    EXPECT_EQ(Managed::ToUtf8(field->m_Value), "712");
    // Only done is raised and active stays true, so the later check on active proves that the
    // field hid the keyboard itself.
    s_Keyboard.done = true;
    RunApiFrame(0.02);
    EXPECT_FALSE(field->get_hasFocus());
    EXPECT_EQ(InputField::s_SharedKeyboard, nullptr);
    EXPECT_FALSE(s_Keyboard.active);
    EXPECT_EQ(s_Ends, std::vector<std::string>{"712"});

    // Cancelled: the text from before the edit comes back and is reported.
    StartEditing(field);
    Type("7123");
    // Here the keyboard has already closed on its own, so the test lowers active as well as
    // raising the cancel flag.
    s_Keyboard.canceled = true;
    s_Keyboard.active = false;
    RunApiFrame(0.02);
    EXPECT_TRUE(field->get_wasCanceled());
    EXPECT_EQ(Managed::ToUtf8(field->get_text()), "712");
    // The first entry is from the done edit. The second is the restored text, showing that "7123"
    // was never reported as an end result.
    EXPECT_EQ(s_Ends, (std::vector<std::string>{"712", "712"}));
}

TEST_F(InputFieldTest, LongSingleLineShowsTheWindowThatHoldsTheCaret)
{
    // 30 characters in a label 100 wide: ten of width 10 fit exactly (a budget reaching 0 still
    // fits); of width 10.5 only nine do.
    const struct
    {
        float advance;
        // This is 30 minus the characters that fit: ten at width 10 take 100, so 20; nine at 10.5
        // take 94.5 and a tenth would need 105, so 21.
        int32_t drawStart;
        size_t shownAfterEdit;
    } rows[] = {{10.0F, 20, 10}, {10.5F, 21, 9}};
    for (const auto& row : rows)
    {
        InputField* field = MakeField(row.advance);
        StartEditing(field);
        // Leaves the caret behind the last character, so the window is filled backwards from the
        // end and drawEnd is 30 for both widths.
        Type(std::string(30, 'A').c_str());
        EXPECT_EQ(field->get_drawStart(), row.drawStart) << row.advance;
        EXPECT_EQ(field->get_drawEnd(), 30) << row.advance;
        EXPECT_EQ(Managed::ToUtf8(field->get_textDisplay()->get_text()), std::string(size_t(30 - row.drawStart), 'A'));
        field->DeactivateEditing();
        // Not editing: the window starts at the text's start again.
        EXPECT_EQ(field->get_drawStart(), 0);
        // The same width is now filled from the front, so the count stays ten or nine although the
        // window has moved.
        EXPECT_EQ(Managed::ToUtf8(field->get_textDisplay()->get_text()), std::string(row.shownAfterEdit, 'A'));
    }
}
} // namespace InputFieldTests

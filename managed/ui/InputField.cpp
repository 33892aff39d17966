/*
 * Drives an editable text box: input changes m_Value and two indices, and RefreshLabel turns them
 * into the part of the text the label shows. Select, click and submit request editing through
 * m_ActivateNextUpdate; LateUpdate then calls BeginEditing, and DeactivateEditing ends the
 * session. Where editing happens in place, OnUpdateSelected feeds key events to HandleKey; on
 * mobile platforms LateUpdate polls s_SharedKeyboard instead. InputGenerator lays out the whole
 * text and takes text indices, while the label's draw generator holds just the window starting at
 * m_DrawStart, so indices must be shifted between the two.
 */
#include "managed/ui/InputField.h"

#include "managed/ui/SetIfChanged.h"

#include "managed/ui/EventSystem.h"
#include "managed/ui/LayoutElement.h"
#include "managed/ui/detail/TypedEvent.h"
#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Input.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Plane.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Time.h"

#include "platform/runtime/Delegate.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

#include <algorithm>
#include <cmath>
#include <cwctype>

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

// There is no terminating zero, so NextWordStart and PrevWordStart pass the length 3 themselves; a
// new separator needs that count changed in both.
constexpr char16_t kWordSeparators[] = {u' ', u'.', u','};
// Printable symbols e-mail addresses allow besides letters, digits, '@' and '.'.
constexpr char16_t kEmailSymbols[] = u"!#$%&'*+-/=?^_`{|}~";
constexpr const char* kCaretSuffix = " Input Caret";
// Platforms on which the field edits through the system's own text field.
constexpr int32_t kNativeInputPlatforms[] = {8, 11, 22};
// Key codes the field handles.
constexpr int32_t kKeyBackspace = 8, kKeyReturn = 13, kKeyEscape = 27, kKeyA = 97, kKeyC = 99, kKeyV = 118,
                  kKeyX = 120, kKeyDelete = 127, kKeyPadEnter = 271, kKeyUp = 273, kKeyDown = 274, kKeyRight = 275,
                  kKeyLeft = 276, kKeyHome = 278, kKeyEnd = 279;
constexpr int32_t kModifierShift = 1, kModifierControl = 2, kModifierAlt = 4, kModifierCommand = 8;

std::u16string U16(const System::String* s)
{
    return s != nullptr ? std::u16string(s->Chars(), size_t(s->Length())) : std::u16string();
}

System::String* Str(const std::u16string& s)
{
    return Managed::NewStringUtf16(s.data(), int32_t(s.size()));
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// iswalpha depends on the C locale and can refuse accented letters, so 0xC0 to 0x24F is accepted
// directly. 0xD7 and 0xF7 are the multiplication and division signs, which lie in that range
// without being letters.
bool IsLetter(char16_t c)
{
    return std::iswalpha(wint_t(c)) != 0 || (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7);
}

bool IsLower(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z';
    if (c >= 0xDF && c <= 0xFF)
        return c != 0xF7;
    return std::iswlower(wint_t(c)) != 0;
}

bool IsUpper(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z';
    if (c >= 0xC0 && c <= 0xDE)
        return c != 0xD7;
    return std::iswupper(wint_t(c)) != 0;
}

// Latin-1 small letters lie 32 above their capitals, so 0xE9 becomes 0xC9. 0xDF and 0xFF have no
// capital at that distance and go to towupper; 0xF7 is excluded because it is a sign, not a
// letter.
char16_t ToUpper(char16_t c)
{
    if (c < 0x80)
        return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 32);
    return char16_t(std::towupper(wint_t(c)));
}

char16_t ToLower(char16_t c)
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return char16_t(c + 32);
    return char16_t(std::towlower(wint_t(c)));
}

bool Contains(const std::u16string& text, char16_t c)
{
    return text.find(c) != std::u16string::npos;
}

// Compares the squared distance with about 1e-10, so points closer than roughly 0.00001 units
// count as equal and SyncCaretRect writes nothing.
bool VectorsDiffer(Vector3 a, Vector3 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz >= 9.9999994e-11F;
}

bool VectorsDiffer(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy >= 9.9999994e-11F;
}

bool RotationsDiffer(ZozezEngine::Quaternion a, ZozezEngine::Quaternion b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w <= 0.999999F;
}

ZozezEngine::Color32 ToColor32(ZozezEngine::Color c)
{
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.0F, 1.0F) * 255.0F + 0.5F); };
    return ZozezEngine::Color32(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

int32_t CharacterCount(ZozezEngine::TextGenerator* generator)
{
    return generator->get_characterCountVisible();
}
} // namespace

void InputEndEditEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<System::String*>::Ctor();
}

InputEndEditEvent* InputEndEditEvent::New()
{
    return detail::NewEvent<InputEndEditEvent>();
}

void InputTextChangedEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<System::String*>::Ctor();
}

InputTextChangedEvent* InputTextChangedEvent::New()
{
    return detail::NewEvent<InputTextChangedEvent>();
}

void InputField::Ctor()
{
    Selectable::Ctor();
    m_ContentType = InputContentType::PlainText;
    m_InputKind = InputKind::Plain;
    m_MaskCharacter = u'*';
    m_KeyboardKind = ZozezEngine::TouchScreenKeyboardType::Default;
    m_LineMode = LineMode::SingleLine;
    m_CharFilter = CharFilter::NoFilter;
    m_OnEndEdit = InputEndEditEvent::New();
    m_OnTextChanged = InputTextChangedEvent::New();
    m_HighlightColor = ZozezEngine::Color(168.0F / 255.0F, 206.0F / 255.0F, 1.0F, 192.0F / 255.0F);
    m_Value = Managed::EmptyString();
    m_CaretBlinkRate = 1.7F;
    m_CaretVertices = VertexList::New();
    m_ProcessingEvent = ZozezEngine::Event::New();
}

// --- Settings ----------------------------------------------------------------------------

void InputField::set_textDisplay(Text* value)
{
    SetIfChanged(m_TextDisplay, value);
}

void InputField::set_placeholder(Graphic* value)
{
    SetIfChanged(m_Placeholder, value);
}

void InputField::set_contentType(InputContentType value)
{
    if (SetIfChanged(m_ContentType, value))
        ApplyContentType();
}

// A setting changed by hand no longer matches a preset, so the type becomes Custom.
// ApplyContentType changes nothing for Custom, which is why the value just assigned by the calling
// setter survives.
void InputField::SwitchToCustom()
{
    if (m_ContentType != InputContentType::Custom)
        set_contentType(InputContentType::Custom);
}

void InputField::set_inputKind(InputKind value)
{
    if (SetIfChanged(m_InputKind, value))
        SwitchToCustom();
}

void InputField::set_maskCharacter(char16_t value)
{
    SetIfChanged(m_MaskCharacter, value);
}

void InputField::set_keyboardKind(ZozezEngine::TouchScreenKeyboardType value)
{
    if (SetIfChanged(m_KeyboardKind, value))
        SwitchToCustom();
}

void InputField::set_lineMode(LineMode value)
{
    if (!SetIfChanged(m_LineMode, value))
        return;
    // These two types do not force a single line, so they accept another line mode and keep their
    // type; the other presets become Custom.
    if (m_ContentType != InputContentType::PlainText && m_ContentType != InputContentType::AutocorrectedText)
        SwitchToCustom();
}

// The stored flag counts just on the listed platforms. Elsewhere the answer is true, and as
// RebuildCaret returns early on false, the field's own caret and highlight are drawn there
// whatever the flag says.
bool InputField::get_hideNativeInput()
{
    const int32_t platform = int32_t(ZozezEngine::Application::get_platform());
    for (int32_t native : kNativeInputPlatforms)
        if (platform == native)
            return m_HideNativeInput;
    return true;
}

void InputField::set_hideNativeInput(bool value)
{
    SetIfChanged(m_HideNativeInput, value);
}

void InputField::set_charFilter(CharFilter value)
{
    if (SetIfChanged(m_CharFilter, value))
        SwitchToCustom();
}

void InputField::set_maxLength(int32_t value)
{
    SetIfChanged(m_MaxLength, value);
}

void InputField::set_onEndEdit(InputEndEditEvent* value)
{
    SetIfChanged(m_OnEndEdit, value);
}

void InputField::set_onTextChanged(InputTextChangedEvent* value)
{
    SetIfChanged(m_OnTextChanged, value);
}

void InputField::set_validateInput(InputValidator* value)
{
    SetIfChanged(m_ValidateInput, value);
}

void InputField::set_highlightColor(ZozezEngine::Color value)
{
    SetIfChanged(m_HighlightColor, value);
}

void InputField::set_caretBlinkRate(float value)
{
    if (!SetIfChanged(m_CaretBlinkRate, value))
        return;
    if (m_HasFocus)
        RestartCaretBlink();
}

// Expands a content type into line mode, kind, keyboard and filter. The fields are written
// directly because the setters would call SwitchToCustom and discard the type being applied.
// Custom falls into the default branch and keeps the current settings.
void InputField::ApplyContentType()
{
    struct Row
    {
        bool singleLine;
        InputKind kind;
        ZozezEngine::TouchScreenKeyboardType keyboard;
        CharFilter filter;
    };
    using K = ZozezEngine::TouchScreenKeyboardType;
    Row row{};
    switch (m_ContentType)
    {
        case InputContentType::PlainText: row = {false, InputKind::Plain, K::Default, CharFilter::NoFilter}; break;
        case InputContentType::AutocorrectedText:
            row = {false, InputKind::Autocorrect, K::Default, CharFilter::NoFilter};
            break;
        case InputContentType::WholeNumber: row = {true, InputKind::Plain, K::NumberPad, CharFilter::IntegerFilter}; break;
        case InputContentType::DecimalNumber:
            row = {true, InputKind::Plain, K::NumbersAndPunctuation, CharFilter::DecimalFilter};
            break;
        case InputContentType::LettersAndDigits:
            row = {true, InputKind::Plain, K::ASCIICapable, CharFilter::AlphanumericFilter};
            break;
        case InputContentType::PersonName: row = {true, InputKind::Plain, K::Default, CharFilter::NameFilter}; break;
        case InputContentType::EmailAddress:
            row = {true, InputKind::Plain, K::EmailAddress, CharFilter::EmailFilter};
            break;
        case InputContentType::Password: row = {true, InputKind::Masked, K::Default, CharFilter::NoFilter}; break;
        case InputContentType::NumericPin: row = {true, InputKind::Masked, K::NumberPad, CharFilter::IntegerFilter}; break;
        default: return;
    }
    if (row.singleLine)
        m_LineMode = LineMode::SingleLine;
    m_InputKind = row.kind;
    m_KeyboardKind = row.keyboard;
    m_CharFilter = row.filter;
}

// --- Text and positions ------------------------------------------------------------------

bool InputField::EditsInPlace()
{
    return !ZozezEngine::Application::get_isMobilePlatform();
}

int32_t InputField::CompositionLength()
{
    return Managed::GetStringLength(ZozezEngine::Input::get_compositionString());
}

// While the system keyboard is open and this object is selected, the keyboard's text is the newer
// copy and is returned instead of m_Value; SyncWithKeyboard later filters it into m_Value. The
// selection test is needed because another field may have opened s_SharedKeyboard.
System::String* InputField::get_text()
{
    if (!EditsInPlace() && s_SharedKeyboard != nullptr && s_SharedKeyboard->get_active())
    {
        EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
        if (IsAlive(current) && current->get_currentSelectedGameObject() == get_gameObject())
            return s_SharedKeyboard->get_text();
    }
    return m_Value;
}

// Null is stored as an empty string, and equal text returns early without raising the event. The
// length limit, filter and validator are not applied here; they work on typed characters and
// keyboard text.
void InputField::set_text(System::String* value)
{
    if (value == nullptr)
        value = Managed::EmptyString();
    if (Managed::StringEquals(value, get_text()))
        return;
    m_Value = value;
    if (s_SharedKeyboard != nullptr)
        s_SharedKeyboard->set_text(value);
    // A caret beyond the new end comes back together with the selection end: with both at 8 and
    // the text set to "abc", both become 3. RefreshLabel needs the corrected indices to place the
    // visible window.
    const int32_t length = value->Length();
    if (m_CaretIndex > length)
        m_CaretIndex = m_SelectionEndIndex = length;
    RaiseTextChanged();
    RefreshLabel();
}

int32_t InputField::TextLength()
{
    return Managed::GetStringLength(get_text());
}

// The caret sits between characters, so the text length itself is a valid index. Movement code
// relies on the clamp: moving left from 0 asks for -1 and stays at 0. After an edit, m_Value must
// be assigned first, or the old length sets the limit.
void InputField::SetCaretInternal(int32_t value)
{
    m_CaretIndex = std::clamp(value, 0, TextLength());
}

void InputField::SetSelectionInternal(int32_t value)
{
    m_SelectionEndIndex = std::clamp(value, 0, TextLength());
}

void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

// Ignored during an IME composition, because RefreshLabel inserts the composition string at
// m_CaretIndex and moving the index would move the unfinished text.
void InputField::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    SetCaretInternal(value);
}

void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    SetSelectionInternal(value);
}

// --- Filtering and editing ---------------------------------------------------------------

char16_t InputField::FilterChar(System::String* text, int32_t pos, char16_t ch)
{
    return Validate(U16(text), pos, ch);
}

// Returns the character to insert, perhaps with its case changed, or 0 to refuse it. A disabled
// component filters nothing.
char16_t InputField::Validate(const std::u16string& text, int32_t pos, char16_t ch)
{
    if (m_CharFilter == CharFilter::NoFilter || !get_enabled())
        return ch;
    const int32_t length = int32_t(text.size());
    // prev reads index pos and next reads pos + 1, both clamped: typing at the end of "Ann" (pos
    // 3) makes both 'n'. An empty text yields a space for prev, so the first letter of a name
    // counts as a word start.
    auto at = [&](int32_t i) { return text[size_t(std::clamp(i, 0, length - 1))]; };
    const char16_t prev = length == 0 ? u' ' : at(pos);
    const char16_t next = length == 0 ? u'\n' : at(pos + 1);
    switch (m_CharFilter)
    {
        case CharFilter::IntegerFilter:
        case CharFilter::DecimalFilter:
            // Nothing may go in front of a leading minus: with "-5", each character typed at
            // position 0 is refused. Otherwise digits pass, a minus passes at position 0, and
            // DecimalFilter allows one point in the whole text.
            if (pos == 0 && length > 0 && text[0] == u'-')
                return 0;
            if (ch >= u'0' && ch <= u'9')
                return ch;
            if (ch == u'-' && pos == 0)
                return ch;
            if (m_CharFilter == CharFilter::DecimalFilter && ch == u'.' && !Contains(text, u'.'))
                return ch;
            return 0;
        case CharFilter::AlphanumericFilter: return IsAsciiLetterOrDigit(ch) ? ch : char16_t(0);
        case CharFilter::NameFilter:
            if (IsLetter(ch))
            {
                // Words start with a capital and go on in small letters: after "Ann " an 'l'
                // becomes 'L', and after "Ann" an 'A' becomes 'a'. A capital after an apostrophe
                // is kept, so "O'B" can be typed.
                if (IsLower(ch) && prev == u' ')
                    return ToUpper(ch);
                if (IsUpper(ch) && prev != u' ' && prev != u'\'')
                    return ToLower(ch);
                return ch;
            }
            if (ch == u' ')
                return prev != u' ' && prev != u'\'' && next != u' ' && next != u'\'' ? ch : char16_t(0);
            if (ch == u'\'')
                return prev != u' ' && prev != u'\'' && next != u'\'' && !Contains(text, u'\'') ? ch : char16_t(0);
            return 0;
        case CharFilter::EmailFilter:
            if (IsAsciiLetterOrDigit(ch))
                return ch;
            if (ch == u'@')
                return Contains(text, u'@') ? char16_t(0) : ch;
            for (const char16_t* s = kEmailSymbols; *s != 0; ++s)
                if (*s == ch)
                    return ch;
            if (ch == u'.')
                return prev != u'.' && next != u'.' ? ch : char16_t(0);
            return 0;
        default: return 0;
    }
}

// Goes through the by-name virtual call instead of calling AppendChar directly. The argument array
// takes the address of a value such as ch, but a reference itself, as AppendTextVirtual does with
// its string.
void InputField::AppendCharVirtual(char16_t ch)
{
    void* args[] = {&ch};
    EventSystems::detail::CallVirtual<void>(this, "AppendChar", args, 1);
}

void InputField::AppendTextVirtual(System::String* input)
{
    void* args[] = {input};
    EventSystems::detail::CallVirtual<void>(this, "AppendText", args, 1);
}

// Runs the character through the validator, or the filter when there is no validator, and inserts
// the result; 0 means refused. Where a system keyboard does the editing this does nothing, as
// SyncWithKeyboard applies the same checks to the whole text.
void InputField::AppendChar(char16_t ch)
{
    if (!EditsInPlace())
        return;
    if (m_ValidateInput != nullptr)
    {
        System::String* text = get_text();
        int32_t pos = CaretInternal();
        void* args[] = {text, &pos, &ch};
        System::Object* result = Managed::InvokeDelegate(m_ValidateInput, args);
        ch = result != nullptr ? *static_cast<char16_t*>(Managed::Unbox(result, Managed::ClassOf<char16_t>())) : 0;
    }
    else if (m_CharFilter != CharFilter::NoFilter)
        ch = Validate(U16(get_text()), CaretInternal(), ch);
    if (ch == 0)
        return;
    InsertChar(ch);
}

void InputField::InsertChar(char16_t ch)
{
    // The selection goes before the length test, so typing over it works in a full field: with a
    // limit of 5 and "hello" selected, the new character replaces it all. A limit of 0 or less
    // means no limit.
    DeleteSelection();
    std::u16string text = U16(get_text());
    if (m_MaxLength > 0 && int32_t(text.size()) >= m_MaxLength)
        return;
    const size_t at = size_t(std::clamp(m_CaretIndex, 0, int32_t(text.size())));
    text.insert(at, 1, ch);
    // m_Value changes before the indices because both setters clamp to the current length; at the
    // end of the text the old length would hold the caret back by one. The label is not refreshed
    // here: OnUpdateSelected does so once per batch of keys.
    m_Value = Str(text);
    const int32_t caret = CaretInternal() + 1;
    SetCaretInternal(caret);
    SetSelectionInternal(caret);
    RaiseTextChanged();
}

// Sends the characters one by one through the virtual call, so pasted text meets the same
// validator, filter and length limit as typing. Characters below U+0020, line feeds and tabs
// included, are dropped.
void InputField::AppendText(System::String* input)
{
    if (!EditsInPlace() || input == nullptr)
        return;
    const std::u16string chars = U16(input);
    for (char16_t ch : chars)
        if (ch >= u' ')
            AppendCharVirtual(ch);
}

// Erases between the two indices, whichever is lower, and moves the higher one down to the lower.
// With "hello", caret 1 and selection end 4, "ho" remains and both indices are 1. Raising the
// change event and refreshing the label are left to the callers.
void InputField::DeleteSelection()
{
    if (!get_hasSelection())
        return;
    const int32_t caret = CaretInternal();
    const int32_t selection = SelectionInternal();
    std::u16string text = U16(get_text());
    const int32_t from = std::clamp(std::min(caret, selection), 0, int32_t(text.size()));
    const int32_t to = std::clamp(std::max(caret, selection), 0, int32_t(text.size()));
    text.erase(size_t(from), size_t(to - from));
    m_Value = Str(text);
    if (caret < selection)
        SetSelectionInternal(caret);
    else
        SetCaretInternal(selection);
}

// Deletes the selection, or else the character before the caret: "abc" with the caret at 2 becomes
// "ac" with the caret at 1. At position 0 it returns before the event, as the text has not
// changed.
void InputField::Backspace()
{
    if (get_hasSelection())
        DeleteSelection();
    else
    {
        const int32_t caret = CaretInternal();
        if (caret <= 0)
            return;
        std::u16string text = U16(get_text());
        text.erase(size_t(std::min(caret, int32_t(text.size())) - 1), 1);
        m_Value = Str(text);
        SetSelectionInternal(caret - 1);
        SetCaretInternal(caret - 1);
    }
    RaiseTextChanged();
    RefreshLabel();
}

void InputField::DeleteForward()
{
    if (get_hasSelection())
        DeleteSelection();
    else
    {
        std::u16string text = U16(get_text());
        const int32_t caret = CaretInternal();
        if (caret >= int32_t(text.size()))
            return;
        text.erase(size_t(caret), 1);
        m_Value = Str(text);
    }
    RaiseTextChanged();
    RefreshLabel();
}

std::u16string InputField::SelectedText()
{
    if (!get_hasSelection())
        return std::u16string();
    const std::u16string text = U16(get_text());
    const int32_t from = std::clamp(std::min(CaretInternal(), SelectionInternal()), 0, int32_t(text.size()));
    const int32_t to = std::clamp(std::max(CaretInternal(), SelectionInternal()), 0, int32_t(text.size()));
    return text.substr(size_t(from), size_t(to - from));
}

// Searches from one past the current position and returns the index after the separator. In "foo
// bar", 0 finds the space at 3 and gives 4; from 4 none is left, so the length 7 is returned.
int32_t InputField::NextWordStart()
{
    const std::u16string text = U16(get_text());
    const int32_t length = int32_t(text.size());
    const int32_t from = SelectionInternal() + 1;
    if (from >= length)
        return length;
    const size_t found = text.find_first_of(std::u16string(kWordSeparators, 3), size_t(from));
    return found == std::u16string::npos ? length : int32_t(found) + 1;
}

// Searches backwards from two before the position, so a separator directly before the caret does
// not stop the move. In "foo bar", 7 finds the space at 3 and gives 4; 4 searches from 2, finds
// none and gives 0.
int32_t InputField::PrevWordStart()
{
    const std::u16string text = U16(get_text());
    const int32_t from = SelectionInternal() - 2;
    if (from < 0)
        return 0;
    const size_t found = text.find_last_of(std::u16string(kWordSeparators, 3), size_t(from));
    return found == std::u16string::npos ? 0 : int32_t(found) + 1;
}

// Without extend, an existing selection just collapses to its left end. Otherwise the selection
// end moves and the caret follows unless extend is set; the stretch between the two indices is the
// selection.
void InputField::MoveLeft(bool extend, bool word)
{
    if (get_hasSelection() && !extend)
    {
        const int32_t to = std::min(CaretInternal(), SelectionInternal());
        SetCaretInternal(to);
        SetSelectionInternal(to);
        return;
    }
    const int32_t target = word ? PrevWordStart() : SelectionInternal() - 1;
    SetSelectionInternal(target);
    if (!extend)
        SetCaretInternal(target);
}

void InputField::MoveRight(bool extend, bool word)
{
    if (get_hasSelection() && !extend)
    {
        const int32_t to = std::max(CaretInternal(), SelectionInternal());
        SetCaretInternal(to);
        SetSelectionInternal(to);
        return;
    }
    const int32_t target = word ? NextWordStart() : SelectionInternal() + 1;
    SetSelectionInternal(target);
    if (!extend)
        SetCaretInternal(target);
}

// Unlike in MoveLeft, collapsing a selection does not end the call: the move goes on from its left
// end. A single-line field has no line above, so the target is the start of the text.
void InputField::MoveUp(bool extend, bool toFirst)
{
    if (get_hasSelection() && !extend)
    {
        const int32_t to = std::min(CaretInternal(), SelectionInternal());
        SetCaretInternal(to);
        SetSelectionInternal(to);
    }
    const int32_t target = get_multiLine() ? CharAbove(SelectionInternal(), toFirst) : 0;
    SetSelectionInternal(target);
    if (!extend)
        SetCaretInternal(target);
}

void InputField::MoveDown(bool extend, bool toLast)
{
    if (get_hasSelection() && !extend)
    {
        const int32_t to = std::max(CaretInternal(), SelectionInternal());
        SetCaretInternal(to);
        SetSelectionInternal(to);
    }
    const int32_t target = get_multiLine() ? CharBelow(SelectionInternal(), toLast) : TextLength();
    SetSelectionInternal(target);
    if (!extend)
        SetCaretInternal(target);
}

void InputField::MoveToStart(bool extend)
{
    SetSelectionInternal(0);
    if (!extend)
        SetCaretInternal(0);
    RefreshLabel();
}

void InputField::MoveToEnd(bool extend)
{
    const int32_t length = TextLength();
    SetSelectionInternal(length);
    if (!extend)
        SetCaretInternal(length);
    RefreshLabel();
}

// The caret goes to the end and the selection end to 0, so a later extending move shifts the left
// edge while the right one stays.
void InputField::SelectAll()
{
    SetCaretInternal(TextLength());
    SetSelectionInternal(0);
}

// 127 is the delete control character, not text. Tab and line feed pass without asking for a
// glyph; other characters must exist in the label's font and are refused when the label or font is
// gone.
bool InputField::IsAcceptableChar(char16_t ch)
{
    if (ch == 127)
        return false;
    if (ch == u'\t' || ch == u'\n')
        return true;
    ZozezEngine::Font* font = IsAlive(m_TextDisplay) ? m_TextDisplay->get_font() : nullptr;
    return IsAlive(font) && font->HasCharacter(ch);
}

// Tries the key code first and falls back to the event's character. The shortcut letters act when
// the shortcut modifier is held without shift or alt; a plain 'c' or 'v' breaks out of the switch
// and is typed.
KeyResult InputField::HandleKey(ZozezEngine::Event* event)
{
    const int32_t modifiers = event->get_modifiers();
    const int32_t platform = int32_t(ZozezEngine::Application::get_platform());
    const bool commandPlatform = platform == 0 || platform == 1 || platform == 3;
    const bool shortcut = (modifiers & (commandPlatform ? kModifierCommand : kModifierControl)) != 0;
    const bool shift = (modifiers & kModifierShift) != 0;
    const bool alt = (modifiers & kModifierAlt) != 0;
    const bool shortcutOnly = shortcut && !shift && !alt;
    const bool masked = m_InputKind == InputKind::Masked;
    switch (event->get_keyCode())
    {
        case kKeyBackspace: Backspace(); return KeyResult::KeepEditing;
        case kKeyReturn:
        case kKeyPadEnter:
            // In MultiLineNewline mode Return breaks out of the switch and is inserted below as a
            // line feed; in the other modes it ends editing.
            if (m_LineMode != LineMode::MultiLineNewline)
                return KeyResult::EndEditing;
            break;
        // The flag tells DeactivateEditing to bring back the text from before editing, so it is
        // set before EndEditing is returned.
        case kKeyEscape: m_WasCanceled = true; return KeyResult::EndEditing;
        case kKeyA:
            if (shortcutOnly)
            {
                SelectAll();
                return KeyResult::KeepEditing;
            }
            break;
        case kKeyC:
            if (shortcutOnly)
            {
                // A masked field leaves the clipboard as it is, yet the key counts as handled.
                if (!masked)
                    ZozezEngine::GUIUtility::set_systemCopyBuffer(Str(SelectedText()));
                return KeyResult::KeepEditing;
            }
            break;
        case kKeyV:
            if (shortcutOnly)
            {
                AppendTextVirtual(ZozezEngine::GUIUtility::get_systemCopyBuffer());
                return KeyResult::KeepEditing;
            }
            break;
        case kKeyX:
            if (shortcutOnly)
            {
                if (!masked)
                {
                    ZozezEngine::GUIUtility::set_systemCopyBuffer(Str(SelectedText()));
                    DeleteSelection();
                    RaiseTextChanged();
                    RefreshLabel();
                }
                return KeyResult::KeepEditing;
            }
            break;
        case kKeyDelete: DeleteForward(); return KeyResult::KeepEditing;
        case kKeyUp: MoveUp(shift, true); return KeyResult::KeepEditing;
        case kKeyDown: MoveDown(shift, true); return KeyResult::KeepEditing;
        case kKeyRight: MoveRight(shift, shortcut); return KeyResult::KeepEditing;
        case kKeyLeft: MoveLeft(shift, shortcut); return KeyResult::KeepEditing;
        case kKeyHome: MoveToStart(shift); return KeyResult::KeepEditing;
        case kKeyEnd: MoveToEnd(shift); return KeyResult::KeepEditing;
        default: break;
    }
    char16_t ch = event->get_character();
    if (!get_multiLine() && ch == u'\t')
        return KeyResult::KeepEditing;
    if (ch == u'\r' || ch == 3)
        ch = u'\n';
    if (IsAcceptableChar(ch))
        AppendCharVirtual(ch);
    // Even without a character, an event during a composition needs a refresh, because
    // RefreshLabel draws the composition string as part of the text.
    if (ch == 0 && CompositionLength() > 0)
        RefreshLabel();
    return KeyResult::KeepEditing;
}

void InputField::RaiseTextChanged()
{
    if (m_OnTextChanged != nullptr)
        m_OnTextChanged->Invoke(get_text());
}

void InputField::RaiseEndEdit()
{
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Value);
}

// --- Activation --------------------------------------------------------------------------

void InputField::ActivateEditing()
{
    // This just requests editing; LateUpdate starts it. Without a label, a font, an active object
    // and an interactable state the request is dropped.
    if (IsNull(m_TextDisplay) || IsNull(m_TextDisplay->get_font()) || !IsActive() || !CanInteractVirtual())
        return;
    // If editing is on but the keyboard was closed, it is shown again with m_Value. LateUpdate
    // then clears the flag set below without a second BeginEditing.
    if (m_HasFocus && s_SharedKeyboard != nullptr && !s_SharedKeyboard->get_active())
    {
        s_SharedKeyboard->set_active(true);
        s_SharedKeyboard->set_text(m_Value);
    }
    m_ActivateNextUpdate = true;
}

void InputField::BeginEditing()
{
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    if (IsAlive(current) && current->get_currentSelectedGameObject() != get_gameObject())
        current->SetSelectedGameObject(get_gameObject(), current->GetBaseEventDataCache());
    if (!EditsInPlace())
    {
        if (ZozezEngine::Input::get_touchSupported())
            ZozezEngine::TouchScreenKeyboard::set_hideInput(get_hideNativeInput());
        const bool masked = m_InputKind == InputKind::Masked;
        s_SharedKeyboard = ZozezEngine::TouchScreenKeyboard::Open(
            m_Value, m_KeyboardKind, !masked && m_InputKind == InputKind::Autocorrect, get_multiLine(), masked);
    }
    else
    {
        // In-place editing starts with the whole text selected, so the first typed character
        // replaces it.
        ZozezEngine::Input::set_imeCompositionMode(ZozezEngine::IMECompositionMode::On);
        SelectAll();
    }
    m_HasFocus = true;
    // Kept so that DeactivateEditing can restore it after a cancel. m_HasFocus is already set at
    // this point because RestartCaretBlink returns without it and RefreshLabel would reset the
    // draw range.
    m_TextBeforeEdit = get_text();
    m_WasCanceled = false;
    RestartCaretBlink();
    RefreshLabel();
}

void InputField::DeactivateEditing()
{
    // One session can get here twice, through OnDeselect and OnDisable; the second call does
    // nothing, so the end event is not raised again.
    if (!m_HasFocus)
        return;
    m_FocusTransitionDone = false;
    m_HasFocus = false;
    if (IsAlive(m_TextDisplay) && CanInteractVirtual())
    {
        // The old text goes back while the keyboard still exists, so set_text can update its copy
        // too, and before RaiseEndEdit, so listeners receive the restored value.
        if (m_WasCanceled)
            set_text(m_TextBeforeEdit);
        if (s_SharedKeyboard != nullptr)
        {
            s_SharedKeyboard->set_active(false);
            s_SharedKeyboard = nullptr;
        }
        m_CaretIndex = m_SelectionEndIndex = 0;
        RaiseEndEdit();
        ZozezEngine::Input::set_imeCompositionMode(ZozezEngine::IMECompositionMode::Auto);
    }
    MarkCaretDirty();
    // The label shows the whole text again.
    RefreshLabel();
}

void InputField::OnSelect(EventSystems::BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    ActivateEditing();
}

// LateUpdate and SyncWithKeyboard call this with null when keyboard editing ends, so an override
// cannot count on event data.
void InputField::OnDeselect(EventSystems::BaseEventData* eventData)
{
    DeactivateEditing();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    ActivateEditing();
}

void InputField::OnSubmit(EventSystems::BaseEventData*)
{
    if (IsActive() && CanInteractVirtual() && !m_HasFocus)
        m_ActivateNextUpdate = true;
}

// The first Pressed state sets m_FocusTransitionDone; after that each requested state is shown as
// Highlighted until DeactivateEditing clears the flag. The field so keeps its highlight during
// editing.
void InputField::ApplyStateVisual(SelectionState state, bool instant)
{
    if (m_FocusTransitionDone)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_FocusTransitionDone = true;
    Selectable::ApplyStateVisual(state, instant);
}

void InputField::OnUpdateSelected(EventSystems::BaseEventData* eventData)
{
    if (!m_HasFocus)
        return;
    bool handled = false;
    // m_ProcessingEvent is filled anew on each pass, so nothing may hold on to it. Events other
    // than key presses are dropped, and a key that ends editing leaves the rest of the queue
    // unread.
    while (ZozezEngine::Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() != ZozezEngine::EventType::KeyDown)
            continue;
        handled = true;
        if (HandleKey(m_ProcessingEvent) == KeyResult::EndEditing)
        {
            DeactivateEditing();
            break;
        }
    }
    // One refresh covers the whole batch, as InsertChar and the arrow-key moves do not update the
    // label themselves.
    if (handled)
        RefreshLabel();
    eventData->Use();
}

void InputField::LateUpdate()
{
    if (m_ActivateNextUpdate)
    {
        // A request that arrives while editing is on is simply cleared. After BeginEditing the
        // return leaves the first look at a newly opened keyboard to the next frame.
        m_ActivateNextUpdate = false;
        if (!m_HasFocus)
        {
            BeginEditing();
            return;
        }
    }
    if (EditsInPlace() || !m_HasFocus)
        return;
    SyncCaretRect();
    if (s_SharedKeyboard == nullptr || !s_SharedKeyboard->get_active())
    {
        // A cancel must be noted before OnDeselect, because DeactivateEditing reads m_WasCanceled
        // to choose between keeping and restoring the text.
        if (s_SharedKeyboard != nullptr && s_SharedKeyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }
    SyncWithKeyboard();
    // SyncWithKeyboard can end the session itself on a submitted line feed, which clears both, so
    // they are tested again before the keyboard is used.
    if (!m_HasFocus || s_SharedKeyboard == nullptr)
        return;
    if (s_SharedKeyboard->get_done())
    {
        if (s_SharedKeyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// Rebuilds the value from the keyboard's text through the validator or the filter.
void InputField::SyncWithKeyboard()
{
    System::String* typed = s_SharedKeyboard->get_text();
    // When a corrected text has been written back to the keyboard, the next poll finds both equal
    // and stops here.
    if (Managed::StringEquals(typed, m_Value))
        return;
    const std::u16string chars = U16(typed);
    std::u16string built;
    for (char16_t ch : chars)
    {
        if (ch == u'\r' || ch == 3)
            ch = u'\n';
        if (m_ValidateInput != nullptr)
        {
            // The validator sees what has been accepted so far, with pos as its length, so each
            // character is treated as typed at the end.
            System::String* soFar = Str(built);
            int32_t pos = int32_t(built.size());
            void* args[] = {soFar, &pos, &ch};
            System::Object* result = Managed::InvokeDelegate(m_ValidateInput, args);
            ch = result != nullptr ? *static_cast<char16_t*>(Managed::Unbox(result, Managed::ClassOf<char16_t>())) : 0;
        }
        else if (m_CharFilter != CharFilter::NoFilter)
            ch = Validate(built, int32_t(built.size()), ch);
        // In submit mode a line feed ends editing: the text before it is kept and the rest is
        // dropped. The test follows the validator and filter, so a line feed they turned into 0
        // does not submit.
        if (m_LineMode == LineMode::MultiLineSubmit && ch == u'\n')
        {
            m_Value = Str(built);
            s_SharedKeyboard->set_text(m_Value);
            OnDeselect(nullptr);
            return;
        }
        if (ch != 0)
            built.push_back(ch);
    }
    // Cut after filtering, so refused characters do not use up the limit.
    if (m_MaxLength > 0 && int32_t(built.size()) > m_MaxLength)
        built.resize(size_t(m_MaxLength));
    m_Value = Str(built);
    m_CaretIndex = m_SelectionEndIndex = int32_t(built.size());
    if (!Managed::StringEquals(m_Value, typed))
        s_SharedKeyboard->set_text(m_Value);
    RaiseTextChanged();
    RefreshLabel();
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Value == nullptr)
        m_Value = Managed::EmptyString();
    m_DrawStart = 0;
    m_DrawEnd = m_Value->Length();
    if (IsAlive(m_TextDisplay))
    {
        // Both delegates are made once and kept, because OnDisable passes the same objects to
        // remove them. The methods are found by name, so renaming MarkCaretDirty or RefreshLabel
        // means changing these strings too.
        if (m_CaretDirtyListener == nullptr)
        {
            m_CaretDirtyListener = Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::Events::ZozezAction<>>(), this,
                                                           Managed::FindMethod(Managed::ClassOf<InputField>(), "MarkCaretDirty", 0, 0));
            m_RefreshLabelListener = Managed::CreateDelegate(Managed::ClassOf<ZozezEngine::Events::ZozezAction<>>(), this,
                                                             Managed::FindMethod(Managed::ClassOf<InputField>(), "RefreshLabel", 0, 0));
        }
        m_TextDisplay->AddVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->AddVerticesDirtyListener(m_RefreshLabelListener);
        RefreshLabel();
    }
}

void InputField::OnDisable()
{
    m_BlinkRoutine = nullptr;
    DeactivateEditing();
    if (IsAlive(m_TextDisplay) && m_CaretDirtyListener != nullptr)
    {
        m_TextDisplay->RemoveVerticesDirtyListener(m_CaretDirtyListener);
        m_TextDisplay->RemoveVerticesDirtyListener(m_RefreshLabelListener);
    }
    // Must follow DeactivateEditing, which registers the field again through MarkCaretDirty; the
    // other way round, a disabled field would stay registered.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    // The caret is an object beside the label, not part of it, so its mesh has to be emptied
    // separately.
    if (IsAlive(m_CaretRenderer))
        m_CaretRenderer->SetVertices(static_cast<Managed::Array<ZozezEngine::UIVertex>*>(nullptr), 0);
    Selectable::OnDisable();
}

// --- Label window ------------------------------------------------------------------------

float InputField::LabelPixelsPerUnit()
{
    const float ppu = m_TextDisplay->get_glyphPixelsPerUnit();
    // Callers divide by the result, so zero or less falls back to 1.
    return ppu > 0.0F ? ppu : 1.0F;
}

// Made on first use. CharAbove and CharBelow need this generator, as they work with text indices
// and may look at lines scrolled out of view.
ZozezEngine::TextGenerator* InputField::InputGenerator()
{
    if (m_InputTextGenerator == nullptr)
        m_InputTextGenerator = ZozezEngine::TextGenerator::New();
    return m_InputTextGenerator;
}

// Lays out the complete text, picks the window around the selection end and gives the label that
// piece. m_SuppressFontCallback makes a nested call return at once while Populate runs.
void InputField::RefreshLabel()
{
    if (IsNull(m_TextDisplay) || IsNull(m_TextDisplay->get_font()) || m_SuppressFontCallback)
        return;
    std::u16string full = U16(get_text());
    const std::u16string composition = U16(ZozezEngine::Input::get_compositionString());
    // The composition is inserted for display alone; m_Value does not contain it.
    if (!composition.empty())
        full.insert(size_t(std::clamp(m_CaretIndex, 0, int32_t(full.size()))), composition);
    // One mask character for each real one keeps indices equal in both strings, so caret and hit
    // tests need no special case.
    std::u16string shown = m_InputKind == InputKind::Masked ? std::u16string(full.size(), m_MaskCharacter) : full;
    const bool empty = full.empty();
    if (IsAlive(m_Placeholder))
        m_Placeholder->set_enabled(empty);
    if (!m_HasFocus)
    {
        m_DrawStart = 0;
        m_DrawEnd = Managed::GetStringLength(m_Value);
    }
    if (!empty)
    {
        const ZozezEngine::Rect r = m_TextDisplay->get_rectTransform()->get_rect();
        ZozezEngine::TextGenerationSettings settings =
            m_TextDisplay->BuildGenerationSettings(Vector2(r.width, r.height));
        // Text beyond the rect must be laid out too, or FitDrawRange could not measure what lies
        // outside the present window.
        settings.generateOutOfBounds = true;
        m_SuppressFontCallback = true;
        InputGenerator()->Populate(Str(shown), settings);
        m_SuppressFontCallback = false;
        FitDrawRange(SelectionInternal());
        // The range comes from generator counts, which may differ from the string length, so both
        // ends are clamped before substr.
        const int32_t length = int32_t(shown.size());
        const int32_t start = std::clamp(m_DrawStart, 0, length);
        const int32_t end = std::clamp(std::min(m_DrawEnd, length), start, length);
        shown = shown.substr(size_t(start), size_t(end - start));
        // Starting the blink over on each refresh keeps the caret lit while the user types or
        // moves.
        RestartCaretBlink();
    }
    m_TextDisplay->set_text(Str(shown));
    MarkCaretDirty();
}

// Picks the range from m_DrawStart up to, but not including, m_DrawEnd that fits the rect around
// caret. A caret before the old end keeps or lowers the start and fills forward; one at or past it
// sets the end, and the start is found by walking back. Multi-line fields do the same in whole
// lines.
void InputField::FitDrawRange(int32_t caret)
{
    ZozezEngine::TextGenerator* g = InputGenerator();
    const ZozezEngine::Rect extents = g->get_rectExtents();
    const int32_t visible = CharacterCount(g);
    if (!get_multiLine())
    {
        auto* characters = g->get_characters();
        float w = extents.width;
        auto width = [&](int32_t i) { return i < characters->get_Count() ? characters->Get(i).charWidth : 0.0F; };
        if (caret < m_DrawEnd)
        {
            // With a width of 50, ten characters of width 10 and a window of 3 to 8, a caret at 2
            // lowers the start to 2. Characters 2 to 6 use the width exactly and 7 makes w
            // negative, so the window becomes 2 to 7.
            if (caret < m_DrawStart)
                m_DrawStart = caret;
            m_DrawEnd = visible;
            for (int32_t i = m_DrawStart; i < visible; ++i)
            {
                w -= width(i);
                if (w < 0.0F)
                {
                    m_DrawEnd = i;
                    break;
                }
            }
        }
        else
        {
            // With the same widths, a caret at 8 and an old end of 5, the end becomes 8.
            // Characters 7 down to 3 use up the 50 units, and character 2 makes w negative at i =
            // 3, so the start is 3.
            m_DrawEnd = std::min(caret, visible);
            m_DrawStart = 0;
            for (int32_t i = m_DrawEnd; i > 0; --i)
            {
                w -= width(i - 1);
                if (w < 0.0F)
                {
                    m_DrawStart = i;
                    break;
                }
            }
        }
        return;
    }
    auto* lines = g->get_lines();
    const int32_t lineCount = lines->get_Count();
    if (lineCount == 0)
        return;
    auto height = [&](int32_t line) { return lines->Get(std::clamp(line, 0, lineCount - 1)).height; };
    int32_t h = int32_t(extents.height);
    const int32_t caretLine = LineOfChar(caret, g);
    if (caret < m_DrawEnd)
    {
        if (caret < m_DrawStart)
            m_DrawStart = LineStart(g, caretLine);
        int32_t startLine = LineOfChar(m_DrawStart, g);
        int32_t endLine = startLine;
        m_DrawEnd = LineEnd(g, endLine);
        h -= height(startLine);
        // Fills the remaining height with lines below and, once the last line is in, with lines
        // above, so the box stays full after text at the end was deleted.
        for (;;)
        {
            if (endLine < lineCount - 1)
            {
                if (h < height(endLine + 1))
                    break;
                ++endLine;
                m_DrawEnd = LineEnd(g, endLine);
                h -= height(endLine);
            }
            else if (startLine > 0)
            {
                if (h < height(startLine - 1))
                    break;
                --startLine;
                m_DrawStart = LineStart(g, startLine);
                h -= height(startLine);
            }
            else
                break;
        }
    }
    else
    {
        m_DrawEnd = LineEnd(g, caretLine);
        for (int32_t i = caretLine; i >= 0; --i)
        {
            h -= height(i);
            if (h < 0)
                break;
            m_DrawStart = LineStart(g, i);
        }
    }
}

// --- Caret display -----------------------------------------------------------------------

void InputField::MarkCaretDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::Rebuild(CanvasUpdate stage)
{
    if (stage == CanvasUpdate::LatePreRender)
        RebuildCaret();
}

void InputField::RebuildCaret()
{
    if (!get_hideNativeInput())
        return;
    // The caret gets its own object on the first rebuild. As first sibling under the label's
    // parent it is drawn behind the text, and it is excluded from layout so that a layout group
    // there gives it no space.
    if (IsNull(m_CaretRenderer) && IsAlive(m_TextDisplay))
    {
        ZozezEngine::GameObject* own = get_gameObject();
        const std::string name = Managed::ToUtf8(own->get_name()) + kCaretSuffix;
        ZozezEngine::GameObject* caret = ZozezEngine::GameObject::New(name.c_str());
        caret->set_hideFlags(ZozezEngine::HideFlags(4));
        m_CaretRect = caret->AddComponent<ZozezEngine::RectTransform>();
        m_CaretRect->SetParent(m_TextDisplay->get_transform()->get_parent(), true);
        m_CaretRect->SetAsFirstSibling();
        caret->set_layer(own->get_layer());
        m_CaretRenderer = caret->AddComponent<ZozezEngine::CanvasRenderer>();
        m_CaretRenderer->SetMaterial(Graphic::get_sharedDefaultMaterial(), nullptr);
        caret->AddComponent<LayoutElement>()->set_excludeFromLayout(true);
        SyncCaretRect();
    }
    if (IsNull(m_CaretRenderer))
        return;
    FillCaretVertices(m_CaretVertices);
    const int32_t count = m_CaretVertices->get_Count();
    // An empty list means that there is no focus or the caret is in its dark half; passing null
    // removes the mesh drawn before.
    if (count == 0)
        m_CaretRenderer->SetVertices(static_cast<Managed::Array<ZozezEngine::UIVertex>*>(nullptr), 0);
    else
    {
        auto* vertices = Managed::Array<ZozezEngine::UIVertex>::New(count);
        for (int32_t i = 0; i < count; ++i)
            (*vertices)[i] = m_CaretVertices->Get(i);
        m_CaretRenderer->SetVertices(vertices, count);
    }
    // FillCaretVertices appends, so leftovers would be drawn again on the next rebuild.
    m_CaretVertices->Clear();
}

// Lays the caret's rect exactly over the label's, so that positions computed in the label's space
// fit the caret's mesh. Writing just on a difference avoids needless transform changes.
void InputField::SyncCaretRect()
{
    if (IsNull(m_TextDisplay) || IsNull(m_CaretRect))
        return;
    ZozezEngine::RectTransform* label = m_TextDisplay->get_rectTransform();
    ZozezEngine::RectTransform* caret = m_CaretRect;
    const bool differ = VectorsDiffer(label->get_localPosition(), caret->get_localPosition()) ||
                        RotationsDiffer(label->get_localRotation(), caret->get_localRotation()) ||
                        VectorsDiffer(label->get_localScale(), caret->get_localScale()) ||
                        VectorsDiffer(label->get_anchorMin(), caret->get_anchorMin()) ||
                        VectorsDiffer(label->get_anchorMax(), caret->get_anchorMax()) ||
                        VectorsDiffer(label->get_anchoredPosition(), caret->get_anchoredPosition()) ||
                        VectorsDiffer(label->get_sizeDelta(), caret->get_sizeDelta()) ||
                        VectorsDiffer(label->get_pivot(), caret->get_pivot());
    if (!differ)
        return;
    caret->set_localPosition(label->get_localPosition());
    caret->set_localRotation(label->get_localRotation());
    caret->set_localScale(label->get_localScale());
    caret->set_anchorMin(label->get_anchorMin());
    caret->set_anchorMax(label->get_anchorMax());
    caret->set_anchoredPosition(label->get_anchoredPosition());
    caret->set_sizeDelta(label->get_sizeDelta());
    caret->set_pivot(label->get_pivot());
}

void InputField::FillCaretVertices(VertexList* list)
{
    if (!m_HasFocus || IsNull(m_TextDisplay))
        return;
    const ZozezEngine::Rect r = m_TextDisplay->get_rectTransform()->get_rect();
    const Vector2 p = Text::AnchorPivot(m_TextDisplay->get_alignment());
    const Vector2 ref(r.x + (r.width) * p.x, r.y + r.height * p.y);
    const Vector2 snapped = m_TextDisplay->PixelAdjustPoint(ref);
    Vector2 offset(snapped.x - ref.x + r.width * p.x, snapped.y - ref.y + r.height * p.y);
    // Leaves the signed distance to the nearest whole number, from -0.5 up to but not including
    // 0.5: 50.3 becomes 0.3 and 50.7 becomes -0.3.
    offset.x -= std::floor(0.5F + offset.x);
    offset.y -= std::floor(0.5F + offset.y);
    if (!get_hasSelection())
        BuildCaretQuad(list, offset);
    else
        BuildSelectionQuads(list, offset);
}

// Four default vertices in the label's current colour; made once and not refreshed.
void InputField::InitCaretQuad()
{
    m_CaretQuad = Managed::Array<ZozezEngine::UIVertex>::New(4);
    for (int32_t i = 0; i < 4; ++i)
    {
        ZozezEngine::UIVertex v = ZozezEngine::UIVertex::simpleVert();
        v.color = ToColor32(m_TextDisplay->get_color());
        v.uv0 = Vector2(0, 0);
        (*m_CaretQuad)[i] = v;
    }
}

void InputField::BuildCaretQuad(VertexList* list, Vector2 offset)
{
    if (!m_CaretVisible)
        return;
    if (m_CaretQuad == nullptr)
        InitCaretQuad();
    // The draw generator starts at m_DrawStart, so the index is shifted: caret 12 with a window
    // from 10 uses the label's character 2.
    const int32_t i = std::max(0, CaretInternal() - m_DrawStart);
    ZozezEngine::TextGenerator* g = m_TextDisplay->get_drawGenerator();
    const float ppu = LabelPixelsPerUnit();
    float height = float(m_TextDisplay->get_fontSize());
    if (m_TextDisplay->get_bestFit())
        height = float(g->get_fontSizeUsedForBestFit()) / ppu;
    Vector2 start(0, 0);
    auto* characters = g->get_characters();
    if (i <= CharacterCount(g) && i < characters->get_Count())
        start = characters->Get(i).cursorPos;
    start.x /= ppu;
    const ZozezEngine::Rect r = m_TextDisplay->get_rectTransform()->get_rect();
    // A caret after the last character could land past the rect, so x stops at the right edge.
    start.x = std::min(start.x, r.x + r.width);
    // The bar is one unit wide and hangs down from cursorPos. The corners run bottom left, bottom
    // right, top right, top left.
    const Vector2 corners[4] = {{start.x, start.y - height},
                                {start.x + 1.0F, start.y - height},
                                {start.x + 1.0F, start.y},
                                {start.x, start.y}};
    const bool shift = offset.x != 0.0F || offset.y != 0.0F;
    for (int32_t k = 0; k < 4; ++k)
    {
        ZozezEngine::UIVertex v = (*m_CaretQuad)[k];
        v.position = Vector3(corners[k].x + (shift ? offset.x : 0.0F), corners[k].y + (shift ? offset.y : 0.0F), 0.0F);
        (*m_CaretQuad)[k] = v;
        list->Add(v);
    }
    ZozezEngine::Input::set_compositionCursorPos(
        Vector2(start.x, float(ZozezEngine::Screen::get_height()) - start.y));
}

void InputField::BuildSelectionQuads(VertexList* list, Vector2 offset)
{
    int32_t a = std::max(0, CaretInternal() - m_DrawStart);
    int32_t b = std::max(0, SelectionInternal() - m_DrawStart);
    if (a > b)
        std::swap(a, b);
    const int32_t last = b - 1;
    ZozezEngine::TextGenerator* g = m_TextDisplay->get_drawGenerator();
    int32_t line = LineOfChar(a, g);
    const float ppu = LabelPixelsPerUnit();
    float height = float(m_TextDisplay->get_fontSize());
    if (m_TextDisplay->get_bestFit())
        height = float(g->get_fontSizeUsedForBestFit()) / ppu;
    ZozezEngine::TextGenerator* input = InputGenerator();
    if (input->get_lines()->get_Count() > 0)
        height = float(input->get_lines()->Get(0).height);
    if (m_TextDisplay->get_bestFit())
        height = float(input->get_fontSizeUsedForBestFit());
    ZozezEngine::UIVertex vertex = ZozezEngine::UIVertex::simpleVert();
    vertex.uv0 = Vector2(0, 0);
    vertex.color = ToColor32(m_HighlightColor);
    const ZozezEngine::Rect r = m_TextDisplay->get_rectTransform()->get_rect();
    auto* characters = g->get_characters();
    const int32_t visible = std::min(CharacterCount(g), characters->get_Count());
    int32_t lineEnd = LineEnd(g, line);
    int32_t s = a;
    // Adds one quad per line by skipping on until c is the last character of its line or of the
    // selection. With lines ending at 5 and 10 and characters 2 to 8 selected, the quads cover 2
    // to 4 and 5 to 8.
    for (int32_t c = a; c <= last && c < visible; ++c)
    {
        if (c + 1 != lineEnd && c != last)
            continue;
        const ZozezEngine::UICharInfo first = characters->Get(s);
        const ZozezEngine::UICharInfo end = characters->Get(c);
        const Vector2 from(first.cursorPos.x / ppu, first.cursorPos.y);
        Vector2 to((end.cursorPos.x + end.charWidth) / ppu, from.y - height / ppu);
        if (to.x > r.x + r.width || to.x < r.x)
            to.x = r.x + r.width;
        const Vector2 corners[4] = {{from.x, to.y}, {to.x, to.y}, {to.x, from.y}, {from.x, from.y}};
        for (const Vector2& corner : corners)
        {
            vertex.position = Vector3(corner.x + offset.x, corner.y + offset.y, 0.0F);
            list->Add(vertex);
        }
        s = c + 1;
        ++line;
        lineEnd = LineEnd(g, line);
    }
}

// m_BlinkRoutine marks a running routine, so at most one is started. A rate of zero or less gives
// a steady caret.
void InputField::StartCaretBlink()
{
    if (!m_HasFocus)
        return;
    if (m_CaretBlinkRate > 0.0F)
    {
        if (m_BlinkRoutine == nullptr)
            m_BlinkRoutine = StartCoroutine(BlinkCaret());
    }
    else
        m_CaretVisible = true;
}

void InputField::RestartCaretBlink()
{
    if (!m_HasFocus)
        return;
    m_CaretVisible = true;
    m_BlinkStart = ZozezEngine::Time::get_unscaledTime();
    StartCaretBlink();
}

Managed::Enumerator InputField::BlinkCaret()
{
    m_CaretVisible = true;
    co_yield nullptr;
    while (m_HasFocus && m_CaretBlinkRate > 0.0F)
    {
        // The rate is in blinks per second: at 1.7 a period lasts about 0.59 seconds and the caret
        // shows for the first 0.29. The rate is read on each pass, so a change takes effect
        // without a new routine.
        const float period = 1.0F / m_CaretBlinkRate;
        const bool visible = std::fmod(ZozezEngine::Time::get_unscaledTime() - m_BlinkStart, period) < period * 0.5F;
        if (visible != m_CaretVisible)
        {
            m_CaretVisible = visible;
            RebuildCaret();
        }
        co_yield nullptr;
    }
    // The loop ends on lost focus or a rate of zero; clearing the handle lets StartCaretBlink
    // start a routine again.
    m_BlinkRoutine = nullptr;
}

// --- Pointer -----------------------------------------------------------------------------

bool InputField::AcceptsPointer(EventSystems::PointerEventData* eventData)
{
    // The keyboard test is for existence, not for get_active, so presses and drags are ignored as
    // long as s_SharedKeyboard is set.
    return IsActive() && CanInteractVirtual() && eventData->button == EventSystems::PointerButton::Left &&
           IsAlive(m_TextDisplay) && s_SharedKeyboard == nullptr;
}

void InputField::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!AcceptsPointer(eventData))
        return;
    EventSystems::EventSystem* current = EventSystems::EventSystem::get_current();
    if (IsAlive(current))
        current->SetSelectedGameObject(get_gameObject(), eventData);
    // Tells whether editing was on before this press. A press that starts editing places no caret,
    // since BeginEditing will select the whole text.
    const bool wasEditing = m_HasFocus;
    Selectable::OnPointerDown(eventData);
    if (!EditsInPlace() && (s_SharedKeyboard == nullptr || !s_SharedKeyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (wasEditing)
    {
        // CharIndexAt counts from the first character shown, so adding m_DrawStart gives a text
        // index. Equal indices leave nothing selected.
        const int32_t index = CharIndexAt(ScreenToTextLocal(eventData->position)) + m_DrawStart;
        SetCaretInternal(index);
        SetSelectionInternal(index);
    }
    RefreshLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (AcceptsPointer(eventData))
        m_Dragging = true;
}

void InputField::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (AcceptsPointer(eventData))
        m_Dragging = false;
}

void InputField::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!AcceptsPointer(eventData))
        return;
    ZozezEngine::RectTransform* label = m_TextDisplay->get_rectTransform();
    Vector2 local(0, 0);
    ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(label, eventData->position,
                                                                          eventData->get_pressEventCamera(), local);
    // The selection end alone follows the pointer; the caret stays put and anchors the selection.
    SetSelectionInternal(CharIndexAt(local) + m_DrawStart);
    MarkCaretDirty();
    m_DragOutside = !ZozezEngine::RectTransformUtility::RectangleContainsScreenPoint(label, eventData->position,
                                                                                     eventData->get_pressEventCamera());
    // A pointer held still outside the label need not send more drag events, so a routine goes on
    // scrolling. The null test keeps it to one, which ends when m_DragOutside or m_Dragging turns
    // false.
    if (m_DragOutside && m_DragRoutine == nullptr)
        m_DragRoutine = StartCoroutine(AutoScrollWhileDragging(eventData));
    eventData->Use();
}

Managed::Enumerator InputField::AutoScrollWhileDragging(EventSystems::PointerEventData* eventData)
{
    while (m_Dragging && m_DragOutside)
    {
        ZozezEngine::RectTransform* label = m_TextDisplay->get_rectTransform();
        Vector2 local(0, 0);
        ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(label, eventData->position,
                                                                              eventData->get_pressEventCamera(), local);
        const ZozezEngine::Rect r = label->get_rect();
        // Each pass extends the selection by a line or a character towards the pointer, and the
        // refresh moves the window along. The wait limits this to about ten lines or twenty
        // characters a second.
        if (get_multiLine())
        {
            if (local.y > r.y + r.height)
                MoveUp(true, true);
            else if (local.y < r.y)
                MoveDown(true, true);
        }
        else if (local.x < r.x)
            MoveLeft(true, false);
        else if (local.x > r.x + r.width)
            MoveRight(true, false);
        RefreshLabel();
        co_yield ZozezEngine::WaitForSeconds::New(get_multiLine() ? 0.1F : 0.05F);
    }
    m_DragRoutine = nullptr;
}

// --- Geometry ----------------------------------------------------------------------------

Vector2 InputField::ScreenToTextLocal(Vector2 screen)
{
    ZozezEngine::Canvas* canvas = m_TextDisplay->get_canvas();
    if (IsNull(canvas))
        return screen;
    ZozezEngine::Transform* label = m_TextDisplay->get_transform();
    // Mode 0 takes the screen point as a world point, without a camera. The other modes use the
    // point where a ray from the canvas camera meets the label's plane, and give the origin when
    // there is no camera.
    if (canvas->get_renderMode() == 0)
    {
        const Vector3 local = label->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0F));
        return Vector2(local.x, local.y);
    }
    ZozezEngine::Camera* camera = canvas->get_worldCamera();
    if (IsNull(camera))
        return Vector2(0, 0);
    const ZozezEngine::Ray ray = camera->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0F));
    const ZozezEngine::Plane plane(label->get_forward(), label->get_position());
    float enter = 0.0F;
    plane.Raycast(ray, enter);
    const Vector3 hit = ray.GetPoint(enter);
    const Vector3 local = label->InverseTransformPoint(hit);
    return Vector2(local.x, local.y);
}

// Walks down from the top of the rect by line heights; a line owns its top edge but not its bottom
// one. -1 means above the first line and the line count means below the last, which CharIndexAt
// turns into 0 and the visible count.
int32_t InputField::LineAt(Vector2 local, ZozezEngine::TextGenerator* g)
{
    if (!get_multiLine())
        return 0;
    const ZozezEngine::Rect r = m_TextDisplay->get_rectTransform()->get_rect();
    float top = r.y + r.height;
    if (local.y > top)
        return -1;
    const float ppu = LabelPixelsPerUnit();
    auto* lines = g->get_lines();
    const int32_t count = lines->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        const float h = float(lines->Get(i).height) / ppu;
        if (local.y <= top && local.y > top - h)
            return i;
        top -= h;
    }
    return count;
}

int32_t InputField::CharIndexAt(Vector2 local)
{
    ZozezEngine::TextGenerator* g = m_TextDisplay->get_drawGenerator();
    auto* lines = g->get_lines();
    if (lines->get_Count() == 0)
        return 0;
    const int32_t line = LineAt(local, g);
    if (line < 0)
        return 0;
    auto* characters = g->get_characters();
    const int32_t visible = std::min(CharacterCount(g), characters->get_Count());
    if (line >= lines->get_Count())
        return visible;
    const float ppu = LabelPixelsPerUnit();
    const int32_t end = LineEnd(g, line);
    for (int32_t i = lines->Get(line).startCharIdx; i < end && i < visible; ++i)
    {
        const ZozezEngine::UICharInfo info = characters->Get(i);
        const float cx = info.cursorPos.x / ppu;
        const float w = info.charWidth / ppu;
        // True in the left half of the character. With cx 10 and w 8, x = 13 compares 3 < 5 and
        // returns i; x = 15 compares 5 < 3, so the search goes on to the next character.
        if (local.x - cx < cx + w - local.x)
            return i;
    }
    return end;
}

int32_t InputField::LineOfChar(int32_t index, ZozezEngine::TextGenerator* g)
{
    auto* lines = g->get_lines();
    const int32_t count = lines->get_Count();
    if (!get_multiLine() || count == 0)
        return 0;
    // Finds the last line that does not start past index by looking at the start of the next one.
    // An index beyond the text belongs to the last line.
    for (int32_t i = 0; i + 1 < count; ++i)
        if (lines->Get(i + 1).startCharIdx > index)
            return i;
    return count - 1;
}

int32_t InputField::LineStart(ZozezEngine::TextGenerator* g, int32_t line)
{
    auto* lines = g->get_lines();
    const int32_t count = lines->get_Count();
    if (count == 0)
        return 0;
    return lines->Get(std::clamp(line, 0, count - 1)).startCharIdx;
}

// The end is exclusive and equals the next line's start, so a line break belongs to the line it
// closes. The last line ends at the visible character count.
int32_t InputField::LineEnd(ZozezEngine::TextGenerator* g, int32_t line)
{
    line = std::max(line, 0);
    auto* lines = g->get_lines();
    if (line + 1 < lines->get_Count())
        return lines->Get(line + 1).startCharIdx;
    return CharacterCount(g);
}

int32_t InputField::CharAbove(int32_t pos, bool toFirst)
{
    ZozezEngine::TextGenerator* g = InputGenerator();
    auto* characters = g->get_characters();
    if (pos >= std::min(CharacterCount(g), characters->get_Count()))
        return 0;
    // The search looks for the first character above whose x reaches this one, which keeps the
    // column roughly in place.
    const float x = characters->Get(pos).cursorPos.x;
    const int32_t line = LineOfChar(pos, g);
    if (line <= 0)
        return toFirst ? 0 : pos;
    // This is the last position on the line above; one further would be the start of the current
    // line. When no character above reaches x, the caret goes here.
    const int32_t end = LineStart(g, line) - 1;
    for (int32_t i = LineStart(g, line - 1); i < end; ++i)
        if (characters->Get(i).cursorPos.x >= x)
            return i;
    return end;
}

int32_t InputField::CharBelow(int32_t pos, bool toLast)
{
    ZozezEngine::TextGenerator* g = InputGenerator();
    auto* characters = g->get_characters();
    if (pos >= std::min(CharacterCount(g), characters->get_Count()))
        return TextLength();
    const float x = characters->Get(pos).cursorPos.x;
    const int32_t line = LineOfChar(pos, g);
    // On the last line there is nothing below: toLast sends the caret to the end of the text,
    // otherwise it stays where it is.
    if (line + 1 >= g->get_lines()->get_Count())
        return toLast ? TextLength() : pos;
    const int32_t end = LineEnd(g, line + 1);
    for (int32_t i = LineStart(g, line + 1); i < end && i < characters->get_Count(); ++i)
        if (characters->Get(i).cursorPos.x >= x)
            return i;
    return end;
}
} // namespace ZozezEngine::UI

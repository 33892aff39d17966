/*
 * Ties one edited string and two indices into it to a label, and registers members with the
 * managed runtime through ZZ_ macros. Settings are stored side by side and read back by plain
 * getters, whereas text and position reads can mix in state from outside the field: the open touch
 * keyboard and the current composition. Typed characters go through a validator or filter that may
 * replace or refuse them before they reach the string. The caret and the selection are kept as
 * geometry of their own, apart from the label's text. The touch keyboard is static, so instances
 * share it, while focus, drag and blink state belong to each field.
 */
#pragma once
// ZozezEngine.UI.InputField: the editable text control. It drives a Text as its label (and an
// optional placeholder), keeps the edited string with a caret and a selection end, filters
// characters by its content type, and reports edits and the end of editing. On mobile
// platforms it opens the touch keyboard and mirrors its text; elsewhere it takes key events
// while selected. It shows the window of the string that keeps the caret in view, draws the
// caret or the selection over the label and turns presses and drags into caret positions.
// Main thread.

#include "managed/engine/Attributes.h"
#include "managed/ui/CanvasUpdateRegistry.h"
#include "managed/ui/Selectable.h"
#include "managed/ui/Text.h"

#include "managed/engine/Event.h"
#include "managed/engine/TouchScreenKeyboard.h"
#include "managed/engine/YieldInstruction.h"
#include "managed/engine/ZozezEvent.h"

#include "platform/runtime/Enumerator.h"

#include <string>

namespace ZozezEngine::UI
{
// A broad choice of what the field holds. It is stored beside the input kind, line mode, character
// filter and keyboard kind, not computed from them, so get_contentType reports only the last
// stored choice and does not check that the narrower settings still agree with it.
enum class InputContentType : int32_t
{
    PlainText = 0,
    AutocorrectedText = 1,
    WholeNumber = 2,
    DecimalNumber = 3,
    LettersAndDigits = 4,
    PersonName = 5,
    EmailAddress = 6,
    Password = 7,
    NumericPin = 8,
    Custom = 9,
};
ZZ_ENUM(InputContentType);

// Separate from InputContentType: Masked here and Password there are two stored values, and code
// that reads one learns nothing about the other.
enum class InputKind : int32_t
{
    Plain = 0,
    Autocorrect = 1,
    Masked = 2,
};
ZZ_ENUM(InputKind);

// get_multiLine tests only for "not SingleLine", so both other modes count as multi-line. A new
// mode added here becomes multi-line too unless that test is changed.
enum class LineMode : int32_t
{
    SingleLine = 0,
    MultiLineSubmit = 1,
    MultiLineNewline = 2,
};
ZZ_ENUM(LineMode);

// Selects the rule FilterChar applies. The values are written out because fields of this type are
// serialized as settings: a new filter belongs at the end, since renumbering would give stored
// values another meaning.
enum class CharFilter : int32_t
{
    NoFilter = 0,
    IntegerFilter = 1,
    DecimalFilter = 2,
    AlphanumericFilter = 3,
    NameFilter = 4,
    EmailFilter = 5,
};
ZZ_ENUM(CharFilter);

// The answer HandleKey gives for one key event. It tells the caller whether to go on feeding
// events or to finish the edit, so a caller that drops the result misses the request to end.
enum class KeyResult : int32_t
{
    KeepEditing = 0,
    EndEditing = 1,
};

// Raised with the text when editing ends.
class InputEndEditEvent : public ZozezEngine::Events::ZozezEvent<System::String*>
{
    // A named, non-generic type over the one-string event, so that the serializable flag can sit
    // on it and a SerializeField such as m_OnEndEdit can use it.
    ZZ_CLASS_EX(InputEndEditEvent, ZozezEngine::Events::ZozezEvent<System::String*>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    // Creation goes through New, while Ctor is the separately registered constructor body that
    // runs on an existing object.
    static InputEndEditEvent* New();
};

// Raised with the text after every change.
class InputTextChangedEvent : public ZozezEngine::Events::ZozezEvent<System::String*>
{
    ZZ_CLASS_EX(InputTextChangedEvent, ZozezEngine::Events::ZozezEvent<System::String*>,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    static InputTextChangedEvent* New();
};

// char (string text, int position, char added): the character to add, 0 to refuse it.
class InputValidator : public System::MulticastDelegate
{
    // The signature is described to the runtime, not to the C++ compiler. Because a result of 0
    // means refusal, a validator can never ask for the character U+0000 to be added.
    ZZ_CLASS_EX(InputValidator, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class InputField : public Selectable
{
    ZZ_CLASS(InputField, Selectable);
    ZZ_ADD_COMPONENT_MENU("UI/Input Field", 31);

public:
    // InputField does not derive from these interfaces in C++; they are declared to the runtime
    // only. Each one listed needs its handler registered with ZZ_METHOD below, for example
    // ISubmitHandler with OnSubmit, and ICanvasElement with Rebuild, get_transform and
    // IsDestroyed.
    ZZ_IMPLEMENTS(EventSystems::IUpdateSelectedHandler);
    ZZ_IMPLEMENTS(EventSystems::IBeginDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IEndDragHandler);
    ZZ_IMPLEMENTS(EventSystems::IPointerClickHandler);
    ZZ_IMPLEMENTS(EventSystems::ISubmitHandler);
    ZZ_IMPLEMENTS(ICanvasElement);

    ZZ_FIELD(Text*, m_TextDisplay);

    // Attribute lines follow the field they belong to, so "text" is the former name of
    // m_TextDisplay above, not of m_Placeholder below. In the same way "asteriskChar" goes with
    // m_MaskCharacter. Moving a field without the lines after it would attach its old name to
    // another field, and data saved under that name would load into the wrong place.
    ZZ_FORMERLY_SERIALIZED_AS("text");
    ZZ_FIELD(Graphic*, m_Placeholder);
    ZZ_FIELD(InputContentType, m_ContentType);
    ZZ_FIELD(InputKind, m_InputKind);
    ZZ_FORMERLY_SERIALIZED_AS("inputType");
    // A single UTF-16 unit, so a mask symbol outside the Basic Multilingual Plane, which needs two
    // units, cannot be stored.
    ZZ_FIELD(char16_t, m_MaskCharacter);
    ZZ_FORMERLY_SERIALIZED_AS("asteriskChar");
    ZZ_FIELD(ZozezEngine::TouchScreenKeyboardType, m_KeyboardKind);
    ZZ_FORMERLY_SERIALIZED_AS("keyboardType");
    ZZ_FIELD(LineMode, m_LineMode);
    ZZ_FIELD(bool, m_HideNativeInput);
    ZZ_FORMERLY_SERIALIZED_AS("hideMobileInput");
    ZZ_FIELD(CharFilter, m_CharFilter);
    ZZ_FORMERLY_SERIALIZED_AS("validation");
    ZZ_FIELD(int32_t, m_MaxLength);
    ZZ_FORMERLY_SERIALIZED_AS("characterLimit");
    // Private but still serialized, because of the SerializeField line that follows. It carries
    // two former names, so data saved under either one can still be matched.
    ZZ_PRIVATE_FIELD(InputEndEditEvent*, m_OnEndEdit);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("m_OnSubmit");
    ZZ_FORMERLY_SERIALIZED_AS("onSubmit");
    ZZ_PRIVATE_FIELD(InputTextChangedEvent*, m_OnTextChanged);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("onValueChange");
    ZZ_PRIVATE_FIELD(InputValidator*, m_ValidateInput);
    ZZ_ATTRIBUTE(ZozezEngine::SerializeField);
    ZZ_FORMERLY_SERIALIZED_AS("onValidateInput");
    ZZ_FIELD(ZozezEngine::Color, m_HighlightColor);
    ZZ_FORMERLY_SERIALIZED_AS("selectionColor");
    // The stored string. It can differ from get_text while this field is selected and edits
    // through the open keyboard, so code that wants what the user currently sees as the text
    // should call get_text.
    ZZ_FIELD(System::String*, m_Value);
    ZZ_FORMERLY_SERIALIZED_AS("mValue");
    ZZ_FIELD(float, m_CaretBlinkRate);
    // Belongs to m_CaretBlinkRate above. The getter returns the field as it is, without clamping
    // to 0 to 8.
    ZZ_RANGE(0, 8);

    // The fixed end of the selection, despite its name: get_selectionAnchorPosition reads it. The
    // moving end is m_SelectionEndIndex, which get_caretPosition reports. With 2 here and 5 there
    // and no composition, the anchor is 2, the caret position is 5 and there is a selection; with
    // equal values there is none.
    ZZ_PRIVATE_FIELD(int32_t, m_CaretIndex);
    ZZ_PRIVATE_FIELD(int32_t, m_SelectionEndIndex);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_CaretRect);
    ZZ_PRIVATE_FIELD(Managed::Array<ZozezEngine::UIVertex>*, m_CaretQuad);
    ZZ_PRIVATE_FIELD(ZozezEngine::TextGenerator*, m_InputTextGenerator);
    ZZ_PRIVATE_FIELD(ZozezEngine::CanvasRenderer*, m_CaretRenderer);
    // get_caretVertices hands out this list itself, not a copy, so a caller that needs the quads
    // beyond the next rebuild must copy them.
    ZZ_PRIVATE_FIELD(VertexList*, m_CaretVertices);
    ZZ_PRIVATE_FIELD(bool, m_SuppressFontCallback);
    ZZ_PRIVATE_FIELD(bool, m_HasFocus);
    ZZ_PRIVATE_FIELD(bool, m_ActivateNextUpdate);
    ZZ_PRIVATE_FIELD(bool, m_Dragging);
    ZZ_PRIVATE_FIELD(bool, m_DragOutside);
    ZZ_PRIVATE_FIELD(bool, m_CaretVisible);
    ZZ_PRIVATE_FIELD(ZozezEngine::Coroutine*, m_BlinkRoutine);
    ZZ_PRIVATE_FIELD(float, m_BlinkStart);
    ZZ_PRIVATE_FIELD(int32_t, m_DrawStart);
    ZZ_PRIVATE_FIELD(int32_t, m_DrawEnd);
    ZZ_PRIVATE_FIELD(ZozezEngine::Coroutine*, m_DragRoutine);
    ZZ_PRIVATE_FIELD(System::String*, m_TextBeforeEdit);
    ZZ_PRIVATE_FIELD(bool, m_WasCanceled);
    ZZ_PRIVATE_FIELD(bool, m_FocusTransitionDone);
    ZZ_PRIVATE_FIELD(ZozezEngine::Event*, m_ProcessingEvent);
    // Held as objects so that the same delegate can be given both when a callback is registered
    // and when it is removed.
    ZZ_PRIVATE_FIELD(System::Delegate*, m_RefreshLabelListener);
    ZZ_PRIVATE_FIELD(System::Delegate*, m_CaretDirtyListener);

    // The one open touch keyboard of every input field.
    ZZ_STATIC_FIELD(ZozezEngine::TouchScreenKeyboard*, s_SharedKeyboard);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // --- Settings ---
    Text* get_textDisplay() const { return m_TextDisplay; }
    ZZ_METHOD(get_textDisplay);
    void set_textDisplay(Text* value);
    ZZ_METHOD(set_textDisplay);
    Graphic* get_placeholder() const { return m_Placeholder; }
    ZZ_METHOD(get_placeholder);
    void set_placeholder(Graphic* value);
    ZZ_METHOD(set_placeholder);
    InputContentType get_contentType() const { return m_ContentType; }
    ZZ_METHOD(get_contentType);
    void set_contentType(InputContentType value);
    ZZ_METHOD(set_contentType);
    InputKind get_inputKind() const { return m_InputKind; }
    ZZ_METHOD(get_inputKind);
    void set_inputKind(InputKind value);
    ZZ_METHOD(set_inputKind);
    char16_t get_maskCharacter() const { return m_MaskCharacter; }
    ZZ_METHOD(get_maskCharacter);
    void set_maskCharacter(char16_t value);
    ZZ_METHOD(set_maskCharacter);
    ZozezEngine::TouchScreenKeyboardType get_keyboardKind() const { return m_KeyboardKind; }
    ZZ_METHOD(get_keyboardKind);
    void set_keyboardKind(ZozezEngine::TouchScreenKeyboardType value);
    ZZ_METHOD(set_keyboardKind);
    LineMode get_lineMode() const { return m_LineMode; }
    ZZ_METHOD(get_lineMode);
    void set_lineMode(LineMode value);
    ZZ_METHOD(set_lineMode);
    bool get_multiLine() const { return m_LineMode != LineMode::SingleLine; }
    ZZ_METHOD(get_multiLine);
    // The stored flag on the touch platforms that show their own text field, true elsewhere.
    bool get_hideNativeInput();
    // Unlike the plain getters around it, this one depends on the platform, so it can return true
    // while m_HideNativeInput is false. Read the field to learn the stored setting.
    ZZ_METHOD(get_hideNativeInput);
    void set_hideNativeInput(bool value);
    ZZ_METHOD(set_hideNativeInput);
    CharFilter get_charFilter() const { return m_CharFilter; }
    ZZ_METHOD(get_charFilter);
    void set_charFilter(CharFilter value);
    ZZ_METHOD(set_charFilter);
    int32_t get_maxLength() const { return m_MaxLength; }
    ZZ_METHOD(get_maxLength);
    void set_maxLength(int32_t value);
    ZZ_METHOD(set_maxLength);
    InputEndEditEvent* get_onEndEdit() const { return m_OnEndEdit; }
    ZZ_METHOD(get_onEndEdit);
    void set_onEndEdit(InputEndEditEvent* value);
    ZZ_METHOD(set_onEndEdit);
    InputTextChangedEvent* get_onTextChanged() const { return m_OnTextChanged; }
    ZZ_METHOD(get_onTextChanged);
    void set_onTextChanged(InputTextChangedEvent* value);
    ZZ_METHOD(set_onTextChanged);
    InputValidator* get_validateInput() const { return m_ValidateInput; }
    ZZ_METHOD(get_validateInput);
    void set_validateInput(InputValidator* value);
    ZZ_METHOD(set_validateInput);
    ZozezEngine::Color get_highlightColor() const { return m_HighlightColor; }
    ZZ_METHOD(get_highlightColor);
    void set_highlightColor(ZozezEngine::Color value);
    ZZ_METHOD(set_highlightColor);
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    ZZ_METHOD(get_caretBlinkRate);
    void set_caretBlinkRate(float value);
    ZZ_METHOD(set_caretBlinkRate);

    // --- Text and positions ---
    // The open keyboard's text while this field is selected and edits through it, else the value.
    System::String* get_text();
    ZZ_METHOD(get_text);
    void set_text(System::String* value);
    ZZ_METHOD(set_text);
    // Same value as get_selectionFocusPosition: the moving end plus the length of the text being
    // composed. With a stored index of 5 and a composition of 3 characters it returns 8, so it may
    // point past the committed string until the composition ends.
    int32_t get_caretPosition() { return m_SelectionEndIndex + CompositionLength(); }
    ZZ_METHOD(get_caretPosition);
    void set_caretPosition(int32_t value);
    ZZ_METHOD(set_caretPosition);
    int32_t get_selectionAnchorPosition() { return m_CaretIndex + CompositionLength(); }
    ZZ_METHOD(get_selectionAnchorPosition);
    void set_selectionAnchorPosition(int32_t value);
    ZZ_METHOD(set_selectionAnchorPosition);
    int32_t get_selectionFocusPosition() { return m_SelectionEndIndex + CompositionLength(); }
    ZZ_METHOD(get_selectionFocusPosition);
    void set_selectionFocusPosition(int32_t value);
    ZZ_METHOD(set_selectionFocusPosition);
    // The composition length is added to both sides and cancels out, so composing text does not by
    // itself create a selection: 5 and 5 become 8 and 8 and still compare equal.
    bool get_hasSelection() { return CaretInternal() != SelectionInternal(); }
    ZZ_METHOD(get_hasSelection);
    bool get_hasFocus() const { return m_HasFocus; }
    ZZ_METHOD(get_hasFocus);
    bool get_wasCanceled() const { return m_WasCanceled; }
    ZZ_METHOD(get_wasCanceled);
    // No ZZ_METHOD follows this getter or the next two, so they serve C++ callers and are not
    // registered with the runtime.
    int32_t get_drawStart() const { return m_DrawStart; }
    int32_t get_drawEnd() const { return m_DrawEnd; }
    bool get_caretVisible() const { return m_CaretVisible; }

    // --- Operations ---
    void ActivateEditing();
    ZZ_METHOD(ActivateEditing);
    void DeactivateEditing();
    ZZ_METHOD(DeactivateEditing);
    void SelectAll();
    ZZ_METHOD(SelectAll);
    void MoveToStart(bool extend);
    ZZ_METHOD(MoveToStart);
    void MoveToEnd(bool extend);
    ZZ_METHOD(MoveToEnd);
    // Plain forwarding to HandleKey, so an event passed in from outside takes the same path and
    // gives the same KeyResult. It has no registration of its own.
    KeyResult HandleEvent(ZozezEngine::Event* event) { return HandleKey(event); }
    // Overridable: the character through the validator or the filter, then inserted.
    void AppendText(System::String* input);
    ZZ_METHOD(AppendText);
    // Takes one UTF-16 unit. A character outside the Basic Multilingual Plane is two units, so it
    // arrives as two calls, and a filter sees each half alone.
    void AppendChar(char16_t ch);
    ZZ_METHOD(AppendChar);
    // The character to add at pos of text, 0 to refuse it, by the character filter.
    char16_t FilterChar(System::String* text, int32_t pos, char16_t ch);
    ZZ_METHOD(FilterChar);
    void RefreshLabel();
    ZZ_METHOD(RefreshLabel);
    void MarkCaretDirty();
    ZZ_METHOD(MarkCaretDirty);
    KeyResult HandleKey(ZozezEngine::Event* event);

    // --- Event system ---
    void OnPointerDown(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerDown);
    void OnPointerClick(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnPointerClick);
    void OnBeginDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnBeginDrag);
    void OnDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnDrag);
    void OnEndDrag(EventSystems::PointerEventData* eventData);
    ZZ_METHOD(OnEndDrag);
    void OnUpdateSelected(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnUpdateSelected);
    void OnSelect(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnSelect);
    void OnDeselect(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnDeselect);
    void OnSubmit(EventSystems::BaseEventData* eventData);
    ZZ_METHOD(OnSubmit);
    void ApplyStateVisual(SelectionState state, bool instant);
    ZZ_METHOD(ApplyStateVisual);

    void LateUpdate();
    ZZ_METHOD(LateUpdate);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);

    // ICanvasElement: the caret is rebuilt in the last stage.
    void Rebuild(CanvasUpdate stage);
    ZZ_METHOD(Rebuild);
    // Repeats the Component getter so that it can be registered on this class as part of
    // ICanvasElement.
    ZozezEngine::Transform* get_transform() { return ZozezEngine::Component::get_transform(); }
    ZZ_METHOD(get_transform);
    bool IsDestroyed() { return IsNull(this); }
    ZZ_METHOD(IsDestroyed);

    // --- Geometry of the laid-out label ---
    int32_t CharIndexAt(ZozezEngine::Vector2 local);
    ZZ_METHOD(CharIndexAt);
    ZozezEngine::Vector2 ScreenToTextLocal(ZozezEngine::Vector2 screen);
    ZZ_METHOD(ScreenToTextLocal);
    int32_t CharAbove(int32_t pos, bool toFirst);
    ZZ_METHOD(CharAbove);
    int32_t CharBelow(int32_t pos, bool toLast);
    ZZ_METHOD(CharBelow);

    // The caret (or selection) quads of the last rebuild, in the label's space.
    VertexList* get_caretVertices() const { return m_CaretVertices; }

private:
    static bool EditsInPlace();
    // Static, so it knows nothing of a particular field: the same length is added to the positions
    // of whichever field asks.
    static int32_t CompositionLength();
    // These two repeat the sums of the public position getters. Change them together, or
    // get_hasSelection will disagree with the anchor and focus positions that callers read.
    int32_t CaretInternal() { return m_CaretIndex + CompositionLength(); }
    int32_t SelectionInternal() { return m_SelectionEndIndex + CompositionLength(); }
    void SetCaretInternal(int32_t value);
    void SetSelectionInternal(int32_t value);
    int32_t TextLength();
    void ApplyContentType();
    void SwitchToCustom();
    char16_t Validate(const std::u16string& text, int32_t pos, char16_t ch);
    void AppendCharVirtual(char16_t ch);
    void AppendTextVirtual(System::String* input);
    void InsertChar(char16_t ch);
    void DeleteSelection();
    void Backspace();
    void DeleteForward();
    // Returns a native string by value, so the result stays valid after the selection or the
    // stored text changes.
    std::u16string SelectedText();
    int32_t NextWordStart();
    int32_t PrevWordStart();
    // The four moves take two bools in the same order, extend first, so swapped arguments still
    // compile. The second flag differs: whole words for left and right, the first or last position
    // for up and down.
    void MoveLeft(bool extend, bool word);
    void MoveRight(bool extend, bool word);
    void MoveUp(bool extend, bool toFirst);
    void MoveDown(bool extend, bool toLast);
    bool IsAcceptableChar(char16_t ch);
    void RaiseTextChanged();
    void RaiseEndEdit();
    void BeginEditing();
    void SyncWithKeyboard();
    bool AcceptsPointer(EventSystems::PointerEventData* eventData);

    void FitDrawRange(int32_t caret);
    void RebuildCaret();
    void SyncCaretRect();
    void FillCaretVertices(VertexList* list);
    void InitCaretQuad();
    // Shares its signature with BuildSelectionQuads: both write into the caller's list and take
    // the same kind of offset, so the caret and the selection can be placed alike.
    void BuildCaretQuad(VertexList* list, ZozezEngine::Vector2 offset);
    void BuildSelectionQuads(VertexList* list, ZozezEngine::Vector2 offset);
    void StartCaretBlink();
    void RestartCaretBlink();
    // Both enumerators run in steps over several frames as coroutines. Field state may change
    // between steps, so anything read before a yield has to be read again after it.
    Managed::Enumerator BlinkCaret();
    Managed::Enumerator AutoScrollWhileDragging(EventSystems::PointerEventData* eventData);
    ZozezEngine::TextGenerator* InputGenerator();
    // Line numbers are meaningful only for the generator that produced them. Pass the same one to
    // LineStart and LineEnd, since another layout may break the text at other places.
    int32_t LineAt(ZozezEngine::Vector2 local, ZozezEngine::TextGenerator* generator);
    int32_t LineOfChar(int32_t index, ZozezEngine::TextGenerator* generator);
    static int32_t LineStart(ZozezEngine::TextGenerator* generator, int32_t line);
    static int32_t LineEnd(ZozezEngine::TextGenerator* generator, int32_t line);
    float LabelPixelsPerUnit();
};
} // namespace ZozezEngine::UI

#pragma once
// The on-screen keyboard: one process-wide KeyboardDelegate that owns the text widgets,
// places them over the game view and follows the window layer's keyboard notifications,
// and the eight plain functions through which the engine's keyboard object opens, hides,
// polls and edits it. A request is one line (a text field in a bar with Done and Cancel,
// floated above the keyboard) or several (a text view whose accessory bar carries Done
// and Cancel). The engine never waits: it opens a request, then polls active, done and
// canceled and reads the text each frame. Main thread only.

#include "platform/uikit/Geometry.h"
#include "platform/uikit/TextInputView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace UIKit
{
class Toolbar;
class View;
struct Notification;
} // namespace UIKit

// Keyboard types (the platform's numbering; scripts pass the same numbers).
enum KeyboardType : int32_t
{
    kKeyboardTypeDefault = 0,
    kKeyboardTypeASCIICapable = 1,
    kKeyboardTypeNumbersAndPunctuation = 2,
    kKeyboardTypeURL = 3,
    kKeyboardTypeNumberPad = 4,
    kKeyboardTypePhonePad = 5,
    kKeyboardTypeNamePhonePad = 6,
    kKeyboardTypeEmailAddress = 7,
};

// Return key types of the text field.
constexpr int kReturnKeyDefault = 0;
constexpr int kReturnKeyDone = 9;

// What one request asks for.
struct KeyboardShowParams
{
    const char* text = nullptr;        // initial text; null means empty
    const char* placeholder = nullptr; // one-line field only
    int32_t keyboardType = kKeyboardTypeDefault;
    int32_t autocorrectionType = 0; // 0 default, 1 off
    int32_t appearance = 0;         // 0 default, 1 alert
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate : public UIKit::TextInputDelegate
{
public:
    // Creates the singleton at launch; a second call logs an error and creates nothing.
    static void Initialize();
    // The singleton, created on first use.
    static KeyboardDelegate* Instance();
    // The singleton, or null before it exists.
    static KeyboardDelegate* Existing();
    // Takes the widgets down around an interface rotation and puts them back after,
    // without ending the request.
    static void StartReorientation();
    static void FinishReorientation();
    // Removes the singleton, its widgets and observers, and the pending hide-input request
    // (application teardown and tests); the next use creates a fresh one.
    static void Destroy();

    KeyboardDelegate(const KeyboardDelegate&) = delete;
    KeyboardDelegate& operator=(const KeyboardDelegate&) = delete;

    // Return in the one-line field ends the request.
    bool ShouldReturn(UIKit::TextInputView& view) override;
    void TextInputDone();
    void TextInputCancel();

    void KeyboardDidShow(const UIKit::Notification& notification);
    void KeyboardWillHide(const UIKit::Notification& notification);
    void KeyboardDidChangeFrame(const UIKit::Notification& notification);

    // Opens a request, ending an active one first. The widgets come up in a later pass of
    // the main run loop; active is set at once.
    void Show(const KeyboardShowParams& params);
    // Ends the request (done is set); active clears when the keyboard goes.
    void Hide();
    void ShowUI();
    void HideUI();
    void SystemHideKeyboard();
    void UpdateInputHidden();
    // Lays the edit view out above a keyboard rectangle (game-view points) at x, y.
    void PositionInput(UIKit::Rect keyboardRect, float x, float y);
    // The keyboard's area with the edit view, in game-view points.
    UIKit::Rect QueryArea() const;
    // The request's text; after Cancel the text it was opened with.
    std::string GetText() const;
    void SetText(const std::string& text);
    void ShouldHideInput(bool hide);
    bool IsInputViewStillEditing() const;

    bool IsActive() const { return m_Active; }
    bool IsDone() const { return m_Done; }
    bool IsCanceled() const { return m_Canceled; }
    bool IsMultiline() const { return m_Multiline; }
    bool IsInputHidden() const { return m_InputHidden; }
    int32_t GetKeyboardType() const { return m_KeyboardType; }

    UIKit::TextInputView& GetTextView() const { return *m_TextView; }
    UIKit::TextInputView& GetTextField() const { return *m_TextField; }
    UIKit::Toolbar& GetViewToolbar() const { return *m_ViewToolbar; }
    UIKit::Toolbar& GetFieldToolbar() const { return *m_FieldToolbar; }
    // The widget taking keystrokes and the one placed over the game view (null before a request).
    UIKit::TextInputView* GetInputView() const { return m_InputView; }
    UIKit::View* GetEditView() const { return m_EditView; }

private:
    KeyboardDelegate();
    ~KeyboardDelegate() override;
    void SetTextWorkaround(UIKit::TextInputView& view, const std::string& text);
    // The keyboard's end frame of a notification in game-view points (zero without one).
    UIKit::Rect KeyboardRectInGameView(const UIKit::Notification& notification) const;

    std::unique_ptr<UIKit::TextInputView> m_TextView;
    std::unique_ptr<UIKit::TextInputView> m_TextField;
    UIKit::TextInputView* m_InputView = nullptr;
    UIKit::View* m_EditView = nullptr;
    std::unique_ptr<UIKit::Toolbar> m_ViewToolbar;
    std::unique_ptr<UIKit::Toolbar> m_FieldToolbar;
    UIKit::Rect m_Area;
    std::string m_InitialText;
    int32_t m_KeyboardType = kKeyboardTypeDefault;
    bool m_Multiline = false;
    bool m_InputHidden = false;
    bool m_Active = false;
    bool m_Done = false;
    bool m_Canceled = false;
    bool m_Rotating = false;
};

// The engine's plain functions. Show creates the singleton when needed; the queries
// answer false and Hide does nothing before it exists.
void KeyboardShow(int32_t keyboardType, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                  const char* placeholder);
void KeyboardHide();
void KeyboardSetText(const char* text);
void KeyboardGetText(std::string& out);
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
// Only the system keyboard shows (not the edit view) for keyboard types 0-3 and 7; applied
// now to an active request, else at the next one.
void KeyboardSetInputHidden(bool hidden);

// Hands the eight functions to the engine's keyboard object.
void RegisterKeyboardFunctions();

// The view the keyboard's widgets are placed over; null (the default) means the
// application delegate's game view.
void SetKeyboardHostView(UIKit::View* view);

#pragma once
// A text editor taking keyboard input while it is the first responder: one line
// (a text field) or several (a text view). It keeps the text and the input options;
// drawing is left to whoever shows it. Main thread only.

#include "platform/uikit/View.h"

#include <string>

namespace UIKit
{

class TextInputView;

class TextInputDelegate
{
public:
    virtual ~TextInputDelegate() = default;
    // Return in a one-line field.
    virtual bool ShouldReturn(TextInputView& view) { (void)view; return true; }
    virtual void DidChange(TextInputView& view) { (void)view; }
    // Asked before an edit replaces the bytes [location, location + length) of the text
    // with the replacement (empty for a deletion); false refuses the edit.
    virtual bool ShouldChangeText(TextInputView& view, size_t location, size_t length, const std::string& replacement)
    {
        (void)view, (void)location, (void)length, (void)replacement;
        return true;
    }
};

class TextInputView : public View
{
public:
    TextInputView(Rect frame, bool multiline) : View(frame), m_Multiline(multiline) {}

    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    // Replaces the text outright (not an edit: no change notice, selection at the end).
    void SetText(const std::string& text);
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(const std::string& text) { m_Placeholder = text; }

    // Input options, stored for the keyboard of the platform.
    int keyboardType = 0;
    int autocorrectionType = 0;
    int keyboardAppearance = 0;
    int returnKeyType = 0;
    bool secureTextEntry = false;
    // Look of the widget: the system font's point size, the border style (3 rounded
    // rectangle) and when the clear button shows (1 while editing).
    float fontSize = 17.0F;
    int borderStyle = 0;
    int clearButtonMode = 0;

    void SetDelegate(TextInputDelegate* delegate) { m_Delegate = delegate; }
    // A bar shown above the keyboard with this view (not owned).
    void SetInputAccessoryView(View* view) { m_AccessoryView = view; }
    View* GetInputAccessoryView() const { return m_AccessoryView; }

    // Edits: the inserted text replaces the selection, which is empty or the whole text.
    void SelectAll() { m_AllSelected = true; }
    void InsertText(const std::string& text) override;
    void DeleteBackward();

    bool CanBecomeFirstResponder() const override { return true; }
    void HandleKeyCommand(KeyCommand key, bool commandModifier) override;

private:
    bool PressBarItem(int kind);

    std::string m_Text;
    std::string m_Placeholder;
    TextInputDelegate* m_Delegate = nullptr;
    View* m_AccessoryView = nullptr;
    bool m_Multiline;
    bool m_AllSelected = false;
};

} // namespace UIKit

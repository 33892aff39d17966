#pragma once
// An editable text (one line, or several for a text view) as the headless layer keeps it:
// the text, placeholder, font, background image, right view and the editing state. The
// user's edits come from tests or a scripted responder through BeginEditing, Type,
// DeleteBackward, PressReturn and EndEditing, and reach the owner through the hooks;
// SetText is not an edit and reports nothing. Main thread only.

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

#include <functional>
#include <string>

namespace UIKit
{

class TextField : public View
{
public:
    using Hook = std::function<void(TextField& field)>;

    explicit TextField(Rect frame = {}, bool multiline = false) : View(frame), m_Multiline(multiline) {}

    bool IsMultiline() const { return m_Multiline; }
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    const std::string& GetPlaceholder() const { return m_Placeholder; }
    void SetPlaceholder(const std::string& text) { m_Placeholder = text; }
    void SetFont(const std::string& name, float pointSize);
    void SetFontName(const std::string& name) { m_FontName = name; }
    const std::string& GetFontName() const { return m_FontName; }
    float GetFontSize() const { return m_FontSize; }
    Color GetTextColor() const { return m_TextColor; }
    void SetTextColor(Color color) { m_TextColor = color; }
    // By name; "" for none.
    const std::string& GetBackgroundImage() const { return m_Background; }
    void SetBackgroundImage(const std::string& name) { m_Background = name; }
    View* GetRightView() const { return m_RightView; }
    void SetRightView(View* view) { m_RightView = view; }
    bool adjustsFontSizeToFitWidth = false;
    bool secureTextEntry = false;
    int returnKeyType = 0; // 0 default, 9 done
    bool allSelected = false;

    // Editing-did-begin, editing-changed, editing-did-end, and the return key's answer.
    Hook onEditingDidBegin;
    Hook onEditingChanged;
    Hook onEditingDidEnd;
    std::function<bool(TextField& field)> onShouldReturn;

    bool IsEditing() const { return m_Editing; }
    // The field takes the keyboard; a hidden field does not.
    bool BeginEditing();
    // The field gives up the keyboard; false when it had none.
    bool EndEditing();
    // Types text at the end (replacing the text when all of it is selected); begins editing first.
    void Type(const std::string& text);
    void DeleteBackward();
    // Runs the return answer; true when the field allowed the return.
    bool PressReturn();

private:
    std::string m_Text;
    std::string m_Placeholder;
    std::string m_FontName = "Helvetica";
    float m_FontSize = 17.0F;
    Color m_TextColor = Color::Black();
    std::string m_Background;
    View* m_RightView = nullptr;
    bool m_Multiline;
    bool m_Editing = false;
};

} // namespace UIKit

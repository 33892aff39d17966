#pragma once
// Filters and reports the edits of a text field: each insertion is offered to the
// observer, which may refuse it, and every accepted edit (deletions too) is reported with
// the field's new text. Main thread only; field and observer are not owned.

#include "platform/uikit/TextInputView.h"

#include <string>

namespace pf
{
class TextInputObserver
{
public:
    virtual ~TextInputObserver() = default;
    // The text after the edit and the last UTF-16 code unit of the inserted text; false
    // refuses the edit.
    virtual bool onTextInput(const std::string& text, unsigned short lastCharacter) = 0;
    virtual void onTextChanged(const std::string& text) = 0;
};

class TextFieldDelegate : public UIKit::TextInputDelegate
{
public:
    ~TextFieldDelegate() override;
    void setTextField(UIKit::TextInputView* field);
    void setObserver(TextInputObserver* observer) { m_observer = observer; }
    void setString(const std::string& text);
    std::string getString() const;

    bool ShouldChangeText(UIKit::TextInputView& view, size_t location, size_t length,
                          const std::string& replacement) override;

private:
    UIKit::TextInputView* m_textView = nullptr;
    TextInputObserver* m_observer = nullptr;
};
} // namespace pf

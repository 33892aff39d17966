/*
 * Sits between a text field and an observer, working out the text an edit would give before the
 * field applies it. An insertion or replacement can be refused; a pure deletion is only reported.
 */
#include "Basalt/source/pf/TextFieldDelegate.h"

#include "Basalt/source/lang/UTFConverter.h"

namespace pf
{
TextFieldDelegate::~TextFieldDelegate()
{
    setTextField(nullptr);
}

void TextFieldDelegate::setTextField(UIKit::TextInputView* field)
{
    // The old field is detached first, so it keeps no pointer to this object; the destructor
    // relies on this by passing null.
    if (m_textView != nullptr)
        m_textView->SetDelegate(nullptr);
    m_textView = field;
    if (m_textView != nullptr)
        m_textView->SetDelegate(this);
}

void TextFieldDelegate::setString(const std::string& text)
{
    if (m_textView != nullptr)
        m_textView->SetText(text);
}

std::string TextFieldDelegate::getString() const
{
    return m_textView != nullptr ? m_textView->GetText() : std::string();
}

bool TextFieldDelegate::ShouldChangeText(UIKit::TextInputView& view, size_t location, size_t length,
                                         const std::string& replacement)
{
    // The field still holds the old text: "cat" with location 1, length 1 and replacement "o"
    // becomes "cot".
    std::string text = view.GetText();
    text.replace(location, length, replacement);
    if (!replacement.empty() && m_observer != nullptr)
    {
        const lang::Utf16String units = lang::toUtf16(replacement);
        // For a character beyond the 16-bit range this is the second half of its surrogate pair.
        const unsigned short last = units.empty() ? 0 : units.back();
        if (!m_observer->onTextInput(text, last))
            return false;
    }
    if (m_observer != nullptr)
        m_observer->onTextChanged(text);
    return true;
}
} // namespace pf

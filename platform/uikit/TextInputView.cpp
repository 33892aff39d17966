/*
 * Edits a text whose selection is either empty or everything. InsertText and DeleteBackward
 * express an edit as a byte range, ask the delegate, change the text and then report it.
 * HandleKeyCommand routes keys to these edits, to a toolbar item or to the delegate.
 */
#include "platform/uikit/TextInputView.h"

#include "platform/uikit/Toolbar.h"

namespace UIKit
{

void TextInputView::SetText(const std::string& text)
{
    m_Text = text;
    m_AllSelected = false;
}

void TextInputView::InsertText(const std::string& text)
{
    std::string insert = text;
    if (!m_Multiline)
    {
        // A one-line field takes no line breaks.
        std::string filtered;
        for (char c : insert)
            if (c != '\n' && c != '\r')
                filtered += c;
        insert.swap(filtered);
    }
    // For "abc" the delegate is given location 3 and length 0, or 0 and 3 when all is selected. A
    // refusal leaves text and selection untouched.
    const size_t location = m_AllSelected ? 0 : m_Text.size();
    if (m_Delegate && !m_Delegate->ShouldChangeText(*this, location, m_Text.size() - location, insert))
        return;
    if (m_AllSelected)
    {
        m_Text.clear();
        m_AllSelected = false;
    }
    m_Text += insert;
    if (m_Delegate)
        m_Delegate->DidChange(*this);
}

void TextInputView::DeleteBackward()
{
    if (m_Text.empty() && !m_AllSelected)
        return;
    // The bytes a deletion removes: the whole text when selected, else the last whole
    // UTF-8 character (its continuation bytes and its lead byte).
    size_t from = 0;
    if (!m_AllSelected)
    {
        from = m_Text.size();
        // Stops just after the lead byte, which the next step removes: for "aé" (3 bytes) from
        // goes 3, 2, then 1. The check for 0 there prevents unsigned wrap-around.
        while (from > 0 && (static_cast<unsigned char>(m_Text[from - 1]) & 0xC0) == 0x80)
            --from;
        from = from > 0 ? from - 1 : 0;
    }
    if (m_Delegate && !m_Delegate->ShouldChangeText(*this, from, m_Text.size() - from, std::string()))
        return;
    m_Text.resize(from);
    m_AllSelected = false;
    if (m_Delegate)
        m_Delegate->DidChange(*this);
}

bool TextInputView::PressBarItem(int kind)
{
    const auto itemKind = static_cast<BarButtonItem::Kind>(kind);
    // The accessory bar is asked first, then toolbars among the ancestors, nearest first. A bar
    // without a matching item that has an action returns false, and the search goes on.
    if (auto* bar = dynamic_cast<Toolbar*>(m_AccessoryView))
        if (bar->PressItem(itemKind))
            return true;
    for (View* v = GetSuperview(); v != nullptr; v = v->GetSuperview())
        if (auto* bar = dynamic_cast<Toolbar*>(v))
            if (bar->PressItem(itemKind))
                return true;
    return false;
}

void TextInputView::HandleKeyCommand(KeyCommand key, bool commandModifier)
{
    switch (key)
    {
        case KeyCommand::kBackspace:
            DeleteBackward();
            break;
        case KeyCommand::kReturn:
            // Plain return breaks the line in a multi-line view and asks the delegate in a
            // one-line field, where the answer is not used. With the command modifier, both kinds
            // press Done.
            if (m_Multiline && !commandModifier)
                InsertText("\n");
            else if (m_Multiline || commandModifier)
                PressBarItem(static_cast<int>(BarButtonItem::Kind::kDone));
            else if (m_Delegate)
                m_Delegate->ShouldReturn(*this);
            break;
        case KeyCommand::kEscape:
            PressBarItem(static_cast<int>(BarButtonItem::Kind::kCancel));
            break;
    }
}

} // namespace UIKit

/*
 * Applies a user's edits to the text and reports them through hooks. Typing and deleting start
 * editing by themselves, and state changes before its hook runs, so the hook sees the new value.
 */
#include "platform/uikit/TextField.h"

namespace UIKit
{

void TextField::SetFont(const std::string& name, float pointSize)
{
    m_FontName = name;
    m_FontSize = pointSize;
}

bool TextField::BeginEditing()
{
    if (m_Editing)
        return true;
    if (IsHidden())
        return false;
    m_Editing = true;
    if (onEditingDidBegin)
        onEditingDidBegin(*this);
    return true;
}

bool TextField::EndEditing()
{
    if (!m_Editing)
        return false;
    m_Editing = false;
    if (onEditingDidEnd)
        onEditingDidEnd(*this);
    return true;
}

void TextField::Type(const std::string& text)
{
    if (!BeginEditing())
        return;
    if (allSelected)
        m_Text.clear();
    allSelected = false;
    m_Text += text;
    if (onEditingChanged)
        onEditingChanged(*this);
}

void TextField::DeleteBackward()
{
    // BeginEditing is tested first, so deleting in an empty field still starts editing.
    if (!BeginEditing() || m_Text.empty())
        return;
    // Steps back over UTF-8 continuation bytes to the lead byte: for "aé" (3 bytes) cut goes from
    // 2 to 1, leaving "a".
    size_t cut = m_Text.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(m_Text[cut]) & 0xC0U) == 0x80U)
        --cut;
    m_Text.erase(cut);
    if (onEditingChanged)
        onEditingChanged(*this);
}

bool TextField::PressReturn()
{
    return onShouldReturn ? onShouldReturn(*this) : true;
}

} // namespace UIKit

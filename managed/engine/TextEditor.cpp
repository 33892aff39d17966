/*
 * Keeps a text cursor and a second selection index as UTF-16 positions in the text of a
 * GUIContent; the selection is the range between them, in either order. An edit copies the text
 * into a std::u16string, changes it there and stores a new managed string, leaving both indices at
 * the edit point. Paste goes through ReplaceSelection, which runs DeleteSelection first and
 * rescrolls afterwards. ClampPos brings focus in line with the GUI's keyboard control and pulls
 * the indices back inside the current text.
 */
#include "managed/engine/TextEditor.h"

#include "managed/engine/GUI.h"

#include <algorithm>
#include <string>

namespace ZozezEngine
{
namespace
{
// A null string reads as empty, so the editing methods need no null checks of their own.
std::u16string Chars(System::String* text)
{
    return text != nullptr ? std::u16string(text->Chars(), size_t(text->Length())) : std::u16string();
}

System::String* FromChars(const std::u16string& chars)
{
    return Managed::NewStringUtf16(chars.data(), int32_t(chars.size()));
}

int32_t Length(GUIContent* content)
{
    System::String* text = content->get_text();
    return text != nullptr ? text->Length() : 0;
}
} // namespace

void TextEditor::Ctor()
{
    content = GUIContent::New();
    style = GUIStyle::get_none();
    // -1 means no remembered index; ClearCursorPos restores the same value.
    m_AltCursorIndex = -1;
}

TextEditor* TextEditor::New()
{
    TextEditor* editor = Managed::New<TextEditor>();
    editor->Ctor();
    return editor;
}

System::String* TextEditor::get_text()
{
    return content->get_text();
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_AltCursorIndex = -1;
}

void TextEditor::OnFocus()
{
    // A multiline field starts with the cursor at the top and nothing selected, while a
    // single-line one selects its whole text, so typing replaces it.
    if (multiline)
        cursorIndex = selectIndex = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::OnLostFocus()
{
    m_HasFocus = false;
    scrollOffset = Vector2(0.0F, 0.0F);
}

void TextEditor::SelectAll()
{
    cursorIndex = 0;
    selectIndex = Length(content);
    ClearCursorPos();
}

// Returns false and leaves the text alone when nothing is selected. With "abcdef", cursorIndex 4
// and selectIndex 1, it erases three units from 1, leaving "aef" and both indices at 1.
bool TextEditor::DeleteSelection()
{
    const int32_t length = Length(content);
    // The text can have become shorter since the indices were set; capping them first keeps the
    // erase below within the string.
    cursorIndex = std::min(cursorIndex, length);
    selectIndex = std::min(selectIndex, length);
    if (cursorIndex == selectIndex)
        return false;
    const int32_t low = std::min(cursorIndex, selectIndex);
    const int32_t high = std::max(cursorIndex, selectIndex);
    std::u16string chars = Chars(content->get_text());
    chars.erase(size_t(low), size_t(high - low));
    content->set_text(FromChars(chars));
    cursorIndex = selectIndex = low;
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(System::String* replace)
{
    DeleteSelection();
    std::u16string chars = Chars(content->get_text());
    const std::u16string inserted = Chars(replace);
    chars.insert(size_t(std::clamp(cursorIndex, 0, int32_t(chars.size()))), inserted);
    content->set_text(FromChars(chars));
    // Both indices land just after the inserted text: "XY" put into "aef" at 1 gives "aXYef" and
    // index 3.
    cursorIndex = selectIndex = cursorIndex + int32_t(inserted.size());
    ClearCursorPos();
    UpdateScrollOffset();
    // Stays set although the offset was just updated, so the next UpdateScrollOffsetIfNeeded
    // measures once more.
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::Copy()
{
    if (selectIndex == cursorIndex || isPasswordField)
        return;
    const int32_t low = std::min(cursorIndex, selectIndex);
    const int32_t high = std::max(cursorIndex, selectIndex);
    const std::u16string chars = Chars(content->get_text());
    // A selection reaching past the end of the text copies nothing and leaves the system buffer as
    // it was.
    if (high > int32_t(chars.size()))
        return;
    GUIUtility::set_systemCopyBuffer(FromChars(chars.substr(size_t(low), size_t(high - low))));
}

bool TextEditor::Paste()
{
    System::String* pasted = GUIUtility::get_systemCopyBuffer();
    // Leaving early on an empty buffer keeps the selected text, which ReplaceSelection would
    // delete.
    if (pasted == nullptr || pasted->Length() == 0)
        return false;
    ReplaceSelection(pasted);
    return true;
}

void TextEditor::SaveBackup()
{
    m_BackupText = content->get_text();
    m_BackupCursorIndex = cursorIndex;
    m_BackupSelectIndex = selectIndex;
}

void TextEditor::ClampPos()
{
    const int32_t keyboard = GUIUtility::get_keyboardControl();
    // At most one of these two focus changes runs per call, since they need opposite results from
    // the same ID comparison. They come before the clamping because OnFocus moves the indices.
    if (m_HasFocus && controlID != keyboard)
        OnLostFocus();
    if (!m_HasFocus && controlID == keyboard)
        OnFocus();
    const int32_t length = Length(content);
    cursorIndex = std::clamp(cursorIndex, 0, length);
    selectIndex = std::clamp(selectIndex, 0, length);
    // Only the upper end is limited, so the -1 marker survives.
    m_AltCursorIndex = std::min(m_AltCursorIndex, length);
}

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    if (!m_TextHeightPotentiallyChanged)
        return;
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = false;
}

void TextEditor::UpdateScrollOffset()
{
    // Measured in a rectangle at the origin, so the result depends on neither the field's place on
    // screen nor the current scroll.
    graphicalCursorPos =
        style->GetCursorPixelPosition(Rect(0.0F, 0.0F, position.width, position.height), content, cursorIndex);
    RectOffset* padding = style->get_padding();
    const Rect r = padding->Remove(position);
    const float contentWidth = style->CalcSize(content).x;
    const float contentHeight = style->CalcHeight(content, position.width);
    const float paddingLeft = float(padding->get_left());
    const float paddingTop = float(padding->get_top());
    const float paddingBottom = float(padding->get_bottom());
    if (contentWidth < position.width)
    {
        scrollOffset.x = 0.0F;
    }
    else
    {
        // Scrolls just far enough to show the cursor: at x 130 with a visible width of 100 and no
        // scroll, 131 exceeds 100 and the offset becomes 30.
        if (graphicalCursorPos.x + 1.0F > scrollOffset.x + r.width)
            scrollOffset.x = graphicalCursorPos.x - r.width;
        if (graphicalCursorPos.x < scrollOffset.x + paddingLeft)
            scrollOffset.x = graphicalCursorPos.x - paddingLeft;
    }
    if (contentHeight < r.height)
    {
        scrollOffset.y = 0.0F;
    }
    else
    {
        const float lineHeight = style->get_lineHeight();
        if (graphicalCursorPos.y + lineHeight > scrollOffset.y + r.height + paddingTop)
            scrollOffset.y = graphicalCursorPos.y - r.height - paddingTop + lineHeight;
        if (graphicalCursorPos.y < scrollOffset.y + paddingTop)
            scrollOffset.y = graphicalCursorPos.y - paddingTop;
        // After text is removed, the old offset could leave blank space below the last line; this
        // moves the view back to the end of the content.
        if (scrollOffset.y > 0.0F && contentHeight - scrollOffset.y < r.height)
            scrollOffset.y = contentHeight - r.height - paddingTop - paddingBottom;
    }
    // The step above can go below zero: content height 50, visible height 50 and paddings of 2 and
    // 2 give -4, which becomes 0 here.
    scrollOffset.y = std::max(0.0F, scrollOffset.y);
}
} // namespace ZozezEngine

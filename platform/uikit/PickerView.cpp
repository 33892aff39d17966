/*
 * Checks rows against the owner's current row count, asked for afresh on each call, before reading
 * a title or changing the selection.
 */
#include "platform/uikit/PickerView.h"

namespace UIKit
{

std::string PickerView::GetTitle(int row) const
{
    if (row < 0 || row >= GetNumberOfRows() || !titleForRow)
        return std::string();
    return titleForRow(row);
}

bool PickerView::SelectRow(int row, bool /*animated*/)
{
    if (row < 0 || row >= GetNumberOfRows())
        return false;
    m_Selected = row;
    return true;
}

bool PickerView::Pick(int row)
{
    if (!SelectRow(row))
        return false;
    // The selection is already updated here, so the owner can read it back from the picker.
    if (didSelectRow)
        didSelectRow(*this, row);
    return true;
}

} // namespace UIKit

#pragma once
// A one-component picker: its rows come from the owner's data source; the user's pick
// (Pick, from tests or a scripted responder) selects a row and tells the owner, while
// SelectRow is the owner's own and reports nothing. Main thread only.

#include "platform/uikit/Color.h"
#include "platform/uikit/View.h"

#include <functional>
#include <string>

namespace UIKit
{

class PickerView : public View
{
public:
    explicit PickerView(Rect frame = {}) : View(frame) {}

    std::function<int()> numberOfRows;
    std::function<std::string(int row)> titleForRow;
    std::function<void(PickerView& picker, int row)> didSelectRow;

    int GetNumberOfRows() const { return numberOfRows ? numberOfRows() : 0; }
    std::string GetTitle(int row) const;
    int GetSelectedRow() const { return m_Selected; }
    // The owner's selection; false for a row out of range.
    bool SelectRow(int row, bool animated = false);
    // The user's pick of a row; false (and nothing reported) for a row out of range.
    bool Pick(int row);

    bool showsSelectionIndicator = false;
    float cornerRadius = 0.0F;
    float borderWidth = 0.0F;
    Color borderColor;
    Color backgroundColor = Color::Clear();

private:
    int m_Selected = 0;
};

} // namespace UIKit

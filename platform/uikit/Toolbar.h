#pragma once
// A bar of items: system Done and Cancel items with actions, or custom views
// (which become the bar's subviews). Keys reach the items through text input
// views: Escape presses Cancel, Ctrl+Return presses Done. Main thread only.

#include "platform/uikit/View.h"

#include <functional>
#include <vector>

namespace UIKit
{

struct BarButtonItem
{
    enum class Kind
    {
        kDone,
        kCancel,
        kCustomView,
    };
    Kind kind = Kind::kDone;
    View* customView = nullptr;
    std::function<void()> action;
};

class Toolbar : public View
{
public:
    explicit Toolbar(Rect frame = {}) : View(frame) {}
    ~Toolbar() override;

    void SetItems(std::vector<BarButtonItem> items);
    const std::vector<BarButtonItem>& GetItems() const { return m_Items; }
    // Runs the action of the first item of that kind; false when there is none.
    bool PressItem(BarButtonItem::Kind kind);

    void LayoutSubviews() override;

private:
    std::vector<BarButtonItem> m_Items;
};

} // namespace UIKit

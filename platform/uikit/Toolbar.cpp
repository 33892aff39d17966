/*
 * Holds the bar's items, makes their custom views its subviews and runs an item's action when
 * pressed. SetItems swaps the views along with the items and requests a layout, in which
 * LayoutSubviews places them.
 */
#include "platform/uikit/Toolbar.h"

namespace UIKit
{

Toolbar::~Toolbar()
{
    // A custom view that has since moved to another parent is left there.
    for (const BarButtonItem& item : m_Items)
        if (item.customView && item.customView->GetSuperview() == this)
            item.customView->RemoveFromSuperview();
}

void Toolbar::SetItems(std::vector<BarButtonItem> items)
{
    // Old views must be detached before m_Items is overwritten, as the list is the only record
    // used to find them.
    for (const BarButtonItem& item : m_Items)
        if (item.customView && item.customView->GetSuperview() == this)
            item.customView->RemoveFromSuperview();
    m_Items = std::move(items);
    for (const BarButtonItem& item : m_Items)
        if (item.kind == BarButtonItem::Kind::kCustomView && item.customView)
            AddSubview(item.customView);
    SetNeedsLayout();
}

bool Toolbar::PressItem(BarButtonItem::Kind kind)
{
    for (const BarButtonItem& item : m_Items)
    {
        // Items of this kind without an action are passed over, so a later one can still answer.
        if (item.kind == kind && item.action)
        {
            // Copy: the action may replace the items.
            const std::function<void()> action = item.action;
            action();
            return true;
        }
    }
    return false;
}

void Toolbar::LayoutSubviews()
{
    // Custom views left to right, centred vertically, keeping their sizes.
    constexpr float kItemMargin = 8.0f;
    float x = kItemMargin;
    const float height = GetBounds().size.height;
    for (const BarButtonItem& item : m_Items)
    {
        if (item.kind != BarButtonItem::Kind::kCustomView || item.customView == nullptr)
            continue;
        Rect frame = item.customView->GetFrame();
        // In a bar 44 high, a 100 x 30 view lands at x 8, y 7, and the next one starts at x 116.
        frame.origin = Point{x, (height - frame.size.height) * 0.5f};
        item.customView->SetFrame(frame);
        x += frame.size.width + kItemMargin;
    }
}

} // namespace UIKit

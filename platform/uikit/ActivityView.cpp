/*
 * Runs the share sheet and the popover that can show it. A sheet is on screen through a presenting
 * view controller or through a popover, and Perform and Cancel both end in Finish, which dismisses
 * it by whichever applies. While shown, the sheet holds a shared pointer to itself, set in
 * ViewWillAppear and dropped in ViewDidDisappear, so the two calls must come in pairs. The popover
 * owns its content, while the sheet only has a raw pointer back to the popover.
 */
#include "platform/uikit/ActivityView.h"

#include "platform/uikit/Pasteboard.h"

#include <algorithm>

namespace UIKit
{

namespace
{
// The popover's content size, in points.
constexpr float kPopoverWidth = 320.0F;
constexpr float kPopoverHeight = 216.0F;

// Climbs to the root of the hierarchy; a view without a parent is its own top. The view must not
// be null.
View* TopOf(View* view)
{
    while (view->GetSuperview() != nullptr)
        view = view->GetSuperview();
    return view;
}
} // namespace

std::shared_ptr<ActivityViewController> ActivityViewController::Make(std::vector<ActivityItem> items)
{
    return std::shared_ptr<ActivityViewController>(new ActivityViewController(std::move(items)));
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items) : m_Items(std::move(items))
{
    SetView(&m_SheetView);
}

ActivityViewController::~ActivityViewController()
{
    // The view is a member and dies with this object, so it leaves its parent first.
    m_SheetView.RemoveFromSuperview();
}

std::vector<std::string> ActivityViewController::GetOfferedActivityTypes() const
{
    std::vector<std::string> offered;
    if (std::find(m_Excluded.begin(), m_Excluded.end(), kActivityTypeCopyToPasteboard) == m_Excluded.end())
        offered.emplace_back(kActivityTypeCopyToPasteboard);
    return offered;
}

bool ActivityViewController::Perform(const std::string& type)
{
    const std::vector<std::string> offered = GetOfferedActivityTypes();
    // Checking against the offered list also refuses an activity that was excluded.
    if (std::find(offered.begin(), offered.end(), type) == offered.end())
        return false;
    // The texts and URLs, in order, one after another with a blank between them.
    std::string copied;
    // A text "Hi", an image and a URL "u" give "Hi u"; images alone give an empty string, which is
    // still copied.
    for (const ActivityItem& item : m_Items)
        if (item.kind != ActivityItem::Kind::kImage)
            copied += (copied.empty() ? "" : " ") + item.text;
    Pasteboard::General().SetString(copied);
    Finish();
    return true;
}

void ActivityViewController::Cancel()
{
    Finish();
}

void ActivityViewController::Finish()
{
    // Leaving the screen may release the last hold on this sheet.
    const std::shared_ptr<ActivityViewController> self = shared_from_this();
    // A presenter takes precedence over the popover; with neither, nothing is dismissed.
    if (ViewController* presenter = GetPresentingViewController())
        presenter->DismissViewController(true);
    else if (m_Popover != nullptr)
        m_Popover->DismissByUser();
}

void ActivityViewController::ViewWillAppear(bool)
{
    // Lets the caller drop its own pointer while the sheet is on screen.
    m_WhileShown = shared_from_this();
}

void ActivityViewController::ViewDidDisappear(bool)
{
    // Moving empties the member before the last hold can go. The sheet may be destroyed when this
    // local ends, so no member may be used after it.
    const std::shared_ptr<ActivityViewController> last = std::move(m_WhileShown);
}

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : m_Content(std::move(content))
{
    if (auto* sheet = dynamic_cast<ActivityViewController*>(m_Content.get()))
        sheet->m_Popover = this;
}

PopoverController::~PopoverController()
{
    // The silent variant is needed here: DismissByUser calls shared_from_this, which cannot work
    // during destruction.
    DismissPopoverAnimated(false);
    // The content may outlive the popover, so its back pointer must not dangle.
    if (auto* sheet = dynamic_cast<ActivityViewController*>(m_Content.get()))
        sheet->m_Popover = nullptr;
}

void PopoverController::PresentPopoverFromRect(Rect rect, View* view, unsigned arrowDirections, bool animated)
{
    if (m_Visible || view == nullptr || !m_Content || m_Content->GetView() == nullptr)
        return;
    m_AnchorView = view;
    m_AnchorRect = rect;
    m_ArrowDirections = arrowDirections;
    View* top = TopOf(view);
    const Rect anchor = view->ConvertRectToView(rect, top);
    const Rect bounds = top->GetBounds();
    // Centred on the anchor, then kept inside the top view. With a width of 1024 and an anchor at
    // 900 that is 100 wide, 900 + 50 - 160 = 790 is cut to 1024 - 320 = 704. The inner max keeps
    // the upper limit from falling below zero in a narrow view, as clamp requires.
    const float x = std::clamp(anchor.origin.x + anchor.size.width * 0.5F - kPopoverWidth * 0.5F, 0.0F,
                               std::max(0.0F, bounds.size.width - kPopoverWidth));
    const float y = std::min(anchor.origin.y + anchor.size.height, std::max(0.0F, bounds.size.height - kPopoverHeight));
    View* content = m_Content->GetView();
    content->SetFrame(MakeRect(x, y, kPopoverWidth, kPopoverHeight));
    m_Visible = true;
    m_Content->ViewWillAppear(animated);
    top->AddSubview(content);
    m_Content->ViewDidAppear(animated);
}

void PopoverController::DismissByUser()
{
    if (!m_Visible)
        return;
    // The delegate may release this popover.
    const std::shared_ptr<PopoverController> self = shared_from_this();
    DismissPopoverAnimated(true);
    if (m_Delegate != nullptr)
        m_Delegate->PopoverControllerDidDismissPopover(*this);
}

void PopoverController::DismissPopoverAnimated(bool animated)
{
    if (!m_Visible)
        return;
    // Cleared first, so a dismissal made from the callbacks below returns at once.
    m_Visible = false;
    m_Content->ViewWillDisappear(animated);
    m_Content->GetView()->RemoveFromSuperview();
    m_Content->ViewDidDisappear(animated);
}

} // namespace UIKit

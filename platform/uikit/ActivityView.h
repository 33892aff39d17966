#pragma once
// The system's sheet of activities for shared items (texts, URLs, images), and the popover
// that shows a controller next to a place on screen (tablets). This system performs one
// activity, copying to the general pasteboard; a sheet offers it unless it is excluded.
// A sheet that is shown keeps itself until it goes. Main thread only.

#include "platform/uikit/Geometry.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

namespace UIKit
{

class Image;
class PopoverController;

constexpr const char* kActivityTypePostToFacebook = "com.apple.UIKit.activity.PostToFacebook";
constexpr const char* kActivityTypePostToTwitter = "com.apple.UIKit.activity.PostToTwitter";
constexpr const char* kActivityTypePostToWeibo = "com.apple.UIKit.activity.PostToWeibo";
constexpr const char* kActivityTypePrint = "com.apple.UIKit.activity.Print";
constexpr const char* kActivityTypeAssignToContact = "com.apple.UIKit.activity.AssignToContact";
constexpr const char* kActivityTypeSaveToCameraRoll = "com.apple.UIKit.activity.SaveToCameraRoll";
constexpr const char* kActivityTypeCopyToPasteboard = "com.apple.UIKit.activity.CopyToPasteboard";

// One shared item: a text, a URL (its absolute text) or an image.
struct ActivityItem
{
    enum class Kind
    {
        kText,
        kURL,
        kImage,
    };
    Kind kind = Kind::kText;
    std::string text;
    std::shared_ptr<Image> image;
};

class ActivityViewController : public ViewController, public std::enable_shared_from_this<ActivityViewController>
{
public:
    // No activities of the application's own.
    static std::shared_ptr<ActivityViewController> Make(std::vector<ActivityItem> items);
    ~ActivityViewController() override;

    const std::vector<ActivityItem>& GetActivityItems() const { return m_Items; }
    void SetExcludedActivityTypes(std::vector<std::string> types) { m_Excluded = std::move(types); }
    const std::vector<std::string>& GetExcludedActivityTypes() const { return m_Excluded; }
    // What the sheet offers the user.
    std::vector<std::string> GetOfferedActivityTypes() const;
    // The user picks an offered activity (false for another) or cancels; the sheet goes.
    bool Perform(const std::string& type);
    void Cancel();

    void ViewWillAppear(bool animated) override;
    void ViewDidDisappear(bool animated) override;

private:
    friend class PopoverController;
    explicit ActivityViewController(std::vector<ActivityItem> items);
    void Finish();

    std::vector<ActivityItem> m_Items;
    std::vector<std::string> m_Excluded;
    View m_SheetView;
    PopoverController* m_Popover = nullptr;
    std::shared_ptr<ActivityViewController> m_WhileShown;
};

class PopoverControllerDelegate
{
public:
    virtual ~PopoverControllerDelegate() = default;
    // The popover went because of the user (a tap outside it, or its content finished).
    virtual void PopoverControllerDidDismissPopover(PopoverController& popover) = 0;
};

constexpr unsigned kPopoverArrowDirectionAny = 15;

class PopoverController : public std::enable_shared_from_this<PopoverController>
{
public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();
    PopoverController(const PopoverController&) = delete;
    PopoverController& operator=(const PopoverController&) = delete;

    ViewController* GetContentViewController() const { return m_Content.get(); }
    // Not owned; null detaches.
    void SetDelegate(PopoverControllerDelegate* delegate) { m_Delegate = delegate; }
    // Shows the content's view below the rectangle (in the view's coordinates), over the
    // top view of the view's hierarchy. Ignored while shown or without views.
    void PresentPopoverFromRect(Rect rect, View* view, unsigned arrowDirections, bool animated);
    bool IsPopoverVisible() const { return m_Visible; }
    View* GetAnchorView() const { return m_AnchorView; }
    Rect GetAnchorRect() const { return m_AnchorRect; }
    unsigned GetArrowDirections() const { return m_ArrowDirections; }
    // Closes it as the user does; the delegate hears of it.
    void DismissByUser();
    // Closes it without telling the delegate.
    void DismissPopoverAnimated(bool animated);

private:
    std::shared_ptr<ViewController> m_Content;
    PopoverControllerDelegate* m_Delegate = nullptr;
    View* m_AnchorView = nullptr;
    Rect m_AnchorRect;
    unsigned m_ArrowDirections = 0;
    bool m_Visible = false;
};

} // namespace UIKit

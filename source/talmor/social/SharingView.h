#pragma once
// The sharing dialog's view: a dimmed backdrop and, centred on it, the dialog picture with
// the title, the preview image, the editable text, the service row, the optional
// share-to-other button, and the Share and close buttons. It reports close and share to its
// delegate and sends the share to the social service manager itself; the Share button is
// there exactly while a service of the row is logged in. Main thread only.

#include "platform/foundation/URLConnection.h"
#include "platform/uikit/ActivityView.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/TextField.h"
#include "source/talmor/social/ServiceSelectionView.h"
#include "source/talmor/social/SocialTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

class SharingView;

class SharingViewDelegate
{
public:
    virtual ~SharingViewDelegate() = default;
    virtual void sharingViewDidClose(SharingView& view) = 0;
    virtual void sharingViewStartSharing(SharingView& view) = 0;
    virtual void sharingViewDidShare(SharingView& view, const std::vector<SocialServiceResponse>& responses) = 0;
};

// The preview image, loaded from its URL through a URL connection (cached data when there
// is some, a 10 s time-out); a white border of width 2 until an image came. Without a
// running application nothing is loaded.
class SocialImageView : public UIKit::ImageView, private Foundation::URLConnectionDelegate
{
public:
    explicit SocialImageView(UIKit::Rect frame);
    ~SocialImageView() override;
    void setImageURL(const std::string& url);
    // The bytes received so far; present only while a download runs.
    const std::optional<std::string>& imageData() const { return m_ImageData; }
    void cleanupImageData() { m_ImageData.reset(); }

    // The download's reports, on the main thread.
    void connectionDidReceiveData(const std::string& bytes);
    void connectionDidFinishLoading();
    void connectionDidFailWithError();

private:
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size) override;
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override;
    void ConnectionDidFail(Foundation::URLConnection&, const std::string&) override;

    std::optional<std::string> m_ImageData;
    std::unique_ptr<Foundation::URLConnection> m_Connection;
};

class SharingView : public UIKit::View, public UIKit::PopoverControllerDelegate
{
public:
    SharingView(UIKit::Rect frame, std::shared_ptr<SocialSharingRequest> request);
    ~SharingView() override;

    // Not kept alive; null detaches.
    void setDelegate(SharingViewDelegate* delegate) { m_Delegate = delegate; }
    SharingViewDelegate* delegate() const { return m_Delegate; }
    const std::shared_ptr<SocialSharingRequest>& sharingRequest() const { return m_Request; }

    UIKit::View* dimView() const { return m_DimView.get(); }
    UIKit::Control* backgroundView() const { return m_BackgroundView.get(); }
    UIKit::View* sharingContentView() const { return m_ContentView.get(); }
    SocialImageView* imageView() const { return m_Image.get(); }
    UIKit::TextField* textView() const { return m_Text.get(); }
    SocialServiceSelectionView* serviceSelectionView() const { return m_Services.get(); }
    UIKit::Button* shareToOtherButton() const { return m_ShareToOther.get(); }
    UIKit::Button* shareButton() const { return m_ShareButton.get(); }
    UIKit::Button* cancelButton() const { return m_CancelButton.get(); }
    // The share-to-other sheet's popover on tablets, while it is shown.
    UIKit::PopoverController* popOver() const { return m_PopOver.get(); }

    void onControlPressed(UIKit::Control& sender);
    void socialServiceLoggedInDidChange();
    // Touches on the bare pictures or the content go to the background control.
    UIKit::View* HitTest(UIKit::Point point) override;
    // Forgets its own popover once the system has dismissed it.
    void popoverControllerDidDismissPopover(UIKit::PopoverController& popover);
    void PopoverControllerDidDismissPopover(UIKit::PopoverController& popover) override
    {
        popoverControllerDidDismissPopover(popover);
    }

private:
    void createSharingContentView();
    // Offers the text, the URL and the preview image to the system's sharing sheet.
    void shareToOther();
    std::unique_ptr<UIKit::Button> createControlButtonFromImage(const std::string& image, const std::string& pressed);
    std::unique_ptr<UIKit::Button> createButtonFromImage(const std::string& image, const std::string& pressed,
                                                         const std::string& title);

    std::shared_ptr<SocialSharingRequest> m_Request;
    SharingViewDelegate* m_Delegate = nullptr;
    std::unique_ptr<UIKit::View> m_DimView;
    std::unique_ptr<UIKit::Control> m_BackgroundView;
    std::unique_ptr<UIKit::View> m_ContentView;
    std::unique_ptr<UIKit::ImageView> m_Dialog;
    std::unique_ptr<UIKit::Label> m_Title;
    std::unique_ptr<SocialImageView> m_Image;
    std::unique_ptr<UIKit::TextField> m_Text;
    std::unique_ptr<UIKit::ImageView> m_Pencil;
    std::unique_ptr<UIKit::Label> m_ShareTo;
    std::unique_ptr<SocialServiceSelectionView> m_Services;
    std::unique_ptr<UIKit::Button> m_ShareToOther;
    std::unique_ptr<UIKit::Button> m_ShareButton;
    std::unique_ptr<UIKit::Button> m_CancelButton;
    std::shared_ptr<UIKit::PopoverController> m_PopOver;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

// The images the dialog names, with the sizes of our pictures.
void registerSharingImages();

} // namespace bml

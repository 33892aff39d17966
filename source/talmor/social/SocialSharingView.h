#pragma once
// bml::SocialSharingView: the SDK's native sharing dialog. Made with a sharing request and
// a rectangle in device pixels, it slides a panel up over the game, lets the user edit
// the text and pick the networks (logging in on the way), posts to them, shows a banner
// with the outcome and reports one response per service: all Canceled when the user
// closes it. Destroying the handle takes the dialog away without a callback, also while a
// share is in flight (its answer is then dropped). Main thread only; the callbacks run
// there directly.

#include "platform/uikit/Color.h"
#include "platform/uikit/Label.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewAnimation.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/social/SocialTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class SharingView;
class SharingViewController;

class SharingViewControllerDelegate
{
public:
    virtual ~SharingViewControllerDelegate() = default;
    virtual void sharingViewDidClose() = 0;
    virtual void sharingViewStartSharing() = 0;
    virtual void sharingViewDidShare(const std::vector<Social::SharingResponse>& responses) = 0;
};

class SocialSharingViewImpl;

class SocialSharingView
{
public:
    using StartCallback = std::function<void()>;
    using ResultCallback = std::function<void(const std::vector<Social::SharingResponse>& responses)>;

    SocialSharingView(int x, int y, int width, int height, const Social::SharingRequest& request);
    virtual ~SocialSharingView();
    SocialSharingView(const SocialSharingView&) = delete;
    SocialSharingView& operator=(const SocialSharingView&) = delete;

    void setCallbacks(const StartCallback& onStartSharing, const ResultCallback& onResult);

private:
    SocialSharingViewImpl* m_Impl;
};

// A banner over the top of the screen: fades in over 0.5 s, stays for its duration, fades
// out over 0.5 s and removes itself; it owns itself from show to its removal.
class SharingBannerView : public UIKit::View
{
public:
    static void showWithWidth(float width, const std::string& text, UIKit::Color color, float duration);
    SharingBannerView(UIKit::Rect frame, const std::string& text, UIKit::Color color, float duration);
    ~SharingBannerView() override;
    void show();
    void dismiss();


private:
    float m_Duration;
    UIKit::Label m_Label;
    UIKit::ViewAnimation m_Fade;
    unsigned long m_DismissTimer = 0;
};

class SharingViewController
{
public:
    SharingViewController(float x, float y, float width, float height, const Social::SharingRequest& request);
    ~SharingViewController();

    void setDelegate(SharingViewControllerDelegate* delegate) { m_Delegate = delegate; }
    SharingView* sharingView() const { return m_View.get(); }
    void animateViewWillAppear();
    void dismissSharingView(const std::function<void()>& completion);
    void showConfirmationView();
    void showErrorView(const std::vector<std::string>& names);

    void sharingViewDidClose();
    void sharingViewStartSharing();
    void sharingViewDidShare(const std::vector<SocialServiceResponse>& responses);

    // The panel's slide and the backdrop's dimming, 0.3 s each way.
    static constexpr double kSlideSeconds = 0.3;

private:
    class Bridge;
    UIKit::Rect m_Frame;
    Social::SharingRequest m_SharingRequest;
    std::unique_ptr<SharingView> m_View;
    SharingViewControllerDelegate* m_Delegate = nullptr;
    std::unique_ptr<Bridge> m_Bridge;
    UIKit::ViewAnimation m_ContentAnimation;
    UIKit::ViewAnimation m_DimAnimation;
};

} // namespace bml

/*
 * Runs the sharing dialog from its slide-in to the reported outcome. The public handle owns an
 * implementation object, which owns the controller, which owns the panel's view; reports travel
 * back up that chain through the bridge and the delegate interfaces to the two callbacks. Closing
 * and sharing both slide the panel out first, and the delegate hears of it only when the slide has
 * ended. The answers to a share arrive later and raise a banner that lives independently of the
 * dialog. Animation and timer callbacks hold raw pointers, so destructors cancel them before
 * anything they use goes away.
 */
#include "source/talmor/social/SocialSharingView.h"

#include "Basalt/source/lang/Log.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/ScreenPresenter.h"
#include "platform/uikit/TextMetrics.h"
#include "platform/uikit/ViewController.h"
#include "source/talmor/social/SharingView.h"
#include "source/talmor/social/SharingViewLayout.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"

#include <algorithm>
#include <cstdio>

namespace bml
{

namespace
{
// Null when there is no application object; callers must then do without timers.
UIKit::RunLoop* mainLoop()
{
    UIKit::Application* app = UIKit::Application::Shared();
    return app != nullptr ? &app->GetMainRunLoop() : nullptr;
}

constexpr double kBannerFadeSeconds = 0.5;
} // namespace

void SharingBannerView::showWithWidth(float width, const std::string& text, UIKit::Color color, float duration)
{
    const float font = SharingViewLayout::textViewFontSize();
    // The text is measured at the same font size the label uses, wrapped to the banner's width, so
    // a longer message makes a taller banner. The last term of the height adds the fixed room
    // around the text.
    const float textHeight = text.empty() ? 0.0F : UIKit::MeasureText(text, font, width, 1000.0F).height;
    const float height = textHeight + SharingViewLayout::errorViewHeight() - font;
    // Shown, it keeps itself until its fade-out ends.
    (new SharingBannerView(UIKit::MakeRect(0, 0, width, height), text, color, duration))->show();
}

SharingBannerView::SharingBannerView(UIKit::Rect frame, const std::string& text, UIKit::Color color, float duration)
    : UIKit::View(frame), m_Duration(duration), m_Label(UIKit::Rect{{0, 0}, frame.size})
{
    SetBackgroundColor(color);
    m_Label.SetText(text);
    // Zero lines means no limit, so the label can wrap over the height measured in showWithWidth.
    m_Label.SetNumberOfLines(0);
    m_Label.SetFont(SharingViewLayout::kTextFont, SharingViewLayout::textViewFontSize());
    m_Label.SetBackgroundColor(UIKit::Color::Clear());
    m_Label.SetTextColor(UIKit::Color::White());
    m_Label.SetTextAlignment(UIKit::TextAlignment::kCenter);
    AddSubview(&m_Label);
}

// The fade and the timer both captured this, so neither may fire after destruction. A timer id of
// 0 means that none is pending.
SharingBannerView::~SharingBannerView()
{
    m_Fade.Cancel();
    if (m_DismissTimer != 0)
        if (UIKit::RunLoop* loop = mainLoop())
            loop->CancelTimer(m_DismissTimer);
}

void SharingBannerView::show()
{
    // Starts transparent, because the fade animates from the current alpha to 1.
    SetAlpha(0.0F);
    // Below a status bar that the top controller's full-screen layout reaches under; else at
    // the top edge. Without a controller the presenter's own root stands in, laid out below
    // the bar.
    UIKit::ScreenPresenter& presenter = UIKit::ScreenPresenter::Default();
    const UIKit::ViewController* top = SocialServiceUtils::topViewController();
    const bool fullScreen = top != nullptr && top->GetView() != nullptr && top->WantsFullScreenLayout();
    const UIKit::Application* app = UIKit::Application::Shared();
    const bool statusBarVisible = app != nullptr && !app->IsStatusBarHidden();
    UIKit::Rect frame = GetFrame();
    // The 20 points clear the status bar, and are needed only when the bar is visible and the
    // controller's view extends beneath it.
    frame.origin.y = statusBarVisible && fullScreen ? 20.0F : 0.0F;
    SetFrame(frame);
    presenter.ViewOf(top).AddSubview(this);
    m_Fade.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    // The stay is timed from the end of the fade-in, so a duration of 1.5 s keeps the banner on
    // screen for about 0.5 + 1.5 + 0.5 = 2.5 s.
    m_Fade.Run(*this, kBannerFadeSeconds, GetFrame(), 1.0F,
               [this]
               {
                   UIKit::RunLoop* loop = mainLoop();
                   // Without a run loop nothing could end the stay later, so the fade-out starts
                   // at once.
                   if (loop == nullptr)
                   {
                       dismiss();
                       return;
                   }
                   m_DismissTimer = loop->AddTimer(m_Duration, 0.0,
                                                   [this]
                                                   {
                                                       // The timer has fired, so its id is cleared before
                                                       // the fade-out; otherwise the destructor would
                                                       // cancel an id that is no longer ours.
                                                       m_DismissTimer = 0;
                                                       dismiss();
                                                   });
               });
}

// Ends in delete this, so it may be used only on a banner made with new, and nobody may touch the
// banner once the fade-out has finished.
void SharingBannerView::dismiss()
{
    m_Fade.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    m_Fade.Run(*this, kBannerFadeSeconds, GetFrame(), 0.0F,
               [this]
               {
                   RemoveFromSuperview();
                   delete this;
               });
}

namespace
{
// Joins display names as "A", "A and B", "A, B and C".
std::string joinServiceNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
    {
        // With three names, index 1 is a middle one and gets a comma, while index 2 is the last
        // and gets "and". With two names, index 1 is already the last, so no comma appears.
        if (i == 0)
            text = names[i];
        else if (i + 1 < names.size())
            text += ", " + names[i];
        else
            text += " and " + names[i];
    }
    return text;
}
} // namespace

// Turns the sharing view's reports into controller calls.
class SharingViewController::Bridge : public SharingViewDelegate
{
public:
    explicit Bridge(SharingViewController& controller) : m_Controller(controller) {}
    void sharingViewDidClose(SharingView&) override { m_Controller.sharingViewDidClose(); }
    void sharingViewStartSharing(SharingView&) override { m_Controller.sharingViewStartSharing(); }
    void sharingViewDidShare(SharingView&, const std::vector<SocialServiceResponse>& responses) override
    {
        m_Controller.sharingViewDidShare(responses);
    }

private:
    // A plain reference is enough because the controller owns the bridge and detaches it from the
    // view before either is destroyed.
    SharingViewController& m_Controller;
};

SharingViewController::SharingViewController(float x, float y, float width, float height,
                                             const Social::SharingRequest& request)
    : m_Frame(UIKit::MakeRect(x, y, width, height)), m_SharingRequest(request),
      m_Bridge(std::make_unique<Bridge>(*this))
{
    // The view receives a converted copy of the request. The bridge already exists here, since it
    // was made in the initializer list, and can be set as the view's delegate right away.
    m_View = std::make_unique<SharingView>(UIKit::MakeRect(x, y, width, height),
                                           SocialServiceUtils::convertSharingRequest(m_SharingRequest));
    m_View->setDelegate(m_Bridge.get());
}

SharingViewController::~SharingViewController()
{
    lang::log::log("Social/Sharing", __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG,
                   "SharingViewController - dealloc");
    // Cancelled first, because the slide's completion uses this and m_View.
    m_ContentAnimation.Cancel();
    m_DimAnimation.Cancel();
    // The view may outlive a share in flight only as far as this: it no longer reaches us.
    m_View->setDelegate(nullptr);
    // The presenter was given this view's pointer and a lambda that holds its close button, so it
    // is told before the view is destroyed.
    UIKit::ScreenPresenter::Default().ScreenHidden(m_View.get());
    m_View.reset();
}

void SharingViewController::animateViewWillAppear()
{
    UIKit::Button* close = m_View->cancelButton();
    UIKit::ScreenPresenter::Default().ScreenShown(m_View.get(), "SharingView", [close] { close->SendTap(); });
    // The panel rises from below the visible area while the backdrop darkens.
    UIKit::View& content = *m_View->sharingContentView();
    UIKit::View& dim = *m_View->dimView();
    // The final position and colour are read before both are overwritten with the starting state.
    // In a view 320 high with the panel at y = 40, the panel jumps to 320, just below the view,
    // and then slides back to 40.
    const UIKit::Rect frame = content.GetFrame();
    const UIKit::Color dimColor = dim.GetBackgroundColor();
    content.SetFrame(UIKit::Rect{{frame.origin.x, m_View->GetFrame().size.height}, frame.size});
    dim.SetBackgroundColor(UIKit::Color::Clear());
    m_ContentAnimation.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    m_DimAnimation.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    m_DimAnimation.RunWithBackground(dim, kSlideSeconds, dim.GetFrame(), dim.GetAlpha(), dimColor);
    m_ContentAnimation.Run(content, kSlideSeconds, frame, content.GetAlpha());
}

// Reverses the slide-in and calls completion once the panel has left the visible area. The view
// stays in its parent here; the callers below remove it in their completion. An empty completion
// is allowed.
void SharingViewController::dismissSharingView(const std::function<void()>& completion)
{
    UIKit::View& content = *m_View->sharingContentView();
    UIKit::View& dim = *m_View->dimView();
    UIKit::Rect frame = content.GetFrame();
    frame.origin.y = m_View->GetFrame().size.height;
    m_ContentAnimation.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    m_DimAnimation.curve = UIKit::ViewAnimation::Curve::kEaseIn;
    m_DimAnimation.RunWithBackground(dim, kSlideSeconds, dim.GetFrame(), dim.GetAlpha(), UIKit::Color::Clear());
    m_ContentAnimation.Run(content, kSlideSeconds, frame, content.GetAlpha(),
                           [this, completion]
                           {
                               UIKit::ScreenPresenter::Default().ScreenHidden(m_View.get());
                               if (completion)
                                   completion();
                           });
}

void SharingViewController::showConfirmationView()
{
    SharingBannerView::showWithWidth(m_Frame.size.width, "Sharing was successful!",
                                     UIKit::Color::FromRGB255(54, 105, 29), 1.5F);
}

void SharingViewController::showErrorView(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    // The buffer bounds the message: with very many names snprintf cuts the text at 511 characters
    // instead of overrunning.
    char text[512];
    std::snprintf(text, sizeof text, "Sorry, there was an error while sharing the video to %s. Please try again!",
                  joinServiceNames(names).c_str());
    SharingBannerView::showWithWidth(m_Frame.size.width, text, UIKit::Color::FromRGB255(188, 0, 0), 4.0F);
}

void SharingViewController::sharingViewDidClose()
{
    dismissSharingView(
        [this]
        {
            // The view is taken out before the delegate is told, and the delegate call comes last,
            // so nothing here uses the controller after it returns.
            m_View->RemoveFromSuperview();
            if (m_Delegate != nullptr)
                m_Delegate->sharingViewDidClose();
        });
}

void SharingViewController::sharingViewStartSharing()
{
    // Switched on before the slide and switched off in sharingViewDidShare, so the indicator also
    // covers the time after the panel has gone.
    UIKit::ScreenPresenter::Default().SetNetworkActivityIndicatorVisible(true);
    dismissSharingView(
        [this]
        {
            m_View->RemoveFromSuperview();
            if (m_Delegate != nullptr)
                m_Delegate->sharingViewStartSharing();
        });
}

void SharingViewController::sharingViewDidShare(const std::vector<SocialServiceResponse>& responses)
{
    UIKit::ScreenPresenter::Default().SetNetworkActivityIndicatorVisible(false);
    // Sized up front so that answers[i] belongs to responses[i]; the order in which the responses
    // arrived is kept.
    std::vector<Social::SharingResponse> answers(responses.size());
    std::vector<std::string> failed;
    for (size_t i = 0; i < responses.size(); ++i)
    {
        const SocialServiceResponse& response = responses[i];
        // A duplicate post is not named in the error banner, yet its answer is still reported as
        // Error by the conversion below. If it is the only error, the success banner appears.
        if (response.error && response.error->code != socialerrors::kDuplicatePost)
            if (BaseSocialService* service =
                    SocialServiceManager::sharedInstance().socialServiceForName(response.serviceName))
                failed.push_back(service->displayName());
        SocialServiceUtils::convertSocialServiceResponse(response, answers[i]);
        // The cast gives null when there is no result or it is of another type, and the converter
        // then leaves the post id untouched.
        SocialServiceUtils::convertSocialSharingResult(dynamic_cast<const SocialSharingResult*>(response.result.get()),
                                                       &answers[i]);
    }
    if (!failed.empty())
        showErrorView(failed);
    else
        showConfirmationView();
    if (m_Delegate != nullptr)
        m_Delegate->sharingViewDidShare(answers);
}

// Keeps the controller and the user's callbacks together and turns the controller's reports into
// callback calls. Its lifetime is that of the public handle, so deleting the handle ends the
// dialog.
class SocialSharingViewImpl : public SharingViewControllerDelegate
{
public:
    SocialSharingViewImpl(int x, int y, int width, int height, const Social::SharingRequest& request)
    {
        // Callers pass device pixels while views are laid out in points: at scale 2 a width of 640
        // becomes 320.
        const float scale = UIKit::ScreenPresenter::Default().traits.scale;
        controller = std::make_unique<SharingViewController>(
            static_cast<float>(x) / scale, static_cast<float>(y) / scale, static_cast<float>(width) / scale,
            static_cast<float>(height) / scale, request);
        controller->setDelegate(this);
        // The view must be in the hierarchy before the slide-in starts, and the delegate is
        // already set, so no report from the view can be missed.
        UIKit::ScreenPresenter::Default().ViewOf(SocialServiceUtils::topViewController()).AddSubview(
            controller->sharingView());
        controller->animateViewWillAppear();
    }

    ~SocialSharingViewImpl() override
    {
        // The order matters: the view leaves the screen, the delegate link is cut, and only then
        // is the controller destroyed, which also cancels a slide in progress. No callback runs
        // from here.
        controller->sharingView()->RemoveFromSuperview();
        controller->setDelegate(nullptr);
        controller.reset();
    }

    void sharingViewDidClose() override
    {
        if (!onResult)
            return;
        // One answer is made for each service the manager has created, whichever ones the user had
        // picked in the panel.
        const std::vector<std::string> names = SocialServiceManager::sharedInstance().getServiceNames();
        std::vector<Social::SharingResponse> answers(names.size());
        for (size_t i = 0; i < names.size(); ++i)
        {
            answers[i].result = Social::Response::Canceled;
            answers[i].service = Social::stringToService(names[i]);
        }
        // A copy is called because the callback may replace the callbacks or destroy the handle,
        // which would otherwise destroy the function while it is running. No member is used after
        // the call. The two reports below do the same.
        ResultCallback callback = onResult;
        callback(answers);
    }

    void sharingViewStartSharing() override
    {
        if (onStartSharing)
        {
            StartCallback callback = onStartSharing;
            callback();
        }
    }

    void sharingViewDidShare(const std::vector<Social::SharingResponse>& responses) override
    {
        if (onResult)
        {
            ResultCallback callback = onResult;
            callback(responses);
        }
    }

    using StartCallback = SocialSharingView::StartCallback;
    using ResultCallback = SocialSharingView::ResultCallback;
    std::unique_ptr<SharingViewController> controller;
    // Both callbacks are empty until setCallbacks is called, so each report checks its own first
    // and is dropped when none is set.
    StartCallback onStartSharing;
    ResultCallback onResult;
};

// The dialog is already sliding in when this returns, so setCallbacks should follow directly.
SocialSharingView::SocialSharingView(int x, int y, int width, int height, const Social::SharingRequest& request)
    : m_Impl(new SocialSharingViewImpl(x, y, width, height, request))
{
}

SocialSharingView::~SocialSharingView()
{
    delete m_Impl;
}

// Replaces both callbacks together; passing an empty function silences that report.
void SocialSharingView::setCallbacks(const StartCallback& onStartSharing, const ResultCallback& onResult)
{
    m_Impl->onStartSharing = onStartSharing;
    m_Impl->onResult = onResult;
}

} // namespace bml

/*
 * Shows promotion elements as buttons whose pictures are downloaded, and closes on a click. Adding
 * an element creates its button and starts the download; when the picture has been decoded, the
 * image object reports the element's name, and the view starts its countdown and its entrance
 * animation. A countdown that runs out animates that element away, while a click stops all
 * countdowns and informs the delegate. The element's name ties together its button, image,
 * parameters and timer, so it has to be the same in each of them.
 */
#include "external/Reels/source/channel/ChannelPromoUIView.h"

#include "external/Reels/source/channel/ChannelPlatform.h"
#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/pf/Launcher.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageLoadTarget.h"
#include "Runtime/Image/ImageLoading.h"
#include "platform/foundation/URL.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Control.h"
#include "platform/uikit/ImageView.h"
#include "platform/uikit/NamedImages.h"
#include "platform/uikit/RunLoop.h"
#include "platform/uikit/Touch.h"

namespace channel
{
namespace
{
// An element slides in or out over half a second, or fades over one.
constexpr double kSlideSeconds = 0.5;
constexpr double kFadeSeconds = 1.0;

void note(const char* message)
{
    lang::log::log(text::kLogTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "%s", message);
}

// Null without an application object; callers then start no download and no countdown.
UIKit::RunLoop* mainLoop()
{
    UIKit::Application* application = UIKit::Application::Shared();
    return application ? &application->GetMainRunLoop() : nullptr;
}


UIKit::Rect toRect(const PromoRect& rect) { return UIKit::Rect{{rect.x, rect.y}, {rect.width, rect.height}}; }

// An element's button: touch down and up change its frame; a lift inside taps it first.
class PromoButton : public UIKit::Button
{
public:
    explicit PromoButton(ChannelPromoUIView& owner) : m_Owner(owner) {}
    void TouchesBegan(const UIKit::TouchSet&, const UIKit::TouchEvent&) override { m_Owner.controlTouchDown(this); }
    void TouchesEnded(const UIKit::TouchSet& touches, const UIKit::TouchEvent&) override
    {
        const bool inside = !touches.empty() && GetBounds().Contains(touches.front()->LocationInView(this));
        if (inside)
            SendTap();
        m_Owner.controlTouchUp(this);
    }
    // A cancelled touch restores the normal frame but sends no tap.
    void TouchesCancelled(const UIKit::TouchSet&, const UIKit::TouchEvent&) override { m_Owner.controlTouchUp(this); }

private:
    ChannelPromoUIView& m_Owner;
};

// Covers the area behind the elements. Unlike PromoButton it does not test where the finger lifts,
// so a touch that began here taps even when it ends outside the bounds.
class BackgroundControl : public UIKit::Control
{
public:
    using UIKit::Control::Control;
    void TouchesEnded(const UIKit::TouchSet&, const UIKit::TouchEvent&) override { SendTap(); }
};
} // namespace

// Images.

ChannelPromoImage::ChannelPromoImage(const std::string& url, const std::string& name, UIKit::Control* container)
    : m_ImageContainer(container), m_ElementName(name), m_Url(url)
{
    // Without a loop no connection exists and the delegate never hears of this image, so the
    // element gets no picture, countdown or entrance.
    UIKit::RunLoop* loop = mainLoop();
    if (!loop)
        return;
    Foundation::URLRequest request;
    request.url = url;
    request.cachePolicy = 2; // cached data when there is some, else load
    request.timeoutSeconds = 10.0;
    m_Connection = Foundation::URLConnection::Start(request, *this, *loop);
}

ChannelPromoImage::~ChannelPromoImage()
{
    // The connection was given a reference to this object as its receiver, so it is cancelled
    // before the object goes away.
    if (m_Connection)
        m_Connection->Cancel();
    cleanupImageData();
}

// Ends the image's work on every path: success, failure and destruction. Clearing alone would keep
// the vector's capacity, hence the shrink request. The container is a borrowed pointer to a button
// the view owns; the element name is left alone because the success path still needs it.
void ChannelPromoImage::cleanupImageData()
{
    m_ImageData.clear();
    m_ImageData.shrink_to_fit();
    m_ImageContainer = nullptr;
}

void ChannelPromoImage::ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse&)
{
    // Each response starts the body anew, so bytes gathered under an earlier response cannot end
    // up in front of the picture.
    m_ImageData.clear();
}

void ChannelPromoImage::ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size)
{
    m_ImageData.insert(m_ImageData.end(), data, data + size);
}

// A failed load is not reported to the delegate, so the view neither animates the element nor
// starts its countdown.
void ChannelPromoImage::ConnectionDidFail(Foundation::URLConnection&, const std::string&) { cleanupImageData(); }

void ChannelPromoImage::ConnectionDidFinishLoading(Foundation::URLConnection&)
{
    Image image;
    ImageTarget target(image);
    // Decoding waits for the end of the load because the body arrives in pieces and is complete
    // only now.
    if (!LoadImageFromMemory(target, m_ImageData.data(), m_ImageData.size()))
    {
        cleanupImageData();
        return;
    }
    // The window layer knows images by name: the address names the downloaded picture.
    const float scale = getScreenScale();
    // The size is registered in points: a picture of 200 x 100 pixels at scale 2 is entered as 100
    // x 50. The button then refers to it by the same address.
    UIKit::RegisterImageSize(m_Url, UIKit::Size{static_cast<float>(image.GetWidth()) / scale,
                                                static_cast<float>(image.GetHeight()) / scale});
    if (auto* button = dynamic_cast<UIKit::Button*>(m_ImageContainer))
        button->SetBackgroundImage(m_Url);
    cleanupImageData();
    // The element name is the view's only key to the parameters, so an image without one is not
    // reported.
    if (m_Delegate && !m_ElementName.empty())
        m_Delegate->promoImageDidLoaded(m_ElementName);
}

// The overlay view.

ChannelPromoUIView::ChannelPromoUIView(const ChannelPromoViewParams* params)
    : UIKit::View(params ? toRect(params->rect) : UIKit::Rect{})
{
    // The background fills the view, the content view fills the background, and the buttons go
    // into the content view. The background has to exist first, since createPromoContentView reads
    // its bounds. Null parameters give an empty frame.
    m_BackgroundView = std::make_unique<BackgroundControl>(GetBounds());
    m_BackgroundView->SetBackgroundColor(UIKit::Color::Clear());
    m_BackgroundView->AddAction([this](UIKit::Control& sender) { controlClicked(&sender); }, this);
    AddSubview(m_BackgroundView.get());
    m_PromoContentView = createPromoContentView();
    m_BackgroundView->AddSubview(m_PromoContentView.get());
}

std::unique_ptr<UIKit::View> ChannelPromoUIView::createPromoContentView() const
{
    auto content = std::make_unique<UIKit::View>(m_BackgroundView->GetBounds());
    content->SetBackgroundColor(UIKit::Color::Clear());
    return content;
}

ChannelPromoUIView::~ChannelPromoUIView()
{
    note("ChannelPromoUIView - dealloc");
    cancelAllTimers();
    // Images go before the buttons because each holds a plain pointer to its button; dropping
    // their delegate first keeps them from calling back into a view being torn down. Subviews are
    // then detached from the innermost outwards.
    for (auto& [name, image] : m_Images)
        image->setDelegate(nullptr);
    m_Images.clear();
    for (auto& button : m_Buttons)
        button->RemoveFromSuperview();
    m_PromoContentView->RemoveFromSuperview();
    m_BackgroundView->RemoveFromSuperview();
}

UIKit::View* ChannelPromoUIView::HitTest(UIKit::Point point)
{
    UIKit::View* hit = UIKit::View::HitTest(point);
    // A touch on the empty content area or on a picture view counts as one on the background and
    // so closes the promotion; buttons are returned as they are. A null hit fails both tests and
    // stays null.
    if (hit == m_PromoContentView.get() || dynamic_cast<UIKit::ImageView*>(hit) != nullptr)
        return m_BackgroundView.get();
    return hit;
}

UIKit::View* ChannelPromoUIView::getBackgroundView() const { return m_BackgroundView.get(); }

UIKit::View* ChannelPromoUIView::getElement(const std::string& name) const
{
    const auto found = m_Elements.find(name);
    return found != m_Elements.end() ? found->second : nullptr;
}

ChannelPromoImage* ChannelPromoUIView::getImage(const std::string& name) const
{
    const auto found = m_Images.find(name);
    return found != m_Images.end() ? found->second.get() : nullptr;
}

void ChannelPromoUIView::addPromoSubview(const ChannelPromoViewParams& params)
{
    if (params.imageUrl.empty())
        return;
    // The address comes from the server's answer: a web address, never a local file.
    Foundation::URLParts parts;
    if (!Foundation::ParseURL(params.imageUrl, parts) || (parts.scheme != "https" && parts.scheme != "http"))
    {
        lang::log::log(text::kLogTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING,
                       "promotion image of %s refused: not a web address", params.name.c_str());
        return;
    }
    UIKit::Control* button = createButtonFromUrl(params.imageUrl, params.name);
    // These entries let later steps find the button and its frames by name alone; the button
    // pointer is borrowed from m_Buttons.
    m_Elements[params.name] = button;
    m_ElementParams[params.name] = params;
    button->SetFrame(toRect(params.rect));
    m_PromoContentView->AddSubview(button);
}

UIKit::Control* ChannelPromoUIView::createButtonFromUrl(const std::string& url, const std::string& name)
{
    auto button = std::make_unique<PromoButton>(*this);
    button->AddAction([this](UIKit::Control& sender) { controlClicked(&sender); }, this);
    // The image keeps the button's raw address. Moving the unique_ptr into m_Buttons below does
    // not move the button itself, so that address stays valid.
    auto image = std::make_unique<ChannelPromoImage>(url, name, button.get());
    image->setDelegate(this);
    // A repeated name destroys the earlier image here, and its destructor cancels that download.
    m_Images[name] = std::move(image);
    m_Buttons.push_back(std::move(button));
    return m_Buttons.back().get();
}

void ChannelPromoUIView::promoImageDidLoaded(const std::string& name)
{
    const auto found = m_ElementParams.find(name);
    const ChannelPromoViewParams params = found != m_ElementParams.end() ? found->second : ChannelPromoViewParams();
    // The countdown starts when the picture has arrived, not when the element was added. A
    // duration of 0, which an unknown name also gets from the default parameters, means no
    // countdown. The member is set first because startTimer reads it.
    if (params.durationInSeconds > 0.0f)
    {
        m_DurationInSeconds = params.durationInSeconds;
        startTimer(name);
    }
    animateViewWillAppear(name, params.animationType, params.animationFromDirection);
    if (m_Delegate)
        m_Delegate->promoViewDidShown(name);
}

void ChannelPromoUIView::controlClicked(UIKit::View* sender)
{
    note("ChannelPromoUIView - control clicked");
    // Countdowns stop before anything else, so none can dismiss an element while the promotion
    // closes.
    cancelAllTimers();
    if (sender != m_BackgroundView.get())
    {
        for (const auto& [name, button] : m_Elements)
        {
            if (button != sender)
                continue;
            // Parameters and delegate are copied to locals, so the calls below read nothing from
            // the view. Closing is announced last, after the log event and the click, and the
            // method returns without touching a member again.
            const ChannelPromoViewParams params = m_ElementParams[name];
            ChannelPromoViewDelegate* delegate = m_Delegate;
            lang::Ptr<pf::Launcher> launcher(new pf::Launcher());
            launcher->openUrl(params.actionUrl);
            if (delegate)
            {
                delegate->sentPromoLogEvent(params.name, params.actionUrl);
                delegate->promoViewClicked(params.name);
                delegate->promoViewDidClose();
            }
            return;
        }
    }
    // Reached for the background, or for a sender that is no element: the promotion closes without
    // opening an address.
    if (m_Delegate)
        m_Delegate->promoViewDidClose();
}

void ChannelPromoUIView::controlTouchDown(UIKit::View* sender)
{
    note("ChannelPromoUIView - control touch down ");
    for (const auto& [name, button] : m_Elements)
    {
        if (button == sender)
        {
            // A running entrance is finished first, so that it and the pressed frame do not
            // compete for the button's frame.
            animationOf(button).Finish();
            button->SetFrame(toRect(m_ElementParams[name].rectPressed));
        }
    }
}

void ChannelPromoUIView::controlTouchUp(UIKit::View* sender)
{
    note("ChannelPromoUIView - control touch up ");
    for (const auto& [name, button] : m_Elements)
    {
        if (button == sender)
        {
            animationOf(button).Finish();
            button->SetFrame(toRect(m_ElementParams[name].rect));
        }
    }
}

// Moves the frame by one axis only, to a full content size away from the content's origin. With
// content of 320 x 480 at 0,0, "left" gives x = -320 and "bottom" gives y = 480. An unknown
// direction returns the frame unchanged, so a slide then has no distance to cover.
UIKit::Rect ChannelPromoUIView::offscreen(UIKit::Rect frame, const std::string& direction) const
{
    const UIKit::Rect content = m_PromoContentView->GetFrame();
    if (direction == "top")
        frame.origin.y = content.origin.y - content.size.height;
    else if (direction == "left")
        frame.origin.x = content.origin.x - content.size.width;
    else if (direction == "bottom")
        frame.origin.y = content.origin.y + content.size.height;
    else if (direction == "right")
        frame.origin.x = content.origin.x + content.size.width;
    return frame;
}

// Creates one animation per element on first use and hands out the same one afterwards, so the
// touch handlers finish the very animation that the entrance or exit started.
UIKit::ViewAnimation& ChannelPromoUIView::animationOf(UIKit::View* element)
{
    std::unique_ptr<UIKit::ViewAnimation>& animation = m_ElementAnimations[element];
    if (!animation)
        animation = std::make_unique<UIKit::ViewAnimation>();
    return *animation;
}

void ChannelPromoUIView::animateViewWillAppear(const std::string& name, const std::string& type,
                                               const std::string& direction)
{
    UIKit::View* button = getElement(name);
    if (!button)
        return;
    if (type == "slide")
    {
        // The resting frame is read before the button is moved out, as it is where the slide has
        // to end. Types other than slide and fade leave the button in place.
        const UIKit::Rect target = button->GetFrame();
        button->SetFrame(offscreen(target, direction));
        animationOf(button).Run(*button, kSlideSeconds, target, button->GetAlpha());
    }
    else if (type == "fade")
    {
        button->SetAlpha(0.0f);
        animationOf(button).Run(*button, kFadeSeconds, button->GetFrame(), 1.0f);
    }
}

void ChannelPromoUIView::animateViewWillDismiss(const std::string& name, const std::string& type,
                                                const std::string& direction, const std::function<void()>& completion)
{
    UIKit::View* button = getElement(name);
    if (!button)
        return;
    if (type == "slide")
    {
        // The exit uses the same direction as the entrance: an element that came in from the left
        // leaves to the left.
        const UIKit::Rect from = button->GetFrame();
        animationOf(button).Run(*button, kSlideSeconds, offscreen(from, direction), button->GetAlpha(), completion);
    }
    else if (type == "fade")
    {
        button->SetAlpha(1.0f);
        animationOf(button).Run(*button, kFadeSeconds, button->GetFrame(), 0.0f, completion);
    }
}

void ChannelPromoUIView::startTimer(const std::string& name)
{
    // Leaves at most one live countdown per element.
    cancelTimer(name);
    UIKit::RunLoop* loop = mainLoop();
    if (!loop)
        return;
    // Cancelling works through this shared flag, not through the loop. The callback holds its own
    // reference, so the flag can still be read after the map entry or the whole view is gone, and
    // the view is touched only while the flag is true.
    auto live = std::make_shared<bool>(true);
    m_Timers[name] = live;
    loop->AddTimer(m_DurationInSeconds, 0.0, [this, live, name] {
        if (*live)
            onTimeout(name);
    });
}

void ChannelPromoUIView::cancelTimer(const std::string& name)
{
    note("ChannelPromoUIView - cancelTimer");
    const auto found = m_Timers.find(name);
    if (found == m_Timers.end())
        return;
    *found->second = false;
    m_Timers.erase(found);
}

void ChannelPromoUIView::cancelAllTimers()
{
    note("ChannelPromoUIView - cancelAllTimers");
    // The flags are lowered before the map lets go of them; callbacks already queued then find
    // false and do nothing.
    for (auto& [name, live] : m_Timers)
        *live = false;
    m_Timers.clear();
}

void ChannelPromoUIView::onTimeout(const std::string& name)
{
    note("ChannelPromoUIView - on time out");
    // Works on its own copies of the name and parameters, so neither depends on the caller's
    // string or the map while the exit is set up.
    const std::string element = name;
    const ChannelPromoViewParams params = m_ElementParams[element];
    // The button that timed out; every button lives as long as this view.
    UIKit::View* button = getElement(element);
    animateViewWillDismiss(element, params.animationType, params.animationFromDirection, [button] {
        if (button != nullptr)
            button->RemoveFromSuperview();
    });
    // The timer has already fired, so this only drops its entry; the exit animation runs on
    // independently.
    cancelTimer(element);
}

} // namespace channel

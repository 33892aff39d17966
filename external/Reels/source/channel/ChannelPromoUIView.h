#pragma once
// The promotion overlay's view on the window layer: a transparent background control that
// closes the overlay when tapped, and one button per element whose image is downloaded and
// decoded before the element appears (slide or fade), leaves after its duration and takes
// its pressed frame while touched. Main thread.

#include "external/Reels/source/channel/ChannelPromoLayout.h"

#include "platform/foundation/URLConnection.h"
#include "platform/uikit/View.h"
#include "platform/uikit/ViewAnimation.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{
class Control;
}

namespace channel
{

class ChannelPromoViewDelegate
{
public:
    virtual ~ChannelPromoViewDelegate() = default;
    virtual void promoViewDidClose() = 0;
    virtual void promoViewDidShown(const std::string& name) = 0;
    virtual void promoViewClicked(const std::string& name) = 0;
    virtual void sentPromoLogEvent(const std::string& name, const std::string& action) = 0;
};

class ChannelPromoImageDelegate
{
public:
    virtual ~ChannelPromoImageDelegate() = default;
    virtual void promoImageDidLoaded(const std::string& name) = 0;
};

// Downloads one element's image and puts it on the element's button once decoded.
// The elements are buttons of the window layer; callers see them as controls.
class ChannelPromoImage : public Foundation::URLConnectionDelegate
{
public:
    ChannelPromoImage(const std::string& url, const std::string& name, UIKit::Control* container);
    ~ChannelPromoImage() override;

    void setDelegate(ChannelPromoImageDelegate* delegate) { m_Delegate = delegate; }

    void ConnectionDidReceiveResponse(Foundation::URLConnection&, const Foundation::URLResponse&) override;
    void ConnectionDidReceiveData(Foundation::URLConnection&, const uint8_t* data, size_t size) override;
    void ConnectionDidFail(Foundation::URLConnection&, const std::string& description) override;
    void ConnectionDidFinishLoading(Foundation::URLConnection&) override;

private:
    void cleanupImageData();

    ChannelPromoImageDelegate* m_Delegate = nullptr;
    std::vector<uint8_t> m_ImageData;
    UIKit::Control* m_ImageContainer;
    std::string m_ElementName;
    std::string m_Url;
    std::unique_ptr<Foundation::URLConnection> m_Connection;
};

// One appear or dismiss animation as the view started it (the window layer draws nothing,
// so the end state is applied at once and the animation is kept for whoever draws).
class ChannelPromoUIView : public UIKit::View, public ChannelPromoImageDelegate
{
public:
    explicit ChannelPromoUIView(const ChannelPromoViewParams* params);
    ~ChannelPromoUIView() override;

    void setDelegate(ChannelPromoViewDelegate* delegate) { m_Delegate = delegate; }
    UIKit::View* HitTest(UIKit::Point point) override;

    void addPromoSubview(const ChannelPromoViewParams& params);
    void promoImageDidLoaded(const std::string& name) override;
    void controlClicked(UIKit::View* sender);
    void controlTouchDown(UIKit::View* sender);
    void controlTouchUp(UIKit::View* sender);
    void onTimeout(const std::string& name);

    UIKit::View* getBackgroundView() const;
    UIKit::View* getPromoContentView() const { return m_PromoContentView.get(); }
    UIKit::View* getElement(const std::string& name) const;
    ChannelPromoImage* getImage(const std::string& name) const;
    bool hasTimer(const std::string& name) const { return m_Timers.count(name) != 0; }
    float getDurationInSeconds() const { return m_DurationInSeconds; }

private:
    // The transparent holder of the element buttons, as large as the background control.
    std::unique_ptr<UIKit::View> createPromoContentView() const;
    UIKit::Control* createButtonFromUrl(const std::string& url, const std::string& name);
    void animateViewWillAppear(const std::string& name, const std::string& type, const std::string& direction);
    void animateViewWillDismiss(const std::string& name, const std::string& type, const std::string& direction,
                                const std::function<void()>& completion);
    UIKit::Rect offscreen(UIKit::Rect frame, const std::string& direction) const;
    void startTimer(const std::string& name);
    void cancelTimer(const std::string& name);
    void cancelAllTimers();
    UIKit::ViewAnimation& animationOf(UIKit::View* element);

    ChannelPromoViewDelegate* m_Delegate = nullptr;
    std::unique_ptr<UIKit::Control> m_BackgroundView;
    std::unique_ptr<UIKit::View> m_PromoContentView;
    float m_DurationInSeconds = 0.0f;
    // Buttons replaced under the same name stay on screen, so every button made is kept.
    std::vector<std::unique_ptr<UIKit::Control>> m_Buttons;
    std::map<std::string, UIKit::Control*> m_Elements;
    std::map<std::string, ChannelPromoViewParams> m_ElementParams;
    std::map<std::string, std::shared_ptr<bool>> m_Timers;
    std::map<std::string, std::unique_ptr<ChannelPromoImage>> m_Images;
    // Last, so that they stop before the buttons they move go.
    std::map<UIKit::View*, std::unique_ptr<UIKit::ViewAnimation>> m_ElementAnimations;
};

} // namespace channel

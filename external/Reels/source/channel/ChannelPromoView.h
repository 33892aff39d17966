#pragma once
// The promotion overlay the channel core lays over a playing video: the controller that
// owns the overlay view on top of the top-most controller's view, and the object the core holds,
// which reports elements shown, clicked and the overlay closed, and logs taps. Main thread.

#include "external/Reels/source/channel/ChannelPromoLayout.h"
#include "external/Reels/source/channel/ChannelPromoUIView.h"
#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Object.h"
#include "platform/uikit/ViewController.h"

#include <functional>
#include <memory>
#include <string>

namespace channel
{

class ChannelAnalyticsLogger;

class ChannelPromoViewControllerDelegate
{
public:
    virtual ~ChannelPromoViewControllerDelegate() = default;
    virtual void promoViewDidShown(const std::string& name) = 0;
    virtual void promoViewClicked(const std::string& name) = 0;
    virtual void promoViewDidClose() = 0;
    virtual void sentPromoLogEvent(const std::string& name, const std::string& action) = 0;
};

class ChannelPromoViewController : public UIKit::ViewController, public ChannelPromoViewDelegate
{
public:
    explicit ChannelPromoViewController(const PromoViewParams& params);
    ~ChannelPromoViewController() override;

    void setDelegate(ChannelPromoViewControllerDelegate* delegate) { m_Delegate = delegate; }
    // Makes the overlay view on first use.
    ChannelPromoUIView* loadView();
    ChannelPromoUIView* getPromoView() const { return m_PromoView.get(); }
    void addPromoElement(const PromoViewParams& params);
    static ChannelPromoViewParams convertPromoViewParams(const PromoViewParams& params);

    void promoViewDidShown(const std::string& name) override;
    void promoViewClicked(const std::string& name) override;
    void promoViewDidClose() override;
    void sentPromoLogEvent(const std::string& name, const std::string& action) override;

private:
    ChannelPromoViewControllerDelegate* m_Delegate = nullptr;
    ChannelPromoViewParams m_Params;
    std::unique_ptr<ChannelPromoUIView> m_PromoView;
};

class ChannelPromoViewImpl : public ChannelPromoViewControllerDelegate
{
public:
    using VoidCallback = std::function<void()>;
    using NameCallback = std::function<void(const std::string&)>;

    ChannelPromoViewImpl(const PromoViewParams& params, const VoidCallback& onOpened, const NameCallback& onElementShown,
                         const NameCallback& onElementClicked, const VoidCallback& onClosed,
                         const std::string& videoId, const std::string& promoText, const std::string& groupId);
    ~ChannelPromoViewImpl() override;

    // Divides the record's x and y by the screen scale in place, then adds a copy.
    void addPromoElement(PromoViewParams& params);

    void promoViewDidShown(const std::string& name) override;
    void promoViewClicked(const std::string& name) override;
    void promoViewDidClose() override;
    void sentPromoLogEvent(const std::string& name, const std::string& action) override;

private:
    std::unique_ptr<ChannelPromoViewController> m_Controller;
    VoidCallback m_OnOpened;
    NameCallback m_OnElementShown;
    NameCallback m_OnElementClicked;
    VoidCallback m_OnClosed;
    lang::Ptr<ChannelAnalyticsLogger> m_AnalyticsLogger;
    std::string m_VideoId;
    std::string m_PromoText;
    std::string m_GroupId;
};

class ChannelPromoView
{
public:
    ChannelPromoView(const PromoViewParams& params, const ChannelPromoViewImpl::VoidCallback& onOpened,
                     const ChannelPromoViewImpl::NameCallback& onElementShown,
                     const ChannelPromoViewImpl::NameCallback& onElementClicked,
                     const ChannelPromoViewImpl::VoidCallback& onClosed, const std::string& videoId,
                     const std::string& promoText, const std::string& groupId);
    virtual ~ChannelPromoView();
    ChannelPromoView(const ChannelPromoView&) = delete;
    ChannelPromoView& operator=(const ChannelPromoView&) = delete;

    // The caller's record is changed: its x and y are divided by the screen scale.
    virtual void addPromoElement(PromoViewParams& params);

private:
    std::unique_ptr<ChannelPromoViewImpl> m_Impl;
};

} // namespace channel

/*
 * Connects the promotion overlay to the channel core through three layers: the handle the core
 * holds, the implementation behind it and the view controller that owns the overlay view. New
 * elements travel down this chain, their position divided by the screen scale and their record
 * converted on the way, until the view adds them. Events travel back up through delegate pointers
 * and end in the callbacks given at construction or, for log events, in the analytics logger.
 * Those delegate pointers are raw, so the destructors of the implementation and the controller
 * clear them before their targets go.
 */
#include "external/Reels/source/channel/ChannelPromoView.h"

#include "external/Reels/source/channel/ChannelAnalyticsLogger.h"
#include "external/Reels/source/channel/ChannelPlatform.h"

#include "Basalt/source/lang/Log.h"
#include "platform/uikit/View.h"
#include "source/talmor/social/SocialServiceUtils.h"

namespace channel
{
// Controller.

ChannelPromoViewController::ChannelPromoViewController(const PromoViewParams& params)
    : m_Params(convertPromoViewParams(params))
{
}

ChannelPromoViewController::~ChannelPromoViewController()
{
    lang::log::log(text::kLogTag, __FILE__, __func__, __LINE__, lang::log::LEVEL_DEBUG, "%s",
                   "ChannelPromoViewController - dealloc");
    if (m_PromoView)
    {
        // The view holds a bare pointer to this controller, cleared first so that the removal
        // cannot call back into a controller being destroyed. The view itself goes after this body
        // and before m_Params, whose address it was built with, because it is declared later.
        m_PromoView->setDelegate(nullptr);
        m_PromoView->RemoveFromSuperview();
    }
}

ChannelPromoViewParams ChannelPromoViewController::convertPromoViewParams(const PromoViewParams& params)
{
    // The qualified name reaches the free function; unqualified, it would find this member, which
    // takes the record alone.
    return channel::convertPromoViewParams(params, static_cast<float>(getScreenWidthInPixels()),
                                           static_cast<float>(getScreenHeightInPixels()), getScreenScale());
}

ChannelPromoUIView* ChannelPromoViewController::loadView()
{
    if (!m_PromoView)
    {
        m_PromoView = std::make_unique<ChannelPromoUIView>(&m_Params);
        // Set before the view is handed out, so its events have a receiver from the start.
        // m_PromoView remains the owner; SetView gets a bare pointer.
        m_PromoView->setDelegate(this);
        SetView(m_PromoView.get());
    }
    return m_PromoView.get();
}

void ChannelPromoViewController::addPromoElement(const PromoViewParams& params)
{
    loadView()->addPromoSubview(convertPromoViewParams(params));
}

void ChannelPromoViewController::promoViewDidShown(const std::string& name)
{
    if (m_Delegate)
        m_Delegate->promoViewDidShown(name);
}

void ChannelPromoViewController::promoViewClicked(const std::string& name)
{
    if (m_Delegate)
        m_Delegate->promoViewClicked(name);
}

void ChannelPromoViewController::promoViewDidClose()
{
    // Takes the view off screen but keeps it. An element added later still reaches this view, and
    // nothing here puts it back on a host.
    if (m_PromoView)
        m_PromoView->RemoveFromSuperview();
    if (m_Delegate)
        m_Delegate->promoViewDidClose();
}

void ChannelPromoViewController::sentPromoLogEvent(const std::string& name, const std::string& action)
{
    if (m_Delegate)
        m_Delegate->sentPromoLogEvent(name, action);
}

// Implementation.

ChannelPromoViewImpl::ChannelPromoViewImpl(const PromoViewParams& params, const VoidCallback& onOpened,
                                           const NameCallback& onElementShown, const NameCallback& onElementClicked,
                                           const VoidCallback& onClosed, const std::string& videoId,
                                           const std::string& promoText, const std::string& groupId)
    : m_OnOpened(onOpened), m_OnElementShown(onElementShown), m_OnElementClicked(onElementClicked),
      m_OnClosed(onClosed), m_VideoId(videoId), m_PromoText(promoText), m_GroupId(groupId)
{
    // Over the top-most controller's view, where the video player also lies; with no
    // controller on screen the overlay is made but shown nowhere.
    UIKit::ViewController* top = bml::SocialServiceUtils::topViewController();
    m_Controller = std::make_unique<ChannelPromoViewController>(params);
    m_Controller->setDelegate(this);
    ChannelPromoUIView* overlay = m_Controller->loadView();
    if (UIKit::View* host = top != nullptr ? top->GetView() : nullptr)
        host->AddSubview(overlay);
    // Until this is set, the null test in sentPromoLogEvent drops log events.
    m_AnalyticsLogger = lang::Ptr<ChannelAnalyticsLogger>(new ChannelAnalyticsLogger());
}

ChannelPromoViewImpl::~ChannelPromoViewImpl()
{
    // From here on log events are dropped, while the view is being taken down.
    m_AnalyticsLogger = nullptr;
    if (ChannelPromoUIView* view = m_Controller->getPromoView())
        view->RemoveFromSuperview();
    // Cleared before the controller goes, so that its teardown cannot call into this
    // half-destroyed object.
    m_Controller->setDelegate(nullptr);
    m_Controller.reset();
}

void ChannelPromoViewImpl::addPromoElement(PromoViewParams& params)
{
    if (!m_Controller)
        return;
    // Works on the caller's own record, so a record passed twice is divided twice: at scale 2 an x
    // of 100 becomes 50, then 25. Callers need a freshly filled record for each call.
    dividePromoPosition(params, getScreenScale());
    const PromoViewParams copy = params;
    m_Controller->addPromoElement(copy);
}

void ChannelPromoViewImpl::promoViewDidShown(const std::string& name)
{
    if (m_OnElementShown)
        m_OnElementShown(name);
}

void ChannelPromoViewImpl::promoViewClicked(const std::string& name)
{
    if (m_OnElementClicked)
        m_OnElementClicked(name);
}

void ChannelPromoViewImpl::promoViewDidClose()
{
    if (m_OnClosed)
        m_OnClosed();
}

void ChannelPromoViewImpl::sentPromoLogEvent(const std::string& name, const std::string& action)
{
    if (m_AnalyticsLogger)
        m_AnalyticsLogger->logPlayingVideoPromo(name, action, m_VideoId, m_PromoText, m_GroupId);
}

// The core's handle.

ChannelPromoView::ChannelPromoView(const PromoViewParams& params, const ChannelPromoViewImpl::VoidCallback& onOpened,
                                   const ChannelPromoViewImpl::NameCallback& onElementShown,
                                   const ChannelPromoViewImpl::NameCallback& onElementClicked,
                                   const ChannelPromoViewImpl::VoidCallback& onClosed, const std::string& videoId,
                                   const std::string& promoText, const std::string& groupId)
    : m_Impl(std::make_unique<ChannelPromoViewImpl>(params, onOpened, onElementShown, onElementClicked, onClosed,
                                                    videoId, promoText, groupId))
{
}

// Destroys the implementation too, which takes the overlay off screen.
ChannelPromoView::~ChannelPromoView() = default;

void ChannelPromoView::addPromoElement(PromoViewParams& params)
{
    if (m_Impl)
        m_Impl->addPromoElement(params);
}

} // namespace channel

/*
 * Joins the public player to the controller that does the playing. Calls on VideoPlayer go down
 * through Impl to the controller, while the controller's reports come back through a set of
 * lambdas into the delegate, which puts the player in front of the arguments and calls the
 * listener. The listener is kept only in the delegate, so it can be set or changed without the
 * controller knowing. Both directions are plain synchronous calls, so a listener runs inside
 * whatever controller step made the report.
 */
#include "source/talmor/ads/VideoPlayer.h"

#include "source/talmor/ads/VastParser.h"
#include "source/talmor/ads/VideoPlayerController.h"

#include "platform/video/AssetPlayback.h"

namespace bml
{
namespace ads
{

// The delegate and the controller, both owned; the controller forgets the delegate first.
class VideoPlayer::Impl : public lang::Object
{
public:
    // The player is still under construction here, so its pointer is only stored, not used. The
    // delegate is declared first and thus exists before the lambdas below take its address.
    explicit Impl(VideoPlayer* iface)
        : delegate(std::make_unique<AdsVideoPlayerDelegate>(iface)),
          controller(std::make_shared<VideoPlayerController>())
    {
        // The lambdas hold this raw pointer, not a share of ownership; it stays valid because the
        // destructor clears them before it frees the delegate.
        AdsVideoPlayerDelegate* target = delegate.get();
        VideoPlayerController::Delegate calls;
        calls.videoEnded = [target](bool error, float percent) { target->onVideoEnded(error, percent); };
        calls.trackEvent = [target](const std::string& event) { target->onVideoTrackEvent(event); };
        calls.customControlClicked = [target](const std::string& control, float percent)
        { target->onCustomControlClicked(control, percent); };
        calls.endCardReady = [target](bool loaded) { target->onEndCardReady(loaded); };
        calls.endCardClick = [target](const std::string& url) { target->onEndCardClick(url); };
        calls.endCardTrackEvent = [target](const std::string& type, const std::string& id)
        { target->onEndCardTrackEvent(type, id); };
        controller->setDelegate(calls);
    }

    ~Impl() override
    {
        // The controller is shared and may outlive the reset below if someone else holds it, so
        // its calls are cleared while their target still exists.
        controller->resetDelegate();
        controller.reset();
        delegate.reset();
    }

    static std::multimap<std::string, std::string> parseVast(const std::string& xml)
    {
        // The parser lives only for this call; the result is returned by value and needs no
        // player.
        VastParser parser(xml);
        return parser.parse();
    }

    std::unique_ptr<AdsVideoPlayerDelegate> delegate;
    std::shared_ptr<VideoPlayerController> controller;
};

void AdsVideoPlayerDelegate::onVideoEnded(bool error, float percentCompleted)
{
    if (m_Listener != nullptr)
        m_Listener->onVideoEnded(m_Iface, error, percentCompleted);
}

void AdsVideoPlayerDelegate::onCustomControlClicked(const std::string& control, float percentCompleted)
{
    if (m_Listener != nullptr)
        m_Listener->onCustomControlClicked(m_Iface, control, percentCompleted);
}

void AdsVideoPlayerDelegate::onVideoTrackEvent(const std::string& event)
{
    if (m_Listener != nullptr)
        m_Listener->onVideoTrackEvent(m_Iface, event);
}

void AdsVideoPlayerDelegate::onEndCardReady(bool loaded)
{
    if (m_Listener != nullptr)
        m_Listener->onEndCardReady(m_Iface, loaded);
}

void AdsVideoPlayerDelegate::onEndCardClick(const std::string& url)
{
    if (m_Listener != nullptr)
        m_Listener->onEndCardClick(m_Iface, url);
}

void AdsVideoPlayerDelegate::onEndCardTrackEvent(const std::string& type, const std::string& eventId)
{
    if (m_Listener != nullptr)
        m_Listener->onEndCardTrackEvent(m_Iface, type, eventId);
}

VideoPlayer::VideoPlayer() : m_Impl(new Impl(this)) {}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::setListener(Listener* listener)
{
    m_Impl->delegate->setListener(listener);
}

bool VideoPlayer::load(const std::string& url)
{
    // True means the load was started; a later failure shows only in the controller's state and,
    // if the video is presented, in onVideoEnded with error set.
    return m_Impl->controller->load(url);
}

void VideoPlayer::loadEndCard(const std::string& content, const std::string& richMediaStandard)
{
    m_Impl->controller->loadEndCard(content, richMediaStandard);
}

void VideoPlayer::present()
{
    m_Impl->controller->present();
}

void VideoPlayer::dismiss()
{
    m_Impl->controller->dismiss();
}

void VideoPlayer::setMode(int mode, const std::string& properties)
{
    m_Impl->controller->setMode(mode, properties);
}

std::multimap<std::string, std::string> VideoPlayer::parseVast(const std::string& xml)
{
    return Impl::parseVast(xml);
}

int VideoPlayer::isSupported()
{
    // Asks for the same backend the controller's load needs; where this gives 0, a load goes
    // straight to the failed state.
    return AVFoundation::GetPlaybackBackend() ? 1 : 0;
}

} // namespace ads
} // namespace bml

#include "source/talmor/ads/VideoPlayer.h"

#include "source/talmor/ads/VastParser.h"
#include "source/talmor/ads/VideoPlayerController.h"

#include "platform/video/AssetPlayback.h"

namespace bml
{
namespace ads
{

VideoPlayer::VideoPlayer() : m_Controller(std::make_shared<VideoPlayerController>()) {}

VideoPlayer::~VideoPlayer()
{
    m_Controller->resetDelegate();
}

void VideoPlayer::setListener(Listener* listener)
{
    if (listener == nullptr)
        return;
    VideoPlayerController::Delegate delegate;
    delegate.videoEnded = [this, listener](bool error, float percent) { listener->onVideoEnded(this, error, percent); };
    delegate.trackEvent = [this, listener](const std::string& event) { listener->onVideoTrackEvent(this, event); };
    delegate.customControlClicked = [this, listener](const std::string& control, float percent)
    { listener->onCustomControlClicked(this, control, percent); };
    delegate.endCardReady = [this, listener](bool loaded) { listener->onEndCardReady(this, loaded); };
    delegate.endCardClick = [this, listener](const std::string& url) { listener->onEndCardClick(this, url); };
    delegate.endCardTrackEvent = [this, listener](const std::string& type, const std::string& id)
    { listener->onEndCardTrackEvent(this, type, id); };
    m_Controller->setDelegate(delegate);
}

bool VideoPlayer::load(const std::string& url)
{
    return m_Controller->load(url);
}

void VideoPlayer::loadEndCard(const std::string& content, const std::string& richMediaStandard)
{
    m_Controller->loadEndCard(content, richMediaStandard);
}

void VideoPlayer::present()
{
    m_Controller->present();
}

void VideoPlayer::dismiss()
{
    m_Controller->dismiss();
}

void VideoPlayer::setMode(int mode, const std::string& properties)
{
    m_Controller->setMode(mode, properties);
}

std::multimap<std::string, std::string> VideoPlayer::parseVast(const std::string& xml)
{
    VastParser parser(xml);
    return parser.parse();
}

int VideoPlayer::isSupported()
{
    return AVFoundation::GetPlaybackBackend() ? 1 : 0;
}

} // namespace ads
} // namespace bml

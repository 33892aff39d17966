/*
 * Wraps one platform player for the life of the object and sits between it and the channel view.
 * Commands go straight down to the platform player, while its events come back through the private
 * overrides in the class to the handlers here, which pass them to the listener. The listener is
 * held as a plain pointer and is tested before each use, so it may be null but must otherwise
 * outlive this object.
 */
#include "external/Reels/source/channel/ChannelVideoPlayer.h"

namespace channel
{

ChannelVideoPlayer::ChannelVideoPlayer(const std::string& imageFolder, ChannelVideoPlayerListener* listener,
                                       bool platformFlag)
    : m_Player(new pf::VideoPlayer(platformFlag)), m_ImageFolder(imageFolder), m_Listener(listener)
{
    // The platform player is given this object itself, so the destructor has to take it back out.
    m_Player->addListener(this);
    m_Player->setCloseButtonImages(m_ImageFolder + "/close.png", m_ImageFolder + "/close_press.png");
}

// Runs while m_Player is still held, so a platform player kept alive elsewhere is not left
// pointing at a destroyed listener.
ChannelVideoPlayer::~ChannelVideoPlayer() { m_Player->removeListener(this); }

void ChannelVideoPlayer::setVideo(const std::string& url, float startSeconds) { m_Player->setVideo(url, startSeconds); }

int ChannelVideoPlayer::addExtraButton(const std::string& id, const std::string& imagePath, int position)
{
    // The image path is used as given here, whereas addExtraLayer puts the image folder in front.
    return m_Player->addExtraButton(id, imagePath, position) ? 1 : 0;
}

void ChannelVideoPlayer::addExtraLayer(const std::string& imageName, float seconds, int position)
{
    // Joined without a separator, so the image name must bring its own slash, as in
    // "/age_rate_7.png".
    m_Player->addExtraLayer(m_ImageFolder + imageName, seconds, position, std::string(), std::string(), 0.0f);
}

void ChannelVideoPlayer::play()
{
    m_Player->play();
    // Told after the platform call returns; this marks the request to play, not the start of
    // playback.
    if (m_Listener)
        m_Listener->onPlayerPlayRequested();
}

void ChannelVideoPlayer::show() { m_Player->show(); }
void ChannelVideoPlayer::hide() { m_Player->hide(); }
void ChannelVideoPlayer::pause() { m_Player->pause(); }
void ChannelVideoPlayer::resume() { m_Player->resume(); }
void ChannelVideoPlayer::close() { m_Player->close(); }
int ChannelVideoPlayer::isPaused() { return m_Player->isPaused() ? 1 : 0; }

void ChannelVideoPlayer::setCuePoints(const std::vector<CuePointInfo>& cuePoints)
{
    std::vector<CuePoint> points;
    points.reserve(cuePoints.size());
    // Order is kept while the records are converted to the platform's type.
    for (const auto& cue : cuePoints)
        points.push_back({cue.name, cue.type, cue.time});
    m_Player->setCuePoints(points);
}

void ChannelVideoPlayer::clearCuePoints() { m_Player->clearCuePoints(); }

void ChannelVideoPlayer::onPlaybackStarted(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem&)
{
    if (m_Listener)
        m_Listener->onPlayerStarted();
}

void ChannelVideoPlayer::onCloseButtonPressed(pf::VideoPlayer*)
{
    if (m_Listener)
        m_Listener->onPlayerCloseClicked();
}

void ChannelVideoPlayer::onItemFinished(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem&, int32_t reason,
                                        float position, float duration)
{
    if (m_Listener)
        m_Listener->onPlayerFinished(reason, position, duration);
}

void ChannelVideoPlayer::onPlaylistFinished(pf::VideoPlayer*, const std::vector<pf::VideoPlayerPlayListItem>&)
{
    if (m_Listener)
        m_Listener->onPlayerPlaylistFinished();
}

int ChannelVideoPlayer::onButtonPressed(pf::VideoPlayer*, const std::string& id)
{
    // A missing listener answers 0, just as an unknown button does.
    return m_Listener && id == kShareButton ? m_Listener->onPlayerShareClicked() : 0;
}

void ChannelVideoPlayer::onCuePoints(pf::VideoPlayer*, const std::vector<CuePoint>& cuePoints)
{
    // The empty test guards back(), which is undefined on an empty vector.
    if (m_Listener && !cuePoints.empty())
        m_Listener->onPlayerCuePoint(cuePoints.back());
}

} // namespace channel

/*
 * Keeps the play list, its current index and the listeners, and turns the presenter's reports into
 * listener calls. play() starts at the first item; each videoFinished() then moves the index on
 * and starts the next, until playCurrent() returns false and the list is reported finished.
 * Listeners may call back into the player while being told, so reports work on copies of the
 * listener set, the item and the list.
 */
#include "Basalt/source/pf/VideoPlayer.h"

#include <algorithm>

namespace pf
{
VideoPlayerImplBase::~VideoPlayerImplBase() = default;

// Listeners are called in the set's pointer order, not the order they were added. One added during
// a report first hears the next report.
template <class Call> void VideoPlayerImplBase::broadcast(Call call)
{
    // A copy: a listener may add others while being told.
    const std::set<VideoPlayerListener*> current = listeners;
    for (VideoPlayerListener* listener : current)
        call(*listener);
}

VideoPlayerPlayListItem VideoPlayerImplBase::currentItem() const
{
    // The index equals the list's size once the last item has finished, so it is checked before
    // use.
    if (currentIndex >= 0 && currentIndex < static_cast<int32_t>(playList.size()))
        return playList[static_cast<size_t>(currentIndex)];
    return VideoPlayerPlayListItem{};
}

bool VideoPlayerImplBase::play()
{
    currentIndex = 0;
    return playCurrent();
}

bool VideoPlayerImplBase::addExtraButton(const std::string& id, const std::string& image, int32_t position)
{
    // Both the id and the position must be unused; a clash with either one leaves the existing
    // buttons as they are.
    for (const ExtraButtonInfo& button : extraButtons)
    {
        if (button.id == id || button.position == position)
            return false;
    }
    extraButtons.push_back(ExtraButtonInfo{id, image, position});
    return true;
}

void VideoPlayerImplBase::addExtraLayer(const std::string& image, float durationSeconds, int32_t position,
                                        const std::string& text, const std::string& extraText, float extraValue)
{
    extraLayers.push_back(ExtraLayerInfo{image, text, extraText, position, durationSeconds, extraValue});
}

void VideoPlayerImplBase::setCuePoints(const std::vector<VideoPlayerListener::CuePoint>& points)
{
    cuePoints = points;
}

void VideoPlayerImplBase::clearCuePoints()
{
    cuePoints.clear();
}

void VideoPlayerImplBase::videoStarting()
{
    // Taken before the broadcast, so every listener hears of the same item even if an earlier one
    // sets a new list. Each call also gets its own temporary copy.
    const VideoPlayerPlayListItem item = currentItem();
    broadcast([&](VideoPlayerListener& l) { l.onVideoStart(owner, VideoPlayerPlayListItem(item)); });
}

void VideoPlayerImplBase::videoStarted()
{
    const VideoPlayerPlayListItem item = currentItem();
    broadcast([&](VideoPlayerListener& l) { l.onVideoStarted(owner, VideoPlayerPlayListItem(item)); });
}

void VideoPlayerImplBase::updatePosition(float seconds)
{
    // Called every 0.1 seconds and mostly with nothing due: look before moving anything.
    const auto isDue = [seconds](const VideoPlayerListener::CuePoint& p) { return p.time <= seconds; };
    if (std::none_of(cuePoints.begin(), cuePoints.end(), isDue))
        return;
    std::vector<VideoPlayerListener::CuePoint> due;
    // Stable: the points left keep their order.
    auto firstKept = std::stable_partition(cuePoints.begin(), cuePoints.end(), isDue);
    due.assign(cuePoints.begin(), firstKept);
    // Removed before the listeners are told, so each point fires once, and points that a listener
    // sets during the call are kept. After a jump forward, all the points passed over arrive in
    // one report.
    cuePoints.erase(cuePoints.begin(), firstKept);
    if (due.empty())
        return;
    broadcast([&](VideoPlayerListener& l)
              { l.onCuePointsReached(owner, std::vector<VideoPlayerListener::CuePoint>(due)); });
}

void VideoPlayerImplBase::videoPaused(float seconds)
{
    broadcast([&](VideoPlayerListener& l) { l.onVideoPaused(owner, seconds); });
}

void VideoPlayerImplBase::videoResumed(float seconds)
{
    broadcast([&](VideoPlayerListener& l) { l.onVideoResumed(owner, seconds); });
}

void VideoPlayerImplBase::videoFinished(int32_t reason, float position, float duration)
{
    // The presenter may go during the calls below; the implementation stays for this call.
    lang::Ptr<VideoPlayerImplBase> self(this);
    const VideoPlayerPlayListItem item = currentItem();
    broadcast([&](VideoPlayerListener& l)
              { l.onVideoFinished(owner, VideoPlayerPlayListItem(item), reason, position, duration); });
    // Moved on only after the listeners have heard of the finished item.
    ++currentIndex;
    // Extra layers last for one video, whereas extra buttons and cue points carry over to the
    // next.
    extraLayers.clear();
    // False means that the list is over or that playVideo() refused the next item; either way the
    // play list is reported finished, and later items are not tried.
    if (!playCurrent())
        playListFinished();
}

void VideoPlayerImplBase::playListFinished()
{
    // Closed before the listeners are told, so a video that one of them starts in
    // onPlayListFinished is not closed by this call.
    close();
    const std::vector<VideoPlayerPlayListItem> list = playList;
    broadcast([&](VideoPlayerListener& l) { l.onPlayListFinished(owner, std::vector<VideoPlayerPlayListItem>(list)); });
}

void VideoPlayerImplBase::closeButtonPressed()
{
    broadcast([&](VideoPlayerListener& l) { l.onCloseButtonPressed(owner); });
}

void VideoPlayerImplBase::extraButtonPressed(const std::string& id)
{
    broadcast([&](VideoPlayerListener& l) { l.onExtraButtonPressed(owner, std::string(id)); });
}

void VideoPlayerImplBase::setLooping(bool value)
{
    looping = value;
}

void VideoPlayerImplBase::addListener(VideoPlayerListener* listener)
{
    if (listener != nullptr)
        listeners.insert(listener);
}

void VideoPlayerImplBase::removeListener(VideoPlayerListener* listener)
{
    if (listener != nullptr)
        listeners.erase(listener);
}

void VideoPlayerImplBase::setVideo(const std::string& url, float startPosition)
{
    currentIndex = 0;
    playList.clear();
    // Mode 2 gives the viewer the player's own controls.
    setPlayListItem(VideoPlayerPlayListItem{url, 2, startPosition});
}

void VideoPlayerImplBase::setPlayListItem(const VideoPlayerPlayListItem& item)
{
    currentIndex = 0;
    playList = {item};
}

void VideoPlayerImplBase::setPlayList(const std::vector<VideoPlayerPlayListItem>& items)
{
    currentIndex = 0;
    playList = items;
}

bool VideoPlayerImplBase::isPlayListFinished()
{
    // Looping is not considered: the index stays at the list's size until playCurrent() wraps it.
    // An empty list counts as finished.
    return currentIndex >= static_cast<int32_t>(playList.size());
}

bool VideoPlayerImplBase::playCurrent()
{
    // With three items, finishing the last makes the index 3, which wraps to 0 when looping. An
    // empty list still has no item 0, so the next test returns false and looping cannot run on
    // nothing.
    if (looping && currentIndex >= static_cast<int32_t>(playList.size()))
        currentIndex = 0;
    if (currentIndex >= static_cast<int32_t>(playList.size()))
        return false;
    // A copy, so the URL passed on stays valid if the presenter's work leads to a change of the
    // list.
    const VideoPlayerPlayListItem item = playList[static_cast<size_t>(currentIndex)];
    return playVideo(item.url, item.mode == 2, item.startPosition);
}
} // namespace pf

#pragma once
// The channel's full-screen player over the platform video player: close-button and overlay
// images from the channel's image folder, the channel's cue points, and the platform's
// events translated for the channel view. Main thread.

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Object.h"
#include "Basalt/source/pf/VideoPlayer.h"

#include <string>
#include <vector>

namespace channel
{

class ChannelVideoPlayerListener
{
public:
    virtual ~ChannelVideoPlayerListener() = default;
    virtual void onPlayerPlayRequested() = 0;
    virtual void onPlayerStarted() = 0;
    virtual void onPlayerCloseClicked() = 0;
    virtual void onPlayerFinished(int reason, float position, float duration) = 0;
    virtual void onPlayerPlaylistFinished() = 0;
    virtual int onPlayerShareClicked() = 0;
    virtual void onPlayerCuePoint(const pf::VideoPlayerListener::CuePoint& cuePoint) = 0;
};

class ChannelVideoPlayer : public lang::Object, public pf::VideoPlayerListener
{
public:
    // The platform flag goes to the platform player unchanged (which does not use it).
    ChannelVideoPlayer(const std::string& imageFolder, ChannelVideoPlayerListener* listener, bool platformFlag);
    ~ChannelVideoPlayer() override;

    virtual void setVideo(const std::string& url, float startSeconds);
    virtual int addExtraButton(const std::string& id, const std::string& imagePath, int position);
    virtual void addExtraLayer(const std::string& imageName, float seconds, int position);
    virtual void play();
    virtual void show();
    virtual void hide();
    virtual void pause();
    virtual void resume();
    virtual void close();
    virtual int isPaused();
    virtual void setCuePoints(const std::vector<CuePointInfo>& cuePoints);
    virtual void clearCuePoints();

    // The platform player's events as the channel view hears them; each is dropped without a
    // listener.
    virtual void onPlaybackStarted(pf::VideoPlayer* player, const pf::VideoPlayerPlayListItem& item);
    void onCloseButtonPressed(pf::VideoPlayer* player) override;
    virtual void onItemFinished(pf::VideoPlayer* player, const pf::VideoPlayerPlayListItem& item, int32_t reason,
                                float position, float duration);
    virtual void onPlaylistFinished(pf::VideoPlayer* player, const std::vector<pf::VideoPlayerPlayListItem>& list);
    // The share button's press answers the listener's result; any other button answers 0.
    virtual int onButtonPressed(pf::VideoPlayer* player, const std::string& id);
    // Only the last of the cue points reached together is told.
    virtual void onCuePoints(pf::VideoPlayer* player, const std::vector<CuePoint>& cuePoints);

    static constexpr const char* kShareButton = "share";

private:
    // The platform player's names for the same events.
    void onVideoStart(pf::VideoPlayer*, const pf::VideoPlayerPlayListItem&) override {}
    void onVideoStarted(pf::VideoPlayer* player, const pf::VideoPlayerPlayListItem& item) override
    {
        onPlaybackStarted(player, item);
    }
    void onVideoPaused(pf::VideoPlayer*, float) override {}
    void onVideoResumed(pf::VideoPlayer*, float) override {}
    void onVideoFinished(pf::VideoPlayer* player, const pf::VideoPlayerPlayListItem& item, int32_t reason,
                         float position, float duration) override
    {
        onItemFinished(player, item, reason, position, duration);
    }
    void onPlayListFinished(pf::VideoPlayer* player, const std::vector<pf::VideoPlayerPlayListItem>& list) override
    {
        onPlaylistFinished(player, list);
    }
    void onExtraButtonPressed(pf::VideoPlayer* player, const std::string& id) override { onButtonPressed(player, id); }
    void onCuePointsReached(pf::VideoPlayer* player, const std::vector<CuePoint>& cuePoints) override
    {
        onCuePoints(player, cuePoints);
    }

    lang::Ptr<pf::VideoPlayer> m_Player;
    std::string m_ImageFolder;
    ChannelVideoPlayerListener* m_Listener;
};

} // namespace channel

#pragma once
// The full-screen video player: a play list played in order (or looping), listeners told
// of starts, pauses, finishes and cue points, a close button with its images, and extra
// buttons and image layers over the video. VideoPlayerImplBase keeps the state and turns
// the presenter's reports into listener calls; the presenter (the platform's
// VideoPlayerImpl) shows the video. Main thread only; listeners are not owned. A listener
// may remove itself while it is told; one that another removes during a notification still
// hears that notification, so it must stay alive until the notification is over.

#include "Basalt/source/lang/Object.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace pf
{
class VideoPlayer;

struct VideoPlayerPlayListItem
{
    // A remote URL, or "file:" followed by the name and type of a resource of the application.
    std::string url;
    // 2: the viewer gets the player's own controls; any other value plays without them.
    int32_t mode = 2;
    float startPosition = 0.0f;
};

class VideoPlayerListener
{
public:
    struct CuePoint
    {
        std::string name;
        std::string type;
        float time = 0.0f; // seconds of playback position
    };
    enum FinishReason : int32_t
    {
        FINISHED_ENDED = 0,
        FINISHED_BY_USER = 2,
        FINISHED_NETWORK_ERROR = 4,
        FINISHED_PLAYBACK_ERROR = 6,
    };

    virtual void onVideoStart(VideoPlayer* player, const VideoPlayerPlayListItem& item) = 0;
    virtual void onVideoStarted(VideoPlayer* player, const VideoPlayerPlayListItem& item) = 0;
    virtual void onCloseButtonPressed(VideoPlayer* player) = 0;
    virtual void onVideoPaused(VideoPlayer* player, float seconds) = 0;
    virtual void onVideoResumed(VideoPlayer* player, float seconds) = 0;
    virtual void onVideoFinished(VideoPlayer* player, const VideoPlayerPlayListItem& item, int32_t reason,
                                 float position, float duration) = 0;
    virtual void onPlayListFinished(VideoPlayer* player, const std::vector<VideoPlayerPlayListItem>& playList) = 0;
    virtual void onExtraButtonPressed(VideoPlayer* player, const std::string& id) = 0;
    virtual void onCuePointsReached(VideoPlayer* player, const std::vector<CuePoint>& cuePoints) = 0;

protected:
    ~VideoPlayerListener() = default;
};

class VideoPlayerImplBase : public lang::Object
{
public:
    struct ExtraButtonInfo
    {
        std::string id;
        std::string image;
        int32_t position = 0;
    };
    struct ExtraLayerInfo
    {
        std::string image;
        std::string text;
        std::string extraText;
        int32_t position = 0;
        float durationSeconds = 0.0f;
        float extraValue = 0.0f;
    };

    explicit VideoPlayerImplBase(VideoPlayer* owner) : owner(owner) {}
    ~VideoPlayerImplBase() override;

    // The presenter's part.
    virtual bool playVideo(const std::string& url, bool userControl, float startPosition) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void close() = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual bool isPaused() { return false; }

    virtual bool play();
    // False when the id or the position is taken.
    virtual bool addExtraButton(const std::string& id, const std::string& image, int32_t position);
    virtual void addExtraLayer(const std::string& image, float durationSeconds, int32_t position,
                               const std::string& text, const std::string& extraText, float extraValue);
    virtual void setCuePoints(const std::vector<VideoPlayerListener::CuePoint>& points);
    virtual void clearCuePoints();

    // Reports of the presenter.
    virtual void videoStarting();
    virtual void videoStarted();
    virtual void updatePosition(float seconds);
    virtual void videoPaused(float seconds);
    virtual void videoResumed(float seconds);
    virtual void videoFinished(int32_t reason, float position, float duration);
    virtual void playListFinished();
    virtual void closeButtonPressed();
    virtual void extraButtonPressed(const std::string& id);

    virtual void setLooping(bool looping);
    virtual void addListener(VideoPlayerListener* listener);
    virtual void removeListener(VideoPlayerListener* listener);
    virtual void setVideo(const std::string& url, float startPosition);
    virtual void setPlayListItem(const VideoPlayerPlayListItem& item);
    virtual void setPlayList(const std::vector<VideoPlayerPlayListItem>& items);
    virtual bool isPlayListFinished();
    virtual bool playCurrent();

    VideoPlayer* owner;
    std::set<VideoPlayerListener*> listeners;
    std::vector<VideoPlayerPlayListItem> playList;
    int32_t currentIndex = 0;
    bool looping = false;
    std::string closeImage;
    std::string closePressedImage;
    std::vector<ExtraButtonInfo> extraButtons;
    std::vector<ExtraLayerInfo> extraLayers;
    std::vector<VideoPlayerListener::CuePoint> cuePoints;

private:
    // The item the current-item reports carry; an empty one when the list changed under a
    // playing video.
    VideoPlayerPlayListItem currentItem() const;
    template <class Call> void broadcast(Call call);
};

class VideoPlayer : public lang::Object
{
public:
    VideoPlayer();
    // The flag selects nothing on this platform: the player is the same.
    explicit VideoPlayer(bool flag);
    ~VideoPlayer() override;

    void addListener(VideoPlayerListener* listener);
    void removeListener(VideoPlayerListener* listener);
    void setVideo(const std::string& url, float startPosition = 0.0f);
    bool play();
    void show();
    void hide();
    void pause();
    void resume();
    void close();
    bool isPaused();
    void setCloseButtonImages(const std::string& normal, const std::string& pressed);
    bool addExtraButton(const std::string& id, const std::string& image, int32_t position);
    void addExtraLayer(const std::string& image, float durationSeconds, int32_t position, const std::string& text,
                       const std::string& extraText, float extraValue);
    void setCuePoints(const std::vector<VideoPlayerListener::CuePoint>& points);
    void clearCuePoints();

    class VideoPlayerImpl;

private:
    lang::Ptr<VideoPlayerImplBase> impl;
};
} // namespace pf

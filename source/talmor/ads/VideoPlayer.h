#pragma once
// bml::ads::VideoPlayer: the ad video player's platform-neutral face. It plays a video ad
// full screen with its overlay (skip with countdown, link, label, progress), sends the
// tracking events "Impression", "start", the quartiles, "complete", "Error" and "skip",
// reports link taps and the end of the video with the share watched, and can follow the
// video with an end card page. Main thread only.

#include "Basalt/source/lang/Object.h"

#include <map>
#include <memory>
#include <string>

namespace bml
{
namespace ads
{

class VideoPlayerController;

class VideoPlayer : public lang::Object
{
public:
    class Listener
    {
    public:
        virtual void onVideoEnded(VideoPlayer* player, bool error, float percentCompleted) = 0;
        virtual void onVideoTrackEvent(VideoPlayer* player, const std::string& event) = 0;
        virtual void onCustomControlClicked(VideoPlayer* player, const std::string& control,
                                            float percentCompleted) = 0;
        virtual void onEndCardReady(VideoPlayer* player, bool loaded) = 0;
        virtual void onEndCardClick(VideoPlayer* player, const std::string& url) = 0;
        virtual void onEndCardTrackEvent(VideoPlayer* player, const std::string& type, const std::string& id) = 0;

    protected:
        ~Listener() = default;
    };

    VideoPlayer();
    ~VideoPlayer() override;

    // Not owned; must outlive the player.
    void setListener(Listener* listener);
    // False when a load is under way or ready, or the URL is unusable.
    bool load(const std::string& url);
    void loadEndCard(const std::string& content, const std::string& richMediaStandard);
    void present();
    void dismiss();
    // Mode 2 shows the overlay with its JSON properties; other modes remove it.
    void setMode(int mode, const std::string& properties);
    // The VAST document as element name to text.
    static std::multimap<std::string, std::string> parseVast(const std::string& xml);
    // 1 when video playback is available.
    static int isSupported();

    class Impl;

private:
    lang::Ptr<Impl> m_Impl;
};

// Turns the controller's reports into calls on the player's listener, the player first;
// without a listener they are dropped.
class AdsVideoPlayerDelegate
{
public:
    explicit AdsVideoPlayerDelegate(VideoPlayer* iface) : m_Iface(iface) {}
    void setListener(VideoPlayer::Listener* listener) { m_Listener = listener; }
    void onVideoEnded(bool error, float percentCompleted);
    void onCustomControlClicked(const std::string& control, float percentCompleted);
    void onVideoTrackEvent(const std::string& event);
    void onEndCardReady(bool loaded);
    void onEndCardClick(const std::string& url);
    void onEndCardTrackEvent(const std::string& type, const std::string& eventId);

private:
    VideoPlayer* m_Iface;
    VideoPlayer::Listener* m_Listener = nullptr;
};

} // namespace ads
} // namespace bml

#pragma once
// bml::ads::VideoView: full-screen video interstitials through the ad video player. A
// plain video ad names its file; a VAST ad is resolved first (its wrapper chain followed
// on the view's worker, detail/VastWrappers.h). The media file is downloaded into the ads
// service's cache unless it is streamed, and the optional end card is loaded, before the
// view reports Ready. Main thread only, except the VAST resolution.

#include "source/talmor/ads/AdView.h"
#include "source/talmor/ads/VideoPlayer.h"

#include "Basalt/source/lang/Event.h"

#include <map>
#include <string>

namespace bml
{

class ContentCache;
class TaskDispatcher;

namespace ads
{

class VideoView : public View, public VideoPlayer::Listener
{
public:
    using VastMap = std::multimap<std::string, std::string>;

    const lang::event::Event<void(const AdMap&, const VastMap&, const std::string&, const std::string&)> vastProcessed;

    // The cache is the ads service's, shared by its views.
    VideoView(ViewListener* listener, ContentCache* cache);
    ~VideoView() override;

    static bool canShow(const AdMap& ad);
    // The player's properties for the ad: its "uiProperties" with the link, reward and
    // completion settings added when any of them applies to it.
    static std::string playerProperties(const AdMap& ad, const std::string& clickUrl);

    void load(const AdMap& ad) override;
    bool show() override;
    bool hide() override;
    bool isShown() override { return m_Shown; }
    void unload() override;
    bool isLoading() override { return m_Loading; }

private:
    // On the view's worker: resolves the VAST text and posts the outcome on vastProcessed.
    void processVast(const AdMap& ad, const std::string& xml);
    void onVastProcessed(const AdMap& ad, const VastMap& document, const std::string& media,
                         const std::string& clickThrough);
    void loadVideo(const AdMap& ad, const std::string& extension);
    void reportLoadResult(bool failed);
    void onVideoDownloaded(const std::string& url, bool success);
    void fireEvents(const std::string& name);

    void onVideoEnded(VideoPlayer* player, bool error, float percentCompleted) override;
    void onVideoTrackEvent(VideoPlayer* player, const std::string& event) override;
    void onCustomControlClicked(VideoPlayer* player, const std::string& control, float percentCompleted) override;
    void onEndCardReady(VideoPlayer* player, bool loaded) override;
    void onEndCardClick(VideoPlayer* player, const std::string& url) override;
    void onEndCardTrackEvent(VideoPlayer* player, const std::string& type, const std::string& id) override;

    bool m_VideoReady = false;
    bool m_EndCardReady = false;
    bool m_Shown = false;
    bool m_Loading = false;
    bool m_LinkEmbeddable = false;
    bool m_Cacheable = true;
    bool m_IsVast = false;
    bool m_CloseAllowed = false;
    int m_DisplayCount = 0;
    int m_DisplayLimit = 0;
    VastMap m_VastEvents;
    std::string m_VideoUrl;
    std::string m_ClickUrl;
    std::string m_LandingPage;
    lang::Ptr<VideoPlayer> m_Player;
    lang::Ptr<ContentCache> m_Cache;
    lang::Ptr<lang::event::Link> m_DownloadLink;
    lang::Ptr<lang::event::Link> m_VastLink;
    lang::Ptr<TaskDispatcher> m_Dispatcher;
};

} // namespace ads
} // namespace bml

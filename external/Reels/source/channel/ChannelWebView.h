#pragma once
// The channel front end's web view: forwards the page's notifications to the channel view,
// sends the page its calls as script texts, and decodes the page's calls. Text arguments of
// the scripts are written as JSON strings. Main thread.

#include "external/Reels/source/channel/ChannelTypes.h"

#include "Basalt/source/lang/Object.h"
#include "Basalt/source/pf/WebView.h"

#include <map>
#include <string>

namespace channel
{

class ChannelConfig;
class ChannelModel;

class ChannelWebViewListener
{
public:
    virtual ~ChannelWebViewListener() = default;
    virtual void onPageLoaded(bool succeeded, const std::string& title) = 0;
    // 0 do not load, 1 load, 2 open outside the application.
    virtual int getNavigationPolicy(const std::string& url) = 0;
    virtual void onJavaScriptCall(const std::string& call) = 0;
};

class ChannelWebView : public lang::Object, public pf::WebViewListener
{
public:
    static constexpr const char* kCallPrefix = "Talmor.Platform.Channel.";

    ChannelWebView(int x, int y, int width, int height, ChannelWebViewListener* listener);
    ~ChannelWebView() override;

    virtual void loadUrl(const std::string& url);
    virtual void showWebView();
    virtual void hideWebView();
    // The web view's three notices, forwarded to the listener (0 without one).
    void onPageLoaded(bool success, const std::string& title) override;
    virtual int getNavigationPolicy(const std::string& url);
    virtual void onJavaScriptCall(const std::string& call);
    virtual void onInitialized(const ChannelConfig& config, const ChannelModel& model,
                               const std::string& lastOpenedTimestamp, const std::string& accessToken,
                               const std::string& clientId, const std::string& groupId);
    virtual void onVideoWatched(const std::string& videoId, unsigned value);
    virtual void onVideoPlayerError(unsigned code);
    virtual void onAccessTokenUpdated(const std::string& accessToken);
    virtual void onActivated(bool active);
    virtual void openChannel(const std::string& channelId, const std::string& groupId);
    virtual void openDefaultView(const std::string& groupId);
    virtual void onBackKeyUp();
    virtual void show();
    virtual void dim();
    virtual void reloadData();
    virtual void showBackButton();

    static std::string parsePlaySound(const std::string& call);
    static std::string parseLogDebug(const std::string& call);
    // Only http and https addresses; anything else gives an empty text.
    static std::string parseLaunchUrl(const std::string& call);
    static std::string parseCurrentChannel(const std::string& call);
    static void parseLogEvent(const std::string& call, std::string& name, std::map<std::string, std::string>& params);
    static VideoInfo parseOpenVideo(const std::string& groupId, const std::string& call, bool promotionsEnabled,
                                    int referenceWidth, int referenceHeight);
    static VideoInfo parseShare(const std::string& groupId, const std::string& call);

private:
    // The framework's names for the last two notices.
    int32_t onLinkClicked(const std::string& url) override { return getNavigationPolicy(url); }
    void onPageMessage(const std::string& message) override { onJavaScriptCall(message); }
    void run(const std::string& script);

    lang::Ptr<pf::WebView> m_WebView;
    ChannelWebViewListener* m_Listener;
};

} // namespace channel

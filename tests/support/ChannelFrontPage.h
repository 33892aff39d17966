#pragma once
// The channel's front end as the stand-in serves it: a scripted page at the configured
// front-end address that sends the page calls a real front end makes, and records the
// scripts native code sends it. Install it before the channel view is made.

#include "tests/support/ScriptedWebPage.h"

#include <memory>
#include <string>
#include <vector>

class ChannelFrontPage
{
public:
    // Serves every address beginning with the front-end address.
    explicit ChannelFrontPage(const std::string& frontUrl);
    ~ChannelFrontPage();

    // The newest page at the front-end address, or null.
    ScriptedWebPage* Page() const;
    bool Loaded() const { return Page() != nullptr; }
    // Scripts native code ran in the page since it loaded, and whether one contains the text.
    std::vector<std::string> Scripts() const;
    bool Sent(const std::string& fragment) const;
    size_t Count(const std::string& fragment) const;

    // Page calls; each returns whether there was a front-end page to send it.
    bool Call(const std::string& text);
    bool Ready() { return Call("ready()"); }
    bool PlaySound(const std::string& name) { return Call("playSound(\"" + name + "\")"); }
    bool SetViewData(const std::string& json) { return Call("setViewData(" + json + ")"); }
    bool OpenVideo(const std::string& url) { return Call("openVideo(\"" + url + "\")"); }
    bool LogEvent(const std::string& json) { return Call("logEvent(" + json + ")"); }
    bool LogDebug(const std::string& text) { return Call("v2.logDebug(\"" + text + "\")"); }
    bool Close() { return Call("close()"); }
    bool AllVideosWatched() { return Call("allVideosWatched()"); }
    bool AllEpisodesWatched() { return Call("allEpisodesWatched()"); }
    bool SetCurrentChannel(const std::string& path) { return Call("v2.setCurrentChannel(\"" + path + "\")"); }
    bool OpenVideoV2(const std::string& json) { return Call("v2.openVideo(" + json + ")"); }
    bool Share(const std::string& json) { return Call("v2.share(" + json + ")"); }
    bool LaunchUrl(const std::string& url) { return Call("v2.launchURL(\"" + url + "\")"); }
    bool ShowCredits() { return Call("showCredits()"); }

    std::shared_ptr<ScriptedPageEngine> engine = std::make_shared<ScriptedPageEngine>();

private:
    std::string m_FrontUrl;
    std::shared_ptr<UIKit::PageEngine> m_Previous;
};

#pragma once
// bml::Channel::Impl: the facade's channel core, the host's result and new-content
// callbacks, and the links to the app's foreground and background events. It listens to the
// core and keeps the watch state in "channel.data". Main thread.

#include "external/Reels/source/channel/Channel.h"
#include "external/Reels/source/channel/ChannelCore.h"
#include "external/Reels/source/channel/ChannelStateFile.h"

#include "source/talmor/core/Cloud.h"

#include <string>
#include <vector>

namespace bml
{

class Channel::Impl : public channel::ChannelListener
{
public:
    Impl(Identity* identity, const std::string& viewParameter)
    {
        core = lang::Ptr<channel::ChannelCore>(new channel::ChannelCore(this, identity, viewParameter));
        links.push_back(lang::event::listen(Cloud::foregroundEvent, [this] {
            if (core)
                core->activate(true);
        }));
        links.push_back(lang::event::listen(Cloud::backgroundEvent, [this] {
            if (core)
                core->activate(false);
        }));
    }
    ~Impl() override
    {
        links.clear();
        core = nullptr;
    }

    void report(int32_t code)
    {
        if (loadResultCallback)
            loadResultCallback(LoadResult{code});
    }
    void onChannelLoadFailed() override { report(3); }
    void onChannelViewShown() override { report(0); }
    void onChannelViewNotice() override {}
    void onChannelViewClosed() override { report(4); }
    void onChannelLoadCancelled() override { report(1); }
    void onChannelRedirected() override { report(2); }
    void onNewContentCount(int count) override
    {
        if (contentUpdatedHandler)
            contentUpdatedHandler(count);
    }
    std::string loadState() override { return channel::loadChannelState(); }
    void saveState(const std::string& text) override { channel::saveChannelState(text); }

    lang::Ptr<channel::ChannelCore> core;
    LoadResultCallback loadResultCallback;
    ChannelContentUpdatedHandler contentUpdatedHandler;
    std::vector<lang::Ptr<lang::event::Link>> links;
};

} // namespace bml

#pragma once
// bml::Channel: the game's entry to the in-app video channel, one per signed-in identity.
// Forwards every operation to the channel core, turns its reports into the host's
// callbacks and keeps the watch state in the local storage file "channel.data". Main
// thread: the callbacks run inside bml::Cloud::update.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace channel
{
class ChannelCore;
}

namespace bml
{

class Identity;

class Channel
{
public:
    struct Params
    {
        std::string locale = "en_EN";
        int32_t width = 0;
        int32_t height = 0;
        std::string referrer;
        std::string entryPoint;
        bool playerFlag = false;
        std::string groupId = "reelstv";
        std::string channelId;
        std::string videoId;
    };

    // 0 shown, 1 cancelled while loading, 2 redirected, 3 failed or disabled, 4 closed by the user.
    struct LoadResult
    {
        int32_t code = 0;
    };
    // 0 load (file, name), 1 play (name), 2 unload (name).
    struct AudioAction
    {
        int32_t code = 0;
    };

    using LoadResultCallback = std::function<void(const LoadResult&)>;
    using ChannelContentUpdatedHandler = std::function<void(int32_t)>;
    using AudioActionCallback = std::function<void(const AudioAction&, const std::string&, const std::string&)>;
    using DeepLinkHandler = std::function<bool(const std::string&, const std::string&)>;

    // Throws bml::Exception "ChannelCore: Identity is null." for a null identity.
    explicit Channel(Identity* identity, const std::string& viewParameter = std::string());
    virtual ~Channel();
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    void setViewParameter(const std::string& viewParameter);
    void setAudioActionHandler(const AudioActionCallback& callback);
    void addDeepLinkHandler(std::vector<DeepLinkHandler>& handlers);
    void openChannelView(const Params& params, const LoadResultCallback& callback);
    bool closeChannelView();
    bool isChannelViewOpen();
    bool checkNewContent(const ChannelContentUpdatedHandler& handler, const std::string& groupId);
    int32_t getNewContentCount(const std::string& groupId);
    void onBackKeyUp();
    // The eighth text reaches nothing; a non-empty back label gives the page its back button.
    // Texts left out are empty: without a locale the page takes the device's language.
    void openVideo(const std::string& video, int32_t width, int32_t height, const std::string& locale = std::string(),
                   const std::string& referrer = std::string(), const std::string& entryPoint = std::string(),
                   bool playerFlag = false, const std::string& ignoredText = std::string(),
                   const std::string& backLabel = std::string());

    // Hooks the binding layer binds to managed callbacks; nothing calls them here.
    virtual void invokeAudioAction(const AudioAction&, const std::string&, const std::string&) {}
    virtual void invokeLoadResult(const LoadResult&) {}
    virtual void invokeScalar(int32_t) {}

    class Impl;
    // The channel's core (tests and the binding layer).
    channel::ChannelCore* getCore() const;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml

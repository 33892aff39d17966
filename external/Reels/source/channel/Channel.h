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

namespace bml
{

class Identity;

// The channel's default group: what a new Params record holds in groupId.
inline constexpr char DEFAULT_GROUP_ID[] = "reelstv";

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
        std::string groupId = DEFAULT_GROUP_ID;
        std::string channelId;
        std::string videoId;
    };

    struct LoadResult
    {
        // Shown, cancelled while loading, redirected to the external site, failed or disabled,
        // closed by the user.
        enum Code : int32_t
        {
            Shown = 0,
            Cancelled = 1,
            Redirected = 2,
            Failed = 3,
            Closed = 4,
        };
        int32_t code = 0;
    };
    struct AudioAction
    {
        // Load (file, name), play (name), unload (name).
        enum Code : int32_t
        {
            Load = 0,
            Play = 1,
            Unload = 2,
        };
        int32_t code = 0;
    };

    using LoadResultCallback = std::function<void(const LoadResult&)>;
    using ChannelContentUpdatedHandler = std::function<void(int32_t)>;
    using AudioActionCallback = std::function<void(const AudioAction&, const std::string&, const std::string&)>;
    using DeepLinkHandler = std::function<bool(const std::string&, const std::string&)>;

    // Throws bml::Exception "ChannelCore: Identity is null." for a null identity.
    explicit Channel(Identity* identity, const std::string& viewParameter = std::string());
    virtual ~Channel();

    // Hooks for a language binding, which builds its callbacks from them: each takes the
    // binding's handle for the callback (never dereferenced) and the callback's values. The
    // channel never calls them; they do nothing here.
    virtual void invokeAudioAction(AudioActionCallback* /*handle*/, const AudioAction& /*action*/,
                                   const std::string& /*file*/, const std::string& /*name*/)
    {
    }
    virtual void invokeLoadResult(LoadResultCallback* /*handle*/, const LoadResult& /*result*/) {}
    virtual void invokeScalar(ChannelContentUpdatedHandler* /*handle*/, int32_t /*count*/) {}

    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // The same three hooks under the binding's names and the managed API's.
    void callAudioActionCallback(AudioActionCallback* handle, const AudioAction& action, const std::string& file,
                                 const std::string& name)
    {
        invokeAudioAction(handle, action, file, name);
    }
    void callLoadResultCallback(LoadResultCallback* handle, const LoadResult& result) { invokeLoadResult(handle, result); }
    void callContentUpdatedCallback(ChannelContentUpdatedHandler* handle, int32_t count) { invokeScalar(handle, count); }
    void audioAction(AudioActionCallback* handle, const AudioAction& action, const std::string& file,
                     const std::string& name)
    {
        invokeAudioAction(handle, action, file, name);
    }
    void channelLoaded(LoadResultCallback* handle, const LoadResult& result) { invokeLoadResult(handle, result); }
    void contentUpdated(ChannelContentUpdatedHandler* handle, int32_t count) { invokeScalar(handle, count); }

    void setViewParameter(const std::string& viewParameter);
    // The binding's names of three operations: the view parameter as the tag, the deep-link
    // handler list as the host's link handlers, and the new-content check as a number.
    void setTag(const std::string& tag) { setViewParameter(tag); }
    void registerUrlHandler(std::vector<DeepLinkHandler>* handlers) { addDeepLinkHandler(*handlers); }
    int32_t updateNewContent(ChannelContentUpdatedHandler handler, const std::string& groupId)
    {
        return checkNewContent(handler, groupId) ? 1 : 0;
    }
    void setAudioActionHandler(const AudioActionCallback& callback);
    void addDeepLinkHandler(std::vector<DeepLinkHandler>& handlers);
    void openChannelView(const Params& params, const LoadResultCallback& callback);
    bool closeChannelView();
    bool isChannelViewOpen();
    bool checkNewContent(const ChannelContentUpdatedHandler& handler, const std::string& groupId);
    int32_t getNewContentCount(const std::string& groupId);
    // Whether the loaded configuration has a non-empty value for key.
    bool hasConfigurationEntry(const std::string& key) const;
    // Has the open channel view reload its page; nothing without one.
    void notifyView();
    void onBackKeyUp();
    // The eighth text reaches nothing; a non-empty back label gives the page its back button.
    // Texts left out are empty: without a locale the page takes the device's language.
    void openVideo(const std::string& video, int32_t width, int32_t height, const std::string& locale = std::string(),
                   const std::string& referrer = std::string(), const std::string& entryPoint = std::string(),
                   bool playerFlag = false, const std::string& ignoredText = std::string(),
                   const std::string& backLabel = std::string());

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

} // namespace bml

#pragma once
// bml::BindingChannel: the video channel as the binding makes it. Its three hooks take the
// managed callback's handle first and the channel's reports as the channel passes them (a
// sound request or load result as its record of one code, a count as an integer); here they
// do nothing, the director forwards them to managed code. Main thread: the channel reports
// inside bml::Cloud::update.

#include "bindings/BmlHookNames.h"
#include "external/Reels/source/channel/Channel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace bml
{
class BindingChannel : public Channel
{
public:
    using Channel::Channel;
    // The channel's parts outlive this class while they are destroyed (an open view unloads
    // its sounds then): from here on their reports reach no hook.
    ~BindingChannel() override { *m_Alive = false; }

    // The codes the hooks carry, by name (the managed enumerations mirror them): a load is
    // shown, cancelled while loading, redirected to the external site, failed or disabled, or
    // closed by the user; a sound is loaded (with its file), played or unloaded.
    enum LoadResultCode : int32_t
    {
        LoadShown = 0,
        LoadCancelled = 1,
        LoadRedirected = 2,
        LoadFailed = 3,
        LoadClosed = 4,
    };
    enum AudioActionCode : int32_t
    {
        AudioLoad = 0,
        AudioPlay = 1,
        AudioUnload = 2,
    };

    // The host's link handlers; each answers whether it took the link.
    using LinkHandlers = std::vector<DeepLinkHandler>;

    using ResultHandler = std::function<void(int)>;

    // Replaces the sound handler (an empty one drops the requests).
    void setAudioActionCallback(const AudioActionCallback& handler);
    // Replaces the result handler, then opens the channel as params says.
    void load(const Params& params, const LoadResultCallback& handler);
    // Installs the new-content handler and starts the check for group.
    int updateNewContent(const ResultHandler& handler, const std::string& group);
    // Whether the channel's loaded configuration has a value for key.
    bool hasConfigurationEntry(const std::string& key) const;
    // Has the open channel view reload its page; nothing without one.
    void notifyView();

    // The handle identifies the managed delegate; it is never dereferenced.
    virtual void callAudioActionCallback(AudioActionCallback* handle, const AudioAction& action,
                                         const std::string& path, const std::string& name)
    {
        static_cast<void>(handle);
        static_cast<void>(action);
        static_cast<void>(path);
        static_cast<void>(name);
    }
    virtual void callLoadResultCallback(LoadResultCallback* handle, const LoadResult& result)
    {
        static_cast<void>(handle);
        static_cast<void>(result);
    }
    virtual void callContentUpdatedCallback(std::function<void(int)>* handle, int count)
    {
        static_cast<void>(handle);
        static_cast<void>(count);
    }

private:
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);

    BML_INVOKE_NAMES_Channel
};

} // namespace bml

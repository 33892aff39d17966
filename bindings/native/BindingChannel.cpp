#include "bindings/native/BindingChannel.h"

namespace bml
{

void BindingChannel::setAudioActionCallback(const AudioActionHandler& handler)
{
    if (!handler)
    {
        setAudioActionHandler(AudioActionCallback());
        return;
    }
    setAudioActionHandler([handler](const AudioAction& action, const std::string& path, const std::string& name)
                          { handler(action.code, path, name); });
}

void BindingChannel::load(const Params& params, const ResultHandler& handler)
{
    LoadResultCallback callback;
    if (handler)
        callback = [handler](const LoadResult& result) { handler(result.code); };
    openChannelView(params, callback);
}

int BindingChannel::updateNewContent(const ResultHandler& handler, const std::string& group)
{
    return checkNewContent(handler ? ChannelContentUpdatedHandler(handler) : ChannelContentUpdatedHandler(), group) ? 1
                                                                                                                    : 0;
}

bool BindingChannel::offerLink(const LinkHandlers& handlers, const std::string& source, const std::string& link)
{
    for (const DeepLinkHandler& handler : handlers)
    {
        if (handler && handler(source, link))
            return true;
    }
    return false;
}

} // namespace bml

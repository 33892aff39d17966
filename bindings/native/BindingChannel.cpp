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
    setAudioActionHandler(
        [handler, alive = m_Alive](const AudioAction& action, const std::string& path, const std::string& name)
        {
            if (*alive)
                handler(action.code, path, name);
        });
}

void BindingChannel::load(const Params& params, const ResultHandler& handler)
{
    LoadResultCallback callback;
    if (handler)
        callback = [handler, alive = m_Alive](const LoadResult& result)
        {
            if (*alive)
                handler(result.code);
        };
    openChannelView(params, callback);
}

int BindingChannel::updateNewContent(const ResultHandler& handler, const std::string& group)
{
    ChannelContentUpdatedHandler updated;
    if (handler)
        updated = [handler, alive = m_Alive](int count)
        {
            if (*alive)
                handler(count);
        };
    return checkNewContent(updated, group) ? 1 : 0;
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

#include "bindings/native/BindingChannel.h"

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelCore.h"
#include "external/Reels/source/channel/ChannelView.h"
#include "source/talmor/core/Configuration.h"

namespace bml
{

void BindingChannel::setAudioActionCallback(const AudioActionCallback& handler)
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
                handler(action, path, name);
        });
}

void BindingChannel::load(const Params& params, const LoadResultCallback& handler)
{
    LoadResultCallback callback;
    if (handler)
        callback = [handler, alive = m_Alive](const LoadResult& result)
        {
            if (*alive)
                handler(result);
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

bool BindingChannel::hasConfigurationEntry(const std::string& key) const
{
    const channel::ChannelConfig* config = getCore() != nullptr ? getCore()->getConfig() : nullptr;
    const Configuration* configuration = config != nullptr ? config->getConfiguration() : nullptr;
    return configuration != nullptr && !configuration->get(key).empty();
}

void BindingChannel::notifyView()
{
    if (channel::ChannelView* view = getCore() != nullptr ? getCore()->getView() : nullptr)
        view->reloadData();
}

} // namespace bml

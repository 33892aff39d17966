#include "external/Reels/source/channel/Channel.h"

#include "external/Reels/source/channel/ChannelImpl.h"

#include "external/Reels/source/channel/ChannelConfig.h"
#include "external/Reels/source/channel/ChannelCore.h"
#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ChannelStateFile.h"
#include "external/Reels/source/channel/ChannelView.h"

#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/Configuration.h"

namespace bml
{

Channel::Channel(Identity* identity, const std::string& viewParameter)
    : m_Impl(std::make_unique<Impl>(identity, viewParameter))
{
}

Channel::~Channel() = default;

void Channel::setViewParameter(const std::string& viewParameter) { m_Impl->core->setViewParameter(viewParameter); }

void Channel::setAudioActionHandler(const AudioActionCallback& callback)
{
    m_Impl->core->setAudioActionCallback(callback);
}

void Channel::addDeepLinkHandler(std::vector<DeepLinkHandler>& handlers) { m_Impl->core->registerDeepLinkHandler(handlers); }

void Channel::openChannelView(const Params& params, const LoadResultCallback& callback)
{
    m_Impl->loadResultCallback = callback;
    m_Impl->core->openChannelView(params.locale, params.width, params.height, params.referrer, params.entryPoint,
                                  params.playerFlag, params.groupId, params.channelId, params.videoId);
}

bool Channel::closeChannelView() { return m_Impl->core->closeChannelView(); }
bool Channel::isChannelViewOpen() { return m_Impl->core->isChannelViewOpen(); }

bool Channel::checkNewContent(const ChannelContentUpdatedHandler& handler, const std::string& groupId)
{
    m_Impl->contentUpdatedHandler = handler;
    return m_Impl->core->updateNewContent(groupId, 0);
}

int32_t Channel::getNewContentCount(const std::string& groupId) { return m_Impl->core->getNewContentCount(groupId); }

bool Channel::hasConfigurationEntry(const std::string& key) const
{
    const channel::ChannelConfig* config = m_Impl->core->getConfig();
    const Configuration* configuration = config != nullptr ? config->getConfiguration() : nullptr;
    return configuration != nullptr && !configuration->get(key).empty();
}

void Channel::notifyView()
{
    if (channel::ChannelView* view = m_Impl->core->getView())
        view->reloadData();
}

void Channel::onBackKeyUp() { m_Impl->core->onBackKeyUp(); }

void Channel::openVideo(const std::string& video, int32_t width, int32_t height, const std::string& locale,
                        const std::string& referrer, const std::string& entryPoint, bool playerFlag,
                        const std::string&, const std::string& backLabel)
{
    m_Impl->core->openVideo(video, width, height, locale, referrer, entryPoint, playerFlag, backLabel);
}

} // namespace bml

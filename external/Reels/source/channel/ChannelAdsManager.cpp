#include "external/Reels/source/channel/ChannelAdsManager.h"

#include "source/talmor/ads/Ads.h"
#include "source/talmor/core/Exception.h"

namespace channel
{

ChannelAdsManager::ChannelAdsManager(bml::Identity* identity, ChannelAdsManagerListener* listener)
    : m_Listener(listener)
{
    if (!identity)
        return;
    try
    {
        m_Ads = std::make_unique<bml::Ads>(identity);
        m_Ads->setStateChangedCallback(
            [this](const std::string& placement, bml::Ads::State state) { onAdStateChanged(placement, state); });
    }
    catch (const bml::Exception&)
    {
    }
}

ChannelAdsManager::~ChannelAdsManager() = default;

void ChannelAdsManager::createAd(const std::string& placement)
{
    if (m_Ads)
        m_Ads->createAd(placement);
}

int ChannelAdsManager::showAd(const std::string& placement) { return m_Ads ? m_Ads->show(placement) : 0; }

void ChannelAdsManager::setTargetingParams(const std::string& placement, const Parameters& parameters)
{
    if (m_Ads)
        m_Ads->setTargetingParams(placement, parameters);
}

void ChannelAdsManager::setPlacementParams(const std::string& placement, const Parameters& parameters)
{
    if (m_Ads)
        m_Ads->setPlacementParams(placement, parameters);
}

void ChannelAdsManager::refreshAd(const std::string& placement)
{
    if (m_Ads)
        m_Ads->refresh(placement);
}

void ChannelAdsManager::onAdStateChanged(const std::string& placement, bml::ads::AdState state)
{
    if (state == bml::ads::Hidden && m_Listener)
        m_Listener->onAdClosed(placement);
}

} // namespace channel

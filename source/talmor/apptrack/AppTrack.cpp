#include "source/talmor/apptrack/AppTrack.h"

#include "Basalt/source/lang/Log.h"
#include "source/talmor/apptrack/AppTrackSdk.h"
#include "source/talmor/identity/Identity.h"

namespace bml
{

class AppTrack::Impl
{
public:
    lang::Ptr<AppTrackSdk> sdk;
    EventTokens tokens;
};

AppTrack::AppTrack(Identity* identity, const Params& params) : m_Impl(std::make_unique<Impl>())
{
    m_Impl->sdk = lang::Ptr<AppTrackSdk>(new AppTrackSdk);
    const std::string enabled =
        identity != nullptr ? identity->getConfigurationValue(params.name + apptrack::kEnabledSuffix) : std::string();
    if (enabled == "false")
    {
        lang::log::log(apptrack::kTag, "source/talmor/apptrack/AppTrack", __func__, __LINE__,
                       lang::log::LEVEL_ERROR, "Ignoring %s SDK as configured by session configuration",
                       params.name.c_str());
        return;
    }
    m_Impl->sdk->load(params.name, params.appId, params.publisherId, params.debugMode);
}

AppTrack::~AppTrack() = default;

void AppTrack::event(Event kind)
{
    auto found = m_Impl->tokens.find(kind);
    if (found != m_Impl->tokens.end())
        m_Impl->sdk->event(found->second);
}

void AppTrack::customEvent(const std::string& token)
{
    m_Impl->sdk->event(token);
}

void AppTrack::sale(const std::string& amount, const std::string& currency)
{
    m_Impl->sdk->sale(amount, currency);
}

void AppTrack::setEventTokens(const EventTokens& tokens)
{
    m_Impl->tokens = tokens;
    auto purchase = m_Impl->tokens.find(Purchase);
    if (purchase != m_Impl->tokens.end())
        m_Impl->sdk->setSaleEventName(purchase->second);
}

} // namespace bml

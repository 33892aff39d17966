/*
 * Turns configuration keys into typed answers, each with a fallback for a key that is missing,
 * empty or unreadable. Every getter goes through read, which picks the loading or the memory-only
 * lookup by the calling thread, and then through readFrom, which swallows errors. The per-group
 * questions first translate a group id into a Group with match and then read that group's own key.
 * The parameters of the opening are kept beside this and only feed the device query.
 */
#include "external/Reels/source/channel/ChannelConfig.h"

#include "external/Reels/source/channel/ChannelSettings.h"
#include "external/Reels/source/channel/ChannelTypes.h"
#include "external/Reels/source/channel/ChannelUtils.h"

#include "Basalt/source/lang/Format.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "source/talmor/core/Configuration.h"
#include "source/talmor/core/Request.h"

#include <exception>

namespace channel
{

namespace
{
// Shared by the constructor and the static job read, so that both ask for the same setting.
constexpr const char* kDefaultGroupKey = "channel.default.groupId";
} // namespace

ChannelConfig::ChannelConfig(bml::Configuration* configuration) : m_Configuration(configuration)
{
    // Read in the body, not in the initialiser list: read compares with m_OwnerThread, which is
    // declared after m_DefaultGroupId and would not be set yet. As this is the owner thread, the
    // value comes from memory and may be the fallback until setDefaultGroupId replaces it.
    m_DefaultGroupId = read(kDefaultGroupKey, text::kDefaultGroup);
}

std::string ChannelConfig::readDefaultGroupId(bml::Configuration* configuration)
{
    return readFrom(configuration, true, kDefaultGroupKey, text::kDefaultGroup);
}

std::string ChannelConfig::read(const char* key, const std::string& fallback) const
{
    return readFrom(m_Configuration, std::this_thread::get_id() != m_OwnerThread, key, fallback);
}

// An empty value counts as missing and gives the fallback, as does anything thrown that derives
// from std::exception; callers therefore can't tell a failed load from an unset key. mayLoad
// chooses fetch, which may block, over get.
std::string ChannelConfig::readFrom(bml::Configuration* configuration, bool mayLoad, const char* key,
                                    const std::string& fallback)
{
    try
    {
        const std::string value = mayLoad ? configuration->fetch(key) : configuration->get(key);
        return value.empty() ? fallback : value;
    }
    catch (const std::exception&)
    {
        return fallback;
    }
}

// Only the exact text "1" means on: "true" or "01" reads as off, whatever the fallback.
bool ChannelConfig::flag(const char* key, const char* fallback) const { return read(key, fallback) == "1"; }

// The fallback replaces an empty or failed value only; a text that is no number still goes to
// parseInt.
int ChannelConfig::number(const char* key, const char* fallback) const { return parseInt(read(key, fallback)); }

std::string ChannelConfig::getBaseUrl() const { return read("channel.base_url", settings::channelServiceUrl()); }
std::string ChannelConfig::getServiceName() const { return read("channel.base_url.service", "channel"); }
std::string ChannelConfig::getServiceVersion() const { return read("channel.base_url.version", "1.2"); }
std::string ChannelConfig::getFrontUrl() const { return read("channel.front_url", settings::frontPageUrl()); }
// Has the same fallback as the default group, so with nothing configured the default group matches
// Group::Main.
std::string ChannelConfig::getMainGroupId() const { return read("channel.reelstv.groupId", text::kDefaultGroup); }
std::string ChannelConfig::getGvcGroupId() const { return read("channel.gvc.groupId", ""); }
std::string ChannelConfig::getRuffleGroupId() const { return read("channel.ruffle.groupId", ""); }
bool ChannelConfig::isGvcEnabled() const { return flag("channel.gvc.enabled", "0"); }
int ChannelConfig::getFirstTimeAdSkipVideoAmount() const
{
    return number("channel.first_time_ad_skip_video_amount", "1");
}
int ChannelConfig::getVideoAdsRatio() const { return number("channel.videoAdsRatio", "1"); }
bool ChannelConfig::isVideoAgeRatingEnabled() const { return flag("channel.videoAgeRating", "0"); }
bool ChannelConfig::isPromoEnabledIos() const { return flag("channel.promo.ios_enabled", "0"); }
bool ChannelConfig::isPromoEnabledAndroid() const { return flag("channel.promo.android_enabled", "0"); }
int ChannelConfig::getPromoReferenceWidth() const { return number("channel.promo.ref.width", "2048"); }
int ChannelConfig::getPromoReferenceHeight() const { return number("channel.promo.ref.height", "1536"); }
bool ChannelConfig::showFacebook() const { return flag("social.showFacebook", "1"); }
bool ChannelConfig::showTwitter() const { return flag("social.showTwitter", "1"); }
bool ChannelConfig::showWeibo() const { return flag("social.showWeibo", "1"); }
bool ChannelConfig::showOther() const { return flag("social.showOther", "1"); }
bool ChannelConfig::isAnySocialShown() const { return showFacebook() || showTwitter() || showWeibo() || showOther(); }

ChannelConfig::Group ChannelConfig::match(const std::string& groupId) const
{
    // The first match wins, so an id configured for two groups counts as the earlier one. The ids
    // are read anew on each call, and a changed configuration takes effect at once.
    if (groupId == getMainGroupId())
        return Group::Main;
    if (groupId == getGvcGroupId())
        return Group::Gaming;
    if (groupId == getRuffleGroupId())
        return Group::Third;
    return Group::None;
}

bool ChannelConfig::isEnabled(const std::string& groupId) const
{
    // Must come before match: the gaming id reads as "" while it is not configured, and an empty
    // id would then match Group::Gaming.
    if (groupId.empty())
        return false;
    switch (match(groupId))
    {
    // The main group is on unless switched off; the other two are off until their key says "1".
    case Group::Main: return flag("channel.enabled", "1");
    case Group::Gaming: return flag("channel.gvc.enabled", "0");
    case Group::Third: return flag("channel.ruffle.enabled", "0");
    case Group::None: break;
    }
    return false;
}

bool ChannelConfig::isRedirectEnabled(const std::string& groupId) const
{
    switch (match(groupId))
    {
    case Group::Main: return flag("channel.redirect_enabled", "0");
    case Group::Gaming: return flag("channel.gvc.redirect_enabled", "0");
    case Group::Third: return flag("channel.ruffle.redirect_enabled", "0");
    case Group::None: break;
    }
    return false;
}

std::string ChannelConfig::getRedirectUrl(const std::string& groupId) const
{
    // Serves both as the fallback of each group's key and as the answer for an unknown group.
    const std::string site = settings::webSiteUrl();
    switch (match(groupId))
    {
    case Group::Main: return read("channel.redirect_url", site);
    case Group::Gaming: return read("channel.gvc.redirect_url", site);
    case Group::Third: return read("channel.ruffle.redirect_url", site);
    case Group::None: break;
    }
    return site;
}

std::string ChannelConfig::getSharingUrl(const std::string& groupId) const
{
    const Group group = match(groupId);
    // The main and gaming groups share one key; the third group and unknown ids read the other.
    if (group == Group::Main || group == Group::Gaming)
        return read("channel.sharing_url", settings::socialMetadataUrl());
    return read("channel.ruffle.sharing_url", settings::socialMetadataUrl());
}

std::string ChannelConfig::getDeviceQuery() const
{
    pf::DeviceInfo device;
    std::string query = "on=" + bml::percentEncode("iOS");
    query += "&ov=" + bml::percentEncode(device.getOSVersion());
    query += "&dm=" + bml::percentEncode(device.getModel());
    // The size is that of the last setParams, and 0 by 0 before the first one.
    query += lang::Format("&sw={0}&sh={1}", static_cast<double>(m_Params.width), static_cast<double>(m_Params.height))
                 .format();
    return query;
}

} // namespace channel

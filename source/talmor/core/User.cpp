#include "source/talmor/core/User.h"

#include "source/talmor/core/Social.h"

namespace bml
{
namespace
{

struct NetworkRow
{
    User::SocialNetwork network;
    const char* provider;
    int service;
};

constexpr NetworkRow kNetworks[] = {
    {User::Facebook, "facebook", Social::Facebook},
    {User::Weibo, "sinaweibo", Social::Weibo},
    {User::GameCenter, "gamecenter", Social::Platform},
    {User::KakaoTalk, "kakaotalk", Social::KakaoTalk},
};

const NetworkRow* findNetwork(int network)
{
    for (const NetworkRow& row : kNetworks)
        if (row.network == network)
            return &row;
    return nullptr;
}

} // namespace

std::string socialNetworkToProvider(int network)
{
    const NetworkRow* row = findNetwork(network);
    return row != nullptr ? row->provider : "";
}

User::SocialNetwork providerToSocialNetwork(const std::string& provider)
{
    for (const NetworkRow& row : kNetworks)
        if (provider == row.provider)
            return row.network;
    return User::None;
}

int socialNetworkToService(int network)
{
    const NetworkRow* row = findNetwork(network);
    return row != nullptr ? row->service : Social::None;
}

User::SocialNetwork serviceToSocialNetwork(int service)
{
    for (const NetworkRow& row : kNetworks)
        if (row.service == service)
            return row.network;
    return User::None;
}

std::string socialNetworkName(int network)
{
    return User::socialNetworkToString(socialNetworkToService(network));
}

std::string socialPictureUrl(User::SocialNetwork network, const std::string& uid)
{
    if (network == User::Facebook)
        return std::string(socialurls::kFacebookGraph) + uid + "/picture?type=normal";
    if (network == User::Weibo)
        return std::string(socialurls::kWeiboImages) + uid + "/180/0/1";
    return std::string();
}

std::string User::socialNetworkToString(int service)
{
    return Social::serviceToString(service);
}

int User::socialNetworkFromString(const std::string& name)
{
    return Social::stringToService(name);
}

std::string User::SocialNetworkProfile::toString() const
{
    return socialNetworkName(socialNetwork) + " " + uid;
}

User::User(const std::string& account, const std::string& nick, const std::vector<SocialNetworkProfile>& profiles,
           const std::vector<AvatarAsset>& assets)
    : accountId(account), nickName(nick), socialNetworkProfiles(profiles), avatarAssets(assets)
{
}

std::string User::getSocialName() const
{
    for (const SocialNetworkProfile& profile : socialNetworkProfiles)
        if (!profile.name.empty())
            return profile.name;
    return std::string();
}

std::string User::getName(DataSource source) const
{
    if (source == Account)
        return !nickName.empty() ? nickName : getSocialName();
    if (source == SocialProfile)
    {
        const std::string social = getSocialName();
        return !social.empty() ? social : nickName;
    }
    return std::string();
}

std::string User::getAssetAvatarUrl(int size) const
{
    for (const AvatarAsset& asset : avatarAssets)
        if (asset.dimension >= size)
            return asset.url;
    return std::string();
}

std::string User::getSocialAvatarUrl(int size) const
{
    const std::string n = std::to_string(size > 0 ? size : 0);
    std::string result;
    for (const SocialNetworkProfile& profile : socialNetworkProfiles)
    {
        if (profile.socialNetwork == Facebook)
            result = std::string(socialurls::kFacebookGraph) + profile.uid + "/picture?" + "height=" + n +
                     "&type=normal&width=" + n;
        else if (!profile.avatarUrl.empty())
            return profile.avatarUrl;
    }
    return result;
}

std::string User::getAvatarUrl(DataSource source, int size) const
{
    if (source == Account)
    {
        const std::string asset = getAssetAvatarUrl(size);
        return !asset.empty() ? asset : getSocialAvatarUrl(size);
    }
    if (source == SocialProfile)
    {
        const std::string social = getSocialAvatarUrl(size);
        return !social.empty() ? social : getAssetAvatarUrl(size);
    }
    return std::string();
}

std::string User::toString() const
{
    std::string text = "id: " + accountId;
    for (const SocialNetworkProfile& profile : socialNetworkProfiles)
        text +=
            ", social profile: " + profile.toString() + ", name: " + profile.name + ", avatarUrl: " + profile.avatarUrl;
    return text;
}

util::JSON socialNetworkProfileToJson(const User::SocialNetworkProfile& profile)
{
    util::JSON json;
    json["socialNetwork"] = static_cast<int32_t>(profile.socialNetwork);
    json["uid"] = profile.uid;
    json["avatarUrl"] = profile.avatarUrl;
    json["name"] = profile.name;
    return json;
}

User::SocialNetworkProfile socialNetworkProfileFromJson(const util::JSON& value)
{
    User::SocialNetworkProfile profile;
    if (value.hasNumber("socialNetwork"))
        profile.socialNetwork = static_cast<User::SocialNetwork>(value.getInt("socialNetwork"));
    if (value.hasString("uid"))
        profile.uid = value.getString("uid");
    if (value.hasString("avatarUrl"))
        profile.avatarUrl = value.getString("avatarUrl");
    if (value.hasString("name"))
        profile.name = value.getString("name");
    return profile;
}

util::JSON userToJson(const User& user)
{
    util::JSON json;
    json["accountId"] = user.accountId;
    json["nickName"] = user.nickName;
    if (!user.socialNetworkProfiles.empty())
    {
        util::JSON::Array profiles;
        for (const User::SocialNetworkProfile& profile : user.socialNetworkProfiles)
            profiles.push_back(socialNetworkProfileToJson(profile));
        json["socialNetworkProfiles"] = profiles;
    }
    return json;
}

User userFromJson(const util::JSON& value)
{
    User user;
    if (value.hasString("accountId"))
        user.accountId = value.getString("accountId");
    if (value.hasString("nickName"))
        user.nickName = value.getString("nickName");
    if (value.hasArray("socialNetworkProfiles"))
        for (const util::JSON& element : value.getArray("socialNetworkProfiles"))
            user.socialNetworkProfiles.push_back(socialNetworkProfileFromJson(element));
    return user;
}

} // namespace bml

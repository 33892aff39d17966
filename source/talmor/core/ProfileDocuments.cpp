#include "source/talmor/core/ProfileDocuments.h"

#include "Basalt/source/lang/Exception.h"
#include "source/talmor/core/Exception.h"

namespace bml
{

void readAttributeMap(const util::JSON& document, const std::string& name, std::map<std::string, std::string>& map)
{
    if (!document.hasObject(name))
        return;
    for (const auto& [key, value] : document.getObject(name))
    {
        if (value.isBool())
            map[key] = value.getBool() ? "true" : "false";
        else if (value.isString())
            map[key] = value.getString();
        else
            map[key] = std::string();
    }
}

std::vector<User::AvatarAsset> readAvatarAssets(const util::JSON& document)
{
    std::vector<User::AvatarAsset> assets;
    if (!document.hasObject("personal"))
        return assets;
    const util::JSON& personal = document.get("personal");
    const std::string avatarId = personal.hasString("avatarId") ? personal.getString("avatarId") : std::string();
    if (!personal.hasArray("imageAssets"))
        return assets;
    for (const util::JSON& element : personal.getArray("imageAssets"))
    {
        User::AvatarAsset asset;
        asset.avatarId = avatarId;
        if (element.hasString("url") && element.hasString("hash"))
        {
            asset.url = element.getString("url");
            asset.hash = element.getString("hash");
        }
        if (element.hasNumber("dimension"))
            asset.dimension = element.getInt("dimension");
        if (element.hasNumber("size"))
            asset.size = static_cast<int32_t>(element.getInt64("size"));
        assets.push_back(asset);
    }
    return assets;
}

std::vector<User::SocialNetworkProfile> readSocialNetworkProfiles(const util::JSON::Array& networks)
{
    std::vector<User::SocialNetworkProfile> profiles;
    for (const util::JSON& element : networks)
    {
        if (!element.hasString("provider") || !element.hasString("id"))
            continue;
        User::SocialNetworkProfile profile;
        profile.socialNetwork = providerToSocialNetwork(element.getString("provider"));
        profile.uid = element.getString("id");
        if (element.hasObject("socialAttributes"))
        {
            const util::JSON& attributes = element.get("socialAttributes");
            if (attributes.hasString("avatarUrl"))
                profile.avatarUrl = attributes.getString("avatarUrl");
            if (attributes.hasString("name"))
                profile.name = attributes.getString("name");
        }
        if (profile.avatarUrl.empty())
            profile.avatarUrl = socialPictureUrl(profile.socialNetwork, profile.uid);
        profiles.push_back(profile);
    }
    return profiles;
}

UserProfile parseUserProfile(const util::JSON& document)
{
    auto text = [&document](const char* key)
    { return document.hasString(key) ? document.getString(key) : std::string(); };
    UserProfile::Attributes personal;
    UserProfile::Attributes phoneNumber;
    UserProfile::Attributes facebook;
    readAttributeMap(document, "tpid", personal);
    readAttributeMap(document, "personal", personal);
    readAttributeMap(document, "phoneNumber", phoneNumber);
    readAttributeMap(document, "facebook", facebook);
    const std::vector<User::AvatarAsset> assets = readAvatarAssets(document);
    std::vector<User::SocialNetworkProfile> profiles;
    if (document.hasArray("socialNetworks"))
        profiles = readSocialNetworkProfiles(document.getArray("socialNetworks"));
    User::SocialNetworkProfile current;
    if (document.hasArray("externalNetworks") && !document.getArray("externalNetworks").empty())
    {
        const util::JSON& first = document.getArray("externalNetworks").front();
        if (first.hasString("provider"))
            current.socialNetwork = providerToSocialNetwork(first.getString("provider"));
        if (first.hasString("id"))
            current.uid = first.getString("id");
        for (const User::SocialNetworkProfile& profile : profiles)
        {
            if (profile.socialNetwork == current.socialNetwork && profile.uid == current.uid)
            {
                current.name = profile.name;
                current.avatarUrl = profile.avatarUrl;
                break;
            }
        }
    }
    return UserProfile(text("accountId"), text("publicAccountId"), personal, phoneNumber, facebook, profiles, assets,
                       current);
}

UserProfile parseUserProfile(const std::string& text)
{
    util::JSON document;
    try
    {
        document.parse(text);
    }
    catch (const util::JSON::ParseError&)
    {
        throw Exception("JSON parse error when parsing user profile");
    }
    return parseUserProfile(document);
}

util::JSON buildProfileModel(const UserProfile& profile)
{
    util::JSON model = util::JSON(util::JSON::Members());
    util::JSON personal;
    for (const auto& [key, value] : profile.getPersonalAttributes())
        if (key != UserProfile::kEmail && key != "isConfirmed")
            personal[key] = value;
    model["personal"] = personal;
    const UserProfile::Attributes& phone = profile.getPhoneNumberAttributes();
    auto number = phone.find("phoneNumber");
    if (number != phone.end() && !number->second.empty())
        model["phoneNumber"] = util::JSON(phone);
    return model;
}

std::vector<User> parseUserSearchResults(const std::string& text)
{
    std::vector<User> users;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        try
        {
            util::JSON document;
            document.parse(line);
            User user;
            if (document.hasString("publicAccountId"))
                user.accountId = document.getString("publicAccountId");
            const util::JSON personal = document.hasObject("personal") ? document.get("personal") : util::JSON();
            if (personal.hasString("nickName"))
                user.nickName = personal.getString("nickName");
            user.avatarAssets = readAvatarAssets(document);
            if (document.hasArray("socialNetworks"))
                user.socialNetworkProfiles = readSocialNetworkProfiles(document.getArray("socialNetworks"));
            // A blank line parses as Null, and a JSON line need not be an object: no user.
            if (!document.isObject())
                continue;
            users.push_back(user);
        }
        catch (const lang::Exception&)
        {
            // A line that is not a user is left out.
        }
    }
    return users;
}

} // namespace bml

#include "source/talmor/identity/JsonFriendListParser.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"

std::vector<bml::User> parseUsers(const std::string& text)
{
    try
    {
        util::JSON document;
        document.parse(text);
        if (!document.hasArray("socialFriends"))
            return {};
        const util::JSON::Array& friends = document.getArray("socialFriends");
        std::vector<bml::User> users(friends.size());
        for (size_t i = 0; i < friends.size(); ++i)
        {
            const util::JSON& element = friends[i];
            users[i].accountId = element.getString("id");
            if (!element.hasArray("socialNetworks"))
                continue;
            for (const util::JSON& network : element.getArray("socialNetworks"))
            {
                if (!network.hasString("networkId") || !network.hasString("provider"))
                    continue;
                bml::User::SocialNetworkProfile profile;
                profile.uid = network.getString("networkId");
                profile.socialNetwork = bml::providerToSocialNetwork(network.getString("provider"));
                if (network.hasObject("socialAttributes"))
                {
                    const util::JSON& attributes = network.get("socialAttributes");
                    if (attributes.hasString("avatarUrl"))
                        profile.avatarUrl = attributes.getString("avatarUrl");
                    if (attributes.hasString("name"))
                        profile.name = attributes.getString("name");
                }
                if (profile.avatarUrl.empty())
                    profile.avatarUrl = bml::socialPictureUrl(profile.socialNetwork, profile.uid);
                users[i].socialNetworkProfiles.push_back(profile);
            }
        }
        return users;
    }
    catch (const lang::Exception& e)
    {
        lang::log::log("", __FILE__, "parseUsers", __LINE__, lang::log::LEVEL_WARNING,
                       "Exception while parsing JSON: %s - error: %s", text.c_str(), e.what());
        return {};
    }
}

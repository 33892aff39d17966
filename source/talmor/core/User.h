#pragma once
// bml::User: the SDK's record of one user of the online services (account id, nick name,
// social-network profiles, avatar images), with the display name and picture chosen by a
// preferred source, a debugging text and the JSON form the friends cache stores. A plain
// value; any thread may use its own copy.

#include "Basalt/source/util/JSON.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bml
{

class User
{
public:
    enum SocialNetwork : int32_t
    {
        None = 0,
        Facebook = 1,
        Weibo = 2,
        GameCenter = 3,
        KakaoTalk = 4,
    };

    enum DataSource : int32_t
    {
        Account = 0,
        SocialProfile = 1,
    };

    struct SocialNetworkProfile
    {
        SocialNetwork socialNetwork = None;
        std::string uid;
        std::string avatarUrl;
        std::string name;

        // The network's display name, a space and the uid.
        std::string toString() const;
    };

    struct AvatarAsset
    {
        std::string avatarId;
        std::string url;
        std::string hash;
        int32_t size = 0;
        int32_t dimension = 0;
    };

    User() = default;
    User(const std::string& accountId, const std::string& nickName,
         const std::vector<SocialNetworkProfile>& profiles = {}, const std::vector<AvatarAsset>& assets = {});

    std::string getAccountId() const { return accountId; }
    std::string getNickName() const { return nickName; }
    std::vector<SocialNetworkProfile> getSocialNetworkProfiles() const { return socialNetworkProfiles; }
    std::vector<AvatarAsset> getAvatarAssets() const { return avatarAssets; }
    void setAvatarAssets(const std::vector<AvatarAsset>& assets) { avatarAssets = assets; }

    std::string getName(DataSource source) const;
    // The picture for an edge of size pixels.
    std::string getAvatarUrl(DataSource source, int size) const;
    std::string toString() const;

    // A social service value and its name: 1 "Facebook" to 6 "KakaoTalk"; "" and 0 otherwise.
    static std::string socialNetworkToString(int service);
    static int socialNetworkFromString(const std::string& name);

    std::string getSocialName() const;
    // The first asset, in stored order, at least size pixels large.
    std::string getAssetAvatarUrl(int size) const;
    std::string getSocialAvatarUrl(int size) const;

    std::string accountId;
    std::string nickName;
    std::vector<SocialNetworkProfile> socialNetworkProfiles;
    // Kept in its place in the record; nothing reads or writes it.
    std::string reserved;
    std::vector<AvatarAsset> avatarAssets;
};

// A list of users, as friends lists and profile queries hand them out.
using Users = std::vector<User>;

util::JSON userToJson(const User& user);
User userFromJson(const util::JSON& value);
util::JSON socialNetworkProfileToJson(const User::SocialNetworkProfile& profile);
User::SocialNetworkProfile socialNetworkProfileFromJson(const util::JSON& value);

// The default picture address of a network's user: Facebook and Weibo; "" for others.
std::string socialPictureUrl(User::SocialNetwork network, const std::string& uid);

// Fixed addresses of the social networks' picture services (each ends in "/").
namespace socialurls
{
constexpr const char* kFacebookGraph = "https://graph.facebook.com/";
constexpr const char* kWeiboImages = "http://tp1.sinaimg.cn/";
} // namespace socialurls

// Conversions between the SDK's networks, the social manager's services and the
// identity service's provider texts.
std::string socialNetworkToProvider(int network);
User::SocialNetwork providerToSocialNetwork(const std::string& provider);
int socialNetworkToService(int network);
User::SocialNetwork serviceToSocialNetwork(int service);
std::string socialNetworkName(int network);

} // namespace bml

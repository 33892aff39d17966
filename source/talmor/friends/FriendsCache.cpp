#include "source/talmor/friends/FriendsCache.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/LocalStorage.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/friends/Friends.h"

namespace bml
{
namespace friends
{

namespace
{
// Saving runs inside the answers' handlers on the main thread: a file that cannot be
// written is logged there, and the lists in memory stay as they are.
template <class Cache> void storeFriends(const Cache& cache)
{
    try
    {
        cache.save();
    }
    catch (const std::exception& e)
    {
        lang::log::log("FriendsCache", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING, "Friends not stored: %s",
                       e.what());
    }
}
} // namespace

class FriendsCacheImpl : public std::enable_shared_from_this<FriendsCacheImpl>
{
public:
    FriendsCacheImpl(Friends* service, Social* social) : friendsService(service), socialManager(social) {}
    virtual ~FriendsCacheImpl() = default;

    void start()
    {
        std::weak_ptr<FriendsCacheImpl> weak = shared_from_this();
        links.push_back(lang::event::listen(onSocialNetworkConnected,
                                            [weak](User::SocialNetwork network)
                                            {
                                                if (auto self = weak.lock())
                                                    self->refresh(network);
                                            }));
    }

    std::string getStoreKey() const
    {
        std::string id;
        if (friendsService != nullptr && friendsService->getIdentity() != nullptr)
            id = friendsService->getIdentity()->getUserProfileCopy().getPublicAccountId();
        return "quillon_friends_store_" + id;
    }

    util::JSON toJson() const
    {
        util::JSON::Array friendsArray;
        for (const auto& entry : friends)
            friendsArray.push_back(userToJson(entry.second));
        util::JSON::Array networkArray;
        for (const auto& network : socialNetworkFriends)
            for (const auto& entry : network.second)
                networkArray.push_back(socialNetworkProfileToJson(entry.second));
        util::JSON json;
        json["friends"] = friendsArray;
        json["socialNetworkFriends"] = networkArray;
        return json;
    }

    void fromJson(const util::JSON& value)
    {
        friends.clear();
        socialNetworkFriends.clear();
        if (value.hasArray("friends"))
            for (const util::JSON& element : value.getArray("friends"))
            {
                User user = userFromJson(element);
                friends[user.accountId] = user;
            }
        if (value.hasArray("socialNetworkFriends"))
            for (const util::JSON& element : value.getArray("socialNetworkFriends"))
            {
                const User::SocialNetworkProfile profile = socialNetworkProfileFromJson(element);
                socialNetworkFriends[profile.socialNetwork][profile.uid] = profile;
            }
    }

    void save() const
    {
        LocalStorage storage(getStoreKey());
        storage.setContent(toJson().toString());
    }

    void load()
    {
        try
        {
            util::JSON value;
            value.parse(LocalStorage(getStoreKey()).getContent());
            fromJson(value);
        }
        catch (const std::exception&)
        {
            // The stored lists stay as they were.
        }
    }

    void refresh(User::SocialNetwork network)
    {
        if (friendsService == nullptr || !friendsService->isInitialized())
            return;
        std::weak_ptr<FriendsCacheImpl> weak = shared_from_this();
        friendsService->getFriends(
            [weak, network](const std::vector<User>& list)
            {
                auto self = weak.lock();
                if (!self)
                    return;
                self->friends.clear();
                for (const User& user : list)
                    self->friends[user.accountId] = user;
                storeFriends(*self);
                self->updateSocialNetworkFriends(network);
            },
            [](Friends::GetFriendsError) {});
    }

    void updateSocialNetworkFriends(User::SocialNetwork network)
    {
        clearSocialNetworkFriends(network);
        Social::GetFriendsRequest request;
        request.friendsType = Social::TypeIDAndName;
        const std::vector<User::SocialNetwork> networks =
            network == User::None ? friendsService->getSocialNetworks() : std::vector<User::SocialNetwork>{network};
        pendingRequests = static_cast<int>(networks.size());
        std::weak_ptr<FriendsCacheImpl> weak = shared_from_this();
        for (User::SocialNetwork each : networks)
        {
            socialManager->getFriends(request, static_cast<Social::Service>(socialNetworkToService(each)),
                                      [weak](const Social::GetFriendsResponse& answer)
                                      {
                                          if (auto self = weak.lock())
                                              self->onNetworkFriends(answer);
                                      });
        }
    }

    void clearSocialNetworkFriends(User::SocialNetwork network)
    {
        if (network == User::None)
            socialNetworkFriends.clear();
        else
            socialNetworkFriends[network].clear();
    }

    User::SocialNetworkProfile* findSocialNetworkFriend(User::SocialNetwork network, const std::string& uid)
    {
        auto entry = socialNetworkFriends.find(network);
        if (entry == socialNetworkFriends.end())
            return nullptr;
        auto found = entry->second.find(uid);
        return found != entry->second.end() ? &found->second : nullptr;
    }

    void onNetworkFriends(const Social::GetFriendsResponse& answer)
    {
        --pendingRequests;
        if (answer.result == 1)
        {
            const User::SocialNetwork network = serviceToSocialNetwork(answer.service);
            for (const Social::User& user : answer.friends)
                addSocialNetworkFriend(network, user);
            mergeSocialProfiles();
            storeFriends(*this);
        }
        if (pendingRequests == 0 && onRefreshed)
            onRefreshed();
    }

    void addSocialNetworkFriend(User::SocialNetwork network, const Social::User& user)
    {
        User::SocialNetworkProfile profile;
        profile.socialNetwork = network;
        profile.uid = user.userId;
        profile.name = !user.name.empty() ? user.name : user.userName;
        profile.avatarUrl =
            !user.profileImageURL.empty() ? user.profileImageURL : Friends::getPictureUrl(network, user.userId);
        socialNetworkFriends[network][profile.uid] = profile;
    }

    void mergeSocialProfiles()
    {
        for (auto& entry : friends)
        {
            for (User::SocialNetworkProfile& profile : entry.second.socialNetworkProfiles)
            {
                const User::SocialNetworkProfile* found = findSocialNetworkFriend(profile.socialNetwork, profile.uid);
                if (found == nullptr)
                    continue;
                if (profile.name.empty())
                    profile.name = found->name;
                if (profile.avatarUrl.empty())
                    profile.avatarUrl = found->avatarUrl;
            }
        }
    }

    std::map<std::string, User> friends;
    std::map<User::SocialNetwork, std::map<std::string, User::SocialNetworkProfile>> socialNetworkFriends;
    Friends* friendsService;
    Social* socialManager;
    std::function<void()> onRefreshed;
    std::vector<lang::Ptr<lang::event::Link>> links;
    int pendingRequests = 0;
};

} // namespace friends

class FriendsCache::Impl : public friends::FriendsCacheImpl
{
public:
    using friends::FriendsCacheImpl::FriendsCacheImpl;
    ~Impl() override = default;
};

FriendsCache::FriendsCache(Friends* friendsService)
    : m_Impl(std::make_shared<Impl>(friendsService, swigSocialInstance()))
{
    m_Impl->start();
}

FriendsCache::~FriendsCache()
{
    m_Impl->links.clear();
    m_Impl->onRefreshed = nullptr;
}

void FriendsCache::initialize(const std::function<void()>& onRefreshed)
{
    m_Impl->onRefreshed = onRefreshed;
    m_Impl->load();
    m_Impl->refresh(User::None);
}

Users FriendsCache::getFriends() const
{
    std::vector<User> list;
    for (const auto& entry : m_Impl->friends)
        list.push_back(entry.second);
    return list;
}

const User* FriendsCache::getFriend(const std::string& accountId) const
{
    auto found = m_Impl->friends.find(accountId);
    return found != m_Impl->friends.end() ? &found->second : nullptr;
}

std::vector<User::SocialNetworkProfile> FriendsCache::getSocialNetworkFriends(User::SocialNetwork network,
                                                                              unsigned maxCount) const
{
    std::vector<User::SocialNetworkProfile> list;
    auto found = m_Impl->socialNetworkFriends.find(network);
    if (found == m_Impl->socialNetworkFriends.end())
        return list;
    for (const auto& entry : found->second)
    {
        if (maxCount != 0 && list.size() >= maxCount)
            break;
        list.push_back(entry.second);
    }
    return list;
}

Friends* FriendsCache::getFriendsService() const
{
    return m_Impl->friendsService;
}

} // namespace bml

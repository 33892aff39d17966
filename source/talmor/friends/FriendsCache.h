#pragma once
// bml::FriendsCache: the logged-in account's friends (from the friends service) and its
// friends on each connected social network (from the social manager), stored as one JSON
// text in the account's local storage, so a new start shows the last known lists before
// any request returns. Refreshes on initialize and whenever a network gets connected.
// Main thread only; the friends service must outlive it.

#include "source/talmor/core/User.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bml
{

class Friends;
class Social;

namespace friends
{
class FriendsCacheImpl;
} // namespace friends

class FriendsCache
{
public:
    explicit FriendsCache(Friends* friendsService);
    virtual ~FriendsCache();
    FriendsCache(const FriendsCache&) = delete;
    FriendsCache& operator=(const FriendsCache&) = delete;

    // Loads the stored lists, then refreshes; onRefreshed runs when the networks answered.
    void initialize(const std::function<void()>& onRefreshed);
    Users getFriends() const;
    // Valid until the next refresh or load.
    const User* getFriend(const std::string& accountId) const;
    // In uid order; 0 means no limit.
    std::vector<User::SocialNetworkProfile> getSocialNetworkFriends(User::SocialNetwork network,
                                                                    unsigned maxCount = 0) const;
    Friends* getFriendsService() const;

    // The cache's implementation and nothing more.
    class Impl;

private:
    std::shared_ptr<friends::FriendsCacheImpl> m_Impl;
};

} // namespace bml

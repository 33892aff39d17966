#pragma once
// bml::Social: the social manager through which the SDK logs the player in to social
// networks on the device and reads the player's profile and friends there. This build
// connects no network: every service answers as one the player is not logged in to, and
// every query fails. The binding layer (or a test) installs a subclass that overrides the
// operations. Callbacks run once each, on the thread that asked (main thread).

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{

class Social
{
public:
    enum Service : int32_t
    {
        None = 0,
        Facebook = 1,
        Weibo = 2,
        Twitter = 3,
        Others = 4,
        Platform = 5,
        KakaoTalk = 6,
    };

    // "Facebook", "Weibo", "Twitter", "Others", "Platform", "KakaoTalk"; "" for others.
    static std::string serviceToString(int service);

    struct Response
    {
        int result = 0; // 1 success
        Service service = None;
    };

    struct User
    {
        std::string userId;
        std::string userName;
        std::string name;
        std::string profileImageUrl;
        std::map<std::string, std::string> customParameters;
    };

    struct GetUserProfileResponse : Response
    {
        int number = 0;
        std::string text;
        User user;
        std::string accessToken;
        std::string appId;
    };

    struct GetFriendsRequest
    {
        int friendsType = 0; // 0 ids only, 1 ids and names
        std::string pagination;
    };

    struct GetFriendsResponse : Response
    {
        std::vector<User> friends;
    };

    struct AppLinkData
    {
        int value = 0;
        std::string text;
    };

    using LoginCallback = std::function<void(bool success, const std::string& text)>;
    using ProfileCallback = std::function<void(const GetUserProfileResponse&)>;
    using FriendsCallback = std::function<void(const GetFriendsResponse&)>;

    virtual ~Social() = default;

    virtual void configure(const std::vector<Service>& services);
    virtual void login(Service service, const LoginCallback& callback);
    virtual void logout(Service service);
    virtual bool isLoggedIn(Service service);
    virtual void getUserProfile(Service service, const ProfileCallback& callback);
    virtual void getFriends(const GetFriendsRequest& request, Service service, const FriendsCallback& callback);
    virtual void unregister(Service service);
    virtual int onOpenUrl(const std::string& url, AppLinkData* data, const std::string& sourceApplication);
};

// The process's one social manager, made on first use and kept to exit; never null.
Social* swigSocialInstance();
// Replaces it (the binding layer's subclass, or a test's); null restores the built-in one.
// The caller keeps ownership. Main thread, before services that use it are made.
void setSocialInstance(Social* social);

} // namespace bml

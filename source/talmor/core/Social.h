#pragma once
// bml::Social: the SDK's single entry to the social networks. Each operation names a
// service; the social services library (source/talmor/social) installs the router that
// finds the service object of that name and runs the operation there. Without a router, or
// for a service that is not configured, every service answers as one the player is not
// logged in to: login fails, requests answer Error, at once. Services' answers reach the
// callbacks on the thread the service answers on; the facade does not move them. The facade keeps
// the social-network parameters handed to every login and tells the services when the
// application comes to the foreground or goes to the background. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace bml
{
// A social network's return code before the network gave one.
constexpr int32_t RETURN_CODE_UNDEFINED = -32767;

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

    enum SharingType : int32_t
    {
        Generic = 0,
        Video = 1,
        Score = 2,
    };

    enum FriendsType : int32_t
    {
        TypeIDOnly = 0,
        TypeIDAndName = 1,
    };

    enum InteractionMode : int32_t
    {
        InteractionTo = 0,
        InteractionSuggestions = 1,
        InteractionFrictionless = 2,
    };

    using SocialNetworkParameters = std::map<std::string, std::string>;

    // The names of services 1 to 6; "" for any other value.
    static std::string serviceToString(int service);
    // Exact, case-sensitive; None for any other text.
    static Service stringToService(const std::string& name);
    // Hands a client secret to the service class that takes one (none of the built-in ones).
    static void setClientSecret(Service service, const std::string& secret);

    struct User
    {
        std::string userId;
        std::string userName;
        std::string name;
        std::string profileImageURL;
        std::map<std::string, std::string> customParams;

        virtual ~User() = default;
        virtual std::string toString() const;
    };

    struct Response
    {
        enum Result : int32_t
        {
            Canceled = 0,
            Success = 1,
            Error = 2,
        };
        Result result = Canceled;
        Service service = None;
        int32_t socialNetworkReturnCode = RETURN_CODE_UNDEFINED;
        std::string socialNetworkMessage;

        virtual ~Response() = default;
        virtual std::string toString() const { return std::string(); }
    };

    struct GetUserProfileResponse : Response
    {
        User user;
        std::string accessToken;
        std::string appId;
        std::string toString() const override;
    };

    struct SharingResponse : Response
    {
        std::string sharedPostId;
        std::string toString() const override { return "sharedPostId: " + sharedPostId; }
    };

    struct GetFriendsResponse : Response
    {
        std::vector<User> friends;
        // The next page's token; empty on the last page.
        std::string nextPage;
        std::string toString() const override;
    };

    struct SharingRequest
    {
        virtual ~SharingRequest() = default;
        SharingType sharingType = Generic;
        std::string title;
        std::string text;
        std::string imageURL;
        std::string url;
        std::string twitterMention;
        std::string weiboMention;
    };

    struct GetFriendsRequest
    {
        FriendsType friendsType = TypeIDOnly;
        std::string pagination;
    };

    struct AppRequest
    {
        InteractionMode interactionMode = InteractionTo;
        std::vector<std::string> userIds;
        std::string title;
        std::string message;
        std::map<std::string, std::string> customParams;
    };

    struct AppInviteRequest
    {
        std::string appLinkUrl;
        std::string previewImageUrl;
    };

    struct AppLinkData
    {
        int32_t sharingType = 0;
        std::string targetUrl;
    };

    using LoginCallback = std::function<void(bool success, const std::string& account)>;
    using ResponseCallback = std::function<void(const Response&)>;
    using PlainCallback = std::function<void()>;
    using FriendsCallback = std::function<void(const GetFriendsResponse&)>;
    using SharingCallback = std::function<void(const SharingResponse&)>;
    using SharingResponsesCallback = std::function<void(const std::vector<SharingResponse>&)>;
    using ProfileCallback = std::function<void(const GetUserProfileResponse&)>;

    Social();
    virtual ~Social();
    Social(const Social&) = delete;
    Social& operator=(const Social&) = delete;

    virtual void configure(const std::vector<Service>& services);
    virtual int getNumOfServices();
    virtual std::vector<Service> getServiceNames();
    std::vector<Service> getServices() { return getServiceNames(); }
    virtual void login(Service service, const LoginCallback& callback);
    virtual void logout(Service service);
    virtual bool isLoggedIn(Service service);
    virtual void unregister(Service service);
    virtual void share(const SharingRequest& request, Service service, const SharingCallback& callback);
    virtual void getUserProfile(Service service, const ProfileCallback& callback);
    virtual void getFriends(const GetFriendsRequest& request, Service service, const FriendsCallback& callback);
    virtual void sendAppRequest(const AppRequest& request, Service service, const ResponseCallback& callback);
    virtual void sendAppInviteRequest(const AppInviteRequest& request, Service service, const ResponseCallback& callback);
    // True when any service took the URL; data may be null.
    virtual bool onOpenUrl(const std::string& url, AppLinkData* data, const std::string& sourceApplication = std::string());
    virtual void onActivate(bool active);
    virtual SocialNetworkParameters getSocialNetworkParameters();
    virtual void setSocialNetworkParameters(const SocialNetworkParameters& parameters);

    // Trampolines for the binding layer, which overrides them; empty here.
    virtual void callLoginCallback(LoginCallback* handle, bool success, const std::string& account);
    virtual void callResponseCallback(ResponseCallback* handle, const Response& response);
    virtual void callPlainCallback(PlainCallback* handle);
    virtual void callGetFriendsCallback(FriendsCallback* handle, const GetFriendsResponse& response);
    virtual void callSharingCallback(SharingCallback* handle, const SharingResponse& response);
    virtual void callSharingResponsesCallback(SharingResponsesCallback* handle, const std::vector<SharingResponse>& responses);
    virtual void callGetUserProfileCallback(ProfileCallback* handle, const GetUserProfileResponse& response);
    // The result-less trampoline under the binding layer's name.
    void callVoidCallback(PlainCallback* handle) { callPlainCallback(handle); }
    // The seven trampolines under the binding layer's other names.
    void invokeBoolString(LoginCallback* handle, bool success, const std::string& account)
    {
        callLoginCallback(handle, success, account);
    }
    void loginCallback(LoginCallback* handle, bool success, const std::string& account)
    {
        callLoginCallback(handle, success, account);
    }
    void invokeResponse(ResponseCallback* handle, const Response& response) { callResponseCallback(handle, response); }
    void responseCallback(ResponseCallback* handle, const Response& response) { callResponseCallback(handle, response); }
    void invokeVoid(PlainCallback* handle) { callPlainCallback(handle); }
    void voidCallback(PlainCallback* handle) { callPlainCallback(handle); }
    void invokeGetFriendsResponse(FriendsCallback* handle, const GetFriendsResponse& response)
    {
        callGetFriendsCallback(handle, response);
    }
    void getFriendsCallback(FriendsCallback* handle, const GetFriendsResponse& response)
    {
        callGetFriendsCallback(handle, response);
    }
    void invokeSharingResponse(SharingCallback* handle, const SharingResponse& response)
    {
        callSharingCallback(handle, response);
    }
    void shareCallback(SharingCallback* handle, const SharingResponse& response) { callSharingCallback(handle, response); }
    void invokeSharingResponses(SharingResponsesCallback* handle, const std::vector<SharingResponse>& responses)
    {
        callSharingResponsesCallback(handle, responses);
    }
    void sharingResponsesCallback(SharingResponsesCallback* handle, const std::vector<SharingResponse>& responses)
    {
        callSharingResponsesCallback(handle, responses);
    }
    void invokeGetUserProfileResponse(ProfileCallback* handle, const GetUserProfileResponse& response)
    {
        callGetUserProfileCallback(handle, response);
    }
    void getUserProfileCallback(ProfileCallback* handle, const GetUserProfileResponse& response)
    {
        callGetUserProfileCallback(handle, response);
    }

    struct Impl;

private:
    Impl* m_Impl;
};

// What the social services library provides behind bml::Social: the service objects by
// name. Answers come on the thread the service answers on.
class SocialRouter
{
public:
    virtual ~SocialRouter() = default;
    virtual void configure(const std::vector<Social::Service>& services) = 0;
    virtual std::vector<Social::Service> serviceNames() = 0;
    // False when no service of that name exists (the operation then did nothing).
    virtual bool hasService(Social::Service service) = 0;
    virtual void login(Social::Service service, const Social::SocialNetworkParameters& parameters,
                       const Social::LoginCallback& callback) = 0;
    virtual void logout(Social::Service service) = 0;
    virtual bool isLoggedIn(Social::Service service) = 0;
    virtual void unregister(Social::Service service) = 0;
    virtual void share(const Social::SharingRequest& request, Social::Service service,
                       const Social::SharingCallback& callback) = 0;
    virtual void getUserProfile(Social::Service service, const Social::ProfileCallback& callback) = 0;
    virtual void getFriends(const Social::GetFriendsRequest& request, Social::Service service,
                            const Social::FriendsCallback& callback) = 0;
    virtual void sendAppRequest(const Social::AppRequest& request, Social::Service service,
                                const Social::ResponseCallback& callback) = 0;
    virtual void sendAppInviteRequest(const Social::AppInviteRequest& request, Social::Service service,
                                      const Social::ResponseCallback& callback) = 0;
    virtual bool onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string& sourceApplication) = 0;
    virtual void onActivate(bool active) = 0;
    virtual void setClientSecret(const std::string& serviceName, const std::string& secret) = 0;
};

// Installs the router (not owned; null removes it). Main thread, at start-up.
void setSocialRouter(SocialRouter* router);
SocialRouter* getSocialRouter();

// The process's one social manager, made on first use and kept to exit; never null.
Social* swigSocialInstance();
// Replaces it (the binding layer's subclass, or a test's); null restores the built-in one.
// The caller keeps ownership. Main thread, before services that use it are made.
void setSocialInstance(Social* social);
// Who makes the process's social manager when nothing is installed yet: the binding layer
// registers its maker, which installs what it makes, so the SDK asking first gets the same
// object as the scripts. Null leaves the built-in one. Set during static initialisation.
void setSocialInstanceMaker(Social* (*make)());

} // namespace bml

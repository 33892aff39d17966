/*
 * Takes a user from a social-network login to tokens through a chain of callbacks, each step
 * starting the next: the network login if needed, the profile, then the exchange on a worker
 * thread. The state sits in a shared Impl that the steps capture as self, so a chain under way can
 * finish after the provider is destroyed. The identity and the social manager are plain pointers
 * and must live until then.
 */
#include "source/talmor/identity/SocialNetworkLoginProvider.h"

#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityLevel2.h"
#include "source/talmor/core/User.h"

namespace bml
{

struct SocialNetworkLoginProvider::Impl : std::enable_shared_from_this<Impl>
{
    IdentityBase* identity;
    Social* social;

    void login(int method, const Callback& callback)
    {
        // An unknown method becomes None and is handed to the social manager like any other
        // service.
        const auto service = static_cast<Social::Service>(getSocialNetwork(method));
        social->configure({service});
        std::shared_ptr<Impl> self = shared_from_this();
        // With a network session already open, the chain goes straight to the profile and no login
        // is started.
        if (social->isLoggedIn(service))
        {
            social->getUserProfile(service, [self, callback](const Social::GetUserProfileResponse& r)
                                   { self->onUserProfile(r, callback); });
            return;
        }
        // The network's error text is dropped; the caller learns only that the login failed.
        social->login(service,
                      [self, service, callback](bool ok, const std::string&)
                      {
                          if (ok)
                              self->social->getUserProfile(service,
                                                           [self, callback](const Social::GetUserProfileResponse& r)
                                                           { self->onUserProfile(r, callback); });
                          else if (callback)
                              callback(false, Tokens());
                      });
    }

    void onUserProfile(const Social::GetUserProfileResponse& response, const Callback& callback)
    {
        // Only a result of 1 counts as success; with any other value the exchange is not started.
        if (response.result != 1)
        {
            if (callback)
                callback(false, Tokens());
            return;
        }
        std::shared_ptr<Impl> self = shared_from_this();
        try
        {
            // The exchange blocks on HTTP, hence a thread of its own. The response and the
            // callback are captured by value, because the references are valid only during this
            // call.
            lang::Ptr<lang::Thread> worker(new lang::Thread(
                lang::Functor([self, response, callback] { self->authenticate(response, callback); }), false));
        }
        catch (const std::exception&)
        {
            // If creating the thread throws, authenticate never runs, so the failure has to be
            // reported here.
            if (callback)
                callback(false, Tokens());
        }
    }

    void authenticate(const Social::GetUserProfileResponse& response, const Callback& callback)
    {
        Tokens tokens;
        try
        {
            util::JSON body;
            // The provider name is derived from the service named in the response, not from the
            // login method the caller passed.
            body["provider"] = socialNetworkToProvider(serviceToSocialNetwork(response.service));
            util::JSON attributes = util::JSON(util::JSON::Members());
            const std::pair<const char*, const std::string*> members[] = {
                {"accessToken", &response.accessToken},
                {"userId", &response.user.userId},
                {"clientId", &response.appId},
            };
            // Empty values are left out instead of being sent as empty strings: a response with a
            // token and a user id but no appId yields two attributes.
            for (const auto& [name, value] : members)
                if (!value->empty())
                    attributes[name] = *value;
            body["externalAttributes"] = attributes;
            IdentityRequest request("external/auth");
            request.setBody(JsonBody(body));
            HttpCloudClient client;
            tokens = parseAccessResponse(client.post(identity, request, IdentityBase::Level2Only).body);
        }
        catch (const Exception&)
        {
            if (callback)
                callback(false, Tokens());
            return;
        }
        // Called outside the try, so that a bml::Exception thrown by the callback itself cannot
        // reach the handler above and cause a second call.
        if (callback)
            callback(true, tokens);
    }
};

SocialNetworkLoginProvider::SocialNetworkLoginProvider(IdentityBase* identity, Social* social)
    : m_Impl(std::make_shared<Impl>())
{
    m_Impl->identity = identity;
    m_Impl->social = social;
}

SocialNetworkLoginProvider::~SocialNetworkLoginProvider() = default;

int SocialNetworkLoginProvider::getSocialNetwork(int loginMethod)
{
    switch (loginMethod)
    {
    case 2:
        return Social::KakaoTalk;
    case 3:
        return Social::Facebook;
    case 4:
        return Social::Platform;
    case 5:
        return Social::Weibo;
    default:
        return Social::None;
    }
}

void SocialNetworkLoginProvider::login(int loginMethod, const Callback& callback)
{
    m_Impl->login(loginMethod, callback);
}

} // namespace bml

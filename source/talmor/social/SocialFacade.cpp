/*
 * Routes the calls of bml::Social to the services held by the social service manager and turns
 * their answers back into the facade's types. Calls about one service look it up by name each
 * time, while configuring, opening URLs and activation go to the manager as a whole. Requests
 * share one template, run, which starts them directly on the service, so they do not wait among
 * the manager's pending requests. Service classes must be registered before configure is called,
 * since configure can create services only from registered classes.
 */
#include "source/talmor/social/SocialFacade.h"

#include "source/talmor/social/FacebookService.h"
#include "source/talmor/social/GameCenterService.h"
#include "source/talmor/social/SocialServiceManager.h"
#include "source/talmor/social/SocialServiceUtils.h"
#include "source/talmor/social/TwitterService.h"

namespace bml
{

namespace
{
// Keeps no state of its own: the services live in the manager, so one router is enough for the
// whole process.
class ManagerRouter : public SocialRouter
{
public:
    void configure(const std::vector<Social::Service>& services) override { manager().configure(&services); }

    // Lists the services that were really created, in order of creation. A service passed to
    // configure is absent here when its class is not registered or reports itself unavailable.
    std::vector<Social::Service> serviceNames() override
    {
        std::vector<Social::Service> out;
        for (const std::string& name : manager().getServiceNames())
            out.push_back(Social::stringToService(name));
        return out;
    }

    bool hasService(Social::Service service) override { return find(service) != nullptr; }

    void login(Social::Service service, const Social::SocialNetworkParameters& parameters,
               const Social::LoginCallback& callback) override
    {
        find(service)->loginWithParams(
            SocialServiceUtils::convertStringMap(parameters),
            [callback](const std::optional<std::string>& account, const std::optional<SocialError>& error)
            {
                // Only a missing error counts as success. An answer with neither account nor error
                // therefore reports true with an empty account name.
                if (callback)
                    callback(!error.has_value(), account.value_or(std::string()));
            });
    }

    void logout(Social::Service service) override { find(service)->logout(); }
    bool isLoggedIn(Social::Service service) override { return find(service)->isLoggedIn(); }
    void unregister(Social::Service service) override { find(service)->unregister(); }

    void share(const Social::SharingRequest& request, Social::Service service,
               const Social::SharingCallback& callback) override
    {
        run<Social::SharingResponse>(service, SocialServiceUtils::convertSharingRequest(request), callback,
                                     [](const SocialServiceResponse& r, Social::SharingResponse& answer)
                                     {
                                         // The cast yields null when the result is of another
                                         // type, so the converter is handed a null pointer in that
                                         // case.
                                         SocialServiceUtils::convertSocialSharingResult(
                                             dynamic_cast<const SocialSharingResult*>(r.result.get()), &answer);
                                     });
    }

    void getUserProfile(Social::Service service, const Social::ProfileCallback& callback) override
    {
        run<Social::GetUserProfileResponse>(service, std::make_shared<SocialGetUserProfileRequest>(), callback,
                                            [](const SocialServiceResponse& r, Social::GetUserProfileResponse& answer)
                                            {
                                                SocialServiceUtils::convertSocialUserProfile(
                                                    dynamic_cast<const SocialUserProfile*>(r.result.get()), &answer);
                                            });
    }

    void getFriends(const Social::GetFriendsRequest& request, Social::Service service,
                    const Social::FriendsCallback& callback) override
    {
        run<Social::GetFriendsResponse>(service, SocialServiceUtils::convertGetFriendsRequest(request), callback,
                                        [](const SocialServiceResponse& r, Social::GetFriendsResponse& answer)
                                        {
                                            SocialServiceUtils::convertSocialGetFriendsResult(
                                                dynamic_cast<const SocialGetFriendsResult*>(r.result.get()), &answer);
                                        });
    }

    void sendAppRequest(const Social::AppRequest& request, Social::Service service,
                        const Social::ResponseCallback& callback) override
    {
        run<Social::Response>(service, SocialServiceUtils::convertAppRequest(request), callback, markCanceled);
    }

    void sendAppInviteRequest(const Social::AppInviteRequest& request, Social::Service service,
                              const Social::ResponseCallback& callback) override
    {
        run<Social::Response>(service, SocialServiceUtils::convertAppInviteRequest(request), callback, markCanceled);
    }

    bool onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string& sourceApplication) override
    {
        return manager().onOpenUrl(url, data, sourceApplication);
    }

    void onActivate(bool active) override { manager().onActivate(active); }

    void setClientSecret(const std::string& serviceName, const std::string& secret) override
    {
        // The two arguments change places here: the facade passes the name first, the manager
        // takes the secret first. Both are strings, so the compiler would not notice a mix-up.
        SocialServiceManager::setClientSecret(secret, serviceName);
    }

private:
    static SocialServiceManager& manager() { return SocialServiceManager::sharedInstance(); }

    // Returns null when the manager holds no service of that name, which is what hasService tests.
    // The manager keeps ownership of the service.
    static BaseSocialService* find(Social::Service service)
    {
        return manager().socialServiceForName(Social::serviceToString(service));
    }

    // Runs after the general conversion and so overrides the result set there. A result of another
    // type, or one whose canceled flag is unset, leaves the answer as it was.
    static void markCanceled(const SocialServiceResponse& r, Social::Response& answer)
    {
        const auto* result = dynamic_cast<const SocialAppRequestResult*>(r.result.get());
        if (result != nullptr && result->canceled.value_or(false))
            answer.result = Social::Response::Canceled;
    }

    // Starts the request on the service and converts its answer to Answer. Fill adds what is
    // particular to that kind of answer; callback and fill are copied into the handler because the
    // service may answer after this call has returned.
    template <class Answer, class Callback, class Fill>
    void run(Social::Service service, const std::shared_ptr<SocialServiceRequest>& request, const Callback& callback,
             Fill fill)
    {
        find(service)->startRequest(request,
                                    [callback, fill](const SocialServiceResponse& response)
                                    {
                                        // The callback is tested only now, so a request without
                                        // one is still carried out and just its answer is dropped.
                                        if (!callback)
                                            return;
                                        Answer answer;
                                        // The common part goes first, because fill may replace
                                        // some of it, as markCanceled does. Fill is skipped
                                        // without a result, so it may rely on a non-null one.
                                        SocialServiceUtils::convertSocialServiceResponse(response, answer);
                                        if (response.result)
                                            fill(response, answer);
                                        callback(answer);
                                    });
    }
};

ManagerRouter* s_ManagerRouter = nullptr;
} // namespace

// Calling this again is harmless to the services already created: the class entries are
// overwritten under the same names and the existing router is installed again.
void registerSocialServices()
{
    SocialServiceManager::registerServiceClass("FacebookService", FacebookService::serviceClass());
    SocialServiceManager::registerServiceClass("GameCenterService", GameCenterService::serviceClass());
    SocialServiceManager::registerServiceClass("TwitterService", TwitterService::serviceClass());
    if (s_ManagerRouter == nullptr)
        s_ManagerRouter = new ManagerRouter();
    setSocialRouter(s_ManagerRouter);
}

} // namespace bml

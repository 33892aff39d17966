/*
 * Passes social operations on to the one installed router, whose pointer sits in a process-wide
 * atomic slot. Operations on a named service first ask the router whether it has that service; if
 * not, the facade itself logs, answers with an error or does nothing. Calls that concern the
 * services as a whole need only a router. Each Social keeps its own login parameters and
 * foreground/background listeners, and the end of the file decides which Social the process uses.
 */
#include "source/talmor/core/Social.h"

#include "Basalt/source/lang/Event.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "source/talmor/core/Cloud.h"

#include <atomic>

namespace bml
{

namespace
{
// Indexed by enumerator minus one, since None has no name: Twitter is 3 and its name is at index
// 2.
const char* const kSocialServiceNames[] = {"Facebook", "Weibo", "Twitter", "Others", "Platform", "KakaoTalk"};
// The count must equal the last enumerator, 6, so a name added or removed alone does not compile.
static_assert(sizeof kSocialServiceNames / sizeof kSocialServiceNames[0] == Social::KakaoTalk);

// Not owned. Callers load it once into a local, so the null check and the call use the same
// pointer.
std::atomic<SocialRouter*> s_SocialRouterSlot{nullptr};

// The router, when it serves that service.
SocialRouter* socialRouterFor(Social::Service service)
{
    SocialRouter* router = s_SocialRouterSlot.load();
    return router != nullptr && router->hasService(service) ? router : nullptr;
}

void activateServices(bool active)
{
    if (SocialRouter* router = s_SocialRouterSlot.load())
        router->onActivate(active);
}

// The answer for a service that is not there: Error, from the service its name names.
template <class R> R socialErrorAnswer(Social::Service service)
{
    R answer;
    answer.result = Social::Response::Error;
    // The round trip through the name turns an out-of-range value into None: 9 gives "", which
    // gives None, while 3 comes back as Twitter.
    answer.service = Social::stringToService(Social::serviceToString(service));
    return answer;
}
} // namespace

std::string Social::serviceToString(int service)
{
    // The range check guards the array index; 0 and 7 both give "".
    return service > None && service <= KakaoTalk ? kSocialServiceNames[service - 1] : "";
}

Social::Service Social::stringToService(const std::string& name)
{
    // None is left out, so the index below cannot become -1.
    static const Service kOrder[] = {Facebook, Weibo, Twitter, Platform, KakaoTalk, Others};
    for (Service service : kOrder)
        if (name == kSocialServiceNames[service - 1])
            return service;
    return None;
}

void Social::setClientSecret(Service service, const std::string& secret)
{
    // The router gets the name, not the number. Without a router the secret is dropped, not kept
    // for later.
    if (SocialRouter* router = s_SocialRouterSlot.load())
        router->setClientSecret(serviceToString(service), secret);
}

std::string Social::User::toString() const
{
    std::string text = "userId: " + userId + ", userName: " + userName + ", name: " + name +
                       ", profileImageURL: " + profileImageURL;
    if (!customParams.empty())
        text += ", customParams: " + util::JSON(customParams).toString(false);
    return text;
}

std::string Social::GetUserProfileResponse::toString() const
{
    return user.toString() + ", accessToken: " + accessToken + ", appId: " + appId;
}

std::string Social::GetFriendsResponse::toString() const
{
    // Each friend adds a trailing space, and an empty list gives "friends: . Next page: " followed
    // by the token.
    std::string text = "friends: ";
    for (const User& friendUser : friends)
        text += "{" + friendUser.toString() + "} ";
    return text + ". Next page: " + nextPage;
}

struct Social::Impl
{
    // Holds what listen returned for as long as the Social lives.
    std::vector<lang::Ptr<lang::event::Link>> links;
    SocialNetworkParameters parameters;
};

Social::Social() : m_Impl(new Impl)
{
    // Straight to the services: a subclass's onActivate does not stand between them.
    m_Impl->links.push_back(lang::event::listen(Cloud::foregroundEvent, [] { activateServices(true); }));
    m_Impl->links.push_back(lang::event::listen(Cloud::backgroundEvent, [] { activateServices(false); }));
}

Social::~Social()
{
    delete m_Impl;
}

void Social::configure(const std::vector<Service>& services)
{
    // The list is not stored: the router has to be installed before this call for it to have an
    // effect.
    if (SocialRouter* router = s_SocialRouterSlot.load())
        router->configure(services);
}

int Social::getNumOfServices()
{
    SocialRouter* router = s_SocialRouterSlot.load();
    // Asks the router directly, so a subclass that overrides getServiceNames has to override this
    // as well to keep the two in step.
    return router != nullptr ? static_cast<int>(router->serviceNames().size()) : 0;
}

std::vector<Social::Service> Social::getServiceNames()
{
    SocialRouter* router = s_SocialRouterSlot.load();
    return router != nullptr ? router->serviceNames() : std::vector<Service>{};
}

void Social::login(Service service, const LoginCallback& callback)
{
    if (SocialRouter* router = socialRouterFor(service))
    {
        // Hands over the member itself, not the result of the virtual getter, so overriding
        // getSocialNetworkParameters does not change what a login receives.
        router->login(service, m_Impl->parameters, callback);
        return;
    }
    lang::log::log("Social", __FILE__, __func__, __LINE__, lang::log::LEVEL_WARNING,
                   "Service: '%s' appears to be invalid or unavailable", serviceToString(service).c_str());
    // Runs before login returns. An empty std::function would throw when called, hence the check.
    if (callback)
        callback(false, "");
}

void Social::logout(Service service)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->logout(service);
}

bool Social::isLoggedIn(Service service)
{
    SocialRouter* router = socialRouterFor(service);
    return router != nullptr && router->isLoggedIn(service);
}

void Social::unregister(Service service)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->unregister(service);
}

void Social::share(const SharingRequest& request, Service service, const SharingCallback& callback)
{
    // The facade checks for an empty callback only on its own error path; the router receives the
    // callback as it is. The error answer arrives before share returns.
    if (SocialRouter* router = socialRouterFor(service))
        router->share(request, service, callback);
    else if (callback)
        callback(socialErrorAnswer<SharingResponse>(service));
}

void Social::getUserProfile(Service service, const ProfileCallback& callback)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->getUserProfile(service, callback);
    else if (callback)
        callback(socialErrorAnswer<GetUserProfileResponse>(service));
}

void Social::getFriends(const GetFriendsRequest& request, Service service, const FriendsCallback& callback)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->getFriends(request, service, callback);
    else if (callback)
        callback(socialErrorAnswer<GetFriendsResponse>(service));
}

void Social::sendAppRequest(const AppRequest& request, Service service, const ResponseCallback& callback)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->sendAppRequest(request, service, callback);
    else if (callback)
        callback(socialErrorAnswer<Response>(service));
}

void Social::sendAppInviteRequest(const AppInviteRequest& request, Service service, const ResponseCallback& callback)
{
    if (SocialRouter* router = socialRouterFor(service))
        router->sendAppInviteRequest(request, service, callback);
    else if (callback)
        callback(socialErrorAnswer<Response>(service));
}

bool Social::onOpenUrl(const std::string& url, AppLinkData* data, const std::string& sourceApplication)
{
    // No service is named here, so the router alone decides who takes the URL; without one, data
    // stays untouched.
    SocialRouter* router = s_SocialRouterSlot.load();
    return router != nullptr && router->onOpenUrl(url, data, sourceApplication);
}

void Social::onActivate(bool active)
{
    activateServices(active);
}

Social::SocialNetworkParameters Social::getSocialNetworkParameters()
{
    // Returns a copy: edits take effect only once handed back through the setter.
    return m_Impl->parameters;
}

void Social::setSocialNetworkParameters(const SocialNetworkParameters& parameters)
{
    // Replaces the whole map; earlier keys are not merged in.
    m_Impl->parameters = parameters;
}

void Social::callLoginCallback(LoginCallback*, bool, const std::string&) {}
void Social::callResponseCallback(ResponseCallback*, const Response&) {}
void Social::callPlainCallback(PlainCallback*) {}
void Social::callGetFriendsCallback(FriendsCallback*, const GetFriendsResponse&) {}
void Social::callSharingCallback(SharingCallback*, const SharingResponse&) {}
void Social::callSharingResponsesCallback(SharingResponsesCallback*, const std::vector<SharingResponse>&) {}
void Social::callGetUserProfileCallback(ProfileCallback*, const GetUserProfileResponse&) {}

void setSocialRouter(SocialRouter* router)
{
    // Only the pointer changes: the previous router is neither deleted nor told, and the new one
    // must outlive its stay here.
    s_SocialRouterSlot = router;
}

SocialRouter* getSocialRouter()
{
    return s_SocialRouterSlot.load();
}

namespace
{
// Both are constant-initialised, so a maker registered by another file's static initialiser is not
// overwritten later.
std::atomic<Social*> s_Installed{nullptr};
std::atomic<Social* (*)()> s_Maker{nullptr};
} // namespace

Social* swigSocialInstance()
{
    if (Social* installed = s_Installed.load())
        return installed;
    // The result is not stored here, so the maker must call setSocialInstance itself; otherwise
    // the next call would make another object.
    if (Social* (*make)() = s_Maker.load())
        return make();
    // Created once, on the first call that gets this far, and never deleted, so no destructor runs
    // at exit.
    static Social* builtIn = new Social();
    return builtIn;
}

void setSocialInstanceMaker(Social* (*make)())
{
    s_Maker = make;
}

void setSocialInstance(Social* social)
{
    // After null, the next lookup tries the maker first and falls back to the built-in object only
    // when no maker is set.
    s_Installed = social;
}

} // namespace bml

#include "source/talmor/core/Social.h"

#include <atomic>

namespace bml
{

std::string Social::serviceToString(int service)
{
    static const char* const kNames[] = {"", "Facebook", "Weibo", "Twitter", "Others", "Platform", "KakaoTalk"};
    static_assert(sizeof kNames / sizeof kNames[0] == KakaoTalk + 1);
    return service > None && service <= KakaoTalk ? kNames[service] : "";
}

void Social::configure(const std::vector<Service>& /*services*/) {}

void Social::login(Service /*service*/, const LoginCallback& callback)
{
    if (callback)
        callback(false, "");
}

void Social::logout(Service /*service*/) {}

bool Social::isLoggedIn(Service /*service*/)
{
    return false;
}

void Social::getUserProfile(Service service, const ProfileCallback& callback)
{
    GetUserProfileResponse response;
    response.result = 2;
    response.service = service;
    if (callback)
        callback(response);
}

void Social::getFriends(const GetFriendsRequest& /*request*/, Service service, const FriendsCallback& callback)
{
    GetFriendsResponse response;
    response.result = 2;
    response.service = service;
    if (callback)
        callback(response);
}

void Social::unregister(Service /*service*/) {}

int Social::onOpenUrl(const std::string& /*url*/, AppLinkData* /*data*/, const std::string& /*sourceApplication*/)
{
    return 0;
}

namespace
{
std::atomic<Social*> s_Installed{nullptr};
} // namespace

Social* swigSocialInstance()
{
    if (Social* installed = s_Installed.load())
        return installed;
    static Social* builtIn = new Social();
    return builtIn;
}

void setSocialInstance(Social* social)
{
    s_Installed = social;
}

} // namespace bml

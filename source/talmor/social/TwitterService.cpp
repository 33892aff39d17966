#include "source/talmor/social/TwitterService.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "platform/objc/ObjectRuntime.h"
#include "platform/social/MicroblogClient.h"
#include "platform/uikit/NotificationCenter.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/SocialServiceUtils.h"

#include <stdexcept>

namespace bml
{

namespace
{
void twitterNote(const char* format, const std::string& value)
{
    lang::log::log("Social/Twitter", __FILE__, "TwitterService", __LINE__, lang::log::LEVEL_INFO, format, value.c_str());
}

// A JSON id as text, whether the service sent a string or an integer (64-bit integers are
// read exactly).
std::optional<std::string> twitterIdText(const util::JSON& value)
{
    if (value.isString())
        return value.getString();
    if (value.isNumber())
        return std::to_string(value.getInt64());
    return std::nullopt;
}
} // namespace

SocialServiceClass TwitterService::serviceClass()
{
    SocialServiceClass c;
    c.isAvailable = [] { return true; };
    c.serviceName = [] { return classServiceName(); };
    c.create = []() -> std::unique_ptr<BaseSocialService> { return std::make_unique<TwitterService>(); };
    return c;
}

TwitterService::TwitterService() : m_ServiceName(classServiceName())
{
    ObjC::UserDefaults& defaults = ObjC::UserDefaults::Standard();
    m_LoggedIn = defaults.IntegerForKey(kKeyLoggedIn) != 0;
    if (defaults.HasKey(kKeyPreferredAccount))
        m_PreferredAccount = defaults.StringForKey(kKeyPreferredAccount);
}

TwitterService::~TwitterService()
{
    updateUserDefaults();
}

void TwitterService::setPreferredAccount(const std::optional<std::string>& account)
{
    m_PreferredAccount = account;
    updateUserDefaults();
}

void TwitterService::updateUserDefaults()
{
    ObjC::UserDefaults& defaults = ObjC::UserDefaults::Standard();
    defaults.SetInteger(kKeyLoggedIn, m_LoggedIn ? 1 : 0);
    if (m_PreferredAccount)
        defaults.SetString(kKeyPreferredAccount, *m_PreferredAccount);
    else
        defaults.RemoveObjectForKey(kKeyPreferredAccount);
    defaults.Synchronize();
}

std::string TwitterService::statusesUpdateAPI() const
{
    return SocialKit::Microblog().apiBase + kStatusesUpdatePath;
}

std::string TwitterService::friendsAPI() const
{
    return SocialKit::Microblog().apiBase + kFriendsPath;
}

bool TwitterService::isAccountAvailable()
{
    return accountStore().HasAccounts(accountType());
}

void TwitterService::updatePreferredAccount(const std::vector<SocialKit::SocialAccount>& accounts)
{
    if (accounts.empty())
        return;
    if (m_PreferredAccount)
        for (const SocialKit::SocialAccount& account : accounts)
            if (account.accountDescription == *m_PreferredAccount)
                return;
    setPreferredAccount(accounts.front().accountDescription);
}

void TwitterService::loginWithParams(const Parameters&, const LoginHandler& handler)
{
    accountStore().RequestAccess(
        accountType(),
        [this, answers = m_Answers.handle(), handler](bool granted, const std::string& systemError)
        {
            answers.post(
                [this, handler, granted, systemError]
                {
                    const std::vector<SocialKit::SocialAccount> accounts =
                        granted ? accountStore().Accounts(accountType())
                                : std::vector<SocialKit::SocialAccount>{};
                    std::optional<SocialError> error;
                    if (!systemError.empty())
                        error = socialError("com.apple.accounts", 0, {{"Reason", systemError}});
                    if (!accounts.empty())
                    {
                        twitterNote("%s login", m_ServiceName);
                        updatePreferredAccount(accounts);
                        m_LoggedIn = true;
                        updateUserDefaults();
                        UIKit::NotificationCenter::Default().Post(kSocialServiceLoggedInNotification, this);
                    }
                    else
                    {
                        twitterNote("%s login failed!", m_ServiceName);
                        if (granted)
                            setPreferredAccount(std::nullopt);
                        logout();
                        if (!error)
                            error = socialError(m_ServiceName, socialerrors::kLoginFailed);
                    }
                    if (handler)
                        handler(m_PreferredAccount, error);
                });
        });
}

void TwitterService::logout()
{
    if (!m_LoggedIn)
        return;
    m_LoggedIn = false;
    updateUserDefaults();
    UIKit::NotificationCenter::Default().Post(kSocialServiceDidLogoutNotification, this);
}

void TwitterService::accessAccountWithCompletionHandler(const AccountsHandler& handler)
{
    accountStore().RequestAccess(
        accountType(),
        [this, answers = m_Answers.handle(), handler](bool granted, const std::string& systemError)
        {
            std::vector<std::string> names;
            if (granted)
                for (const SocialKit::SocialAccount& account : accountStore().Accounts(accountType()))
                    names.push_back(account.accountDescription);
            answers.post(
                [this, handler, granted, names, systemError]
                {
                    m_CachedAccounts = names;
                    std::optional<SocialError> error;
                    if (!systemError.empty())
                        error = socialError("com.apple.accounts", 0, {{"Reason", systemError}});
                    if (handler)
                        handler(names, granted, error);
                });
        });
}

void TwitterService::startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler)
{
    SocialServiceResponse response;
    response.serviceName = m_ServiceName;
    if (!m_LoggedIn)
    {
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kNotLoggedIn);
            handler(response);
        }
        return;
    }
    accountStore().RequestAccess(
        accountType(),
        [this, answers = m_Answers.handle(), request, handler, response](bool granted, const std::string&)
        {
            answers.post(
                [this, request, handler, response, granted]
                {
                    const std::vector<SocialKit::SocialAccount> accounts =
                        granted ? accountStore().Accounts(accountType())
                                : std::vector<SocialKit::SocialAccount>{};
                    const SocialKit::SocialAccount* chosen = nullptr;
                    for (const SocialKit::SocialAccount& account : accounts)
                        if (m_PreferredAccount && account.accountDescription == *m_PreferredAccount)
                        {
                            chosen = &account;
                            break;
                        }
                    if (chosen == nullptr)
                    {
                        setPreferredAccount(std::nullopt);
                        logout();
                        if (handler)
                        {
                            SocialServiceResponse answer = response;
                            answer.error = socialError(m_ServiceName, socialerrors::kNotLoggedIn,
                                                       {{"Reason", "preferredAccount is invalid"}});
                            handler(answer);
                        }
                        return;
                    }
                    if (dynamic_cast<SocialGetUserProfileRequest*>(request.get()) != nullptr)
                        getUserProfile(response, *chosen, handler);
                    else if (auto* sharing = dynamic_cast<SocialSharingRequest*>(request.get()))
                        share(*sharing, response, *chosen, handler);
                    else if (auto* friends = dynamic_cast<SocialGetFriendsRequest*>(request.get()))
                        getFriends(*friends, response, *chosen, handler);
                    else
                    {
                        twitterNote("Unknown request type: %s", request ? request->className() : "(null)");
                        if (handler)
                        {
                            SocialServiceResponse answer = response;
                            answer.error = socialError(m_ServiceName, socialerrors::kUnknownRequest);
                            handler(answer);
                        }
                    }
                });
        });
}

void TwitterService::share(const SocialSharingRequest& request, SocialServiceResponse response,
                           const SocialKit::SocialAccount& account, const ResponseHandler& handler)
{
    std::string status;
    if (request.text)
        status = *request.text;
    if (request.url)
        status += (status.empty() ? "" : " ") + *request.url;
    const auto mention = request.serviceMentions.find(m_ServiceName);
    if (mention != request.serviceMentions.end())
        status += " " + mention->second;
    SocialKit::MicroblogRequest post("POST", kStatusesUpdatePath, {{"status", status}});
    post.SetAccount(account);
    const std::string name = m_ServiceName;
    post.Perform(
        [answers = m_Answers.handle(), response, handler, name](const SocialKit::MicroblogResponse& answer)
        {
            if (!handler)
                return;
            SocialServiceResponse out = response;
            util::JSON json;
            bool parsed = false;
            if (!answer.body.empty() && answer.error.empty())
            {
                try
                {
                    json.parse(answer.body);
                    parsed = json.isObject();
                }
                catch (const std::exception&)
                {
                    parsed = false;
                }
            }
            std::optional<std::string> postId;
            if (parsed && json.hasKey("id"))
                postId = twitterIdText(json.get("id"));
            if (postId)
            {
                auto result = std::make_shared<SocialSharingResult>();
                result->sharedPostId = postId;
                out.result = result;
            }
            if (!answer.error.empty())
                out.error = socialError(name, -1, {{"Reason", answer.error}});
            else if (!postId && parsed && answer.status == 403 && json.hasArray("errors"))
            {
                const auto& errors = json.getArray("errors");
                if (!errors.empty() && errors.front().isObject() && errors.front().hasNumber("code") &&
                    errors.front().getInt("code") == 187)
                    out.error = socialError(name, socialerrors::kDuplicatePost);
            }
            if (!out.result && !out.error)
                out.error = socialError(name, socialerrors::kPublishFailed);
            answers.post([handler, out] { handler(out); });
        });
}

void TwitterService::getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response,
                                const SocialKit::SocialAccount& account, const ResponseHandler& handler)
{
    if (!handler)
        return;
    // The page asked for: its cursor, or the first page.
    SocialKit::MicroblogRequest get("GET", kFriendsPath, {{"cursor", request.pagination.value_or("-1")}});
    get.SetAccount(account);
    const std::string name = m_ServiceName;
    get.Perform(
        [answers = m_Answers.handle(), response, handler, name](const SocialKit::MicroblogResponse& answer)
        {
            SocialServiceResponse out = response;
            if (!answer.error.empty())
                out.error = socialError(name, -1, {{"Reason", answer.error}});
            else
            {
                util::JSON json;
                try
                {
                    // An empty body is no JSON document (the reader would take it as null).
                    if (answer.body.empty())
                        throw std::runtime_error("No value.");
                    json.parse(answer.body);
                    auto result = std::make_shared<SocialGetFriendsResult>();
                    if (json.isObject() && json.hasArray("ids"))
                        for (const util::JSON& id : json.getArray("ids"))
                            if (std::optional<std::string> text = twitterIdText(id))
                            {
                                SocialUser user;
                                user.userId = text;
                                result->friends.push_back(user);
                            }
                    if (result->friends.size() >= 5000 && json.hasKey("next_cursor"))
                        result->nextPage = twitterIdText(json.get("next_cursor"));
                    out.result = result;
                }
                catch (const std::exception& e)
                {
                    out.error = socialError("NSCocoaErrorDomain", 3840, {{"Reason", e.what()}});
                }
            }
            answers.post([handler, out] { handler(out); });
        });
}

std::shared_ptr<SocialUserProfile> TwitterService::createUserProfile(const std::map<std::string, std::string>& values,
                                                                     const std::optional<std::string>& preferredAccount)
{
    auto profile = std::make_shared<SocialUserProfile>();
    if (const auto it = values.find("oauth_token"); it != values.end())
        profile->accessToken = it->second;
    if (const auto it = values.find("user_id"); it != values.end())
        profile->userId = it->second;
    if (preferredAccount)
        profile->userName = preferredAccount;
    else if (const auto it = values.find("screen_name"); it != values.end())
        profile->userName = it->second;
    return profile;
}

void TwitterService::getUserProfile(SocialServiceResponse response, const SocialKit::SocialAccount& account,
                                    const ResponseHandler& handler)
{
    const std::string key = account.accountDescription;
    if (const auto it = m_UserProfiles.find(key); it != m_UserProfiles.end())
    {
        if (handler)
        {
            response.result = it->second;
            handler(response);
        }
        return;
    }
    const std::string name = m_ServiceName;
    SocialKit::PerformReverseAuth(
        account,
        [this, answers = m_Answers.handle(), response, handler, key, name](const std::string& body,
                                                                                 const std::string& error)
        {
            answers.post(
                [this, response, handler, key, name, body, error]
                {
                    const std::map<std::string, std::string> values = SocialServiceUtils::parseURLQueryString(body);
                    // The answer holds the access token: only the names of what came back are logged.
                    std::string names;
                    for (const auto& [k, v] : values)
                        names += (names.empty() ? "" : ",") + k;
                    twitterNote("TwitterService getUserProfile: %s", names);
                    if (!values.empty())
                        m_UserProfiles[key] = createUserProfile(values, m_PreferredAccount);
                    if (!handler)
                        return;
                    SocialServiceResponse out = response;
                    const auto cached = m_UserProfiles.find(key);
                    if (cached != m_UserProfiles.end())
                        out.result = cached->second;
                    if (!error.empty())
                        out.error = socialError(name, -1, {{"Reason", error}});
                    handler(out);
                });
        });
}

} // namespace bml

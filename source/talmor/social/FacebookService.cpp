/*
 * Runs login, profile reading, sharing, friend pages and application requests against the
 * SocialKit client, and reads links opened from the network. A request enters through
 * startRequest, which demands an open session, picks a handler method by the request's type and
 * passes along a response already carrying the service name. Client answers arrive in callbacks
 * that go through m_Answers.post before they touch the service's fields or call the caller's
 * handler. The last profile read is held in m_FbUserProfile and serves later account and profile
 * requests until logout drops it. Sharing first obtains the publish permission, then posts.
 */
#include "source/talmor/social/FacebookService.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/util/JSON.h"
#include "platform/social/GraphClient.h"
#include "platform/uikit/NotificationCenter.h"
#include "platform/uikit/URLOpener.h"
#include "source/talmor/core/Callbacks.h"
#include "source/talmor/social/SocialServiceUtils.h"

#include <algorithm>
#include <cctype>

namespace bml
{

namespace
{
// Takes a format with up to two %s places. Unused arguments stay empty strings, which printf-style
// formatting ignores, so a note without placeholders can use the same call.
void facebookNote(const char* format, const std::string& a = std::string(), const std::string& b = std::string())
{
    lang::log::log("Social/Facebook", __FILE__, "FacebookService", __LINE__, lang::log::LEVEL_INFO, format, a.c_str(),
                   b.c_str());
}

// Ids may come as JSON text or as a number; both end up as text, so the number 42 and the string
// "42" give the same id. Any other kind, including a null value, gives nullopt.
std::optional<std::string> facebookIdText(const util::JSON& value)
{
    if (value.isString())
        return value.getString();
    if (value.isNumber())
        return std::to_string(value.getInt64());
    return std::nullopt;
}

// True only when the body parses and its root is an object, so callers can look up keys straight
// away. A root array or malformed text gives false instead of an exception.
bool facebookParseJson(const std::string& body, util::JSON& json)
{
    try
    {
        json.parse(body);
        return json.isObject();
    }
    catch (const std::exception&)
    {
        return false;
    }
}

SocialError facebookClientError(const SocialKit::GraphResponse& answer)
{
    // A status of 0 becomes code -1, so the error never carries 0 as its code; a status of 404 is
    // kept as 404.
    return SocialError{"com.facebook.sdk", answer.status != 0 ? answer.status : -1, {{"Reason", answer.error}}};
}

// Components of a version compared as numbers ("3.14" > "3.9").
int facebookCompareVersions(const std::string& a, const std::string& b)
{
    size_t i = 0;
    size_t j = 0;
    // The loop runs until both texts are used up, and a component one side lacks counts as 0: "3"
    // equals "3.0". For "3.14" against "3.9" the first pass finds 3 and 3, the second 14 and 9,
    // which returns 1.
    while (i < a.size() || j < b.size())
    {
        long x = 0;
        long y = 0;
        while (i < a.size() && a[i] != '.')
            x = x * 10 + (std::isdigit(static_cast<unsigned char>(a[i])) ? a[i] - '0' : 0), ++i;
        while (j < b.size() && b[j] != '.')
            y = y * 10 + (std::isdigit(static_cast<unsigned char>(b[j])) ? b[j] - '0' : 0), ++j;
        if (x != y)
            return x < y ? -1 : 1;
        // Steps over the dot. Past the end of the shorter text the index merely grows, and the
        // bounds checks above keep it from being used.
        ++i;
        ++j;
    }
    return 0;
}

std::string facebookLower(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The read permissions a login asks for with these parameters.
std::vector<std::string> readPermissions(const BaseSocialService::Parameters& parameters)
{
    std::vector<std::string> permissions{"public_profile", "email", "user_friends"};
    const auto it = parameters.find("permission_request_birthday");
    // The birthday is asked for by default: a missing parameter counts as yes, "TRUE" and "true"
    // also do, and any other text leaves it out.
    if (it == parameters.end() || facebookLower(it->second) == "true")
        permissions.push_back("user_birthday");
    return permissions;
}
} // namespace

// Bundles the checks and the factory for lookup by name. setClientSecret stays empty, so a caller
// has to test it before calling it.
SocialServiceClass FacebookService::serviceClass()
{
    SocialServiceClass c;
    c.isAvailable = []
    {
        // Without an application id the service reports itself unavailable, and the SDK version is
        // not looked at.
        if (SocialKit::Graph().appId.empty())
        {
            facebookNote("FacebookService - You don't have FacebookAppID in plist!!!");
            return false;
        }
        return isCompatibleWithFacebookSdk();
    };
    c.serviceName = [] { return classServiceName(); };
    c.create = []() -> std::unique_ptr<BaseSocialService>
    {
        // The version is checked again here because create can be called without isAvailable. The
        // caller must expect a null pointer.
        if (!isCompatibleWithFacebookSdk())
            return nullptr;
        return std::make_unique<FacebookService>();
    };
    return c;
}

bool FacebookService::isCompatibleWithFacebookSdk()
{
    const std::string full = SocialKit::Graph().version;
    // Only the part before the first slash is the version: "3.14.1/x" gives "3.14.1". Without a
    // slash, find returns npos and the whole text is kept.
    std::string version = full.substr(0, full.find('/'));
    // Drops trailing zero components, so "4.0.0" becomes "4.0" and then "4". The comparison reads
    // missing components as 0, so its outcome does not change.
    while (version.size() > 2 && version.ends_with(".0"))
        version.erase(version.size() - 2);
    // An unknown, empty version counts as incompatible and is logged as UNKNOWN below.
    if (!full.empty() && facebookCompareVersions(version, "3.14") >= 0)
        return true;
    facebookNote("The Facebook SDK in use (%s) is older than the one required (%s) by this SDK.",
         full.empty() ? "UNKNOWN" : full, "3.14");
    return false;
}

std::string FacebookService::facebookAvatarImageURLFromUserId(const std::string& userId)
{
    return SocialKit::Graph().graphBase + "/" + userId + "/picture?type=normal";
}

FacebookService::FacebookService()
    : m_ServiceName(classServiceName()), m_DisplayName(classServiceName()),
      m_BrandColor(UIKit::Color::FromRGB255(59, 89, 152))
{
    // Tries to open a session without showing any login UI, so a user whose session can be
    // restored need not log in again. There is no handler to tell; the outcome shows in the
    // session state and in the logged-in notification.
    openSessionWithAllowLoginUI(false, nullptr, {});
    facebookNote("FacebookService LoggedIn: %s, FB SDK VERSION: %s", isLoggedIn() ? "YES" : "NO", SocialKit::Graph().version);
}

FacebookService::~FacebookService()
{
    // Closes the session without the token-clearing call that logout makes, and posts no logout
    // notification.
    SocialKit::GraphSession::Active().Close();
}

bool FacebookService::isLoggedIn()
{
    return SocialKit::GraphSession::Active().IsOpen();
}

void FacebookService::onActivate(bool active)
{
    if (active)
        SocialKit::GraphSession::Active().HandleDidBecomeActive();
}

// Shared by the silent attempt at construction and by loginWithParams. The client may report
// several state changes for one call; the handler hears only the first that is an open session or
// a failed login.
void FacebookService::openSessionWithAllowLoginUI(bool allowLoginUI, const LoginHandler& handler, const Parameters& parameters)
{
    facebookNote("FacebookService openSessionWithAllowLoginUI: %s", allowLoginUI ? "Yes" : "No");
    // Linux has no system-wide Facebook account.
    facebookNote("isOSFacebookAccountConfigured: %s", "NO");
    // Held by shared_ptr because the callback can be copied and run repeatedly: all copies must
    // see the same flag for the handler to be called once.
    auto called = std::make_shared<bool>(false);
    SocialKit::GraphSession::Active().Open(
        readPermissions(parameters), allowLoginUI,
        [this, answers = m_Answers.handle(), handler, called](int state, const std::string& error)
        {
            // The service is touched only inside the posted step. The outer callback may run when
            // the service is already gone, so nothing before this point may use its members.
            answers.post(
                [this, handler, called, state, error]
                {
                    std::optional<SocialError> failure;
                    // An error text is kept even when the state is open, so the handler can
                    // receive an account and an error together.
                    if (!error.empty())
                        failure = SocialError{"com.facebook.sdk", state, {{"Reason", error}}};
                    // The open state is tested as a bit, since several states can include it,
                    // while the failed login below is compared as an exact value.
                    if ((state & SocialKit::kSessionStateOpen) != 0)
                    {
                        facebookNote("FacebookService Logged In (state changed to: %s)", std::to_string(state));
                        UIKit::NotificationCenter::Default().Post(kSocialServiceLoggedInNotification, this);
                        // Fills m_PreferredAccount with the user's name: at once if a profile is
                        // already held, otherwise when the "me" request is answered.
                        accessAccountWithCompletionHandler(
                            [this](const std::vector<std::string>& accounts, bool, const std::optional<SocialError>& e)
                            {
                                if (!e && !accounts.empty())
                                    m_PreferredAccount = accounts.front();
                            });
                    }
                    else if (state == SocialKit::kSessionStateClosedLoginFailed)
                    {
                        facebookNote("FacebookService login failed. (state changed to: %s), Error was: %s",
                                     std::to_string(state), error);
                        logout();
                        // A failed login must reach the handler as an error even when the client
                        // gave no text.
                        if (!failure)
                            failure = socialError(m_ServiceName, socialerrors::kLoginFailed);
                    }
                    else
                        return;
                    // Checked only after the notification and the account lookup, so these still
                    // happen when a session opens again later, while the login handler stays
                    // quiet.
                    if (*called)
                        return;
                    *called = true;
                    if (handler)
                        handler(m_PreferredAccount, failure);
                });
        });
}

void FacebookService::loginWithParams(const Parameters& parameters, const LoginHandler& handler)
{
    openSessionWithAllowLoginUI(true, handler, parameters);
}

void FacebookService::logout()
{
    // Without an open session nothing is cleared and no logout notification goes out.
    if (!isLoggedIn())
        return;
    SocialKit::GraphSession::Active().CloseAndClearTokenInformation();
    // The held profile must go with the session. Otherwise the next account access would answer
    // from it with the previous user's name and send no request.
    m_FbUserProfile.reset();
    m_CachedAccounts.clear();
    UIKit::NotificationCenter::Default().Post(kSocialServiceDidLogoutNotification, this);
}

void FacebookService::accessAccountWithCompletionHandler(const AccountsHandler& handler)
{
    // A held profile answers at once, before this method returns, so callers must be ready for
    // their handler to run inside the call. Without a handler the request is always sent, which
    // refreshes the profile.
    if (m_FbUserProfile && handler)
    {
        handler({m_FbUserProfile->name}, true, std::nullopt);
        return;
    }
    SocialKit::StartGraphRequest(
        "GET", "me", {},
        [this, answers = m_Answers.handle(), handler](const SocialKit::GraphResponse& answer)
        {
            answers.post(
                [this, handler, answer]
                {
                    util::JSON json;
                    const bool ok = answer.error.empty() && facebookParseJson(answer.body, json);
                    std::optional<SocialError> error;
                    if (ok)
                    {
                        UserProfile profile;
                        // A missing id becomes an empty string, which getUserProfile later treats
                        // as no id.
                        profile.id = facebookIdText(json.hasKey("id") ? json.get("id") : util::JSON()).value_or("");
                        profile.name = json.hasString("name") ? json.getString("name") : "";
                        profile.username = json.hasString("username") ? json.getString("username") : "";
                        // Profile and account list are stored before the handler runs, because the
                        // handlers of this class read those members.
                        m_FbUserProfile = profile;
                        m_CachedAccounts = {profile.name};
                    }
                    else
                        error = facebookClientError(answer);
                    // On failure the list is whatever was held before, so the handler must look at
                    // the granted flag or the error, not at the list alone.
                    if (handler)
                        handler(m_CachedAccounts, ok, error);
                });
        });
}

void FacebookService::startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler)
{
    // Each path below receives this response with the service name filled in, and adds a result or
    // an error to its own copy.
    SocialServiceResponse response;
    response.serviceName = m_ServiceName;
    // Requests are refused here without any network call, and the handler is answered before the
    // method returns.
    if (!isLoggedIn())
    {
        facebookNote("Request not processed as the user is not currently logged into Facebook");
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kNotLoggedIn);
            handler(response);
        }
        return;
    }
    // The first matching type wins. dynamic_cast on a null request gives null, so a null request
    // falls through to the unknown-request branch, which checks for it before asking for the class
    // name.
    if (dynamic_cast<SocialGetUserProfileRequest*>(request.get()) != nullptr)
        getUserProfile(response, handler);
    else if (auto* sharing = dynamic_cast<SocialSharingRequest*>(request.get()))
        share(*sharing, response, handler);
    else if (auto* friends = dynamic_cast<SocialGetFriendsRequest*>(request.get()))
        getFriends(*friends, response, handler);
    else if (auto* app = dynamic_cast<SocialAppRequest*>(request.get()))
        sendAppRequest(*app, response, handler);
    else
    {
        facebookNote("Unknown request type: %s", request ? request->className() : "(null)");
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kUnknownRequest);
            handler(response);
        }
    }
}

std::shared_ptr<SocialUserProfile> FacebookService::getUserProfile() const
{
    auto profile = std::make_shared<SocialUserProfile>();
    // Precondition: m_FbUserProfile holds a value, as it is read here without a test. Empty texts
    // are not copied, so the matching fields of the result stay as they were constructed.
    if (!m_FbUserProfile->id.empty())
    {
        profile->userId = m_FbUserProfile->id;
        profile->profileImageURL = SocialKit::Graph().graphBase + "/" + m_FbUserProfile->id + "/picture?type=large";
    }
    if (!m_FbUserProfile->username.empty())
        profile->userName = m_FbUserProfile->username;
    if (!m_FbUserProfile->name.empty())
        profile->name = m_FbUserProfile->name;
    const std::string token = SocialKit::GraphSession::Active().AccessToken();
    if (!token.empty())
        profile->accessToken = token;
    return profile;
}

void FacebookService::getUserProfile(SocialServiceResponse response, const ResponseHandler& handler)
{
    // With nobody to receive the profile no request is sent.
    if (!handler)
        return;
    accessAccountWithCompletionHandler(
        [this, response, handler](const std::vector<std::string>&, bool, const std::optional<SocialError>& error)
        {
            SocialServiceResponse out = response;
            // Testing the profile here is what allows the call to getUserProfile() below. A
            // profile missing without an error is reported as not logged in.
            if (error || !m_FbUserProfile)
                out.error = error ? *error : socialError(m_ServiceName, socialerrors::kNotLoggedIn);
            else
                out.result = getUserProfile();
            handler(out);
        });
}

bool FacebookService::hasPublishPermission() const
{
    const auto permissions = SocialKit::GraphSession::Active().Permissions();
    return std::find(permissions.begin(), permissions.end(), "publish_actions") != permissions.end();
}

void FacebookService::share(const SocialSharingRequest& request, SocialServiceResponse response,
                            const ResponseHandler& handler)
{
    // Login asks for read permissions only, so the first share usually has to request
    // publish_actions. Once the session has it, shares go straight to posting.
    if (hasPublishPermission())
    {
        startShare(request, response, handler);
        return;
    }
    // The permission answer can come after the caller's request object is gone, so the callback
    // keeps its own copy.
    SocialSharingRequest copy = request;
    SocialKit::GraphSession::Active().RequestNewPublishPermissions(
        {"publish_actions"}, 20,
        [this, answers = m_Answers.handle(), copy, response, handler](const std::string& error)
        {
            answers.post(
                [this, copy, response, handler, error]
                {
                    if (error.empty())
                    {
                        startShare(copy, response, handler);
                        return;
                    }
                    if (handler)
                    {
                        SocialServiceResponse out = response;
                        // The handler gets the service's own publish error; the client's text is
                        // not passed on.
                        out.error = socialError(m_ServiceName, socialerrors::kPublishFailed);
                        handler(out);
                    }
                });
        });
}

// Needs no service object, which lets postShare call it before the answer is posted on. An object
// without an "id" still gives a result, with no post id set.
std::shared_ptr<SocialSharingResult> FacebookService::sharingResultFromResult(const SocialKit::GraphResponse& answer)
{
    util::JSON json;
    if (!answer.error.empty() || !facebookParseJson(answer.body, json))
        return nullptr;
    auto result = std::make_shared<SocialSharingResult>();
    if (json.hasKey("id"))
        result->sharedPostId = facebookIdText(json.get("id"));
    return result;
}

void FacebookService::invokeSocialServiceRequestHandler(const ResponseHandler& handler, SocialServiceResponse response,
                                                        const std::shared_ptr<SocialSharingResult>& result,
                                                        const std::optional<SocialError>& error)
{
    // A share without a handler is still posted; only its outcome goes unreported.
    if (!handler)
        return;
    response.error = error;
    response.result = result;
    handler(response);
}

void FacebookService::postShare(const std::string& path, const std::vector<std::pair<std::string, std::string>>& params,
                                SocialServiceResponse response, const ResponseHandler& handler, const char* errorNote)
{
    SocialKit::StartGraphRequest(
        "POST", path, params,
        [this, answers = m_Answers.handle(), response, handler, errorNote](const SocialKit::GraphResponse& answer)
        {
            // errorNote is captured as a bare pointer and read when the answer arrives, so it must
            // point to text that lives that long, such as a string literal.
            if (errorNote != nullptr && !answer.error.empty())
                facebookNote(errorNote, answer.error);
            std::optional<SocialError> error;
            if (!answer.error.empty())
                error = facebookClientError(answer);
            // Error and result are worked out before posting, using only the answer and static
            // functions. Just the final hand-over needs the service.
            const std::shared_ptr<SocialSharingResult> result = sharingResultFromResult(answer);
            answers.post([this, handler, response, result, error]
                         { invokeSocialServiceRequestHandler(handler, response, result, error); });
        });
}

void FacebookService::startShare(const SocialSharingRequest& request, SocialServiceResponse response,
                                 const ResponseHandler& handler)
{
    // The sharing type is looked at before the URL: a request of type 2 with a URL posts a score,
    // and the URL is not sent. For other types the presence of a URL decides between link and
    // status.
    if (request.sharingType == 1)
        shareVideoRequest(request, response, handler);
    else if (request.sharingType == 2)
        shareScoreRequest(request, response, handler);
    else if (request.url)
        shareLinkRequest(request, response, handler);
    else
        shareStatusRequest(request, response, handler);
}

void FacebookService::shareVideoRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                                        const ResponseHandler& handler)
{
    facebookNote("Video sharing is not currently implemented. Sharing basic link instead...");
    std::vector<std::pair<std::string, std::string>> params;
    // Fields the request lacks are left out of the post instead of being sent empty.
    if (request.url)
        params.emplace_back("link", *request.url);
    if (request.text)
        params.emplace_back("description", *request.text);
    postShare("me/feed", params, response, handler);
}

void FacebookService::shareScoreRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                                        const ResponseHandler& handler)
{
    // The score travels in the request's text field; a missing text is sent as an empty score.
    facebookNote("[FacebookService] Publishing score: %s to Facebook", request.text.value_or(""));
    postShare("me/scores", {{"score", request.text.value_or("")}}, response, handler,
              "An error occurred publishing the score. Error was: %s");
}

void FacebookService::shareLinkRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                                       const ResponseHandler& handler)
{
    std::vector<std::pair<std::string, std::string>> params;
    if (request.title)
        params.emplace_back("name", *request.title);
    if (request.url)
        params.emplace_back("link", *request.url);
    if (request.imageURL)
        params.emplace_back("picture", *request.imageURL);
    if (request.text)
    {
        // The same text is sent under both keys, description and message.
        params.emplace_back("description", *request.text);
        params.emplace_back("message", *request.text);
    }
    facebookNote("[FacebookService] Sharing to Facebook in standard way");
    postShare("/me/feed", params, response, handler, "An error occurred generic sharing to Facebook. Error was: %s");
}

void FacebookService::shareStatusRequest(const SocialSharingRequest& request, SocialServiceResponse response,
                                         const ResponseHandler& handler)
{
    std::string message = request.text.value_or("");
    // Trims blanks at both ends: for two spaces, "hi" and a newline, first is 2, the last kept
    // index is 3, and the length is 3 - 2 + 1 = 2. An all-blank text must be caught through npos,
    // as substr from there would throw.
    const size_t first = message.find_first_not_of(" \t\r\n");
    message = first == std::string::npos ? "" : message.substr(first, message.find_last_not_of(" \t\r\n") - first + 1);
    if (message.empty())
    {
        // Nothing to post; the manager still waits for one answer.
        if (handler)
        {
            response.error = socialError(m_ServiceName, socialerrors::kPublishFailed);
            handler(response);
        }
        return;
    }
    postShare("me/feed", {{"message", message}}, response, handler);
}

void FacebookService::getFriends(const SocialGetFriendsRequest& request, SocialServiceResponse response,
                                 const ResponseHandler& handler)
{
    if (!handler)
        return;
    // The page size is tied to the full-page test on the answer below; change both together.
    std::vector<std::pair<std::string, std::string>> params{{"limit", "500"}};
    // The page asked for: the previous answer's link to its next page, whose "after" cursor
    // is sent (the link itself is never fetched).
    if (request.pagination)
    {
        const size_t question = request.pagination->find('?');
        // A link without a query or without an "after" value adds nothing, so the first page is
        // requested again.
        if (question != std::string::npos)
        {
            const auto query = SocialServiceUtils::parseURLQueryString(request.pagination->substr(question + 1));
            const auto after = query.find("after");
            if (after != query.end())
                params.emplace_back("after", after->second);
        }
    }
    // Copied out because the answer can come after the request object is gone. The callback
    // captures no service pointer and uses only static functions.
    const int type = request.friendsType;
    SocialKit::StartGraphRequest(
        "GET", "/me/friends", params,
        [answers = m_Answers.handle(), response, handler, type](const SocialKit::GraphResponse& answer)
        {
            SocialServiceResponse out = response;
            util::JSON json;
            if (!answer.error.empty())
                out.error = facebookClientError(answer);
            else if (!facebookParseJson(answer.body, json))
                out.error = SocialError{"com.facebook.sdk", -1, {{"Reason", "unreadable answer"}}};
            else
            {
                auto result = std::make_shared<SocialGetFriendsResult>();
                if (json.hasArray("data"))
                    for (const util::JSON& entry : json.getArray("data"))
                    {
                        // Entries that are not objects are skipped and do not count towards a full
                        // page.
                        if (!entry.isObject())
                            continue;
                        SocialUser user;
                        if (entry.hasKey("id"))
                            user.userId = facebookIdText(entry.get("id"));
                        // Type 1 asks for full entries with name, user name and picture. With
                        // other types only the id is filled.
                        if (type == 1)
                        {
                            if (entry.hasString("name"))
                                user.name = entry.getString("name");
                            if (entry.hasString("username"))
                                user.userName = entry.getString("username");
                            user.profileImageURL = facebookAvatarImageURLFromUserId(user.userId.value_or(""));
                        }
                        result->friends.push_back(user);
                    }
                // A next page is offered only after a full one: with 499 friends nextPage stays
                // unset even if the answer carries a link. The link stored here comes back as the
                // pagination of the following request.
                if (result->friends.size() >= 500 && json.hasObject("paging") && json.get("paging").hasString("next"))
                    result->nextPage = json.get("paging").getString("next");
                out.result = result;
            }
            answers.post([handler, out] { handler(out); });
        });
}

void FacebookService::sendAppRequest(const SocialAppRequest& request, SocialServiceResponse response,
                                     const ResponseHandler& handler)
{
    // The custom parameters with the recipients, the dialog's texts and its recipient cache
    // in their own keys: each key is sent once, the dialog's own value replacing a custom one.
    std::map<std::string, std::string> fields;
    // The custom values go in first, so that the assignments below overwrite those with the same
    // key.
    if (request.customParams)
        fields = *request.customParams;
    std::string ids;
    // Joins the ids with commas: "1" and "2" give "1,2", and no recipients give an empty text.
    for (const std::string& id : request.userIds)
        ids += (ids.empty() ? "" : ",") + id;
    // Mode 1 sends the recipients as suggestions; every other mode sends them under "to". Mode 2
    // additionally turns on the frictionless field.
    fields[request.interactionMode == 1 ? "suggestions" : "to"] = ids;
    fields["message"] = request.message;
    fields["title"] = request.title;
    m_FbRecipientCache = request.interactionMode == 2;
    if (m_FbRecipientCache)
        // From a character: GCC 12 warns falsely (-Wrestrict) on the literal assigned here.
        fields["frictionless"] = std::string(1, '1');
    // The map gives each key once, in sorted order, and is flattened here into the pair list the
    // dialog takes.
    const std::vector<std::pair<std::string, std::string>> params(fields.begin(), fields.end());
    const CallbackGuard::Handle answers = m_Answers.handle();
    SocialKit::PresentDialog(
        "apprequests", params,
        [this, answers, response, handler](bool completed, const std::string& resultUrl, const std::string& error)
        {
            answers.post(
                [this, response, handler, completed, resultUrl, error]
                {
                    auto result = std::make_shared<SocialAppRequestResult>();
                    SocialServiceResponse out = response;
                    // Three outcomes: a client error sets the response's error, a dialog that was
                    // not completed counts as canceled, and a completed one counts as canceled too
                    // when its result URL is empty or carries an error field. The result object is
                    // attached in all three, so an error does not mean a missing result.
                    if (!error.empty())
                    {
                        facebookNote("[FacebookService] Error sending request: %s", error);
                        out.error = SocialError{"com.facebook.sdk", -1, {{"Reason", error}}};
                    }
                    else if (!completed)
                        result->canceled = true;
                    else if (resultUrl.empty() || resultUrl.find("error_code=") != std::string::npos ||
                             resultUrl.find("error_message=") != std::string::npos)
                        result->canceled = true;
                    out.result = result;
                    if (handler)
                        handler(out);
                });
        });
}

bool FacebookService::onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string&)
{
    // The session gets the URL first, and what it accepts is not parsed for link data.
    if (SocialKit::GraphSession::Active().HandleOpenURL(url))
        return true;
    // A scheme must carry the application's id; a URL without one is read as it is.
    const std::string scheme = UIKit::URLScheme(url);
    // The comparison ignores case and looks for the id anywhere in the scheme: for the id 123, the
    // scheme "fb123" passes and "fb456" is refused.
    if (!scheme.empty() && facebookLower(scheme).find(facebookLower(SocialKit::Graph().appId)) == std::string::npos)
    {
        facebookNote("appID %s doesn't match url scheme %s", SocialKit::Graph().appId, scheme);
        return false;
    }
    if (data != nullptr)
        parseUrl(url, data);
    // True means the URL was taken as belonging to the application. It does not say that a target
    // was found, since parseUrl may leave data unchanged.
    return true;
}

// Reads the target from the part after "#". For the fragment
// "target_url=T?fb_action_types=video.watches" the target is T and the type 1. Data is written
// only at the very end, so every early return leaves it as it was.
void FacebookService::parseUrl(const std::string& url, Social::AppLinkData* data)
{
    const size_t hash = url.find('#');
    if (hash == std::string::npos)
        return;
    const std::string fragment = url.substr(hash + 1);
    const size_t at = fragment.find("target_url=");
    if (at == std::string::npos)
        return;
    // 11 is the length of "target_url=".
    const std::string rest = fragment.substr(at + 11);
    const size_t question = rest.find('?');
    std::string target = rest;
    // A target without a query keeps type 1. With a query the action decides: "video.watches"
    // gives 1, and another action or none gives 0.
    int type = 1;
    std::optional<std::string> action;
    if (question != std::string::npos)
    {
        target = rest.substr(0, question);
        // Split at every "?": the second part is the query, later parts are not read.
        const size_t next = rest.find('?', question + 1);
        const std::string second =
            rest.substr(question + 1, next == std::string::npos ? std::string::npos : next - question - 1);
        const auto query = SocialServiceUtils::parseURLQueryString(second);
        const auto found = query.find("fb_action_types");
        // An empty action marks a query without an action type, while nullopt marks no query at
        // all; only the first is logged below.
        action = found != query.end() ? found->second : std::string();
        type = sharingTypeFromAction(*action);
    }
    // The target must be a web address: anything else is not handed on.
    std::string decoded;
    // The scheme is read from the decoded target, because an encoded one hides its colon:
    // "http%3A" shows its scheme only after decoding. If decoding fails, the raw text is examined.
    const std::string targetScheme =
        UIKit::URLScheme(SocialServiceUtils::percentDecode(target, decoded) ? decoded : target);
    if (targetScheme != "http" && targetScheme != "https")
    {
        facebookNote("FacebookService - parseUrl: target refused");
        return;
    }
    if (data == nullptr)
        return;
    if (action)
        facebookNote("FacebookService - parseUrl: %s action:%s", target, *action);
    data->sharingType = type;
    // The target is stored as it stood in the link, not in the decoded form used for the check, so
    // a reader of targetUrl may still have to decode it.
    data->targetUrl = target;
}

} // namespace bml

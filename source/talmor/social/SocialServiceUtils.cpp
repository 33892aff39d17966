/*
 * Translates social requests on their way to the services and answers on their way back, parses
 * URL queries and finds the controller shown on top. The request converters build a new shared
 * object and turn empty optional texts into absent values, so a service can tell "not given" from
 * a real text. The converters for users and results work the other way round: they write into a
 * target the caller owns and copy only what is present. Query parsing goes through percentDecode,
 * which relies on the hex and UTF-8 helpers below. No state is kept between calls.
 */
#include "source/talmor/social/SocialServiceUtils.h"

#include "platform/uikit/Application.h"
#include "platform/uikit/ViewController.h"
#include "platform/uikit/Window.h"
#include "source/talmor/social/SocialServiceManager.h"

#include <sstream>

namespace bml
{

namespace
{
// Request fields filled through here are either absent or hold at least one character, never an
// empty string.
std::optional<std::string> utilsNonEmpty(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional<std::string>(text);
}

// The negative answer for a character that is no hex digit is what percentDecode tests to reject
// an escape such as "%G1".
int utilsHexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool utilsValidUtf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size())
    {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's top bits tell how many continuation bytes follow: 0xC3 >> 5 is 6, so
        // one; 0xE2 >> 4 is 14, so two. A stray 0x80 fits no pattern and gets 9, the mark for
        // invalid. If the text ends right after 0xC3, i + 1 equals the size and the check below
        // rejects the cut-off character.
        size_t extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : 9;
        if (extra == 9 || i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += extra + 1;
    }
    return true;
}
} // namespace

std::vector<std::string> SocialServiceUtils::convertStringVector(const std::vector<std::string>& texts)
{
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (const std::string& text : texts)
        out.push_back(convertString(text));
    return out;
}

std::map<std::string, std::string> SocialServiceUtils::convertStringMap(const std::map<std::string, std::string>& map)
{
    std::map<std::string, std::string> out;
    for (const auto& [key, value] : map)
        out.emplace(convertString(key), convertString(value));
    return out;
}

std::shared_ptr<SocialSharingRequest> SocialServiceUtils::convertSharingRequest(const Social::SharingRequest& request)
{
    auto out = std::make_shared<SocialSharingRequest>();
    out->sharingType = request.sharingType;
    out->title = utilsNonEmpty(convertString(request.title));
    out->text = utilsNonEmpty(convertString(request.text));
    out->url = utilsNonEmpty(request.url);
    out->imageURL = utilsNonEmpty(request.imageURL);
    if (!request.twitterMention.empty())
        out->serviceMentions[Social::serviceToString(Social::Twitter)] = request.twitterMention;
    // The service name comes from the registered class, so the mention is left out when that class
    // is not registered or has no name function.
    if (!request.weiboMention.empty())
        if (const SocialServiceClass* weibo = SocialServiceManager::findServiceClass("SinaWeiboService");
            weibo != nullptr && weibo->serviceName)
            out->serviceMentions[weibo->serviceName()] = request.weiboMention;
    return out;
}

std::shared_ptr<SocialGetFriendsRequest> SocialServiceUtils::convertGetFriendsRequest(
    const Social::GetFriendsRequest& request)
{
    auto out = std::make_shared<SocialGetFriendsRequest>();
    out->friendsType = request.friendsType;
    out->pagination = utilsNonEmpty(request.pagination);
    return out;
}

std::shared_ptr<SocialAppRequest> SocialServiceUtils::convertAppRequest(const Social::AppRequest& request)
{
    auto out = std::make_shared<SocialAppRequest>();
    out->userIds = convertStringVector(request.userIds);
    out->title = convertString(request.title);
    out->message = convertString(request.message);
    out->interactionMode = request.interactionMode;
    if (!request.customParams.empty())
        out->customParams = convertStringMap(request.customParams);
    return out;
}

std::shared_ptr<SocialAppInviteRequest> SocialServiceUtils::convertAppInviteRequest(
    const Social::AppInviteRequest& request)
{
    auto out = std::make_shared<SocialAppInviteRequest>();
    out->appLinkUrl = request.appLinkUrl;
    out->previewImageUrl = utilsNonEmpty(request.previewImageUrl);
    return out;
}

void SocialServiceUtils::convertSocialServiceResponse(const SocialServiceResponse& from, Social::Response& to)
{
    to.result = from.error ? Social::Response::Error : Social::Response::Success;
    to.service = Social::stringToService(from.serviceName);
    to.socialNetworkMessage = from.socialNetworkMessage;
    to.socialNetworkReturnCode = from.socialNetworkReturnCode;
}

// An absent field leaves the target's value as it was, and custom parameters are merged key by key
// over those already there.
void SocialServiceUtils::convertSocialUser(const SocialUser& from, Social::User& to)
{
    if (from.userId)
        to.userId = *from.userId;
    if (from.userName)
        to.userName = *from.userName;
    if (from.name)
        to.name = *from.name;
    if (from.profileImageURL)
        to.profileImageURL = *from.profileImageURL;
    for (const auto& [key, value] : from.customParams)
        to.customParams[key] = value;
}

void SocialServiceUtils::convertSocialUserProfile(const SocialUserProfile* from, Social::GetUserProfileResponse* to)
{
    if (from == nullptr || to == nullptr)
        return;
    convertSocialUser(*from, to->user);
    if (from->accessToken)
        to->accessToken = *from->accessToken;
    if (from->appId)
        to->appId = *from->appId;
}

void SocialServiceUtils::convertSocialSharingResult(const SocialSharingResult* from, Social::SharingResponse* to)
{
    if (from != nullptr && to != nullptr && from->sharedPostId)
        to->sharedPostId = *from->sharedPostId;
}

void SocialServiceUtils::convertSocialGetFriendsResult(const SocialGetFriendsResult* from,
                                                       Social::GetFriendsResponse* to)
{
    if (from == nullptr || to == nullptr)
        return;
    if (from->nextPage)
        to->nextPage = *from->nextPage;
    // Sized first so that index i means the same friend on both sides; an empty list empties the
    // target too.
    to->friends.resize(from->friends.size());
    for (size_t i = 0; i < from->friends.size(); ++i)
        convertSocialUser(from->friends[i], to->friends[i]);
}

bool SocialServiceUtils::percentDecode(const std::string& text, std::string& out)
{
    out.clear();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '%')
        {
            out += text[i];
            continue;
        }
        // Both digits must lie inside the text: "%41" has size 3, so it passes and 4 * 16 + 1
        // gives 65, an "A"; "%4" has size 2 and fails.
        if (i + 2 >= text.size())
            return false;
        const int high = utilsHexValue(text[i + 1]);
        const int low = utilsHexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment passes the percent sign.
        i += 2;
    }
    // Checked only at the end because one character can span several escapes, as in "%C3%A9". On
    // false, out may still hold decoded bytes, so callers must go by the return value.
    return utilsValidUtf8(out);
}

std::map<std::string, std::string> SocialServiceUtils::parseURLQueryString(const std::string& query)
{
    std::map<std::string, std::string> out;
    std::stringstream pieces(query);
    std::string piece;
    while (std::getline(pieces, piece, '&'))
    {
        const size_t equals = piece.find('=');
        // This also drops the empty piece in "a=1&&b=2", while "a=" passes and gives an empty
        // value.
        if (equals == std::string::npos || piece.find('=', equals + 1) != std::string::npos)
            continue;
        std::string value;
        if (!percentDecode(piece.substr(equals + 1), value))
            continue;
        // Only the value has been decoded; the key is stored as written, escapes included.
        out[piece.substr(0, equals)] = value;
    }
    return out;
}

UIKit::ViewController* SocialServiceUtils::topViewController()
{
    UIKit::Application* application = UIKit::Application::Shared();
    if (application == nullptr)
        return nullptr;
    UIKit::Window* window = application->GetKeyWindow();
    if (window == nullptr && !application->GetWindows().empty())
        window = application->GetWindows().back();
    // A window that has no root controller gives null as well, so callers must expect null even
    // while windows exist.
    UIKit::ViewController* top = window != nullptr ? window->GetRootViewController() : nullptr;
    // Down the chain of presented controllers to the one shown last.
    while (top != nullptr && top->GetPresentedViewController() != nullptr)
        top = top->GetPresentedViewController();
    return top;
}

} // namespace bml

#pragma once
// Conversions between the SDK's social value types and the services' request, response
// and result classes, and the small helpers of the social views: their greys, image
// paths, and the URL query parser. Any thread.

#include "platform/uikit/Color.h"
#include "source/talmor/social/SocialTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace UIKit
{
class ViewController;
}

namespace bml
{

struct SocialServiceUtils
{
    // The services' texts, lists and dictionaries from the SDK's: both sides hold UTF-8
    // text here, so each is a copy of its elements in order.
    static std::string convertString(const std::string& text) { return text; }
    static std::vector<std::string> convertStringVector(const std::vector<std::string>& texts);
    static std::vector<std::string> convertServices(const std::vector<std::string>& names)
    {
        return convertStringVector(names);
    }
    static std::map<std::string, std::string> convertStringMap(const std::map<std::string, std::string>& map);

    static std::shared_ptr<SocialSharingRequest> convertSharingRequest(const Social::SharingRequest& request);
    static std::shared_ptr<SocialGetFriendsRequest> convertGetFriendsRequest(const Social::GetFriendsRequest& request);
    static std::shared_ptr<SocialAppRequest> convertAppRequest(const Social::AppRequest& request);
    static std::shared_ptr<SocialAppInviteRequest> convertAppInviteRequest(const Social::AppInviteRequest& request);

    // The common fields: result (Error with an error, else Success), service, code, message.
    static void convertSocialServiceResponse(const SocialServiceResponse& from, Social::Response& to);
    static void convertSocialUser(const SocialUser& from, Social::User& to);
    static void convertSocialUserProfile(const SocialUserProfile* from, Social::GetUserProfileResponse* to);
    static void convertSocialSharingResult(const SocialSharingResult* from, Social::SharingResponse* to);
    static void convertSocialGetFriendsResult(const SocialGetFriendsResult* from, Social::GetFriendsResponse* to);

    static UIKit::Color disabledGray() { return UIKit::Color{0.4F, 0.4F, 0.4F, 1.0F}; }
    static UIKit::Color textGray() { return UIKit::Color::FromRGB255(218, 218, 218); }
    static UIKit::Color borderGray() { return UIKit::Color::FromRGB255(113, 113, 113); }
    static std::string getImagePath(const std::string& name) { return "quillondata/images/socialnetwork/" + name; }

    // The key window's (else the last window's) root controller, or the last controller of
    // the chain it presents. Null without windows.
    static UIKit::ViewController* topViewController();
    // "a=1&b&c=x%20y": pieces with exactly one "=" whose value decodes; a later key wins.
    static std::map<std::string, std::string> parseURLQueryString(const std::string& query);
    // Percent escapes removed as UTF-8; false for a broken escape.
    static bool percentDecode(const std::string& text, std::string& out);
};

} // namespace bml

#pragma once
// The requests, responses, results and errors that pass between the social facade, the
// sharing views and the social services; the error codes and notification names all
// services share. Plain values; any thread.

#include "source/talmor/core/Social.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

struct SocialError
{
    std::string domain;
    int code = 0;
    std::map<std::string, std::string> userInfo;
};

namespace socialerrors
{
constexpr int kNoSuchService = 2000;
constexpr int kLoginFailed = 2001;
constexpr int kNotLoggedIn = 2002;
constexpr int kUnknownRequest = 2003;
constexpr int kFriendsFailed = 2004;
constexpr int kPublishFailed = 2005;
constexpr int kDuplicatePost = 2006;
} // namespace socialerrors

extern const char* const kSocialServiceLoggedInNotification;
extern const char* const kSocialServiceDidLogoutNotification;

struct SocialServiceRequest
{
    virtual ~SocialServiceRequest() = default;
    virtual const char* className() const = 0;
};

struct SocialGetUserProfileRequest : SocialServiceRequest
{
    const char* className() const override { return "SocialGetUserProfileRequest"; }
};

struct SocialSharingRequest : SocialServiceRequest
{
    const char* className() const override { return "SocialSharingRequest"; }
    int sharingType = 0;
    std::optional<std::string> title;
    std::optional<std::string> text;
    std::optional<std::string> imageURL;
    std::optional<std::string> url;
    std::map<std::string, std::string> serviceMentions;
};

struct SocialGetFriendsRequest : SocialServiceRequest
{
    const char* className() const override { return "SocialGetFriendsRequest"; }
    int friendsType = 0;
    std::optional<std::string> pagination;
};

struct SocialAppRequest : SocialServiceRequest
{
    const char* className() const override { return "SocialAppRequest"; }
    std::vector<std::string> userIds;
    std::string title;
    std::string message;
    int interactionMode = 0;
    std::optional<std::map<std::string, std::string>> customParams;
};

struct SocialAppInviteRequest : SocialServiceRequest
{
    const char* className() const override { return "SocialAppInviteRequest"; }
    std::string appLinkUrl;
    std::optional<std::string> previewImageUrl;
};

struct SocialResult
{
    virtual ~SocialResult() = default;
};

struct SocialUser : SocialResult
{
    std::optional<std::string> userId;
    std::optional<std::string> userName;
    std::optional<std::string> name;
    std::optional<std::string> profileImageURL;
    std::map<std::string, std::string> customParams;
};

struct SocialUserProfile : SocialUser
{
    std::optional<std::string> accessToken;
    std::optional<std::string> appId;
};

struct SocialGetFriendsResult : SocialResult
{
    std::vector<SocialUser> friends;
    std::optional<std::string> nextPage;
};

struct SocialSharingResult : SocialResult
{
    std::optional<std::string> sharedPostId;
};

struct SocialAppRequestResult : SocialResult
{
    std::optional<bool> canceled;
};

struct SocialServiceResponse
{
    std::string serviceName;
    std::shared_ptr<SocialResult> result;
    std::optional<SocialError> error;
    int socialNetworkReturnCode = 0;
    std::string socialNetworkMessage;
};

} // namespace bml

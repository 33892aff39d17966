// The account identity's operations that are not logins: profile search, nick-name check
// and unregistering from the current social network.

#include "source/talmor/identity/Identity.h"

#include "Basalt/source/lang/Exception.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/UserProfileRequest.h"
#include "source/talmor/core/Worker.h"

namespace bml::identity
{

void IdentityImpl::getUserProfiles(const std::vector<std::string>& accountIds,
                                   const std::function<void(const std::vector<User>&)>& success,
                                   const FailureCallback& failure)
{
    lang::Ptr<IdentityImpl> self(this);
    runDetached([self, accountIds, success, failure] { self->getUserProfilesRequest(accountIds, success, failure); });
}

void IdentityImpl::validateNickname(const std::string& nickName, bool checkUnique,
                                    const std::function<void(bool, const std::string&)>& result,
                                    const std::function<void(const std::string&)>& error)
{
    lang::Ptr<IdentityImpl> self(this);
    runDetached([self, nickName, checkUnique, result, error]
                { self->validateNicknameRequest(nickName, checkUnique, result, error); });
}

void IdentityImpl::unregister(const SuccessCallback& success, const FailureCallback& failure)
{
    lang::Ptr<IdentityImpl> self(this);
    // Runs on the main thread once the server steps are done.
    auto wrapper = [self, success]
    {
        const int service = socialNetworkToService(self->getUserProfileCopy().getSocialNetworkProfile().socialNetwork);
        if (service != Social::None)
            self->m_Social->unregister(static_cast<Social::Service>(service));
        self->logout();
        if (success)
            success();
    };
    runDetached([self, wrapper, failure] { self->unregisterRequest(wrapper, failure); });
}

void IdentityImpl::getUserProfilesRequest(const std::vector<std::string>& accountIds,
                                          const std::function<void(const std::vector<User>&)>& success,
                                          const FailureCallback& failure)
{
    try
    {
        const std::vector<User> users = UserProfileRequest(this).searchUsers(accountIds);
        post(
            [success, users]
            {
                if (success)
                    success(users);
            });
    }
    catch (const Exception& e)
    {
        const int code = e.getCode();
        const std::string message = e.what();
        post(
            [failure, code, message]
            {
                if (failure)
                    failure(code, message);
            });
    }
}

void IdentityImpl::validateNicknameRequest(const std::string& nickName, bool checkUnique,
                                           const std::function<void(bool, const std::string&)>& result,
                                           const std::function<void(const std::string&)>& error)
{
    std::string message;
    try
    {
        IdentityRequest request("profile/nickname/validate");
        NameValueList form;
        appendNameValue(form, "nickname", nickName);
        appendNameValue(form, "checkUnique", checkUnique ? "true" : "false");
        request.setBody(FormDataBody(form));
        HttpCloudClient client;
        const net::HttpResponse response = client.post(this, request, Level2Only);
        if (response.code != 200)
            throw Exception(response.body, response.code);
        util::JSON answer;
        answer.parse(response.body);
        const bool valid = answer.hasBool("isValid") && answer.getBool("isValid");
        const std::string text = answer.hasString("validationMsg") ? answer.getString("validationMsg") : "";
        post(
            [result, valid, text]
            {
                if (result)
                    result(valid, text);
            });
        return;
    }
    catch (const Exception& e)
    {
        message = e.what();
    }
    catch (const lang::Exception& e)
    {
        message = e.what();
    }
    post(
        [error, message]
        {
            if (error)
                error(message);
        });
}

// Worker thread: removes and disconnects the social-network link, then has the main thread
// finish through the wrapper.
void IdentityImpl::unregisterRequest(const SuccessCallback& wrapper, const FailureCallback& failure)
{
    try
    {
        const int network = getUserProfileCopy().getSocialNetworkProfile().socialNetwork;
        if (network != User::None)
        {
            for (const char* path : {"external/remove", "external/disconnect"})
            {
                IdentityRequest request(path);
                NameValueList form;
                appendNameValue(form, "provider", socialNetworkToProvider(network));
                request.setBody(FormDataBody(form));
                HttpCloudClient client;
                client.post(this, request, Level2Only);
            }
        }
        post(wrapper);
    }
    catch (const Exception& e)
    {
        const int code = mapErrorCode(e.getCode());
        const std::string message = e.what();
        post(
            [failure, code, message]
            {
                if (failure)
                    failure(code, message);
            });
    }
}

} // namespace bml::identity

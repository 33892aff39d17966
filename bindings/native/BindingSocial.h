#pragma once
// bml::BindingSocial: the social service as the binding makes it, once per process (see
// Swig::SharedSocial). Its seven hooks take the managed callback's handle first; here they do
// nothing, the director forwards them to managed code. Results come on the thread that pumps
// the SDK, or inside the call when the service asked for is not active.

#include "bindings/BmlHookNames.h"
#include "source/talmor/core/Social.h"

#include <functional>
#include <string>
#include <vector>

namespace bml
{
class BindingSocial : public Social
{
public:
    // The handle identifies the managed delegate; it is never dereferenced.
    virtual void callLoginCallback(std::function<void(bool, const std::string&)>*, bool, const std::string&) {}
    virtual void callResponseCallback(std::function<void(const Response&)>*, const Response&) {}
    virtual void callVoidCallback(std::function<void()>*) {}
    // The SDK's name of the result-less hook leads here too.
    void callPlainCallback(PlainCallback* handle) override { callVoidCallback(handle); }
    virtual void callGetFriendsCallback(std::function<void(const GetFriendsResponse&)>*, const GetFriendsResponse&) {}
    virtual void callSharingCallback(std::function<void(const SharingResponse&)>*, const SharingResponse&) {}
    virtual void callSharingResponsesCallback(std::function<void(const std::vector<SharingResponse>&)>*,
                                              const std::vector<SharingResponse>&)
    {
    }
    virtual void callGetUserProfileCallback(std::function<void(const GetUserProfileResponse&)>*,
                                            const GetUserProfileResponse&)
    {
    }

    using Social::callGetFriendsCallback;
    using Social::callGetUserProfileCallback;
    using Social::callLoginCallback;
    using Social::callResponseCallback;
    using Social::callSharingCallback;
    using Social::callSharingResponsesCallback;

    BML_INVOKE_NAMES_Social
};

} // namespace bml

namespace Swig
{
// The process's one social service, a director, made under a once-only guard and installed as
// the SDK's social instance so the SDK and scripts share it. Never deleted.
bml::BindingSocial* SharedSocial();

// The response's text form; a profile response never shows its access token.
std::string SocialText(const bml::Social::Response& response);
std::string SocialText(const bml::Social::User& user);
} // namespace Swig

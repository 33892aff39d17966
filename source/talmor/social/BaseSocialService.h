#pragma once
// The protocol of every social-network service object, and the description of a service
// class that the manager looks up by name. Services are used on the main thread and call
// their handlers there, exactly once per request.

#include "platform/uikit/Color.h"
#include "source/talmor/social/SocialTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bml
{

class BaseSocialService
{
public:
    using Parameters = std::map<std::string, std::string>;
    using LoginHandler = std::function<void(const std::optional<std::string>& account, const std::optional<SocialError>& error)>;
    using AccountsHandler =
        std::function<void(const std::vector<std::string>& accounts, bool granted, const std::optional<SocialError>& error)>;
    using ResponseHandler = std::function<void(const SocialServiceResponse& response)>;

    virtual ~BaseSocialService() = default;

    virtual bool onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string& sourceApplication) = 0;
    virtual void onActivate(bool active) = 0;
    virtual bool isLoggedIn() = 0;
    virtual void loginWithParams(const Parameters& parameters, const LoginHandler& handler) = 0;
    virtual void logout() = 0;
    virtual void unregister() = 0;
    virtual bool supportMultipleAccounts() = 0;
    virtual bool isAccountAvailable() = 0;
    virtual void accessAccountWithCompletionHandler(const AccountsHandler& handler) = 0;
    virtual void startRequest(const std::shared_ptr<SocialServiceRequest>& request, const ResponseHandler& handler) = 0;
    virtual std::string serviceName() const = 0;
    virtual std::string displayName() const = 0;
    virtual std::optional<std::string> preferredAccount() const = 0;
    virtual void setPreferredAccount(const std::optional<std::string>& account) = 0;
    virtual std::vector<std::string> cachedAccounts() const = 0;
    virtual std::optional<UIKit::Color> brandColor() const = 0;
};

// A service class as the manager finds it by name.
struct SocialServiceClass
{
    std::function<bool()> isAvailable;
    std::function<std::string()> serviceName;
    std::function<std::unique_ptr<BaseSocialService>()> create;
    // Only a class that takes a client secret sets this.
    std::function<void(const std::string& secret)> setClientSecret;
};

// An error in the service's domain.
SocialError socialError(const std::string& serviceName, int code, std::map<std::string, std::string> userInfo = {});

} // namespace bml

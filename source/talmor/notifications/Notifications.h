#pragma once
// bml::Notifications: registers the device's message token with the push service and removes
// the registration; reads the service id and content out of a remote notification's JSON.
// Each call runs on a thread of its own; outcomes arrive on the thread that pumps the SDK.
// Destroying the object withdraws outcomes not yet delivered; work still running carries its
// own copies. The identity must outlive the calls.

#include <functional>
#include <memory>
#include <string>

namespace bml
{

class Identity;

class Notifications
{
public:
    struct ServiceInfo
    {
        std::string id;
        std::string content;
    };

    using SuccessCallback = std::function<void()>;
    using ErrorCallback = std::function<void(int code, const std::string& message)>;

    // Throws bml::Exception "Notifications: Identity is null." for a null identity.
    Notifications(Identity* identity, const std::string& messageToken);
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // Both callbacks are required; with either empty nothing happens.
    void registerDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    void unregisterDevice(const SuccessCallback& onSuccess, const ErrorCallback& onError);
    std::string getMessageToken() const;

    // Pure readers; a malformed payload is logged and gives empty parts. Any thread.
    static std::string serviceIdFromRemoteNotification(const std::string& payload);
    static ServiceInfo serviceInfoFromRemoteNotification(const std::string& payload);

    struct Impl;

private:
    std::shared_ptr<Impl> m_Impl;
};

} // namespace bml

#pragma once
// Our stand-in for the push service ("push" "1.0"), through the cloud stand-in for signed-in
// accounts: POST register (form messageToken, utcOffset, serviceIds) keeps the account's
// registration, POST unregister removes it.

#include "tests/support/CloudTestService.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class PushTestService
{
public:
    explicit PushTestService(CloudTestService& cloud);

    // The raw form body of the account's registration; "" when not registered.
    std::string Registration(const std::string& accountId) const;
    size_t Unregistrations() const;

private:
    bool Handle(const HttpTestRequest& request, HttpTestResponse& response, const std::string& accountId);

    mutable std::mutex m_Mutex;
    std::map<std::string, std::string> m_Registrations;
    size_t m_Unregistrations = 0;
};

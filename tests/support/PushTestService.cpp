/*
 * Answers the register and unregister posts that a CloudTestService hands on, and keeps the last
 * form body per account for the test to read. Requests and the test's getters may come from
 * different threads, so both go through one mutex.
 */
#include "tests/support/PushTestService.h"

PushTestService::PushTestService(CloudTestService& cloud)
{
    // The handler holds a bare this, so this object has to outlive every request the cloud still
    // passes on.
    cloud.AddServiceHandler([this](const HttpTestRequest& request, HttpTestResponse& response,
                                   const std::string& accountId) { return Handle(request, response, accountId); });
}

std::string PushTestService::Registration(const std::string& accountId) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    auto found = m_Registrations.find(accountId);
    return found == m_Registrations.end() ? "" : found->second;
}

size_t PushTestService::Unregistrations() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Unregistrations;
}

bool PushTestService::Handle(const HttpTestRequest& request, HttpTestResponse& response,
                             const std::string& accountId)
{
    if (request.method != "POST")
        return false;
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (request.path == "/push/1.0/register")
    {
        // Only the start is compared, so a value with "; charset=UTF-8" after it passes too.
        if (request.Header("Content-type").rfind("application/x-www-form-urlencoded", 0) != 0)
        {
            response.status = 400;
            response.SetText("form expected");
            return true;
        }
        m_Registrations[accountId] = std::string(request.body.begin(), request.body.end());
        response.SetText("{}");
        return true;
    }
    if (request.path == "/push/1.0/unregister")
    {
        // The count rises even when the account had no registration.
        m_Registrations.erase(accountId);
        ++m_Unregistrations;
        response.SetText("{}");
        return true;
    }
    return false;
}

#pragma once
// The process's social service manager: creates the service objects that the
// configuration names (service classes are registered by name, as the platform finds
// classes at run time), finds them by name, hands opened URLs and activation changes to
// all of them, and runs multi-service requests one after another through a first-in,
// first-out queue. A request waits until every named service has answered, so a service
// must answer every request exactly once. The manager and its services live until the
// process ends (never destroyed, so no service outlives what it uses at exit). Main thread
// only (sharedInstance is safe to call first from any thread).

#include "source/talmor/social/BaseSocialService.h"

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bml
{

// First in, first out; top and pop answer an empty entry when nothing is queued.
template <class T> class Queue
{
public:
    Queue() = default;
    explicit Queue(size_t capacity) { m_Items.reserve(capacity); }
    void push(const T& item) { m_Items.push_back(item); }
    T top() const { return m_Items.empty() ? T() : m_Items.front(); }
    T pop()
    {
        if (m_Items.empty())
            return T();
        T first = m_Items.front();
        m_Items.erase(m_Items.begin());
        return first;
    }

private:
    std::vector<T> m_Items;
};

// One queued multi-service request.
struct SocialServiceRequestMetaData
{
    std::shared_ptr<SocialServiceRequest> request;
    std::vector<std::string> services;
    std::function<void(const std::vector<SocialServiceResponse>& responses)> handler;
};

class SocialServiceManager
{
public:
    using ResponsesHandler = std::function<void(const std::vector<SocialServiceResponse>& responses)>;

    static SocialServiceManager& sharedInstance();

    // The service classes the manager can create, by class name.
    static void registerServiceClass(const std::string& className, const SocialServiceClass& serviceClass);
    static const SocialServiceClass* findServiceClass(const std::string& className);
    // Passes the secret to the "KakaoTalkService" class when that class has the name.
    static void setClientSecret(const std::string& secret, const std::string& serviceName);

    void configure(const std::vector<Social::Service>* services);
    void createService(const std::string& className);
    int getNumOfServices() const { return static_cast<int>(m_SocialServices.size()); }
    // In the order the services were created.
    std::vector<std::string> getServiceNames() const;
    BaseSocialService* socialServiceForName(const std::string& name) const;
    bool isOtherEnabled() const { return m_ShareToOtherEnabled; }

    // Every service is asked, even after one took the URL.
    bool onOpenUrl(const std::string& url, Social::AppLinkData* data, const std::string& sourceApplication);
    void onActivate(bool active);

    // Queues the request for the named services; the handler gets one response per name,
    // in the order they arrived, once every service answered.
    void startRequest(const std::shared_ptr<SocialServiceRequest>& request, const std::vector<std::string>& services,
                      const ResponsesHandler& handler);
    // Starts one queued entry: asks each named service, answering unknown names at once.
    void startRequestWithMetaData(const std::shared_ptr<SocialServiceRequestMetaData>& entry);

private:
    void complete(const std::shared_ptr<SocialServiceRequestMetaData>& entry, const std::vector<SocialServiceResponse>& responses);

    SocialServiceManager() { m_SocialServices.reserve(3); }
    ~SocialServiceManager() = delete;

    bool m_ShareToOtherEnabled = false;
    std::vector<std::pair<std::string, std::unique_ptr<BaseSocialService>>> m_SocialServices;
    Queue<std::shared_ptr<SocialServiceRequestMetaData>> pendingRequests{3};
};

} // namespace bml

/*
 * Creates the social services from registered classes, keeps them by name and runs share requests
 * over several of them. Registration fills a table of classes, configure turns the chosen ones
 * into service objects, and later calls find those by name. Requests wait in a queue, and only the
 * entry at its top runs: it is sent to each named service, the answers are gathered, and once the
 * last has come the handler gets them all and the next entry starts.
 */
#include "source/talmor/social/SocialServiceManager.h"

#include "Basalt/source/lang/Log.h"

#include <map>

namespace bml
{

const char* const kSocialServiceLoggedInNotification = "com.talmor.bml:SocialServiceLoggedInNotification";
const char* const kSocialServiceDidLogoutNotification = "com.talmor.bml:SocialServiceDidLogoutNotification";

namespace
{
// Built on first use, so registering a class does not depend on the order in which static objects
// are initialised.
std::map<std::string, SocialServiceClass>& serviceClasses()
{
    static std::map<std::string, SocialServiceClass> registered;
    return registered;
}

// The logged file and line are those of this helper, not of its caller, so the message text must
// tell where it came from.
void managerNote(const char* format, const std::string& a, const std::string& b = std::string())
{
    lang::log::log("Social", __FILE__, "SocialServiceManager", __LINE__, lang::log::LEVEL_INFO, format, a.c_str(),
                   b.c_str());
}
} // namespace

SocialError socialError(const std::string& serviceName, int code, std::map<std::string, std::string> userInfo)
{
    return SocialError{serviceName, code, std::move(userInfo)};
}

// Never deleted, so services and pointers to them stay usable while static objects are destroyed
// at exit.
SocialServiceManager& SocialServiceManager::sharedInstance()
{
    static SocialServiceManager* const manager = new SocialServiceManager();
    return *manager;
}

void SocialServiceManager::registerServiceClass(const std::string& className, const SocialServiceClass& serviceClass)
{
    serviceClasses()[className] = serviceClass;
}

// The pointer leads into the map. It stays valid when more classes are added, and registering the
// same name again changes the class it points to.
const SocialServiceClass* SocialServiceManager::findServiceClass(const std::string& className)
{
    const auto it = serviceClasses().find(className);
    return it == serviceClasses().end() ? nullptr : &it->second;
}

// The secret goes to the registered class, not to a service object, so it can be set before
// configure has created the service. Any other service name is just logged.
void SocialServiceManager::setClientSecret(const std::string& secret, const std::string& serviceName)
{
    const SocialServiceClass* kakao = findServiceClass("KakaoTalkService");
    if (kakao != nullptr && kakao->serviceName && kakao->serviceName() == serviceName && kakao->setClientSecret)
    {
        kakao->setClientSecret(secret);
        return;
    }
    managerNote("SocialServiceManager - unsupported service %s to setClientSecret", serviceName);
}

// Adds to the services already there and removes none. Order matters for the share-to-other flag:
// Others sets it, a value without a case of its own clears it, and the later one wins.
void SocialServiceManager::configure(const std::vector<Social::Service>* services)
{
    if (services == nullptr)
        return;
    for (Social::Service service : *services)
    {
        switch (service)
        {
        case Social::Facebook: createService("FacebookService"); break;
        case Social::Weibo:
            createService("SinaWeiboAdvancedService");
            createService("SinaWeiboService");
            break;
        case Social::Twitter: createService("TwitterService"); break;
        case Social::Others: m_ShareToOtherEnabled = true; break;
        case Social::Platform: createService("GameCenterService"); break;
        case Social::KakaoTalk: createService("KakaoTalkService"); break;
        default: m_ShareToOtherEnabled = false; break;
        }
    }
}

void SocialServiceManager::createService(const std::string& className)
{
    const SocialServiceClass* serviceClass = findServiceClass(className);
    if (serviceClass == nullptr || !serviceClass->create || (serviceClass->isAvailable && !serviceClass->isAvailable()))
        return;
    // Asking the class for its name first avoids building a second object for a name already
    // taken. The check after create is still needed, because a class may give no name function and
    // the object's own name is what counts.
    if (serviceClass->serviceName && socialServiceForName(serviceClass->serviceName()) != nullptr)
        return;
    std::unique_ptr<BaseSocialService> service = serviceClass->create();
    if (!service || socialServiceForName(service->serviceName()) != nullptr)
        return;
    const std::string name = service->serviceName();
    m_SocialServices.emplace_back(name, std::move(service));
}

std::vector<std::string> SocialServiceManager::getServiceNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, service] : m_SocialServices)
        names.push_back(name);
    return names;
}

// The manager keeps ownership. The pointer stays valid when services are added, since the list
// holds pointers and growing it does not move the objects.
BaseSocialService* SocialServiceManager::socialServiceForName(const std::string& name) const
{
    for (const auto& [serviceName, service] : m_SocialServices)
        if (serviceName == name)
            return service.get();
    return nullptr;
}

bool SocialServiceManager::onOpenUrl(const std::string& url, Social::AppLinkData* data,
                                     const std::string& sourceApplication)
{
    bool taken = false;
    // The call stands before the "or" so that every service sees the URL, even after an earlier
    // one has taken it.
    for (const auto& [name, service] : m_SocialServices)
        taken = service->onOpenUrl(url, data, sourceApplication) || taken;
    return taken;
}

void SocialServiceManager::onActivate(bool active)
{
    for (const auto& [name, service] : m_SocialServices)
        service->onActivate(active);
}

void SocialServiceManager::startRequest(const std::shared_ptr<SocialServiceRequest>& request,
                                        const std::vector<std::string>& services, const ResponsesHandler& handler)
{
    auto entry = std::make_shared<SocialServiceRequestMetaData>(SocialServiceRequestMetaData{request, services, handler});
    pendingRequests.push(entry);
    // Starts at once only if nothing was waiting. Otherwise complete starts the entry when its
    // turn comes.
    if (pendingRequests.top() == entry)
        startRequestWithMetaData(entry);
}

void SocialServiceManager::startRequestWithMetaData(const std::shared_ptr<SocialServiceRequestMetaData>& entry)
{
    struct Progress
    {
        size_t pending = 0;
        std::vector<SocialServiceResponse> responses;
    };
    auto progress = std::make_shared<Progress>();
    // The full count is set before any service is asked, so a service that answers at once cannot
    // end the request early. With two names, one unknown, the count goes from 2 to 1 for the
    // unknown one and to 0 with the real answer.
    progress->pending = entry->services.size();
    if (progress->pending == 0)
    {
        // With no service there will be no answer to wait for, so the entry is finished here;
        // otherwise it would block the queue.
        complete(entry, {});
        return;
    }
    for (const std::string& name : entry->services)
    {
        BaseSocialService* service = socialServiceForName(name);
        if (service == nullptr)
        {
            managerNote("SocialServiceManager - unsupported service: %s", name);
            SocialServiceResponse response;
            response.serviceName = name;
            // An unknown name counts as an answer with an error, so the handler still gets one
            // response per name.
            response.error = socialError(name, socialerrors::kNoSuchService);
            progress->responses.push_back(response);
            if (--progress->pending == 0)
                complete(entry, progress->responses);
            continue;
        }
        // The handler holds entry and progress, keeping both alive until the service has answered.
        // Responses are stored in order of arrival, which may differ from the order of the names.
        service->startRequest(entry->request,
                              [this, entry, progress](const SocialServiceResponse& response)
                              {
                                  managerNote("response serviceName: %s, error: %s", response.serviceName,
                                              response.error ? std::to_string(response.error->code)
                                                             : std::string("(null)"));
                                  progress->responses.push_back(response);
                                  if (--progress->pending == 0)
                                      complete(entry, progress->responses);
                              });
    }
}

void SocialServiceManager::complete(const std::shared_ptr<SocialServiceRequestMetaData>& entry,
                                    const std::vector<SocialServiceResponse>& responses)
{
    if (entry->handler)
        entry->handler(responses);
    // The entry is removed only after its handler has run. A request started inside the handler
    // thus finds the queue occupied and waits, and is started below instead of running in the
    // middle of this one.
    pendingRequests.pop();
    if (const auto next = pendingRequests.top())
        startRequestWithMetaData(next);
}

} // namespace bml

/*
 * Keeps a process-wide list of named handler classes behind one mutex and picks the one that takes
 * a request. Position in the list is the priority: registering appends, and the search runs from
 * the back. The property functions work on the request alone and never touch the list.
 */
#include "platform/foundation/URLProtocol.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace Foundation
{
namespace
{
struct Registry
{
    std::mutex mutex;
    // Oldest first.
    std::vector<std::pair<std::string, std::shared_ptr<const URLProtocolClass>>> classes;
};

Registry& GetRegistry()
{
    // Built on first use, so a registration made during static initialisation finds it ready.
    static Registry registry;
    return registry;
}
} // namespace

void RegisterURLProtocolClass(const std::string& name, URLProtocolClass protocolClass)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& classes = registry.classes;
    // Dropping the old entry before appending keeps names unique: registering A, B, A leaves B, A,
    // and A is asked first.
    classes.erase(std::remove_if(classes.begin(), classes.end(), [&](const auto& entry) { return entry.first == name; }),
                  classes.end());
    classes.emplace_back(name, std::make_shared<const URLProtocolClass>(std::move(protocolClass)));
}

void UnregisterURLProtocolClass(const std::string& name)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto& classes = registry.classes;
    classes.erase(std::remove_if(classes.begin(), classes.end(), [&](const auto& entry) { return entry.first == name; }),
                  classes.end());
}

bool IsURLProtocolClassRegistered(const std::string& name)
{
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return std::any_of(registry.classes.begin(), registry.classes.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

std::shared_ptr<const URLProtocolClass> FindURLProtocolClass(const URLRequest& request)
{
    // Shared pointers keep each candidate alive even if its own callback unregisters it; holding
    // the lock then would deadlock, as the mutex is not recursive.
    std::vector<std::shared_ptr<const URLProtocolClass>> candidates;
    {
        Registry& registry = GetRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        for (auto it = registry.classes.rbegin(); it != registry.classes.rend(); ++it)
            candidates.push_back(it->second);
    }
    // Asked outside the lock: a class may look at the registry itself.
    for (const auto& candidate : candidates)
    {
        // A class lacking either function is passed over, since calling an empty std::function
        // throws.
        if (candidate->canInitWithRequest && candidate->make && candidate->canInitWithRequest(request))
            return candidate;
    }
    return nullptr;
}

bool PropertyForKey(const URLRequest& request, const std::string& key)
{
    const auto found = request.properties.find(key);
    // A key stored as false reads the same as a missing one.
    return found != request.properties.end() && found->second;
}

void SetProperty(URLRequest& request, const std::string& key, bool value)
{
    request.properties[key] = value;
}

void RemoveProperty(URLRequest& request, const std::string& key)
{
    request.properties.erase(key);
}

} // namespace Foundation

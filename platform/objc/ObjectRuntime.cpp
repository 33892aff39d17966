/*
 * Keeps a table from class names to factories, turns error records into text, and passes the
 * user's defaults on to the PrefsStore functions. The class functions share one registry and hold
 * its mutex while they touch the table, so they may be called from any thread. UserDefaults holds
 * no values itself: reads and writes go straight to the store, and Synchronize asks it to save.
 */
#include "platform/objc/ObjectRuntime.h"

#include "Runtime/Platform/PrefsStore.h"

#include <mutex>

namespace ObjC
{
namespace
{
struct Registry
{
    std::mutex mutex;
    std::map<std::string, Factory> factories;
};

Registry& ClassRegistry()
{
    // Made on first use, so classes may be registered from static initialisers of other source
    // files, whatever order those run in.
    static Registry registry;
    return registry;
}
} // namespace

void RegisterClass(const std::string& name, Factory factory)
{
    Registry& registry = ClassRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.factories[name] = std::move(factory);
}

void UnregisterClass(const std::string& name)
{
    Registry& registry = ClassRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    registry.factories.erase(name);
}

bool ClassExists(const std::string& name)
{
    Registry& registry = ClassRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.factories.count(name) != 0;
}

std::shared_ptr<Object> CreateInstance(const std::string& name)
{
    Factory factory;
    {
        Registry& registry = ClassRegistry();
        std::lock_guard<std::mutex> lock(registry.mutex);
        auto found = registry.factories.find(name);
        if (found == registry.factories.end())
            return nullptr;
        // The copy keeps the factory alive even if another thread unregisters the class before the
        // call below.
        factory = found->second;
    }
    // Called outside the lock: a factory may look up other classes.
    return factory ? factory() : nullptr;
}

std::string Error::LocalizedDescription() const
{
    auto found = userInfo.find(kLocalizedDescriptionKey);
    if (found != userInfo.end())
        return found->second;
    // For example, domain "Net" with code 7 gives "The operation couldn't be completed. (Net error
    // 7.)".
    return "The operation couldn't be completed. (" + domain + " error " + std::to_string(code) + ".)";
}

UserDefaults& UserDefaults::Standard()
{
    static UserDefaults defaults;
    return defaults;
}

std::string UserDefaults::StringForKey(const std::string& key) const
{
    return PrefsStoreGetString(key.c_str(), "");
}

void UserDefaults::SetString(const std::string& key, const std::string& value)
{
    PrefsStoreSetString(key.c_str(), value.c_str());
}

int UserDefaults::IntegerForKey(const std::string& key) const
{
    return PrefsStoreGetInt(key.c_str(), 0);
}

void UserDefaults::SetInteger(const std::string& key, int value)
{
    PrefsStoreSetInt(key.c_str(), value);
}

bool UserDefaults::HasKey(const std::string& key) const
{
    return PrefsStoreHasKey(key.c_str());
}

void UserDefaults::RemoveObjectForKey(const std::string& key)
{
    PrefsStoreDeleteKey(key.c_str());
}

bool UserDefaults::Synchronize()
{
    return PrefsStoreSync();
}

} // namespace ObjC

#pragma once
// What the cloud SDK's social, ad and video-channel layers take from the platform's object
// runtime: classes found and made by name, error records, the notification centre, the
// user's defaults. The registry may be used from any
// thread; the rest as each says.

#include "platform/uikit/NotificationCenter.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ObjC
{

class Object
{
public:
    virtual ~Object() = default;
};

using Factory = std::function<std::shared_ptr<Object>()>;

// A name maps to one factory; registering a name again replaces it.
void RegisterClass(const std::string& name, Factory factory);
void UnregisterClass(const std::string& name);
bool ClassExists(const std::string& name);
// A new instance of the named class, or null when no class has that name.
std::shared_ptr<Object> CreateInstance(const std::string& name);

struct Error
{
    std::string domain;
    int64_t code = 0;
    std::map<std::string, std::string> userInfo;

    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";
    // The user-info description, or one made of the domain and code.
    std::string LocalizedDescription() const;
};

// The application's notification centre (main thread).
using NotificationCenter = UIKit::NotificationCenter;
inline NotificationCenter& DefaultCenter()
{
    return UIKit::NotificationCenter::Default();
}

// The user's defaults: the player's preferences file in the user's configuration folder.
// Main thread only.
class UserDefaults
{
public:
    static UserDefaults& Standard();
    std::string StringForKey(const std::string& key) const;
    void SetString(const std::string& key, const std::string& value);
    int IntegerForKey(const std::string& key) const;
    void SetInteger(const std::string& key, int value);
    bool HasKey(const std::string& key) const;
    void RemoveObjectForKey(const std::string& key);
    // Writes the changes; false when the file could not be replaced.
    bool Synchronize();
};

} // namespace ObjC

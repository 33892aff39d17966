#pragma once
// bml::Configuration: the remote settings of a game session, a flat set of named texts.
// They come from the session login's answer, from the configuration service
// ("configuration/1.0/sessions/my") and from the copy kept in the registry, so a new
// process starts with the last values. Any thread: loads from the server run one at a time
// under a load lock, while the values have a lock of their own that is held only to read or
// replace them, so get never waits for the network. The object must outlive the blocking
// fetches called on it; the callbacks of the fetches it starts run on the main thread and
// never after its destruction.

#include "Basalt/source/util/JSON.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace bml
{

class IdentityBase;

class Configuration
{
public:
    using SuccessCallback = std::function<void(const std::string& key, const std::string& value)>;
    using FailureCallback = std::function<void(const std::string& message)>;

    explicit Configuration(IdentityBase* identity);
    virtual ~Configuration();

    // Fetches from the server first when nothing was fetched or read in this process;
    // failures are thrown as bml::Exception.
    virtual std::string fetch(const std::string& key);
    // From memory only, never waiting for a load; "" when absent.
    virtual std::string get(const std::string& key) const;
    // fetch on a thread of its own; exactly one callback runs later on the main thread.
    virtual void fetch(const std::string& key, const SuccessCallback& success, const FailureCallback& failure);
    virtual void fetchConfiguration();
    // The cached copy, when there is a readable one; an absent or empty one empties the values.
    virtual void loadConfigrationFromCache();
    // The members of an object (the session login's "config"); values and cache replaced.
    virtual void readConfiguration(const util::JSON& values);

    class ConfigurationImpl;

private:
    std::shared_ptr<ConfigurationImpl> m_Impl;
};

} // namespace bml

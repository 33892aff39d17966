#include "source/talmor/core/Configuration.h"

#include "Basalt/source/lang/Exception.h"
#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Mutex.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Variant.h"
#include "source/talmor/core/Worker.h"

#include <ctime>
#include <mutex>

namespace bml
{
namespace
{

// The text stored for one JSON member: booleans "true"/"false", numbers as the unsigned
// decimal of their integer view (-1 is 18446744073709551615, 0.5 is 0), texts as they are.
// Null, arrays and objects have none (false).
bool valueText(const util::JSON& value, std::string& text)
{
    switch (value.getType())
    {
    case util::JSON::TYPE_BOOL:
        text = bml::toString(value.getBool());
        return true;
    case util::JSON::TYPE_NUMBER:
        text = bml::toString(static_cast<uint64_t>(value.getInt64()));
        return true;
    case util::JSON::TYPE_STRING:
        text = value.getString();
        return true;
    default:
        return false;
    }
}

// Every member must have a text form; the first that has none rejects the whole read.
std::map<std::string, std::string> convertMembers(const util::JSON& object)
{
    std::map<std::string, std::string> values;
    for (const auto& [key, value] : object.getObject())
    {
        std::string text;
        if (!valueText(value, text))
            throw Exception("JSON parse error when parsing session configuration: unsupported property value type");
        values[key] = text;
    }
    return values;
}

std::map<std::string, std::string> parseConfigurationText(const std::string& text)
{
    util::JSON document;
    document.parse(text);
    if (!document.hasObject("config"))
        return {};
    return convertMembers(document.get("config"));
}

} // namespace

class Configuration::ConfigurationImpl : public std::enable_shared_from_this<Configuration::ConfigurationImpl>
{
public:
    explicit ConfigurationImpl(IdentityBase* identity) : identity(identity) {}

    std::string get(const std::string& key)
    {
        std::lock_guard<std::mutex> lock(valuesMutex);
        auto found = values.find(key);
        return found != values.end() ? found->second : std::string();
    }

    bool loaded()
    {
        std::lock_guard<std::mutex> lock(valuesMutex);
        return lastUpdateTime != 0;
    }

    std::string fetch(const std::string& key)
    {
        if (!loaded())
        {
            // One load at a time; a caller that waited for another's finds it done.
            lang::Mutex::Lock lock(loadMutex);
            if (!loaded())
                fetchConfiguration();
        }
        return get(key);
    }

    // The network exchange holds only the load lock, so get never waits for the server.
    void fetchConfiguration()
    {
        lang::Mutex::Lock lock(loadMutex);
        ServiceRequest request("configuration", "1.0", "sessions/my");
        HttpCloudClient client;
        const net::HttpResponse response = client.get(identity, request, 0);
        try
        {
            std::map<std::string, std::string> fetched = parseConfigurationText(response.body);
            {
                std::lock_guard<std::mutex> valuesLock(valuesMutex);
                values = std::move(fetched);
            }
            cacheConfiguration(response.body);
            setUpdated();
        }
        catch (const std::exception&)
        {
            throw Exception("Unable to parse configuration response");
        }
    }

    void readConfiguration(const util::JSON& json)
    {
        std::map<std::string, std::string> read = convertMembers(json);
        {
            std::lock_guard<std::mutex> lock(valuesMutex);
            values = std::move(read);
        }
        setUpdated();
        util::JSON document;
        document["config"] = json;
        cacheConfiguration(document.toString());
    }

    // A failed write keeps the values in memory and leaves the update time alone.
    void cacheConfiguration(const std::string& text)
    {
        try
        {
            CloudRegistry::setValue(registrykeys::kSessionConfiguration, text);
        }
        catch (const std::exception&)
        {
            throw Exception("Unable to parse configuration response");
        }
        setUpdated();
    }

    void setUpdated()
    {
        std::lock_guard<std::mutex> lock(valuesMutex);
        lastUpdateTime = static_cast<int64_t>(std::time(nullptr));
    }

    // fetch on a detached thread of its own; the result is posted for the main thread.
    void fetch(const std::string& key, const SuccessCallback& success, const FailureCallback& failure)
    {
        // The thread shares the implementation, so it may finish after the configuration is gone.
        std::shared_ptr<ConfigurationImpl> impl = shared_from_this();
        runDetached(
            [impl, key, success, failure]
            {
                try
                {
                    const std::string value = impl->fetch(key);
                    impl->callbacks->post(
                        [success, key, value]
                        {
                            if (success)
                                success(key, value);
                        });
                }
                catch (const std::exception& e)
                {
                    const std::string message = e.what();
                    impl->callbacks->post(
                        [failure, message]
                        {
                            if (failure)
                                failure(message);
                        });
                }
            });
    }

    void loadConfigrationFromCache()
    {
        try
        {
            std::map<std::string, std::string> cached =
                parseConfigurationText(CloudRegistry::getValue(registrykeys::kSessionConfiguration));
            std::lock_guard<std::mutex> lock(valuesMutex);
            values = std::move(cached);
        }
        catch (const std::exception&)
        {
            // An unreadable copy leaves the values as they are.
        }
    }

    IdentityBase* identity;
    // Held through a server load (recursive: fetch loads under it).
    lang::Mutex loadMutex;
    // Held only to read or replace the values.
    std::mutex valuesMutex;
    std::map<std::string, std::string> values;
    int64_t lastUpdateTime = 0;
    std::shared_ptr<CallbackBox> callbacks = CallbackBox::make();
};

Configuration::Configuration(IdentityBase* identity) : m_Impl(std::make_shared<ConfigurationImpl>(identity)) {}

Configuration::~Configuration()
{
    m_Impl->callbacks->close();
}

std::string Configuration::fetch(const std::string& key)
{
    return m_Impl->fetch(key);
}

std::string Configuration::get(const std::string& key) const
{
    return m_Impl->get(key);
}

void Configuration::fetch(const std::string& key, const SuccessCallback& success, const FailureCallback& failure)
{
    m_Impl->fetch(key, success, failure);
}

void Configuration::fetchConfiguration()
{
    m_Impl->fetchConfiguration();
}

void Configuration::loadConfigrationFromCache()
{
    m_Impl->loadConfigrationFromCache();
}

void Configuration::readConfiguration(const util::JSON& values)
{
    m_Impl->readConfiguration(values);
}

} // namespace bml

#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/util/BaseN.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/core/HttpClient.h"
#include "source/talmor/core/IdentityBase.h"
#include "source/talmor/core/Request.h"
#include "source/talmor/core/ServerLogger.h"
#include "source/talmor/core/ServiceRequest.h"
#include "source/talmor/core/Worker.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace bml
{
namespace
{

constexpr const char* kTestDeviceTag = "Teststall";

// The standard CRC-32 (reflected 0xEDB88320, all ones in, complemented out).
uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes)
    {
        crc ^= static_cast<uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// 6 Base64 characters of the CRC-32, least significant byte first.
std::string deviceIdFor(const std::string& identifier)
{
    const uint32_t crc = crc32(identifier);
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return util::Base64Url::encode(bytes).substr(0, 6);
}

std::string& cachedIdentifier()
{
    static std::string* text = new std::string();
    return *text;
}

std::mutex& identifierMutex()
{
    static std::mutex* mutex = new std::mutex();
    return *mutex;
}

// The platform's device identifier text; the first fill that is not empty stays.
std::string deviceIdentifier()
{
    std::lock_guard<std::mutex> lock(identifierMutex());
    if (cachedIdentifier().empty())
    {
        lang::Ptr<pf::DeviceID> device(new pf::DeviceID());
        cachedIdentifier() = device->getDeviceID();
    }
    return cachedIdentifier();
}

bool register_device(IdentityBase* identity, const std::string& name)
{
    try
    {
        util::JSON body;
        body["name"] = name;
        ServiceRequest request("session", "1", "apps/" + identity->getClientId() + "/test_devices");
        request.setBody(JsonBody(body));
        HttpCloudClient client;
        client.post(identity, request, IdentityBase::Level2Only, 0);
        return true;
    }
    catch (const Exception& e)
    {
        lang::log::log(kTestDeviceTag, __FILE__, "register_device", __LINE__, lang::log::LEVEL_WARNING,
                       "Register %s device failed - %s", name.c_str(), e.what());
        return false;
    }
}

bool unregister_device(IdentityBase* identity, const std::string& id)
{
    try
    {
        ServiceRequest request("session", "1",
                               "apps/" + identity->getClientId() + "/test_devices/" + percentEncode(id));
        HttpCloudClient client;
        client.del(identity, request, IdentityBase::Level2Only);
        return true;
    }
    catch (const Exception& e)
    {
        lang::log::log(kTestDeviceTag, __FILE__, "unregister_device", __LINE__, lang::log::LEVEL_WARNING,
                       "UnRegister %s device failed - %s", id.c_str(), e.what());
        return false;
    }
}

} // namespace

// The identity and the queue of results for the main thread; closing the queue drops the
// results still on their way.
class TestDevice::Impl
{
public:
    explicit Impl(IdentityBase* identity) : m_Identity(identity), m_Callbacks(CallbackBox::make()) {}
    ~Impl() { m_Callbacks->close(); }

    void registerDevice(const std::string& name, const ResultCallback& callback)
    {
        run([name](IdentityBase* identity) { return register_device(identity, name); }, callback);
    }
    void unregisterDevice(const std::string& deviceId, const ResultCallback& callback)
    {
        run([deviceId](IdentityBase* identity) { return unregister_device(identity, deviceId); }, callback);
    }

private:
    // The request runs to its end on a detached thread; only its result is dropped once the
    // object is gone.
    void run(const std::function<bool(IdentityBase*)>& request, const ResultCallback& callback)
    {
        IdentityBase* identity = m_Identity;
        std::shared_ptr<CallbackBox> box = m_Callbacks;
        runDetached([identity, request, callback, box]
                    {
                        const bool result = request(identity);
                        box->post(
                            [callback, result]
                            {
                                if (callback)
                                    callback(result);
                            });
                    });
    }

    IdentityBase* m_Identity;
    std::shared_ptr<CallbackBox> m_Callbacks;
};

TestDevice::TestDevice(IdentityBase* identity) : m_Impl(std::make_unique<Impl>(identity)) {}

TestDevice::~TestDevice() = default;

void TestDevice::deliverResult(ResultCallback* /*callback*/, bool /*result*/) {}

void TestDevice::registerDevice(const std::string& name, const ResultCallback& callback)
{
    m_Impl->registerDevice(name, callback);
}

void TestDevice::unregisterDevice(const std::string& deviceId, const ResultCallback& callback)
{
    m_Impl->unregisterDevice(deviceId, callback);
}

std::string TestDevice::getDeviceId()
{
    return deviceIdFor(deviceIdentifier());
}

std::string getDeviceId()
{
    return deviceIdentifier();
}

int64_t TestDevice::currentTimeMillis()
{
    static const int64_t offset =
        static_cast<int64_t>(std::time(nullptr)) * 1000 - static_cast<int64_t>(lang::monotonicTimeMillis());
    return static_cast<int64_t>(lang::monotonicTimeMillis()) + offset;
}

std::string TestDevice::formatMessage(const char* format, va_list arguments)
{
    static std::mutex* mutex = new std::mutex();
    static std::vector<char>* buffer = new std::vector<char>(512);
    std::lock_guard<std::mutex> lock(*mutex);
    va_list copy;
    va_copy(copy, arguments);
    int length = std::vsnprintf(buffer->data(), buffer->size(), format, copy);
    va_end(copy);
    if (length < 0)
        return "encoding error";
    if (static_cast<size_t>(length) + 1 > buffer->size())
    {
        buffer->resize(static_cast<size_t>(length) + 1);
        va_copy(copy, arguments);
        length = std::vsnprintf(buffer->data(), buffer->size(), format, copy);
        va_end(copy);
        if (length < 0)
            return "encoding error";
    }
    return std::string(buffer->data(), static_cast<size_t>(length));
}

void TestDevice::log(const std::string& tag, int level, const std::string& message)
{
    ServerLogger& logger = ServerLogger::getInstance(nullptr);
    if (!logger.isRunning())
        return;
    lang::log::Record record;
    record.time = currentTimeMillis();
    record.level = level;
    record.message = message;
    record.tag = tag;
    logger.onLog(record);
}

void TestDevice::log(const std::string& tag, int level, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string message = formatMessage(format, arguments);
    va_end(arguments);
    log(tag, level, message);
}

} // namespace bml

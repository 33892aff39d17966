#include "source/talmor/core/TestDevice.h"

#include "Basalt/source/lang/Log.h"
#include "Basalt/source/lang/Thread.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/util/BaseN.h"
#include "source/talmor/core/ServerLogger.h"

#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace bml
{
namespace
{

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

} // namespace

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

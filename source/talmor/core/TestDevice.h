#pragma once
// bml::TestDevice: registers the running device as a test device of the application at the
// "session" service, removes test-device records, gives the device's short test-device id,
// and hands developer records straight to the server logger while it runs. Main thread;
// results arrive on the main thread and never after the object's destruction. The identity
// is not owned and must outlive the requests; without one, registration and removal fail.

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace bml
{

class Identity;

class TestDevice
{
public:
    using ResultCallback = std::function<void(bool)>;

    // Registration and removal sign through the identity's implementation; they are built
    // with the identity (source/talmor/identity/TestDeviceRequests.cpp).
    explicit TestDevice(Identity* identity);
    virtual ~TestDevice();
    TestDevice(const TestDevice&) = delete;
    TestDevice& operator=(const TestDevice&) = delete;

    void registerDevice(const std::string& name, const ResultCallback& callback);
    void unregisterDevice(const std::string& deviceId, const ResultCallback& callback);
    // Hook for the binding layer; does nothing here.
    virtual void deliverResult(ResultCallback* callback, bool result);
    // The same hook under the names the binding layer's callers use for it.
    void callBoolCallback(ResultCallback* callback, bool result) { deliverResult(callback, result); }
    void invokeBool(ResultCallback* callback, bool result) { deliverResult(callback, result); }
    void resultReceived(ResultCallback* callback, bool result) { deliverResult(callback, result); }

    // 6 Base64 characters of the CRC-32 of the device identifier; stable per device.
    static std::string getDeviceId();
    static std::string getShortDeviceId() { return getDeviceId(); }
    static void log(const std::string& tag, int level, const std::string& message);
    static void log(const std::string& tag, int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
    static int64_t currentTimeMillis();
    static std::string formatMessage(const char* format, va_list arguments);

    class Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

// The platform's device identifier text.
std::string getDeviceId();

} // namespace bml

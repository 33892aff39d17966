#pragma once
// bml::Cloud: the SDK's process-wide entry points that are not services: the frame pump
// that runs every deferred SDK callback on the calling (main) thread, the life-cycle
// events, the server addresses and the default request time-out. Main thread only, except
// getDefaultTimeout, which workers read.

#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Variant.h"
#include "source/talmor/core/Version.h"

#include <cstdint>
#include <map>
#include <string>

namespace bml
{

class Cloud
{
public:
    struct AppMetaData
    {
        explicit AppMetaData(const std::string& absolute) : absolutePath(absolute) {}
        AppMetaData(const std::string& publisher, const std::string& product)
            : publisherName(publisher), productName(product)
        {
        }
        std::string publisherName;
        std::string productName;
        std::string absolutePath;
    };

    // Prepare the framework's folders (the first call decides them; later ones only log).
    static void initialize(const std::string& publisherName, const std::string& productName);
    static void initialize() { initialize(std::string(), std::string()); }
    static void initialize(const std::string& absolutePath);
    static void initializeWithPath(const std::string& absolutePath = std::string()) { initialize(absolutePath); }

    // Runs the deferred calls that are due; the clock advances by at most 0.2 s a frame.
    static void update();
    // Restarts the pump's clock (time in the background is not counted), then raises
    // foregroundEvent.
    static void onForeground();
    static void onBackground();
    static void notifyReserved();
    static void notifyText(const std::string& text);
    // Hands the URL to the social manager, then raises urlOpenedEvent.
    static void onOpenUrl(const std::string& url, const std::string& sourceApplication);
    static void handleOpenUrl(const std::string& url, const std::string& sourceApplication = std::string())
    {
        onOpenUrl(url, sourceApplication);
    }
    static void onApplicationEvent() { notifyReserved(); }
    static void fireTextEvent(const std::string& text) { notifyText(text); }
    // Accepted and ignored.
    static void notifyData(const std::string& first, const std::string& second,
                           const std::map<std::string, std::string>& values);
    static void handleMessage(const std::string& first, const std::string& second,
                              const std::map<std::string, std::string>& values)
    {
        notifyData(first, second, values);
    }

    // A console logger prints every log record to standard output while enabled.
    static void enableConsoleLog();
    static void disableConsoleLog();

    // 0 or less stores 30000.
    static void setDefaultTimeout(int milliseconds);
    // 0 until set.
    static int getDefaultTimeout();

    using LogCallback = void (*)(const char* line);
    // Every log record of the process reaches the callback as one line; null silences it.
    static void setLogCallback(LogCallback callback);
    static LogCallback getLogCallback();

    static const lang::event::Event<void()> foregroundEvent;
    static const lang::event::Event<void()> backgroundEvent;
    static const lang::event::Event<void()> reservedEvent;
    static const lang::event::Event<void(const std::string&)> urlOpenedEvent;
    static const lang::event::Event<void(const std::string&)> textEvent;

    // Server environments (scheme and host, no trailing "/"); empty: offline.
    static const std::string productionServerUrl;
    static const std::string alternateServerUrl1;
    static const std::string alternateServerUrl2;
    static const std::string& PRODUCTION_SERVER;
    static const std::string& ALTERNATE_SERVER_1;
    static const std::string& ALTERNATE_SERVER_2;
    // The SDK's version (2.4.1.0) and the base framework's (1.4.38.0): built at start-up,
    // destroyed at exit.
    static const Version SDK_VERSION;
    static const Version BASALT_VERSION;
};

} // namespace bml

/*
 * Holds the process-wide state behind Cloud: the frame clock, the default time-out, the log
 * callback and the console logger. Each update works out the time passed since the last one and
 * lets the event queue run what is due, including callbacks posted by workers. The time-out and
 * the log callback are atomics because other threads read them, while the clock and the console
 * logger are plain and belong to the main thread.
 */
#include "source/talmor/core/Cloud.h"

#include "Basalt/source/lang/Thread.h"
#include "source/talmor/core/BasaltLogger.h"
#include "source/talmor/core/CloudSettings.h"
#include "source/talmor/core/PlatformPaths.h"
#include "source/talmor/core/Social.h"
#include "source/talmor/core/StdoutLogger.h"

#include <algorithm>
#include <atomic>

namespace bml
{
namespace
{

int64_t s_PumpLastTime = 0;
std::atomic<int> s_DefaultTimeout{0};
std::atomic<Cloud::LogCallback> s_LogCallback{nullptr};
framework::StdoutLogger* s_ConsoleLogger = nullptr;

} // namespace

const lang::event::Event<void()> Cloud::foregroundEvent;
const lang::event::Event<void()> Cloud::backgroundEvent;
const lang::event::Event<void()> Cloud::reservedEvent;
const lang::event::Event<void(const std::string&)> Cloud::urlOpenedEvent;
const lang::event::Event<void(const std::string&)> Cloud::textEvent;

const std::string Cloud::productionServerUrl = cloudsettings::kProductionServerUrl;
const std::string Cloud::alternateServerUrl1 = cloudsettings::kAlternateServerUrl1;
const std::string Cloud::alternateServerUrl2 = cloudsettings::kAlternateServerUrl2;
const std::string& Cloud::PRODUCTION_SERVER = Cloud::productionServerUrl;
const std::string& Cloud::ALTERNATE_SERVER_1 = Cloud::alternateServerUrl1;
const std::string& Cloud::ALTERNATE_SERVER_2 = Cloud::alternateServerUrl2;
const Version Cloud::SDK_VERSION(2, 4, 1, 0);
const Version Cloud::BASALT_VERSION(1, 4, 38, 0);

void Cloud::initialize(const std::string& publisherName, const std::string& productName)
{
    initDefaultPaths(AppMetaData(publisherName, productName));
}

void Cloud::initialize(const std::string& absolutePath)
{
    initDefaultPaths(AppMetaData(absolutePath));
}

void Cloud::onOpenUrl(const std::string& url, const std::string& sourceApplication)
{
    // The link data lives only for this call, and urlOpenedEvent listeners get the URL without the
    // source application.
    Social::AppLinkData data;
    swigSocialInstance()->onOpenUrl(url, &data, sourceApplication);
    lang::event::call(urlOpenedEvent, url);
}

void Cloud::notifyData(const std::string&, const std::string&, const std::map<std::string, std::string>&) {}

void Cloud::enableConsoleLog()
{
    if (s_ConsoleLogger == nullptr)
        s_ConsoleLogger = new framework::StdoutLogger();
}

void Cloud::disableConsoleLog()
{
    // Deleting null does nothing, so this may be called when logging is off; the reset pointer
    // lets enableConsoleLog build a new logger.
    delete s_ConsoleLogger;
    s_ConsoleLogger = nullptr;
}

void Cloud::update()
{
    const auto now = static_cast<int64_t>(lang::monotonicTimeMillis());
    float elapsed = static_cast<float>(now - s_PumpLastTime) * 0.001f;
    // A 16 ms frame gives 0.016 s, a 5 s stall is cut to 0.2 s, and a negative difference becomes
    // 0.
    elapsed = std::max(std::min(0.2f, elapsed), 0.0f);
    lang::event::process(elapsed);
    // The time was taken before the callbacks ran, so their own duration counts towards the next
    // frame.
    s_PumpLastTime = now;
}

void Cloud::onForeground()
{
    s_PumpLastTime = static_cast<int64_t>(lang::monotonicTimeMillis());
    lang::event::call(foregroundEvent);
}

void Cloud::onBackground()
{
    lang::event::call(backgroundEvent);
}

void Cloud::notifyReserved()
{
    lang::event::call(reservedEvent);
}

void Cloud::notifyText(const std::string& text)
{
    lang::event::call(textEvent, text);
}

void Cloud::setDefaultTimeout(int milliseconds)
{
    // The stored value is positive after any call, so a reader sees 0 only before the first.
    s_DefaultTimeout.store(milliseconds <= 0 ? cloudsettings::kFallbackTimeoutMilliseconds : milliseconds);
}

int Cloud::getDefaultTimeout()
{
    return s_DefaultTimeout.load();
}

void Cloud::setLogCallback(LogCallback callback)
{
    // One listener for the process, made (and so registered) on the first call and destroyed
    // at exit, which takes it out of the listener set.
    static BasaltLogger logger;
    // Registered before the callback is stored: a record logged in between goes to the previous
    // callback, or is dropped when there was none.
    lang::log::addListener(&logger);
    s_LogCallback = callback;
}

Cloud::LogCallback Cloud::getLogCallback()
{
    return s_LogCallback;
}

} // namespace bml

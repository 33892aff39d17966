#pragma once
// The device facts the ads module sends: advertising identifier and tracking flag, bundle
// identifier, user agent, network type, screen size in pixels along the current interface
// orientation, and pixel density; and the monotonic clock the service times its ads by (the
// device's, pf/Clock.h).
// On Linux the advertising identifier is absent and tracking counts as limited; the
// network type comes from the default route ("none" without one). Screen functions on the
// main thread; the rest on any thread.

#include <cstdint>
#include <functional>
#include <string>

namespace bml
{
namespace ads
{
namespace platform
{

bool isAdvertisingTrackingEnabled();
std::string getAdvertisingIdentifier();
std::string getBundleIdentifier();
bool isUserAgentAvailable();
std::string getUserAgent();
// "cellular", "wifi", or "none" when no network is reachable.
std::string getNetworkType();
int getScreenWidthPixels();
int getScreenHeightPixels();
int getPixelDensity();

// Milliseconds of the device's monotonic clock.
int64_t getMonotonicMillis();

// Where these answers come from; an empty function keeps the system's answer. The
// application sets its bundle identifier here; tests replace the rest.
struct Sources
{
    std::function<std::string()> bundleIdentifier;
    std::function<std::string()> networkType;
    std::function<std::string()> userAgent;
    std::function<std::string()> advertisingIdentifier;
    std::function<bool()> advertisingTrackingEnabled;
};
void setSources(const Sources& sources);

// The system's network type from a routing table in /proc/net/route's form.
std::string networkTypeFromRoutes(const std::string& routeTable);

} // namespace platform
} // namespace ads
} // namespace bml

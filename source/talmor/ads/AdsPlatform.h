#pragma once
// The device facts the ads module sends: advertising identifier and tracking flag, bundle
// identifier, user agent, network type, screen size in pixels along the current interface
// orientation, and pixel density.
// On Linux the advertising identifier and the tracking flag come from the user's setting
// (pf/AdSupport.h; without it no identifier and no tracking), the bundle identifier is the
// application's desktop id, and the network type comes from the default route. Screen functions on the main thread; the rest on any thread.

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
// "cellular" for a default route over a mobile broadband interface, else "wifi" (also
// without a network); "" when the routing table cannot be read.
std::string getNetworkType();
int getScreenWidthPixels();
int getScreenHeightPixels();
int getPixelDensity();

} // namespace platform
} // namespace ads
} // namespace bml

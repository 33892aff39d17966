/*
 * Answers questions about the device by asking UIKit, the pf classes and the kernel's routing
 * table anew on each call, with no state kept between calls. The two screen functions share one
 * helper that settles orientation and scale. The network type is found by reading the whole table
 * into a text and handing it to a parser, so the parsing does not depend on where the table came
 * from. Missing sources give plain fallbacks, such as 0 pixels or an empty network type.
 */
#include "source/talmor/ads/AdsPlatform.h"

#include "Basalt/source/pf/AdSupport.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/Screen.h"
#include "source/talmor/ads/AdsNames.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bml
{
namespace ads
{
namespace platform
{
namespace
{

// Pixels along one axis: landscape interfaces on portrait bounds swap the axes.
int screenPixels(bool width)
{
    UIKit::Application* application = UIKit::Application::Shared();
    if (application == nullptr)
        return 0;
    UIKit::Screen& screen = application->GetMainScreen();
    const UIKit::Rect bounds = screen.GetBounds();
    const int orientation = application->GetStatusBarOrientation();
    const bool landscape = orientation == UIKit::kOrientationLandscapeRight || orientation == UIKit::kOrientationLandscapeLeft;
    const bool swap = bounds.size.width < bounds.size.height && landscape;
    // The inequality acts as an exclusive or. Bounds of 390 x 844 in landscape set swap, so the
    // width is taken from 844, and at scale 3 the result is 2532. Bounds already 844 x 390 are not
    // swapped again.
    const float value = (width != swap) ? bounds.size.width : bounds.size.height;
    return static_cast<int>(std::floor(screen.GetScale() * value + 0.5f));
}

// The network type from a routing table in /proc/net/route's form.
std::string networkTypeFromRoutes(const std::string& routeTable)
{
    std::istringstream lines(routeTable);
    std::string line;
    if (!std::getline(lines, line)) // the header: without it the table could not be read
        return std::string();
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string interface, destination, gateway, flags;
        if (!(fields >> interface >> destination >> gateway >> flags))
            continue;
        const unsigned long flagBits = std::strtoul(flags.c_str(), nullptr, 16);
        if (destination != "00000000" || (flagBits & 0x1u) == 0) // default route, up
            continue;
        return interface.rfind("ww", 0) == 0 ? names::kNetworkCellular : names::kNetworkWifi;
    }
    return names::kNetworkWifi; // also without a network, as the system's reachability flags say
}

} // namespace

bool isAdvertisingTrackingEnabled()
{
    return pf::adsupport::isAdvertisingTrackingEnabled();
}

std::string getAdvertisingIdentifier()
{
    return pf::adsupport::advertisingIdentifier();
}

std::string getBundleIdentifier()
{
    return ZZ_APP_ID;
}

bool isUserAgentAvailable()
{
    return true;
}

std::string getUserAgent()
{
    lang::Ptr<pf::DeviceInfo> info(new pf::DeviceInfo);
    return "Mozilla/5.0 (X11; " + info->getOSName() + " " + info->getModel() + ") Zozez/" + names::kSdkVersion;
}

std::string getNetworkType()
{
    std::ifstream in("/proc/net/route");
    // A file that fails to open yields an empty text, which the parser reports as "" and not as
    // wifi.
    return networkTypeFromRoutes(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

int getScreenWidthPixels()
{
    return screenPixels(true);
}

int getScreenHeightPixels()
{
    return screenPixels(false);
}

int getPixelDensity()
{
    lang::Ptr<pf::DeviceInfo> info(new pf::DeviceInfo);
    return info->getPixelDensity();
}

} // namespace platform
} // namespace ads
} // namespace bml

#include "source/talmor/ads/AdsPlatform.h"

#include "Basalt/source/pf/Clock.h"
#include "Basalt/source/pf/DeviceID.h"
#include "Basalt/source/pf/DeviceInfo.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/Screen.h"
#include "source/talmor/ads/AdsNames.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

namespace bml
{
namespace ads
{
namespace platform
{
namespace
{

std::mutex& sourcesMutex()
{
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

Sources& currentSources()
{
    static Sources* sources = new Sources;
    return *sources;
}

template <class T> std::function<T()> sourceOf(std::function<T()> Sources::*member)
{
    std::lock_guard<std::mutex> lock(sourcesMutex());
    return currentSources().*member;
}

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
    const float value = (width != swap) ? bounds.size.width : bounds.size.height;
    return static_cast<int>(std::floor(screen.GetScale() * value + 0.5f));
}

} // namespace

void setSources(const Sources& sources)
{
    std::lock_guard<std::mutex> lock(sourcesMutex());
    currentSources() = sources;
}

int64_t getMonotonicMillis()
{
    return pf::monotonicMillis();
}

bool isAdvertisingTrackingEnabled()
{
    if (auto source = sourceOf(&Sources::advertisingTrackingEnabled))
        return source();
    return false; // no advertising identifier manager on Linux
}

std::string getAdvertisingIdentifier()
{
    if (auto source = sourceOf(&Sources::advertisingIdentifier))
        return source();
    lang::Ptr<pf::DeviceID> device(new pf::DeviceID);
    const std::map<std::string, std::string> ids = device->getPlatformIDs();
    auto found = ids.find(pf::deviceid::kAdvertisingKey);
    return found != ids.end() ? found->second : std::string();
}

std::string getBundleIdentifier()
{
    if (auto source = sourceOf(&Sources::bundleIdentifier))
        return source();
    return std::string();
}

bool isUserAgentAvailable()
{
    return true;
}

std::string getUserAgent()
{
    if (auto source = sourceOf(&Sources::userAgent))
        return source();
    lang::Ptr<pf::DeviceInfo> info(new pf::DeviceInfo);
    return "Mozilla/5.0 (X11; " + info->getOSName() + " " + info->getModel() + ") Zozez/" + names::kSdkVersion;
}

std::string networkTypeFromRoutes(const std::string& routeTable)
{
    std::istringstream lines(routeTable);
    std::string line;
    std::getline(lines, line); // header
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
    return names::kNetworkNone;
}

std::string getNetworkType()
{
    if (auto source = sourceOf(&Sources::networkType))
        return source();
    std::ifstream in("/proc/net/route");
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

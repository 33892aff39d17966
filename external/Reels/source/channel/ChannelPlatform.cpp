/*
 * Answers each query afresh from the device, screen and application objects and keeps no state;
 * the width and height getters share one calculation, so both follow the same orientation and
 * rounding rules.
 */
#include "external/Reels/source/channel/ChannelPlatform.h"

#include "external/Reels/source/channel/CachedURLProtocol.h"

#include "Basalt/source/pf/DeviceInfo.h"
#include "platform/uikit/Application.h"
#include "platform/uikit/Host.h"
#include "platform/uikit/Screen.h"
#include "source/talmor/ads/AdsPlatform.h"

#include <cmath>
#include <cstdlib>

namespace channel
{

bool isSystemVersionBelow6()
{
    pf::DeviceInfo device;
    // Parsing stops at a second dot, so "10.3.1" compares as 10.3; a text without a number counts
    // as below 6.
    return std::atof(device.getOSVersion().c_str()) < 6.0;
}

void setUrlCacheEnabled(int enabled)
{
    if (enabled == 1)
        Foundation::RegisterURLProtocolClass(CachedURLProtocol::kClassName, CachedURLProtocol::protocolClass());
    else
        Foundation::UnregisterURLProtocolClass(CachedURLProtocol::kClassName);
}

namespace
{
struct PixelSize
{
    int width = 0;
    int height = 0;
};

PixelSize screenSizeInPixels(float width, float height, float scale, int orientation)
{
    // Bounds that are already wider than tall stay as they are; 320 x 480 at scale 2 in landscape
    // gives 960 x 640.
    if (UIKit::IsLandscapeOrientation(orientation) && height > width)
        std::swap(width, height);
    // Adding one half before the floor rounds to the nearest pixel: 187.5 becomes 188, where a
    // plain cast gives 187.
    return {static_cast<int>(std::floor(width * scale + 0.5f)), static_cast<int>(std::floor(height * scale + 0.5f))};
}

PixelSize currentScreen()
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    UIKit::Application* application = UIKit::Application::Shared();
    const UIKit::Rect bounds = screen ? screen->GetBounds() : UIKit::Rect{};
    return screenSizeInPixels(bounds.size.width, bounds.size.height, screen ? screen->GetScale() : 1.0f,
                              application ? application->GetStatusBarOrientation() : 0);
}
} // namespace

int getScreenWidthInPixels() { return currentScreen().width; }
int getScreenHeightInPixels() { return currentScreen().height; }

float getScreenScale()
{
    UIKit::Screen* screen = UIKit::Screen::Main();
    return screen ? screen->GetScale() : 1.0f;
}

std::string getBundleIdentifier() { return bml::ads::platform::getBundleIdentifier(); }

} // namespace channel

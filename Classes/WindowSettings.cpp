/*
 * Carries the window's place, size and fullscreen state from one run to the next through the
 * preference store. Remember writes five integers, and ApplyRemembered puts them into the host
 * options after a range check. Size and place are independent groups, so a bad value in one leaves
 * the other usable.
 */
#include "Classes/WindowSettings.h"

#include "Runtime/Platform/PrefsStore.h"
#include "Runtime/Rendering/ScreenManager.h"
#include "platform/uikit/Application.h"

namespace
{
// The preference keys.
constexpr const char* kWindowX = "window.x";
constexpr const char* kWindowY = "window.y";
constexpr const char* kWindowWidth = "window.width";
constexpr const char* kWindowHeight = "window.height";
constexpr const char* kWindowFullscreen = "window.fullscreen";

// Window sides in points a stored size may have (a damaged value gives the default size).
constexpr int kMinimumSide = 160;
constexpr int kMaximumSide = 16384;
// Places beyond this many points from the desktop's origin are damaged values.
constexpr int kFarthestPlace = 1 << 20;

// Leaves value untouched unless the stored number lies within low and high, both included.
bool ReadInt(const char* key, int low, int high, int& value)
{
    if (!PrefsStoreHasKey(key))
        return false;
    // The default lies just below the range, so a failed read is refused too: for a side, 160 - 1
    // = 159.
    const int stored = PrefsStoreGetInt(key, low - 1);
    if (stored < low || stored > high)
        return false;
    value = stored;
    return true;
}
} // namespace

namespace WindowSettings
{
// A size given by the caller wins over the stored one, but place and fullscreen are still
// restored. Width and height count as a pair: 800 by 100 is dropped whole because 100 is below
// 160.
void ApplyRemembered(UIKit::HostOptions& host, bool sizeGiven)
{
    int width = 0, height = 0;
    if (!sizeGiven && ReadInt(kWindowWidth, kMinimumSide, kMaximumSide, width) &&
        ReadInt(kWindowHeight, kMinimumSide, kMaximumSide, height))
    {
        host.screenWidth = float(width);
        host.screenHeight = float(height);
    }
    int x = 0, y = 0;
    if (ReadInt(kWindowX, -kFarthestPlace, kFarthestPlace, x) && ReadInt(kWindowY, -kFarthestPlace, kFarthestPlace, y))
    {
        host.hasWindowOrigin = true;
        host.windowOrigin = UIKit::Point{float(x), float(y)};
    }
    int fullscreen = 0;
    // A stored 0 leaves the option as it was, so fullscreen chosen elsewhere is not switched off.
    if (ReadInt(kWindowFullscreen, 0, 1, fullscreen) && fullscreen == 1)
        host.fullscreen = true;
}

// Nothing is written without a windowed host, a key window and a known placement, so earlier
// values stay. Fractions are cut off: 10.7 is stored as 10.
void Remember(const UIKit::Application& app)
{
    if (app.GetHostKind() != UIKit::HostKind::kWindowed || app.GetKeyWindow() == nullptr)
        return;
    const UIKit::WindowPlacement placement = app.GetHost().GetWindowPlacement(*app.GetKeyWindow());
    if (!placement.known)
        return;
    PrefsStoreSetInt(kWindowX, int(placement.origin.x));
    PrefsStoreSetInt(kWindowY, int(placement.origin.y));
    PrefsStoreSetInt(kWindowWidth, int(placement.size.width));
    PrefsStoreSetInt(kWindowHeight, int(placement.size.height));
    PrefsStoreSetInt(kWindowFullscreen, placement.fullscreen ? 1 : 0);
}

// Asks for the opposite of the current state; without a screen manager nothing happens.
void ToggleFullscreen()
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestFullscreen(!screen->GetFullscreen());
}
} // namespace WindowSettings

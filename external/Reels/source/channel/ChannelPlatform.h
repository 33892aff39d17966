#pragma once
// The channel's small platform queries: the system-version test, the switch of the web
// content disk cache, the screen size in pixels for the current interface orientation and
// the application's bundle identifier.

#include <string>

namespace channel
{

// The system's version text (the kernel release on Linux) read as a number: "5.15.0" reads
// 5.15, a text that is no number reads 0.
bool isSystemVersionBelow6();
// 1 registers the web content disk cache (CachedURLProtocol.h) with the URL loading
// system; any other value unregisters it.
void setUrlCacheEnabled(int enabled);

// The main screen's points times its scale, rounded; a landscape interface on bounds taller
// than wide swaps them. 0 without a screen.
int getScreenWidthInPixels();
int getScreenHeightInPixels();
// The main screen's scale factor (1 without a screen).
float getScreenScale();

std::string getBundleIdentifier();

} // namespace channel

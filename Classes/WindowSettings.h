#pragma once
// The player window's place, size and full-screen state, kept in the preferences from one
// windowed run to the next, and the full-screen key. Main thread only.

#include "platform/uikit/Host.h"

namespace UIKit
{
class Application;
}

namespace WindowSettings
{
// The key that switches the window between the whole desktop and its windowed place.
constexpr const char* kFullscreenKey = "f11";

// A windowed start as the last run left the window: its place, its size unless the command
// line gave one, and the whole desktop when it was there (or when asked for).
void ApplyRemembered(UIKit::HostOptions& host, bool sizeGiven);
// Keeps the key window's placement in the preferences (nothing without an SDL window); they
// reach the disk with the next preferences sync.
void Remember(const UIKit::Application& app);
// Asks the screen for the other of whole desktop and window; applied with the next frame.
// Nothing before the engine's screen exists.
void ToggleFullscreen();
} // namespace WindowSettings

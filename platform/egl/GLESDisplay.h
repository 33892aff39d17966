#pragma once
// The process's connection to the GL ES platform (EGL): opened once, before the first
// context, either without any window system (batch mode and tests: Mesa's surfaceless
// platform, or the default display with pbuffers) or on the window system the windowed
// host uses (X11). Main thread for Initialize, PrepareDisplay and Shutdown; queries from
// any thread.

#include <string>

namespace GLES
{

enum class DisplayKind
{
    kSurfaceless,
    kWindowSystem,
};

// Opens the display; true when contexts can be made. Calling it again with the kind
// already open succeeds; another kind fails until Shutdown.
bool Initialize(DisplayKind kind);
// Starts opening the display of the kind on a helper thread, so that the driver loads
// while the caller goes on; the next Initialize of that kind finishes with it (another kind,
// or Shutdown, closes it). Nothing while a display is open or one is being prepared.
void PrepareDisplay(DisplayKind kind);
// The kind that fits the application's host: window system under the windowed host,
// surfaceless otherwise (also without an application).
DisplayKind DefaultDisplayKind();
// Closes the display. Every context must be destroyed first.
void Shutdown();
bool IsInitialized();
DisplayKind GetDisplayKind();
// Why the last Initialize failed ("" after a success), for logs and test skips.
const std::string& GetInitializationError();
// Contexts need no surface (otherwise each gets a 1x1 pbuffer).
bool SupportsSurfacelessContexts();

// An OpenGL ES or EGL entry point by name, null when the platform has none. Use it for
// optional and extension entry points.
using ProcAddress = void (*)();
ProcAddress GetProcAddress(const char* name);

} // namespace GLES

#pragma once
// The system's link opener: an address is handed to the desktop's opener program as its one
// argument (spawned directly, never through a shell), and whether an app scheme has a handler
// is asked of the desktop's handler query program. The programs are settings, so tests point
// them at recording doubles. Callers validate addresses first. Main thread.

#include <string>

namespace LinkOpener
{

struct Settings
{
    // Run as <openProgram> <address>; exit status 0 counts as accepted.
    std::string openProgram = "xdg-open";
    // Run as <queryProgram> query default x-scheme-handler/<scheme>; a non-empty answer on
    // its standard output with exit status 0 means a handler exists.
    std::string queryProgram = "xdg-mime";
};

Settings& GetSettings();

// True when the opener ran and accepted the address.
bool Open(const std::string& address);
// True when the desktop names a handler for the scheme.
bool HasSchemeHandler(const std::string& scheme);

} // namespace LinkOpener

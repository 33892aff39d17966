#pragma once
// An X server of the test's own (Xvfb, from Debian's xvfb) for a process that has no display:
// it picks a free display number, and DISPLAY names it while the object lives.

#include <string>
#include <sys/types.h>

class VirtualDisplay
{
public:
    VirtualDisplay() = default;
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // Stops the server and puts DISPLAY back.
    ~VirtualDisplay();

    // Starts the server and sets DISPLAY; false with the reason when Xvfb is missing or did
    // not answer within a minute.
    bool Start(std::string& whyNot);

private:
    pid_t m_Server = -1;
    bool m_HadDisplay = false;
    std::string m_OldDisplay;
};

#pragma once
// The hardware statistics report: once per installation, during graphics start-up, an
// HTTPS form post of the system, processor, graphics, memory, screen and device values to
// the statistics endpoint's "/HWStats.cgi". Nobody reads the answer; the request is held
// until shutdown. Never sent in batch or automated runs, without the player settings'
// flag, once "StatsDone" reads true, or while no endpoint host is set. Main thread.

#include <string>

class WWW;

struct HardwareStatsSettings
{
    // Host (and optional ":port") of the statistics service; empty: nothing is sent.
    std::string endpointHost;
    // The text shared with the service that authenticates the report.
    std::string salt;
};
HardwareStatsSettings& GetHardwareStatsSettings();

namespace HardwareStatsNames
{
constexpr const char* kDonePref = "StatsDone";
constexpr const char* kPath = "/HWStats.cgi";
} // namespace HardwareStatsNames

// Sends the report when the conditions hold and keeps the request in holder.
void SendHardwareStats(WWW*& holder);
// Releases the held request.
void ReleaseHardwareStatsRequest(WWW*& holder);
// Space as "+", control and non-ASCII bytes and @&;:<>=?"'/\!#%+ as "%" and two lower-case
// hexadecimal digits.
std::string EscapeFormValue(const std::string& text);
// The form body of the report (without sending it).
std::string BuildHardwareStatsBody();

// The player's holder, for the start-up and shutdown slots.
void SendPlayerHardwareStats();
void ReleasePlayerHardwareStatsRequest();

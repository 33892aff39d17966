/*
 * Judges connectivity from the kernel's routing tables alone, without sending anything. A query
 * picks two table paths, reads both files into memory and runs one scanner over each text. The
 * scanners only ever raise two shared flags, local network and carrier, which are ranked into a
 * single answer at the end. The override paths are the only state kept between calls; they are
 * copied under a mutex, so file reading happens outside the lock.
 */
#include "Runtime/Platform/NetworkReachability.h"

#include "Runtime/Platform/PlatformNames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace
{
constexpr unsigned long kRouteUp = 0x1;      // RTF_UP
constexpr unsigned long kRouteReject = 0x200; // RTF_REJECT

// Matches by prefix, so "wwan0" and "ppp1" count as carrier while "eth0" and "wlan0" do not.
bool IsCarrierInterface(const std::string& name)
{
    static const char* const kCarrierPrefixes[] = {"wwan", "wwp", "ppp", "rmnet"};
    for (const char* prefix : kCarrierPrefixes)
        if (name.compare(0, std::strlen(prefix), prefix) == 0)
            return true;
    return false;
}

bool IsUsableDefaultRoute(unsigned long flags, const std::string& interfaceName)
{
    // Flags 0003 on eth0 pass; 0201 fails because a reject route refuses traffic even when it is
    // up.
    return (flags & kRouteUp) != 0 && (flags & kRouteReject) == 0 && interfaceName != "lo";
}

void NoteRoute(const std::string& interfaceName, bool& lan, bool& carrier)
{
    if (IsCarrierInterface(interfaceName))
        carrier = true;
    else
        lan = true;
}

// Columns: Iface Destination Gateway Flags ... (hex, first line is a header).
void ScanIpv4Routes(const std::string& table, bool& lan, bool& carrier)
{
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string name, destination, gateway, flagsText;
        // Blank or short rows are skipped rather than ending the scan.
        if (!(fields >> name >> destination >> gateway >> flagsText))
            continue;
        const unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        if (destination == "00000000" && IsUsableDefaultRoute(flags, name))
            NoteRoute(name, lan, carrier);
    }
}

// Columns: destination prefix-length source source-length next-hop metric refs use flags device.
void ScanIpv6Routes(const std::string& table, bool& lan, bool& carrier)
{
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string destination, prefix, source, sourcePrefix, nextHop, metric, refs, use, flagsText, name;
        if (!(fields >> destination >> prefix >> source >> sourcePrefix >> nextHop >> metric >> refs >> use >>
              flagsText >> name))
            continue;
        const unsigned long flags = std::strtoul(flagsText.c_str(), nullptr, 16);
        // The prefix length must be checked too: a wider-than-default route such as ::/1 has the
        // same all-zero destination.
        if (destination == std::string(32, '0') && prefix == "00" && IsUsableDefaultRoute(flags, name))
            NoteRoute(name, lan, carrier);
    }
}

struct RouteTables
{
    std::mutex mutex;
    std::string ipv4;
    std::string ipv6;
};

RouteTables& OverriddenTables()
{
    static RouteTables tables;
    return tables;
}

// A file that cannot be opened yields empty text, which the scanners read as no routes.
std::string ReadSmallFile(const char* path)
{
    std::string text;
    if (FILE* file = std::fopen(path, "r"))
    {
        char buffer[4096];
        size_t count;
        // Reads in chunks to the end because files under /proc report no useful size; the 1 MiB
        // cap bounds memory.
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && text.size() < (1u << 20))
            text.append(buffer, count);
        std::fclose(file);
    }
    return text;
}
} // namespace

int32_t ReachabilityFromRouteTables(const std::string& ipv4Table, const std::string& ipv6Table)
{
    bool lan = false;
    bool carrier = false;
    ScanIpv4Routes(ipv4Table, lan, carrier);
    ScanIpv6Routes(ipv6Table, lan, carrier);
    // Local network wins: default routes on both wlan0 and wwan0 give 2, not 1.
    if (lan)
        return kReachableViaLocalAreaNetwork;
    return carrier ? kReachableViaCarrierDataNetwork : kNotReachable;
}

void SetRouteTablesOverride(const std::string& ipv4Path, const std::string& ipv6Path)
{
    RouteTables& tables = OverriddenTables();
    std::lock_guard<std::mutex> lock(tables.mutex);
    tables.ipv4 = ipv4Path;
    tables.ipv6 = ipv6Path;
}

int32_t GetInternetReachability()
{
    std::string ipv4 = PlatformNames::kIpv4RouteTable;
    std::string ipv6 = PlatformNames::kIpv6RouteTable;
    {
        RouteTables& tables = OverriddenTables();
        std::lock_guard<std::mutex> lock(tables.mutex);
        // One non-empty path replaces both, so an override never mixes with the kernel's own
        // tables.
        if (!tables.ipv4.empty() || !tables.ipv6.empty())
        {
            ipv4 = tables.ipv4;
            ipv6 = tables.ipv6;
        }
    }
    return ReachabilityFromRouteTables(ReadSmallFile(ipv4.c_str()), ReadSmallFile(ipv6.c_str()));
}

#pragma once
// Whether the internet can be reached, and over what kind of network.

#include <cstdint>
#include <string>

enum NetworkReachability : int32_t
{
    kNotReachable = 0,
    kReachableViaCarrierDataNetwork = 1,
    kReachableViaLocalAreaNetwork = 2,
};

// From the kernel's default routes: none gives 0; a default route over a local
// network interface gives 2; only mobile-broadband routes (wwan, ppp, rmnet) give 1.
int32_t GetInternetReachability();

// The same answer from the texts of /proc/net/route and /proc/net/ipv6_route.
int32_t ReachabilityFromRouteTables(const std::string& ipv4Table, const std::string& ipv6Table);

// Reads the route tables from these files instead (tests); empty paths remove the override.
void SetRouteTablesOverride(const std::string& ipv4Path, const std::string& ipv6Path);

#pragma once
// The runtime's host lookup (the class library's DNS host entry): a text that already is an
// address yields that address; a name goes to the system resolver, unless name lookups are
// switched off, in which case names are refused without any query leaving the machine.
// Any thread; a lookup blocks its caller until the resolver answers.

#include <string>
#include <vector>

namespace Managed
{
enum class HostLookupStatus
{
    Found,       // at least one address
    NotFound,    // the resolver knows no address for the name
    InvalidName, // empty, over 255 bytes or holding a NUL: the argument error
    Refused,     // a name while name lookups are off
    Failed,      // the resolver could not be asked (the socket error)
};

enum class HostFamily
{
    Any,
    IPv4,
    IPv6,
};

struct HostLookupResult
{
    HostLookupStatus status = HostLookupStatus::Failed;
    // Text forms, in the resolver's order, without repeats.
    std::vector<std::string> addresses;
};

HostLookupResult LookUpHost(const std::string& host, HostFamily family = HostFamily::Any);

// Name lookups on (the default) or off; process-wide. Off keeps address texts working.
void SetHostNameLookups(bool enabled);
bool GetHostNameLookups();
} // namespace Managed

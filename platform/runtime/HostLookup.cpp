/*
 * Turns a host text into distinct address texts with one blocking getaddrinfo call. LookUpHost
 * rejects unusable names, builds the hints from the family and the process-wide switch, folds the
 * resolver's error into a status, and formats and de-duplicates the entries.
 */
#include "platform/runtime/HostLookup.h"

#include <algorithm>
#include <atomic>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace Managed
{
namespace
{
std::atomic<bool> s_NameLookups{true};

// DNS names are at most 255 bytes; longer texts never reach the resolver.
constexpr size_t kMaxHostLength = 255;

int FamilyOf(HostFamily family)
{
    switch (family)
    {
    case HostFamily::IPv4:
        return AF_INET;
    case HostFamily::IPv6:
        return AF_INET6;
    case HostFamily::Any:
        break;
    }
    return AF_UNSPEC;
}

std::string TextOf(const sockaddr* address)
{
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (address->sa_family == AF_INET)
        bytes = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
    else if (address->sa_family == AF_INET6)
        bytes = &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    // An address of another family, or one that cannot be formatted, becomes an empty text, which
    // LookUpHost skips.
    if (bytes == nullptr || inet_ntop(address->sa_family, bytes, text, sizeof(text)) == nullptr)
        return {};
    return text;
}
} // namespace

void SetHostNameLookups(bool enabled)
{
    s_NameLookups.store(enabled);
}

bool GetHostNameLookups()
{
    return s_NameLookups.load();
}

HostLookupResult LookUpHost(const std::string& host, HostFamily family)
{
    HostLookupResult result;
    // c_str() would end at an embedded NUL, so such a text would look up a shorter name.
    if (host.empty() || host.size() > kMaxHostLength || host.find('\0') != std::string::npos)
    {
        result.status = HostLookupStatus::InvalidName;
        return result;
    }
    addrinfo hints{};
    hints.ai_family = FamilyOf(family);
    // Fixing one socket type keeps getaddrinfo from listing an address once per type.
    hints.ai_socktype = SOCK_STREAM;
    // Read once, so the hint and the error mapping below agree even if the switch changes during
    // the lookup.
    const bool names = s_NameLookups.load();
    // A numeric-only lookup never asks a name server.
    if (!names)
        hints.ai_flags |= AI_NUMERICHOST;
    addrinfo* list = nullptr;
    const int error = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (error != 0)
    {
        // With the numeric-only hint, EAI_NONAME says that the text is not an address, hence a
        // name that was refused.
        if (!names && error == EAI_NONAME)
            result.status = HostLookupStatus::Refused;
        else if (error == EAI_NONAME || error == EAI_NODATA || error == EAI_FAMILY || error == EAI_ADDRFAMILY)
            result.status = HostLookupStatus::NotFound;
        else
            result.status = HostLookupStatus::Failed;
        return result;
    }
    for (addrinfo* entry = list; entry != nullptr; entry = entry->ai_next)
    {
        if (entry->ai_addr == nullptr)
            continue;
        std::string text = TextOf(entry->ai_addr);
        if (!text.empty() &&
            std::find(result.addresses.begin(), result.addresses.end(), text) == result.addresses.end())
            result.addresses.push_back(std::move(text));
    }
    freeaddrinfo(list);
    // A successful query may still leave no usable text, which counts as NotFound.
    result.status = result.addresses.empty() ? HostLookupStatus::NotFound : HostLookupStatus::Found;
    return result;
}
} // namespace Managed

#pragma once
// Plain value types of the networking kit: addresses, peer GUIDs, packets, send
// priorities and reliabilities, and the parameters handed to remote-call handlers.
// Values only; no thread rules.

#include <cstddef>
#include <cstdint>
#include <string>

namespace RakNet
{
class BitStream;
class RakPeerInterface;

// IPv4 address in network order as it lies in memory, and the port as a number.
struct SystemAddress
{
    uint32_t binaryAddress = 0xFFFFFFFFu;
    uint16_t port = 0xFFFF;

    SystemAddress() = default;
    SystemAddress(uint32_t address, uint16_t p) : binaryAddress(address), port(p) {}

    bool operator==(const SystemAddress& o) const { return binaryAddress == o.binaryAddress && port == o.port; }
    bool operator!=(const SystemAddress& o) const { return !(*this == o); }
    bool operator<(const SystemAddress& o) const
    {
        return binaryAddress != o.binaryAddress ? binaryAddress < o.binaryAddress : port < o.port;
    }
    // Dotted text, with ":port" when withPort.
    std::string ToString(bool withPort = true) const;
    // Parses dotted IPv4 text (no name lookup); false leaves the address unchanged.
    bool SetBinaryAddress(const char* text);
};

extern const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;

// 64-bit identity of a peer, random per start-up.
struct RakNetGUID
{
    uint64_t g = ~0ull;
    uint16_t systemIndex = 0xFFFF;

    bool operator==(const RakNetGUID& o) const { return g == o.g; }
    bool operator!=(const RakNetGUID& o) const { return g != o.g; }
    std::string ToString() const;
    bool FromString(const char* text);
};

extern const RakNetGUID UNASSIGNED_RAKNET_GUID;

// A send target: a GUID when one is set, else the address.
struct AddressOrGUID
{
    RakNetGUID guid;
    SystemAddress address;
    AddressOrGUID() = default;
    AddressOrGUID(const SystemAddress& a) : address(a) {}
    AddressOrGUID(const RakNetGUID& g) : guid(g) {}
};

enum PacketPriority
{
    SYSTEM_PRIORITY = 0,
    HIGH_PRIORITY = 1,
    MEDIUM_PRIORITY = 2,
    LOW_PRIORITY = 3,
};

enum PacketReliability
{
    UNRELIABLE = 0,
    UNRELIABLE_SEQUENCED = 1,
    RELIABLE = 2,
    RELIABLE_ORDERED = 3,
    RELIABLE_SEQUENCED = 4,
};

// The 64-bit object id of the kit's remote calls; the engine never sets one.
struct NetworkID
{
    uint64_t id = ~0ull;
};
extern const NetworkID UNASSIGNED_NETWORK_ID;

using RakNetTime = uint64_t;

struct Packet
{
    SystemAddress systemAddress;
    RakNetGUID guid;
    uint32_t length = 0;   // bytes
    uint32_t bitSize = 0;
    uint8_t* data = nullptr;
};

// What a remote-call handler receives.
struct RPCParameters
{
    const uint8_t* input = nullptr;
    uint32_t numberOfBitsOfData = 0;
    SystemAddress sender;
    RakNetTime remoteTimestamp = 0;  // 0 when the call carried none
    const char* functionName = nullptr;
    RakPeerInterface* recipient = nullptr;
    BitStream* replyToSender = nullptr;
};

using RPCFunction = void (*)(RPCParameters*);

// Milliseconds of the kit's monotonic clock.
RakNetTime GetTime();
// Sleeps the calling thread (0 yields).
void RakSleep(unsigned ms);

} // namespace RakNet

#pragma once
// RakPeerInterface: one UDP peer of the networking kit over ENet. Connections are
// ENet peers with a handshake of ours (GUIDs, password, player limit, ban list and
// clock offsets) that produces the kit's connection ids 14 to 23. Reliability maps
// to ENet channels: reliable ordered on one, reliable on one of its own, sequenced
// and unreliable on a third. The peer runs one network thread that services the
// socket; Receive and the sends may be called from any one owning thread.

#include "platform/raknet/RakNetTypes.h"

#include <memory>
#include <string>

namespace RakNet
{
class BitStream;
class PluginInterface2;

struct SocketDescriptor
{
    uint16_t port = 0;
    char hostAddress[32] = "";
    SocketDescriptor() = default;
    SocketDescriptor(uint16_t p, const char* host);
};

class RakPeerInterface
{
public:
    RakPeerInterface();
    ~RakPeerInterface();
    RakPeerInterface(const RakPeerInterface&) = delete;
    RakPeerInterface& operator=(const RakPeerInterface&) = delete;

    // Binds the socket and starts the network thread; false when already running or
    // the port cannot be bound. threadPriority is accepted and ignored.
    bool Startup(unsigned maxConnections, int threadSleepMs, SocketDescriptor* descriptors, unsigned descriptorCount,
                 int threadPriority = -99999);
    // Incoming connections beyond this are refused with ID_NO_FREE_INCOMING_CONNECTIONS.
    void SetMaximumIncomingConnections(unsigned count);
    unsigned GetMaximumIncomingConnections() const;
    // Starts a connection; the result arrives later as 14, 15, 18, 22 or 23. Connecting
    // to an address already connected queues ID_ALREADY_CONNECTED.
    bool Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned socketIndex = 0,
                 unsigned sendConnectionAttemptCount = 12, unsigned timeBetweenSendConnectionAttemptsMs = 500,
                 RakNetTime timeoutTime = 0);
    // Notifies every connection, waits up to blockMs for them to close, stops the thread.
    void Shutdown(unsigned blockMs, uint8_t orderingChannel = 0, PacketPriority priority = LOW_PRIORITY);
    bool IsActive() const;
    unsigned NumberOfConnections() const;
    unsigned GetMaximumNumberOfPeers() const;

    void SetIncomingPassword(const char* password, int length);
    void GetIncomingPassword(char* password, int* length) const;
    std::string GetIncomingPassword() const;
    // The kit has no encryption; kept for callers that switch it off.
    void DisableSecurity() {}
    void AddToBanList(const char* ip);
    void RemoveFromBanList(const char* ip);

    bool Send(const BitStream* stream, PacketPriority priority, PacketReliability reliability, uint8_t orderingChannel,
              const AddressOrGUID& target, bool broadcast);
    bool Send(const char* data, int length, PacketPriority priority, PacketReliability reliability,
              uint8_t orderingChannel, const AddressOrGUID& target, bool broadcast);
    // A datagram straight through the peer's socket (the NAT punching path).
    bool SendRawDatagram(const uint8_t* data, size_t length, const SystemAddress& target);

    // Runs remote calls (and plug-ins) and returns the next other packet, or null.
    Packet* Receive();
    // The next packet with remote calls left in it (their id is 11, or 27 then 11).
    Packet* ReceiveIgnoreRPC();
    void DeallocatePacket(Packet* packet);
    // Queues a packet made with AllocatePacket for the owner's Receive (plug-ins).
    Packet* AllocatePacket(uint32_t length);
    void PushBackPacket(Packet* packet, bool pushAtHead = false);

    void RegisterAsRemoteProcedureCall(const char* name, RPCFunction function);
    void UnregisterAsRemoteProcedureCall(const char* name);
    // Runs calls whose name is not registered (null: they fail with an error text).
    void SetDefaultRemoteProcedureCall(RPCFunction function);
    // Calls a procedure by name on the target: [27][time] when timestamp is given, then
    // [11][name length][name][32-bit bit length][parameter bytes].
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const AddressOrGUID& target, bool broadcast, const RakNetTime* timestamp,
             NetworkID networkID, BitStream* replyFromTarget);
    // The relayed form: [134][~IPv4][port][the call] sent to the relay, for finalTarget.
    bool RPC(const char* name, const BitStream* parameters, PacketPriority priority, PacketReliability reliability,
             uint8_t orderingChannel, const SystemAddress& relay, const RakNetTime* timestamp, NetworkID networkID,
             BitStream* replyFromTarget, uint8_t relayMarker, const SystemAddress& finalTarget);
    // Runs the call a packet carries; returns an error text (valid until the next call)
    // or null.
    const char* HandleRPCPacket(const uint8_t* data, int length, const SystemAddress& sender);

    void CloseConnection(const SystemAddress& target, bool sendDisconnectionNotification, uint8_t orderingChannel = 0,
                         PacketPriority priority = LOW_PRIORITY);
    bool IsConnected(const SystemAddress& address, bool includeInProgress = false, bool includeDisconnecting = false) const;
    // The peer's own address (127.0.0.1 when bound to every interface).
    SystemAddress GetInternalID(const SystemAddress& remote = UNASSIGNED_SYSTEM_ADDRESS, int index = 0) const;
    // Our address as the remote system saw it in the handshake.
    SystemAddress GetExternalID(const SystemAddress& remote) const;
    RakNetGUID GetMyGUID() const;
    RakNetGUID GetGuidFromSystemAddress(const SystemAddress& address) const;
    SystemAddress GetSystemAddressFromGuid(const RakNetGUID& guid) const;
    void SetOccasionalPing(bool on);
    // Round-trip time in ms, -1 when not connected.
    int GetAveragePing(const AddressOrGUID& target) const;
    // An unconnected ping; the answer arrives as ID_PONG [28][64-bit send time].
    bool Ping(const char* host, uint16_t port, bool onlyReplyOnAcceptingConnections);
    RakNetTime GetRemoteClockOffset(const SystemAddress& address) const;

    void AttachPlugin(PluginInterface2* plugin);
    void DetachPlugin(PluginInterface2* plugin);

    struct Impl;

private:
    std::unique_ptr<Impl> m_Impl;
};

class RakNetworkFactory
{
public:
    static RakPeerInterface* GetRakPeerInterface();
    static void DestroyRakPeerInterface(RakPeerInterface* peer);
};

// Resolves a host name to dotted IPv4 text; false when it does not resolve.
bool DomainNameToIP(const char* host, char ip[16]);
} // namespace RakNet

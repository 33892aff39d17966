/*
 * Runs a peer on one ENet host, with its own handshake, raw datagrams and remote calls on top.
 * Startup creates the host and a network thread, which services it under Impl::lock and turns
 * events into packets on a queue. The owner's thread empties that queue through Receive, which
 * lets the plug-ins and remote-call handlers take packets before the caller sees them. User data
 * flows only after a hello and an accept have made a connection Connected. Where both locks are
 * needed, Impl::lock is taken before queueLock.
 */
#include "platform/raknet/RakPeerInterface.h"

#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/PluginInterface2.h"

#include <enet/enet.h>

#include <arpa/inet.h>
#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace RakNet
{
// Default construction gives these their all-ones values. The extern declarations in the header
// give them external linkage, which a const at namespace scope would otherwise lack.
const SystemAddress UNASSIGNED_SYSTEM_ADDRESS;
const RakNetGUID UNASSIGNED_RAKNET_GUID;
const NetworkID UNASSIGNED_NETWORK_ID;

namespace
{
// ENet channels: 0 the handshake, then one per delivery kind.
constexpr uint8_t kChannelSystem = 0;
// ENet keeps order per channel, so a lost packet on the ordered channel does not hold up the other
// two kinds.
constexpr uint8_t kChannelOrdered = 1;
constexpr uint8_t kChannelReliable = 2;
constexpr uint8_t kChannelUnreliable = 3;
// Used for both enet_host_create and enet_host_connect; it must stay above the highest channel
// number.
constexpr size_t kChannelCount = 4;

// Handshake messages on the system channel.
constexpr uint8_t kHello = 1;
constexpr uint8_t kAccept = 2;
constexpr uint8_t kClock = 3;

// Disconnect data: a tag in the high bits and the kit id the other side reports.
constexpr uint32_t kDisconnectTag = 0x5A4B0000u;
// For example, id 0x18 becomes 0x5A4B0018. OnDisconnect checks the upper 16 bits for the tag and
// takes the id from the low byte.
constexpr uint32_t DisconnectCode(uint8_t id) { return kDisconnectTag | id; }

// Raw datagrams through the same socket: magic, kind, payload.
constexpr uint8_t kRawMagic[3] = {'Z', 'R', 'K'};
// Pings and pongs carry an eight-byte time after the four-byte header, hence the 12-byte checks in
// OnRawDatagram.
constexpr uint8_t kRawPing = 1;
constexpr uint8_t kRawPong = 2;
constexpr uint8_t kRawPlugin = 3;

// ENet is initialised once per process, however many peers are created.
std::once_flag s_EnetInit;

// Writes the highest byte first whatever the machine's byte order: 0x0102 leaves 1 in out[6], 2 in
// out[7] and zeros before them.
void PutU64(uint8_t* out, uint64_t v)
{
    for (int i = 7; i >= 0; --i, v >>= 8)
        out[i] = uint8_t(v);
}
uint64_t GetU64(const uint8_t* in)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | in[i];
    return v;
}

// ENet also holds the host in network order and the port as a plain number, so neither direction
// swaps bytes.
SystemAddress FromEnet(const ENetAddress& a)
{
    return SystemAddress(a.host, a.port);
}
ENetAddress ToEnet(const SystemAddress& a)
{
    ENetAddress e;
    e.host = a.binaryAddress;
    e.port = a.port;
    return e;
}

// Tells the static ENet callback which Impl is being serviced. It is per thread because each
// running peer has its own network thread.
thread_local RakPeerInterface::Impl* t_Servicing = nullptr;
} // namespace

// The steady clock does not jump when the wall clock is set. Its zero point differs between
// machines, so remote times need the connection's clockOffset.
RakNetTime GetTime()
{
    using namespace std::chrono;
    return RakNetTime(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void RakSleep(unsigned ms)
{
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string SystemAddress::ToString(bool withPort) const
{
    char text[32];
    in_addr a;
    a.s_addr = binaryAddress;
    inet_ntop(AF_INET, &a, text, sizeof(text));
    if (withPort)
    {
        size_t n = std::strlen(text);
        std::snprintf(text + n, sizeof(text) - n, ":%u", unsigned(port));
    }
    return text;
}

bool SystemAddress::SetBinaryAddress(const char* text)
{
    in_addr a;
    // inet_pton returns 0 for malformed text, so only 1 counts as success. The port is left as it
    // was.
    if (text == nullptr || inet_pton(AF_INET, text, &a) != 1)
        return false;
    binaryAddress = a.s_addr;
    return true;
}

std::string RakNetGUID::ToString() const
{
    // The unassigned value prints as a name; others print as at most 20 decimal digits.
    if (*this == UNASSIGNED_RAKNET_GUID)
        return "UNASSIGNED_RAKNET_GUID";
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(g));
    return text;
}

bool RakNetGUID::FromString(const char* text)
{
    if (text == nullptr || *text == 0)
        return false;
    char* end = nullptr;
    unsigned long long v = std::strtoull(text, &end, 10);
    // The whole text must be consumed: "12x" stops at the x and fails, leaving the GUID unchanged.
    if (end == nullptr || *end != 0)
        return false;
    g = v;
    return true;
}

SocketDescriptor::SocketDescriptor(uint16_t p, const char* host) : port(p)
{
    // snprintf cuts an overlong host and still terminates it. Startup reads an empty host as any
    // local address.
    if (host != nullptr)
        std::snprintf(hostAddress, sizeof(hostAddress), "%s", host);
}

// Blocks while the resolver works. The ip buffer is written only on success, and its 16 bytes hold
// the longest dotted address with its terminator.
bool DomainNameToIP(const char* host, char ip[16])
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* result = nullptr;
    if (host == nullptr || getaddrinfo(host, nullptr, &hints, &result) != 0 || result == nullptr)
        return false;
    // The AF_INET hint makes this cast valid; the first address found is used.
    auto* in = reinterpret_cast<sockaddr_in*>(result->ai_addr);
    inet_ntop(AF_INET, &in->sin_addr, ip, 16);
    freeaddrinfo(result);
    return true;
}

// State shared by the owner's and the network thread. Helpers that touch the host or the
// connections expect the caller to hold lock, which is not recursive, so code running under it
// must not call the public methods that take it.
struct RakPeerInterface::Impl
{
    enum class State
    {
        Connecting,  // outgoing: ENet connect or our hello in flight
        Handshaking, // incoming: waiting for the hello
        Connected,
        Closing,     // closed locally; the ENet event that follows is ours
    };
    // ENetPeer::data points at the map entry. std::map does not move its entries, so the pointer
    // holds until the entry is erased, and it must be cleared by then.
    struct Connection
    {
        ENetPeer* peer = nullptr;
        SystemAddress address;
        RakNetGUID guid;
        State state = State::Connecting;
        bool outgoing = false;
        // Subtracting it turns a remote stamp into a local one: with an offset of 4000, stamp 5200
        // becomes 1200.
        int64_t clockOffset = 0; // remote clock minus ours
        // Our own address as the other end sees it; filled from the accept, so only for outgoing
        // connections.
        SystemAddress externalID;
        // Kept from Connect until OnConnect can put it into the hello.
        std::string password;
    };

    RakPeerInterface* owner = nullptr;
    mutable std::mutex lock; // the ENet host and the connection table
    ENetHost* host = nullptr;
    std::thread thread;
    // Atomic because Run tests it without the lock.
    std::atomic<bool> running{false};
    int sleepMs = 30;
    unsigned maxConnections = 0;
    // While this is 0, every incoming hello that gets as far as the count check is refused.
    unsigned maxIncoming = 0;
    SystemAddress bound;
    RakNetGUID guid;
    std::string incomingPassword;
    // Addresses without ports, so a ban covers a whole host.
    std::set<uint32_t> banned;
    std::map<SystemAddress, Connection> connections;

    // Separate from lock so that packets can be queued by code that already holds lock, such as
    // plug-ins handling a raw datagram.
    std::mutex queueLock;
    std::deque<Packet*> queue;

    // Remote-call tables have no lock of their own: register, unregister and receive on the same
    // thread.
    std::map<std::string, RPCFunction> rpcs;
    RPCFunction defaultRPC = nullptr;
    std::string rpcError;
    // Changed under lock because the network thread walks it; the owner's thread, the only one to
    // change it, reads it without.
    std::vector<PluginInterface2*> plugins;

    Packet* MakePacket(uint8_t id, const SystemAddress& from, const RakNetGUID& g)
    {
        Packet* p = owner->AllocatePacket(1);
        p->data[0] = id;
        p->systemAddress = from;
        p->guid = g;
        return p;
    }
    // The queue owns the packet from here on, until Receive takes it out or Shutdown frees it.
    void Queue(Packet* p)
    {
        std::lock_guard<std::mutex> g(queueLock);
        queue.push_back(p);
    }

    Connection* Find(const SystemAddress& a)
    {
        auto it = connections.find(a);
        return it == connections.end() ? nullptr : &it->second;
    }
    // Walks the whole table; an entry gets its remote GUID only during the handshake.
    Connection* FindGuid(const RakNetGUID& g)
    {
        for (auto& [a, c] : connections)
            if (c.guid == g)
                return &c;
        return nullptr;
    }
    // Counts finished connections only, so the peer whose hello is being judged is not included.
    // With a limit of 2 and one connected, 1 >= 2 is false and the second is admitted.
    unsigned IncomingCount() const
    {
        unsigned n = 0;
        for (auto& [a, c] : connections)
            if (!c.outgoing && c.state == State::Connected)
                ++n;
        return n;
    }

    void SendSystem(ENetPeer* peer, const uint8_t* data, size_t length)
    {
        ENetPacket* packet = enet_packet_create(data, length, ENET_PACKET_FLAG_RELIABLE);
        // ENet takes over the packet only when the send succeeds; otherwise it must be destroyed
        // here.
        if (enet_peer_send(peer, kChannelSystem, packet) != 0)
            enet_packet_destroy(packet);
    }

    // The reason travels in the disconnect data, and the other side's OnDisconnect raises it as a
    // packet id. Here the entry stays in Handshaking until the disconnect event removes it without
    // a packet.
    void Refuse(ENetPeer* peer, uint8_t id)
    {
        enet_peer_disconnect_later(peer, DisconnectCode(id));
    }

    void OnConnect(ENetPeer* peer)
    {
        SystemAddress from = FromEnet(peer->address);
        // Connect stores its entry in peer->data while holding the lock, so a null here marks a
        // connection begun by the other side.
        Connection* c = static_cast<Connection*>(peer->data);
        if (c == nullptr)
        {
            // Incoming: wait for the hello.
            Connection& fresh = connections[from];
            fresh = Connection{};
            fresh.peer = peer;
            fresh.address = from;
            fresh.state = State::Handshaking;
            peer->data = &fresh;
            // With reliable data unacknowledged, ENet may give the peer up after 5 seconds and
            // does so after 10 at the latest.
            enet_peer_timeout(peer, 32, 5000, 10000);
            return;
        }
        // Layout: kind, GUID at 1, our time at 9, password length at 17, password at 19. A
        // three-letter password makes 22 bytes, with 0 and 3 in the length bytes.
        std::vector<uint8_t> hello(1 + 8 + 8 + 2 + c->password.size());
        hello[0] = kHello;
        PutU64(&hello[1], guid.g);
        PutU64(&hello[9], GetTime());
        hello[17] = uint8_t(c->password.size() >> 8);
        hello[18] = uint8_t(c->password.size());
        std::memcpy(hello.data() + 19, c->password.data(), c->password.size());
        SendSystem(peer, hello.data(), hello.size());
        // Replaces the limit Connect set for the attempt with the one for a running connection.
        enet_peer_timeout(peer, 32, 5000, 10000);
    }

    // Runs the handshake. The state tests accept a hello only from an incoming peer that is still
    // waiting and an accept only while our own attempt is open, so repeats of either are ignored.
    void OnSystem(Connection& c, const uint8_t* data, size_t length)
    {
        if (length == 0)
            return;
        if (data[0] == kHello && c.state == State::Handshaking && length >= 19)
        {
            size_t passwordLength = (size_t(data[17]) << 8) | data[18];
            // The stated length must lie within the message before the password is read: 19 + 3
            // against a length of 20 is dropped without an answer.
            if (19 + passwordLength > length)
                return;
            std::string password(reinterpret_cast<const char*>(data + 19), passwordLength);
            RakNetGUID remote;
            remote.g = GetU64(data + 1);
            uint64_t remoteTime = GetU64(data + 9);
            // The first test that fails decides the reason the other side gets, so a banned host
            // hears of the ban whatever its password.
            if (banned.count(c.address.binaryAddress) != 0)
                return Refuse(c.peer, ID_CONNECTION_BANNED);
            // An exact comparison: with no password set here, a hello that carries one is refused
            // too.
            if (password != incomingPassword)
                return Refuse(c.peer, ID_INVALID_PASSWORD);
            if (IncomingCount() >= maxIncoming)
                return Refuse(c.peer, ID_NO_FREE_INCOMING_CONNECTIONS);
            // This entry's own GUID is still unassigned, so the search finds only another
            // connection of the same peer.
            if (FindGuid(remote) != nullptr)
                return Refuse(c.peer, ID_ALREADY_CONNECTED);
            c.guid = remote;
            c.state = State::Connected;
            // Adds up to the 31 bytes the receiver checks for: GUID at 1, our time at 9, the
            // hello's time at 17, the peer's address at 25 and its port at 29.
            uint8_t accept[1 + 8 + 8 + 8 + 4 + 2];
            accept[0] = kAccept;
            PutU64(accept + 1, guid.g);
            PutU64(accept + 9, GetTime());
            // Echoed unchanged, so the other side can measure the round trip on its own clock
            // alone.
            PutU64(accept + 17, remoteTime);
            std::memcpy(accept + 25, &c.address.binaryAddress, 4);
            accept[29] = uint8_t(c.address.port >> 8);
            accept[30] = uint8_t(c.address.port);
            SendSystem(c.peer, accept, sizeof(accept));
            Queue(MakePacket(ID_NEW_INCOMING_CONNECTION, c.address, c.guid));
        }
        else if (data[0] == kAccept && c.state == State::Connecting && length >= 31)
        {
            RakNetTime now = GetTime();
            c.guid.g = GetU64(data + 1);
            uint64_t remoteTime = GetU64(data + 9);
            uint64_t echoed = GetU64(data + 17);
            int64_t rtt = int64_t(now - echoed);
            // Takes the reply to have spent half the round trip on the way. Hello sent at 1000,
            // accept back at 1100 with remote time 5050: the round trip is 100 and the offset 5050
            // + 50 - 1100 = 4000.
            c.clockOffset = int64_t(remoteTime) + rtt / 2 - int64_t(now);
            std::memcpy(&c.externalID.binaryAddress, data + 25, 4);
            c.externalID.port = uint16_t((data[29] << 8) | data[30]);
            c.state = State::Connected;
            uint8_t clock[9];
            clock[0] = kClock;
            // The other side stores the negated offset as its own, -4000 in that case, and needs
            // no measurement. The casts carry the sign through the unsigned field.
            PutU64(clock + 1, uint64_t(-c.clockOffset));
            SendSystem(c.peer, clock, sizeof(clock));
            Queue(MakePacket(ID_CONNECTION_REQUEST_ACCEPTED, c.address, c.guid));
        }
        else if (data[0] == kClock && length >= 9)
            c.clockOffset = int64_t(GetU64(data + 1));
    }

    void OnReceive(ENetPeer* peer, uint8_t channel, ENetPacket* packet)
    {
        Connection* c = static_cast<Connection*>(peer->data);
        // A peer closed locally has lost its entry, and what it still delivers is dropped.
        if (c == nullptr)
            return;
        if (channel == kChannelSystem)
            return OnSystem(*c, packet->data, packet->dataLength);
        // Only the system channel is heard before the handshake ends; earlier user data is
        // discarded.
        if (c->state != State::Connected || packet->dataLength == 0)
            return;
        // Copied because ServiceLocked destroys the ENet packet as soon as this returns.
        Packet* p = owner->AllocatePacket(uint32_t(packet->dataLength));
        std::memcpy(p->data, packet->data, packet->dataLength);
        p->systemAddress = c->address;
        p->guid = c->guid;
        // Timestamps travel in the sender's clock; hand them over in ours.
        if (p->data[0] == ID_TIMESTAMP && p->length >= 9)
            PutU64(p->data + 1, GetU64(p->data + 1) - uint64_t(c->clockOffset));
        Queue(p);
    }

    void OnDisconnect(ENetPeer* peer, uint32_t data)
    {
        Connection* c = static_cast<Connection*>(peer->data);
        // ENet reuses its peer slots, and OnConnect would take a leftover pointer for an outgoing
        // connection.
        peer->data = nullptr;
        if (c == nullptr)
            return;
        // Copied out first, since the erase below destroys the entry.
        SystemAddress address = c->address;
        RakNetGUID g = c->guid;
        State state = c->state;
        bool outgoing = c->outgoing;
        connections.erase(address);
        // Zero means no packet: an incoming peer that never finished its handshake goes
        // unreported.
        uint8_t id = 0;
        // A connected peer that left without the notification code, by timeout for instance,
        // counts as lost. For our own attempt, a tagged code yields the refusal id and anything
        // else means the attempt failed.
        if (state == State::Connected)
            id = data == DisconnectCode(ID_DISCONNECTION_NOTIFICATION) ? ID_DISCONNECTION_NOTIFICATION : ID_CONNECTION_LOST;
        else if (state == State::Connecting && outgoing)
            id = (data & 0xFFFF0000u) == kDisconnectTag ? uint8_t(data & 0xFF) : uint8_t(ID_CONNECTION_ATTEMPT_FAILED);
        if (id != 0)
        {
            // The plug-ins are called below on the network thread with lock held, so they must not
            // call peer methods that take it.
            Queue(MakePacket(id, address, g));
            for (PluginInterface2* plugin : plugins)
                plugin->OnClosedConnection(address, g);
        }
    }

    // Returns 1 when the datagram was ours, which keeps ENet from parsing it, and 0 to let ENet
    // have it. Unknown kinds behind the magic are swallowed as well.
    int OnRawDatagram()
    {
        const uint8_t* data = host->receivedData;
        size_t length = host->receivedDataLength;
        if (length < 4 || std::memcmp(data, kRawMagic, 3) != 0)
            return 0;
        SystemAddress from = FromEnet(host->receivedAddress);
        if (data[3] == kRawPing && length >= 12)
        {
            // Returns the ping's bytes with only the kind changed, so the sender gets its own time
            // back. It writes to the socket directly because this thread already holds the lock.
            uint8_t pong[12];
            std::memcpy(pong, data, 12);
            pong[3] = kRawPong;
            ENetBuffer buffer{pong, sizeof(pong)};
            enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
        }
        else if (data[3] == kRawPong && length >= 12)
        {
            // ID_PONG followed by the eight time bytes Ping sent, highest byte first and in our
            // own clock.
            Packet* p = owner->AllocatePacket(9);
            p->data[0] = ID_PONG;
            std::memcpy(p->data + 1, data + 4, 8);
            // The GUID stays unassigned, as a pong needs no connection.
            p->systemAddress = from;
            Queue(p);
        }
        else if (data[3] == kRawPlugin)
        {
            // Plug-ins see only the payload, without the four header bytes, and run under the lock
            // here.
            for (PluginInterface2* plugin : plugins)
                plugin->OnRawDatagram(data + 4, length - 4, from);
        }
        return 1;
    }

    // Static to fit ENet's callback type; the thread's current Impl stands in for this.
    static int Intercept(ENetHost*, ENetEvent*)
    {
        return t_Servicing != nullptr ? t_Servicing->OnRawDatagram() : 0;
    }

    void ServiceLocked()
    {
        t_Servicing = this;
        ENetEvent event;
        // A timeout of 0 never waits, so the lock is held only while there are events to handle.
        while (enet_host_service(host, &event, 0) > 0)
        {
            switch (event.type)
            {
            case ENET_EVENT_TYPE_CONNECT:
                OnConnect(event.peer);
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                OnReceive(event.peer, event.channelID, event.packet);
                // A receive event hands over the packet, so it is freed here even when OnReceive
                // dropped it.
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                OnDisconnect(event.peer, event.data);
                break;
            default:
                break;
            }
        }
        // Sends what the handlers queued, such as accepts and refusals, now and not on the next
        // round.
        enet_host_flush(host);
        t_Servicing = nullptr;
    }

    // Waits on the socket without the lock so that other threads can send meanwhile. The host
    // stays valid throughout because Shutdown joins this thread before destroying it.
    void Run()
    {
        while (running.load())
        {
            {
                std::lock_guard<std::mutex> g(lock);
                ServiceLocked();
            }
            // ENet overwrites the condition with the result, so it is set anew each round.
            enet_uint32 condition = ENET_SOCKET_WAIT_RECEIVE;
            // At least 1 ms, as a sleep of 0 would spin. An arriving datagram ends the wait early.
            enet_socket_wait(host->socket, &condition, enet_uint32(std::max(sleepMs, 1)));
        }
    }

    bool SendTo(Connection& c, const uint8_t* data, size_t length, PacketReliability reliability)
    {
        if (c.state != State::Connected)
            return false;
        // RELIABLE_ORDERED and RELIABLE_SEQUENCED both keep these defaults.
        uint8_t channel = kChannelOrdered;
        uint32_t flags = ENET_PACKET_FLAG_RELIABLE;
        switch (reliability)
        {
        case RELIABLE:
            channel = kChannelReliable;
            break;
        case UNRELIABLE_SEQUENCED:
            channel = kChannelUnreliable;
            // Without flags ENet still numbers the packets and drops those that arrive after a
            // newer one; the unsequenced flag below turns that off.
            flags = 0;
            break;
        case UNRELIABLE:
            channel = kChannelUnreliable;
            flags = ENET_PACKET_FLAG_UNSEQUENCED;
            break;
        default:
            break;
        }
        ENetPacket* packet = enet_packet_create(data, length, flags);
        if (packet == nullptr)
            return false;
        if (enet_peer_send(c.peer, channel, packet) != 0)
        {
            enet_packet_destroy(packet);
            return false;
        }
        return true;
    }

    bool Send(const uint8_t* data, size_t length, PacketReliability reliability, const AddressOrGUID& target,
              bool broadcast)
    {
        if (length == 0)
            return false;
        std::lock_guard<std::mutex> g(lock);
        if (host == nullptr)
            return false;
        // A broadcast stays true when nobody is connected. SendTo stands before && ok, so one
        // failure does not keep the rest from being tried.
        bool ok = true;
        if (broadcast)
        {
            // Broadcast: everyone except the target.
            for (auto& [a, c] : connections)
                if (c.state == State::Connected && a != target.address && c.guid != target.guid)
                    ok = SendTo(c, data, length, reliability) && ok;
        }
        else
        {
            // A set GUID wins over the address.
            Connection* c = target.guid != UNASSIGNED_RAKNET_GUID ? FindGuid(target.guid) : Find(target.address);
            ok = c != nullptr && SendTo(*c, data, length, reliability);
        }
        // Puts the data on the wire now; the network thread may be asleep for up to sleepMs.
        enet_host_flush(host);
        return ok;
    }
};

RakPeerInterface::RakPeerInterface() : m_Impl(std::make_unique<Impl>())
{
    std::call_once(s_EnetInit, [] { enet_initialize(); });
    m_Impl->owner = this;
    std::random_device device;
    // Two 32-bit draws fill the 64-bit GUID, which then stays fixed for the peer's lifetime.
    m_Impl->guid.g = (uint64_t(device()) << 32) ^ device();
    m_Impl->guid.systemIndex = 0;
}

RakPeerInterface::~RakPeerInterface()
{
    // Stops the network thread first, so nothing calls the plug-ins while their peer pointer is
    // cleared. Plug-ins still attached must be alive at this point.
    Shutdown(0);
    for (PluginInterface2* plugin : m_Impl->plugins)
        plugin->SetRakPeerInterface(nullptr);
}

bool RakPeerInterface::Startup(unsigned maxConnections, int threadSleepMs, SocketDescriptor* descriptors,
                               unsigned descriptorCount, int)
{
    Impl& d = *m_Impl;
    std::lock_guard<std::mutex> g(d.lock);
    // A running peer must be shut down before it can be started again.
    if (d.host != nullptr || maxConnections == 0)
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    // Port 0 lets the system choose a free one.
    address.port = 0;
    // Only the first descriptor is used.
    if (descriptors != nullptr && descriptorCount > 0)
    {
        address.port = descriptors[0].port;
        if (descriptors[0].hostAddress[0] != 0 && enet_address_set_host_ip(&address, descriptors[0].hostAddress) != 0)
            return false;
    }
    // Spare slots so that refusals can still be answered when the table is full.
    d.host = enet_host_create(&address, maxConnections + 8, kChannelCount, 0, 0);
    if (d.host == nullptr)
        return false;
    // Set before the thread starts, so no raw datagram reaches ENet's own parser.
    d.host->intercept = &Impl::Intercept;
    ENetAddress boundAddress;
    // Asks the socket for its real port, which matters when port 0 was requested.
    enet_socket_get_address(d.host->socket, &boundAddress);
    d.bound = FromEnet(boundAddress);
    // A socket bound to all addresses is recorded as loopback, so GetInternalID returns an address
    // that can be connected to and Connect can recognise this peer's own port.
    if (d.bound.binaryAddress == ENET_HOST_ANY)
        d.bound.binaryAddress = htonl(INADDR_LOOPBACK);
    d.maxConnections = maxConnections;
    d.sleepMs = threadSleepMs;
    // Must be true before the thread starts, or Run would leave at once. The new thread then waits
    // for the lock until Startup returns.
    d.running = true;
    d.thread = std::thread([&d] { d.Run(); });
    return true;
}

void RakPeerInterface::SetMaximumIncomingConnections(unsigned count)
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    // Applies to later hellos; lowering it closes no existing connection.
    m_Impl->maxIncoming = count;
}

unsigned RakPeerInterface::GetMaximumIncomingConnections() const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    return m_Impl->maxIncoming;
}

// True means that an attempt is under way or the connection exists. The outcome arrives later as a
// packet.
bool RakPeerInterface::Connect(const char* host, uint16_t port, const char* password, int passwordLength, unsigned,
                               unsigned attempts, unsigned interval, RakNetTime)
{
    Impl& d = *m_Impl;
    ENetAddress address;
    // Name lookup can block, so it is done before the lock is taken and does not stall the network
    // thread.
    if (host == nullptr || enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    std::lock_guard<std::mutex> g(d.lock);
    if (d.host == nullptr)
        return false;
    SystemAddress target = FromEnet(address);
    // One connection per address: a finished one is reported by packet, and one in progress is
    // left to go on.
    if (Impl::Connection* existing = d.Find(target))
    {
        if (existing->state == Impl::State::Connected)
            d.Queue(d.MakePacket(ID_ALREADY_CONNECTED, target, existing->guid));
        return existing->state != Impl::State::Closing;
    }
    if (target == d.bound)
        return false;
    ENetPeer* peer = enet_host_connect(d.host, &address, kChannelCount, 0);
    // Null when the host has no free peer slot.
    if (peer == nullptr)
        return false;
    Impl::Connection& c = d.connections[target];
    c = Impl::Connection{};
    c.peer = peer;
    c.address = target;
    c.outgoing = true;
    c.state = Impl::State::Connecting;
    if (password != nullptr && passwordLength > 0)
        c.password.assign(password, size_t(passwordLength));
    // Set under the lock, before the network thread can see the connect event; this marks the
    // connection as outgoing for OnConnect.
    peer->data = &c;
    // The attempts bound how long the connect may take before it fails.
    enet_uint32 limit = enet_uint32(std::max(1u, attempts) * std::max(1u, interval));
    // Six attempts of 500 ms give 3000 ms; a zero in either counts as 1.
    enet_peer_timeout(peer, 32, limit, limit);
    enet_host_flush(d.host);
    return true;
}

// Runs in order: say goodbye, wait up to blockMs for it to be delivered, stop the thread, then
// free the host and the undelivered packets. Does nothing when the peer is not running; Startup
// may follow.
void RakPeerInterface::Shutdown(unsigned blockMs, uint8_t, PacketPriority)
{
    Impl& d = *m_Impl;
    {
        std::lock_guard<std::mutex> g(d.lock);
        if (d.host == nullptr)
            return;
        // Our own closes raise no packets: the peers forget their connection first.
        for (auto& [a, c] : d.connections)
        {
            c.peer->data = nullptr;
            if (c.state == Impl::State::Connected)
                enet_peer_disconnect(c.peer, DisconnectCode(ID_DISCONNECTION_NOTIFICATION));
            else
                enet_peer_reset(c.peer);
            c.state = Impl::State::Closing;
        }
        enet_host_flush(d.host);
    }
    RakNetTime end = GetTime() + blockMs;
    while (blockMs > 0 && GetTime() < end)
    {
        {
            // Held only for the look at the count, since the network thread needs the lock to
            // deliver the goodbyes.
            std::lock_guard<std::mutex> g(d.lock);
            if (d.host->connectedPeers == 0)
                break;
        }
        RakSleep(5);
    }
    // The lock must not be held across the join: Run may be waiting for it to finish its round.
    d.running = false;
    if (d.thread.joinable())
        d.thread.join();
    std::lock_guard<std::mutex> g(d.lock);
    // Peers that connected during the wait point at entries that are about to be cleared.
    for (size_t i = 0; i < d.host->peerCount; ++i)
        d.host->peers[i].data = nullptr;
    d.connections.clear();
    enet_host_destroy(d.host);
    d.host = nullptr;
    std::lock_guard<std::mutex> q(d.queueLock);
    for (Packet* p : d.queue)
        DeallocatePacket(p);
    d.queue.clear();
}

bool RakPeerInterface::IsActive() const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    return m_Impl->host != nullptr;
}

unsigned RakPeerInterface::NumberOfConnections() const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    unsigned n = 0;
    // Counts both directions but no handshakes in progress.
    for (auto& [a, c] : m_Impl->connections)
        if (c.state == Impl::State::Connected)
            ++n;
    return n;
}

unsigned RakPeerInterface::GetMaximumNumberOfPeers() const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    return m_Impl->maxConnections;
}

void RakPeerInterface::SetIncomingPassword(const char* password, int length)
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    // Null or an empty length removes the password, after which only peers that send none are
    // admitted.
    if (password == nullptr || length <= 0)
        m_Impl->incomingPassword.clear();
    else
        m_Impl->incomingPassword.assign(password, size_t(length));
}

void RakPeerInterface::GetIncomingPassword(char* password, int* length) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    // length holds the buffer size on entry and the bytes copied on return: a size of 5 with an
    // 8-byte password copies 5. No terminator is added.
    int n = std::min<int>(*length, int(m_Impl->incomingPassword.size()));
    if (n > 0)
        std::memcpy(password, m_Impl->incomingPassword.data(), size_t(n));
    *length = n;
}

std::string RakPeerInterface::GetIncomingPassword() const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    return m_Impl->incomingPassword;
}

// Bans are checked when a hello arrives, so a connection already made stays. Text that is not a
// dotted address is ignored.
void RakPeerInterface::AddToBanList(const char* ip)
{
    SystemAddress a;
    if (a.SetBinaryAddress(ip))
    {
        std::lock_guard<std::mutex> g(m_Impl->lock);
        m_Impl->banned.insert(a.binaryAddress);
    }
}

void RakPeerInterface::RemoveFromBanList(const char* ip)
{
    SystemAddress a;
    if (a.SetBinaryAddress(ip))
    {
        std::lock_guard<std::mutex> g(m_Impl->lock);
        m_Impl->banned.erase(a.binaryAddress);
    }
}

// The priority and the ordering channel are not used; the reliability alone picks the ENet
// channel.
bool RakPeerInterface::Send(const BitStream* stream, PacketPriority, PacketReliability reliability, uint8_t,
                            const AddressOrGUID& target, bool broadcast)
{
    return stream != nullptr &&
           m_Impl->Send(stream->GetData(), stream->GetNumberOfBytesUsed(), reliability, target, broadcast);
}

bool RakPeerInterface::Send(const char* data, int length, PacketPriority, PacketReliability reliability, uint8_t,
                            const AddressOrGUID& target, bool broadcast)
{
    return data != nullptr && length > 0 &&
           m_Impl->Send(reinterpret_cast<const uint8_t*>(data), size_t(length), reliability, target, broadcast);
}

// Needs no connection to the target. Takes the lock, so plug-ins must not call it from
// OnRawDatagram or OnClosedConnection.
bool RakPeerInterface::SendRawDatagram(const uint8_t* data, size_t length, const SystemAddress& target)
{
    std::vector<uint8_t> datagram(4 + length);
    std::memcpy(datagram.data(), kRawMagic, 3);
    datagram[3] = kRawPlugin;
    if (length != 0)
        std::memcpy(datagram.data() + 4, data, length);
    std::lock_guard<std::mutex> g(m_Impl->lock);
    if (m_Impl->host == nullptr)
        return false;
    ENetAddress address = ToEnet(target);
    ENetBuffer buffer{datagram.data(), datagram.size()};
    // True when the system accepted the header and payload whole, which says nothing about
    // arrival.
    return enet_socket_send(m_Impl->host->socket, &address, &buffer, 1) == int(datagram.size());
}

Packet* RakPeerInterface::AllocatePacket(uint32_t length)
{
    auto* p = new Packet;
    p->length = length;
    p->bitSize = length * 8;
    // At least one byte is allocated, so data is a real buffer even for length 0. The bytes are
    // not initialised.
    p->data = new uint8_t[length == 0 ? 1 : length];
    return p;
}

// Takes ownership of the packet. It needs only queueLock, so plug-ins may call it from the network
// thread; pushAtHead makes the packet the next one received.
void RakPeerInterface::PushBackPacket(Packet* packet, bool pushAtHead)
{
    std::lock_guard<std::mutex> g(m_Impl->queueLock);
    if (pushAtHead)
        m_Impl->queue.push_front(packet);
    else
        m_Impl->queue.push_back(packet);
}

void RakPeerInterface::DeallocatePacket(Packet* packet)
{
    if (packet == nullptr)
        return;
    delete[] packet->data;
    delete packet;
}

namespace
{
bool IsRPCPacket(const Packet* p)
{
    if (p->length >= 1 && p->data[0] == ID_RPC)
        return true;
    // A timestamp takes byte 0 for its id and bytes 1 to 8 for the time, so the real id sits at
    // byte 9.
    return p->length >= 10 && p->data[0] == ID_TIMESTAMP && p->data[9] == ID_RPC;
}
} // namespace

Packet* RakPeerInterface::ReceiveIgnoreRPC()
{
    // Run once, before the queue is read, so a packet that a plug-in pushes here can be returned
    // by this same call. Plug-ins must not attach or detach others during these walks.
    for (PluginInterface2* plugin : m_Impl->plugins)
        plugin->Update();
    for (;;)
    {
        Packet* p;
        {
            // Released before the plug-ins run, so OnReceive may push packets of its own.
            std::lock_guard<std::mutex> g(m_Impl->queueLock);
            if (m_Impl->queue.empty())
                return nullptr;
            p = m_Impl->queue.front();
            m_Impl->queue.pop_front();
        }
        bool consumed = false;
        // Asked in the order they were attached; the first to stop the packet hides it from the
        // rest.
        for (PluginInterface2* plugin : m_Impl->plugins)
            if (plugin->OnReceive(p) == RR_STOP_PROCESSING_AND_DEALLOCATE)
            {
                consumed = true;
                break;
            }
        if (!consumed)
            return p;
        DeallocatePacket(p);
    }
}

// Remote calls run inside this call and are freed here. The caller gets the other packets and
// returns each to DeallocatePacket; null means the queue is empty.
Packet* RakPeerInterface::Receive()
{
    for (;;)
    {
        Packet* p = ReceiveIgnoreRPC();
        if (p == nullptr || !IsRPCPacket(p))
            return p;
        HandleRPCPacket(p->data, int(p->length), p->systemAddress);
        DeallocatePacket(p);
    }
}

void RakPeerInterface::RegisterAsRemoteProcedureCall(const char* name, RPCFunction function)
{
    // Registering a name again replaces its handler.
    if (name != nullptr && function != nullptr)
        m_Impl->rpcs[name] = function;
}

void RakPeerInterface::SetDefaultRemoteProcedureCall(RPCFunction function)
{
    // Called for names without a handler of their own, which it can tell apart by functionName;
    // null switches it off.
    m_Impl->defaultRPC = function;
}

void RakPeerInterface::UnregisterAsRemoteProcedureCall(const char* name)
{
    if (name != nullptr)
        m_Impl->rpcs.erase(name);
}

namespace
{
void WriteRPC(BitStream& out, const char* name, const BitStream* parameters, const RakNetTime* timestamp)
{
    // The timestamp has to come first: the receiving peer converts bytes 1 to 8 by position, and
    // IsRPCPacket looks for the call's id right after them.
    if (timestamp != nullptr)
    {
        out.Write(uint8_t(ID_TIMESTAMP));
        out.Write(uint64_t(*timestamp));
    }
    // The length is sent in one byte, so longer names are cut to 255.
    size_t nameLength = std::min<size_t>(std::strlen(name), 255);
    out.Write(uint8_t(ID_RPC));
    out.Write(uint8_t(nameLength));
    out.Write(name, nameLength);
    // Counted in bits so that the handler learns the exact length; null parameters are sent as 0
    // bits.
    uint32_t bits = parameters != nullptr ? parameters->GetNumberOfBitsUsed() : 0;
    out.Write(bits);
    if (bits != 0)
        out.WriteBits(parameters->GetData(), bits, false);
}
} // namespace

bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
                           PacketReliability reliability, uint8_t orderingChannel, const AddressOrGUID& target,
                           bool broadcast, const RakNetTime* timestamp, NetworkID, BitStream*)
{
    if (name == nullptr || *name == 0)
        return false;
    BitStream out;
    WriteRPC(out, name, parameters, timestamp);
    return Send(&out, priority, reliability, orderingChannel, target, broadcast);
}

bool RakPeerInterface::RPC(const char* name, const BitStream* parameters, PacketPriority priority,
                           PacketReliability reliability, uint8_t orderingChannel, const SystemAddress& relay,
                           const RakNetTime* timestamp, NetworkID, BitStream*, uint8_t relayMarker,
                           const SystemAddress& finalTarget)
{
    if (name == nullptr || *name == 0)
        return false;
    BitStream out;
    // Marker and final target stand before the call, so the relay gets the marker as the first
    // byte. The message goes to the relay alone.
    out.Write(relayMarker);
    WriteSystemAddress(out, finalTarget);
    WriteRPC(out, name, parameters, timestamp);
    return Send(&out, priority, reliability, orderingChannel, relay, false);
}

// Returns null once a handler has run, or an error text that lives in rpcError and lasts until the
// next failure overwrites it.
const char* RakPeerInterface::HandleRPCPacket(const uint8_t* data, int length, const SystemAddress& sender)
{
    std::string& error = m_Impl->rpcError;
    if (data == nullptr || length <= 0)
        return (error = "Empty remote call packet").c_str();
    BitStream in(data, size_t(length), false);
    uint8_t id = 0;
    RakNetTime timestamp = 0;
    in.Read(id);
    if (id == ID_TIMESTAMP)
    {
        if (!in.Read(timestamp) || !in.Read(id))
            return (error = "Truncated remote call timestamp").c_str();
    }
    uint8_t nameLength = 0;
    // Room for the 255 characters a one-byte length allows, plus the terminator.
    char name[256];
    uint32_t bits = 0;
    if (id != ID_RPC || !in.Read(nameLength) || !in.Read(name, nameLength) || !in.Read(bits))
        return (error = "Malformed remote call packet").c_str();
    name[nameLength] = 0;
    // Checked before the stated count is used to size the parameter buffer.
    if (bits > in.GetNumberOfUnreadBits())
        return (error = std::string("Remote call ") + name + " is shorter than its parameter length").c_str();
    auto it = m_Impl->rpcs.find(name);
    RPCFunction function = it != m_Impl->rpcs.end() ? it->second : m_Impl->defaultRPC;
    if (function == nullptr)
        return (error = std::string("Remote call ") + name + " is not registered").c_str();
    // Rounded up to whole bytes: 13 bits need (13 + 7) / 8 = 2.
    std::vector<uint8_t> parameters((bits + 7) / 8);
    in.ReadBits(parameters.data(), bits, false);
    RPCParameters call;
    // input and functionName point at locals, so a handler must copy what it wants to keep.
    call.input = parameters.empty() ? nullptr : parameters.data();
    call.numberOfBitsOfData = bits;
    call.sender = sender;
    call.remoteTimestamp = timestamp;
    call.functionName = name;
    call.recipient = this;
    function(&call);
    return nullptr;
}

// Raises no packet on this side; the plug-ins are told directly, with the lock held.
void RakPeerInterface::CloseConnection(const SystemAddress& target, bool notify, uint8_t, PacketPriority)
{
    Impl& d = *m_Impl;
    std::lock_guard<std::mutex> g(d.lock);
    Impl::Connection* c = d.Find(target);
    if (c == nullptr || d.host == nullptr)
        return;
    ENetPeer* peer = c->peer;
    RakNetGUID guid = c->guid;
    // Cleared so that the disconnect event ENet raises later finds no entry and reports nothing.
    peer->data = nullptr;
    // The notified close first delivers data already queued. The reset drops the peer at once, and
    // the other side is not told.
    if (notify && c->state == Impl::State::Connected)
        enet_peer_disconnect_later(peer, DisconnectCode(ID_DISCONNECTION_NOTIFICATION));
    else
        enet_peer_reset(peer);
    d.connections.erase(target);
    enet_host_flush(d.host);
    for (PluginInterface2* plugin : d.plugins)
        plugin->OnClosedConnection(target, guid);
}

bool RakPeerInterface::IsConnected(const SystemAddress& address, bool includeInProgress, bool) const
{
    Impl& d = *m_Impl;
    std::lock_guard<std::mutex> g(d.lock);
    Impl::Connection* c = d.Find(address);
    if (c == nullptr)
        return false;
    // In progress covers both an outgoing attempt and an incoming handshake.
    return c->state == Impl::State::Connected || (includeInProgress && c->state != Impl::State::Closing);
}

SystemAddress RakPeerInterface::GetInternalID(const SystemAddress&, int) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    return m_Impl->host != nullptr ? m_Impl->bound : UNASSIGNED_SYSTEM_ADDRESS;
}

SystemAddress RakPeerInterface::GetExternalID(const SystemAddress& remote) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    Impl::Connection* c = m_Impl->Find(remote);
    // Stays unassigned for connections the other side opened, as only the accept carries this
    // address.
    return c != nullptr ? c->externalID : UNASSIGNED_SYSTEM_ADDRESS;
}

RakNetGUID RakPeerInterface::GetMyGUID() const
{
    // Needs no lock, as the GUID is written only in the constructor.
    return m_Impl->guid;
}

RakNetGUID RakPeerInterface::GetGuidFromSystemAddress(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    // The unassigned address stands for this peer itself.
    if (address == UNASSIGNED_SYSTEM_ADDRESS)
        return m_Impl->guid;
    Impl::Connection* c = m_Impl->Find(address);
    return c != nullptr ? c->guid : UNASSIGNED_RAKNET_GUID;
}

SystemAddress RakPeerInterface::GetSystemAddressFromGuid(const RakNetGUID& guid) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    Impl::Connection* c = m_Impl->FindGuid(guid);
    return c != nullptr ? c->address : UNASSIGNED_SYSTEM_ADDRESS;
}

void RakPeerInterface::SetOccasionalPing(bool on)
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    if (m_Impl->host == nullptr)
        return;
    // Reaches only the connections that exist now; later ones start with ENet's default interval.
    for (auto& [a, c] : m_Impl->connections)
        enet_peer_ping_interval(c.peer, on ? 1000 : ENET_PEER_PING_INTERVAL);
}

int RakPeerInterface::GetAveragePing(const AddressOrGUID& target) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    Impl::Connection* c =
        target.guid != UNASSIGNED_RAKNET_GUID ? m_Impl->FindGuid(target.guid) : m_Impl->Find(target.address);
    if (c == nullptr || c->state != Impl::State::Connected)
        return -1;
    // ENet's smoothed round trip in milliseconds; -1 above means there is no finished connection.
    return int(c->peer->roundTripTime);
}

// Works without a connection, though the peer must be started. The answer comes back through
// Receive as ID_PONG.
bool RakPeerInterface::Ping(const char* host, uint16_t port, bool)
{
    ENetAddress address;
    if (host == nullptr || enet_address_set_host(&address, host) != 0)
        return false;
    address.port = port;
    uint8_t ping[12];
    std::memcpy(ping, kRawMagic, 3);
    ping[3] = kRawPing;
    PutU64(ping + 4, GetTime());
    std::lock_guard<std::mutex> g(m_Impl->lock);
    if (m_Impl->host == nullptr)
        return false;
    ENetBuffer buffer{ping, sizeof(ping)};
    return enet_socket_send(m_Impl->host->socket, &address, &buffer, 1) == int(sizeof(ping));
}

RakNetTime RakPeerInterface::GetRemoteClockOffset(const SystemAddress& address) const
{
    std::lock_guard<std::mutex> g(m_Impl->lock);
    Impl::Connection* c = m_Impl->Find(address);
    // A negative offset wraps into the unsigned type, but adding it to a local time still gives
    // the remote time. An unknown address also yields 0.
    return c != nullptr ? RakNetTime(c->clockOffset) : 0;
}

void RakPeerInterface::AttachPlugin(PluginInterface2* plugin)
{
    if (plugin == nullptr)
        return;
    auto& plugins = m_Impl->plugins;
    // Attaching the same plug-in twice has no effect, so it is not called twice per packet.
    if (std::find(plugins.begin(), plugins.end(), plugin) != plugins.end())
        return;
    {
        std::lock_guard<std::mutex> g(m_Impl->lock);
        plugins.push_back(plugin);
    }
    plugin->SetRakPeerInterface(this);
    plugin->OnAttach();
}

void RakPeerInterface::DetachPlugin(PluginInterface2* plugin)
{
    auto& plugins = m_Impl->plugins;
    auto it = std::find(plugins.begin(), plugins.end(), plugin);
    if (it == plugins.end())
        return;
    {
        // Once this block ends the network thread can no longer reach the plug-in. OnDetach then
        // runs without the lock and with the peer pointer still set.
        std::lock_guard<std::mutex> g(m_Impl->lock);
        plugins.erase(it);
    }
    plugin->OnDetach();
    plugin->SetRakPeerInterface(nullptr);
}

// The caller owns the peer and gives it back through DestroyRakPeerInterface, whose delete also
// shuts it down.
RakPeerInterface* RakNetworkFactory::GetRakPeerInterface()
{
    return new RakPeerInterface;
}

void RakNetworkFactory::DestroyRakPeerInterface(RakPeerInterface* peer)
{
    delete peer;
}
} // namespace RakNet

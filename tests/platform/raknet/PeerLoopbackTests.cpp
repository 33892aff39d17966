// Two or more kit peers on 127.0.0.1: the handshake ids, delivery kinds, remote calls
// by name with time stamps, the relayed form and unconnected pings.
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace RakNet;

namespace
{
// Peers are made by RakNetworkFactory and have to be given back to it, so the smart pointer must
// not use plain delete.
struct PeerDeleter
{
    void operator()(RakPeerInterface* p) const { RakNetworkFactory::DestroyRakPeerInterface(p); }
};
using PeerPtr = std::unique_ptr<RakPeerInterface, PeerDeleter>;

PeerPtr StartPeer(unsigned maxIncoming, uint16_t port = 0)
{
    // Port 0 lets the system pick a free port, so several peers can run side by side; PortOf reads
    // the number chosen. The two connections beyond maxIncoming leave room for outgoing ones,
    // which a client started with maxIncoming 0 needs.
    PeerPtr peer(RakNetworkFactory::GetRakPeerInterface());
    SocketDescriptor sd(port, "127.0.0.1");
    EXPECT_TRUE(peer->Startup(maxIncoming + 2, 1, &sd, 1));
    peer->SetMaximumIncomingConnections(maxIncoming);
    return peer;
}

// Waits for the next packet whose id is not in skip; the copy of its bytes, or empty.
std::vector<uint8_t> WaitFor(RakPeerInterface& peer, uint8_t id, SystemAddress* from = nullptr, int timeoutMs = 30000,
                             bool ignoreRPC = false)
{
    RakNetTime end = GetTime() + RakNetTime(timeoutMs);
    while (GetTime() < end)
    {
        // Receive runs remote calls itself, while ReceiveIgnoreRPC hands them back as packets.
        // Tests that look at the raw bytes of a call need the second form.
        Packet* p = ignoreRPC ? peer.ReceiveIgnoreRPC() : peer.Receive();
        if (p == nullptr)
        {
            RakSleep(1);
            continue;
        }
        // The bytes are copied before DeallocatePacket, because the packet's data must not be
        // touched after it is given back.
        std::vector<uint8_t> bytes(p->data, p->data + p->length);
        if (from != nullptr)
            *from = p->systemAddress;
        peer.DeallocatePacket(p);
        // A packet with another id is already freed here and is lost to later calls, so a test has
        // to wait for ids in the order they arrive. The sender in from is overwritten for skipped
        // packets too.
        if (!bytes.empty() && bytes[0] == id)
            return bytes;
    }
    // An empty result means that the time ran out. Callers test for it with empty(), both to
    // demand a packet and to prove that none came.
    return {};
}

uint16_t PortOf(RakPeerInterface& peer)
{
    // The port has to be read while the peer is running, since Shutdown resets the internal id to
    // the unassigned address.
    return peer.GetInternalID().port;
}

// serverAddress is the server as the client sees it, and clientAddress the client as the server
// sees it. Members are destroyed in reverse order, so the client goes before the server.
struct Connected
{
    PeerPtr server;
    PeerPtr client;
    SystemAddress serverAddress;
    SystemAddress clientAddress;
};

Connected ConnectPair(const char* password = "")
{
    Connected c;
    c.server = StartPeer(4);
    c.client = StartPeer(0);
    c.server->SetIncomingPassword(password, int(std::strlen(password)));
    // EXPECT is used because gtest's ASSERT macros return without a value and would not compile in
    // a function that returns Connected.
    EXPECT_TRUE(c.client->Connect("127.0.0.1", PortOf(*c.server), password, int(std::strlen(password))));
    // Both notifications are consumed here, so a test that starts from this pair finds its peers
    // connected and does not meet these ids again. The sender of each packet supplies the address
    // of the other side.
    EXPECT_FALSE(WaitFor(*c.server, ID_NEW_INCOMING_CONNECTION, &c.clientAddress).empty());
    EXPECT_FALSE(WaitFor(*c.client, ID_CONNECTION_REQUEST_ACCEPTED, &c.serverAddress).empty());
    return c;
}

// The registered handler is a plain function that gets nothing but the call, so its results go to
// globals. A test that counts calls must reset s_Calls first.
RPCParameters s_LastCall;
std::vector<uint8_t> s_LastCallBytes;
std::string s_LastCallName;
int s_Calls = 0;

void RecordCall(RPCParameters* call)
{
    s_LastCall = *call;
    // The name and the bytes are copied into storage of their own so that they can be checked
    // after the handler has returned.
    s_LastCallName = call->functionName;
    // The bit count is rounded up to whole bytes: 33 bits give (33 + 7) / 8 = 5.
    s_LastCallBytes.assign(call->input, call->input + (call->numberOfBitsOfData + 7) / 8);
    ++s_Calls;
}
} // namespace

TEST(PeerLoopbackTests, HandshakeReportsBothSidesAndTheirGuids)
{
    Connected c = ConnectPair("secret");
    EXPECT_EQ(c.serverAddress.port, PortOf(*c.server));
    EXPECT_EQ(c.clientAddress.port, PortOf(*c.client));
    EXPECT_TRUE(c.client->IsConnected(c.serverAddress));
    EXPECT_TRUE(c.server->IsConnected(c.clientAddress));
    EXPECT_EQ(c.server->GetGuidFromSystemAddress(c.clientAddress), c.client->GetMyGUID());
    EXPECT_EQ(c.client->GetGuidFromSystemAddress(c.serverAddress), c.server->GetMyGUID());
    EXPECT_EQ(c.server->NumberOfConnections(), 1u);
    EXPECT_EQ(c.server->GetIncomingPassword(), "secret");

    // A second connect to the same system.
    EXPECT_TRUE(c.client->Connect("127.0.0.1", PortOf(*c.server), "secret", 6));
    EXPECT_FALSE(WaitFor(*c.client, ID_ALREADY_CONNECTED).empty());
}

TEST(PeerLoopbackTests, RefusalsArriveAsTheirKitIds)
{
    struct Case
    {
        const char* name;
        const char* password;
        bool ban;
        unsigned maxIncoming;
        uint8_t expected;
    };
    // Each row breaks one condition and keeps the others good, so the id received can be traced to
    // that cause. The full server, for instance, gets the right password but has no incoming
    // slots.
    const Case cases[] = {
        {"wrong password", "nope", false, 4, ID_INVALID_PASSWORD},
        {"full", "pw", false, 0, ID_NO_FREE_INCOMING_CONNECTIONS},
        {"banned", "pw", true, 4, ID_CONNECTION_BANNED},
    };
    for (const Case& k : cases)
    {
        PeerPtr server = StartPeer(k.maxIncoming);
        server->SetIncomingPassword("pw", 2);
        if (k.ban)
            server->AddToBanList("127.0.0.1");
        PeerPtr client = StartPeer(0);
        // A refused connection also begins with a successful Connect. The refusal comes later as a
        // packet, and the checks below make sure that neither side counts a connection.
        ASSERT_TRUE(client->Connect("127.0.0.1", PortOf(*server), k.password, int(std::strlen(k.password))));
        EXPECT_FALSE(WaitFor(*client, k.expected).empty()) << k.name;
        EXPECT_EQ(server->NumberOfConnections(), 0u) << k.name;
        EXPECT_FALSE(client->IsConnected(server->GetInternalID())) << k.name;
    }
}

TEST(PeerLoopbackTests, ConnectingToNobodyFailsAfterTheAttempts)
{
    // Starting a peer and shutting it down yields a port number that was free a moment ago and on
    // which nothing answers now.
    PeerPtr nobody = StartPeer(1);
    uint16_t port = PortOf(*nobody);
    nobody->Shutdown(0);
    PeerPtr client = StartPeer(0);
    ASSERT_TRUE(client->Connect("127.0.0.1", port, "", 0, 0, 4, 100));
    EXPECT_FALSE(WaitFor(*client, ID_CONNECTION_ATTEMPT_FAILED, nullptr, 30000).empty());
    // A host name that cannot be resolved fails at once through the return value, unlike a silent
    // port, which is reported by a packet.
    EXPECT_FALSE(client->Connect("no.such..host.invalid", port, "", 0));
}

TEST(PeerLoopbackTests, ReliableOrderedKeepsOrderAndLargePacketsArriveWhole)
{
    Connected c = ConnectPair();
    for (uint32_t i = 0; i < 300; ++i)
    {
        BitStream s;
        s.Write(uint8_t(ID_USER_PACKET_ENUM));
        s.Write(i);
        ASSERT_TRUE(c.client->Send(&s, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.serverAddress, false));
    }
    // At 200000 bytes the message is larger than a UDP datagram can be, so it has to be split and
    // put together again.
    std::vector<uint8_t> big(200000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = uint8_t(i * 31 + 7);
    // The id is written after the fill, because the pattern would otherwise leave 7 in the first
    // byte.
    big[0] = ID_USER_PACKET_ENUM + 1;
    ASSERT_TRUE(c.client->Send(reinterpret_cast<const char*>(big.data()), int(big.size()), HIGH_PRIORITY, RELIABLE, 0,
                               c.serverAddress, false));
    uint32_t expected = 0;
    bool gotBig = false;
    RakNetTime end = GetTime() + 30000;
    // The big packet is sent RELIABLE without ordering, so it may arrive before, between or after
    // the numbered ones. The loop therefore waits for both conditions, with a deadline in case
    // something is lost.
    while ((expected < 300 || !gotBig) && GetTime() < end)
    {
        Packet* p = c.server->Receive();
        if (p == nullptr)
        {
            RakSleep(1);
            continue;
        }
        if (p->data[0] == ID_USER_PACKET_ENUM)
        {
            BitStream in(p->data, p->length, false);
            // The id byte is skipped so that the read starts at the counter.
            in.IgnoreBytes(1);
            uint32_t i = 0;
            in.Read(i);
            EXPECT_EQ(i, expected);
            ++expected;
        }
        else if (p->data[0] == ID_USER_PACKET_ENUM + 1)
        {
            gotBig = std::vector<uint8_t>(p->data, p->data + p->length) == big;
            EXPECT_TRUE(gotBig);
        }
        c.server->DeallocatePacket(p);
    }
    EXPECT_EQ(expected, 300u);
    EXPECT_TRUE(gotBig);
    EXPECT_GE(c.client->GetAveragePing(c.serverAddress), 0);
}

TEST(PeerLoopbackTests, BroadcastReachesEveryoneButTheExcludedAddress)
{
    PeerPtr server = StartPeer(4);
    PeerPtr a = StartPeer(0);
    PeerPtr b = StartPeer(0);
    SystemAddress aAddress, serverAddress;
    a->Connect("127.0.0.1", PortOf(*server), "", 0);
    // The first client's address is taken before the second one connects, so the notification
    // cannot belong to the other client.
    ASSERT_FALSE(WaitFor(*server, ID_NEW_INCOMING_CONNECTION, &aAddress).empty());
    b->Connect("127.0.0.1", PortOf(*server), "", 0);
    ASSERT_FALSE(WaitFor(*server, ID_NEW_INCOMING_CONNECTION).empty());
    ASSERT_FALSE(WaitFor(*a, ID_CONNECTION_REQUEST_ACCEPTED, &serverAddress).empty());
    ASSERT_FALSE(WaitFor(*b, ID_CONNECTION_REQUEST_ACCEPTED).empty());

    const char message[] = {char(ID_USER_PACKET_ENUM + 3), 'x'};
    // With the last argument true the address names the peer to leave out; with false, as in the
    // other tests, it names the receiver.
    ASSERT_TRUE(server->Send(message, 2, HIGH_PRIORITY, UNRELIABLE_SEQUENCED, 0, aAddress, true));
    EXPECT_FALSE(WaitFor(*b, ID_USER_PACKET_ENUM + 3).empty());
    // Absence can only be shown by waiting. The message has already reached the other client, so a
    // short wait of 300 ms is enough here.
    EXPECT_TRUE(WaitFor(*a, ID_USER_PACKET_ENUM + 3, nullptr, 300).empty());
}

TEST(PeerLoopbackTests, ClosingAndShuttingDownNotifyTheOtherSide)
{
    Connected c = ConnectPair();
    c.client->CloseConnection(c.serverAddress, true);
    EXPECT_FALSE(WaitFor(*c.server, ID_DISCONNECTION_NOTIFICATION).empty());
    EXPECT_FALSE(c.client->IsConnected(c.serverAddress));

    Connected d = ConnectPair();
    // The server is no longer active when Shutdown returns, yet its client still has to receive
    // the disconnection notice.
    d.server->Shutdown(300);
    EXPECT_FALSE(d.server->IsActive());
    EXPECT_FALSE(WaitFor(*d.client, ID_DISCONNECTION_NOTIFICATION).empty());
    EXPECT_EQ(d.server->GetInternalID(), UNASSIGNED_SYSTEM_ADDRESS);
}

TEST(PeerLoopbackTests, RemoteCallsRunByNameWithTimestampAndSender)
{
    Connected c = ConnectPair();
    c.server->RegisterAsRemoteProcedureCall("__Probe", &RecordCall);
    BitStream params;
    // One bit and a 32-bit integer make the 33 bits checked below, so the count must not be
    // rounded up to 40 on the way.
    params.Write1(); // an odd bit count travels exactly
    params.Write(int32_t(-5));
    RakNetTime stamp = GetTime();
    s_Calls = 0;
    ASSERT_TRUE(c.client->RPC("__Probe", &params, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.serverAddress, false, &stamp,
                              UNASSIGNED_NETWORK_ID, nullptr));
    ASSERT_TRUE(c.client->RPC("__Missing", &params, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.serverAddress, false,
                              nullptr, UNASSIGNED_NETWORK_ID, nullptr));
    // The engine's form: the call comes back as a packet and is run on demand.
    std::vector<uint8_t> first = WaitFor(*c.server, ID_TIMESTAMP, nullptr, 30000, true);
    // A call sent with a stamp starts with ID_TIMESTAMP, and eight bytes lie between it and the
    // ID_RPC at index 9, hence at least ten bytes.
    ASSERT_GE(first.size(), 10u);
    EXPECT_EQ(first[9], ID_RPC);
    // HandleRPCPacket returns null when the call was run and an error text otherwise.
    EXPECT_EQ(c.server->HandleRPCPacket(first.data(), int(first.size()), c.clientAddress), nullptr);
    EXPECT_EQ(s_Calls, 1);
    EXPECT_EQ(s_LastCallName, "__Probe");
    EXPECT_EQ(s_LastCall.numberOfBitsOfData, 33u);
    EXPECT_EQ(s_LastCall.sender, c.clientAddress);
    // One process, one clock: the handed-over stamp is ours within the handshake's error.
    EXPECT_LE(s_LastCall.remoteTimestamp > stamp ? s_LastCall.remoteTimestamp - stamp : stamp - s_LastCall.remoteTimestamp,
              50u);
    BitStream in(s_LastCallBytes.data(), s_LastCallBytes.size(), false);
    bool bit = false;
    int32_t value = 0;
    in.Read(bit);
    in.Read(value);
    EXPECT_TRUE(bit);
    EXPECT_EQ(value, -5);

    // This call was sent without a stamp, so its packet begins with ID_RPC directly.
    std::vector<uint8_t> second = WaitFor(*c.server, ID_RPC, nullptr, 30000, true);
    ASSERT_FALSE(second.empty());
    const char* error = c.server->HandleRPCPacket(second.data(), int(second.size()), c.clientAddress);
    ASSERT_NE(error, nullptr);
    EXPECT_NE(std::string(error).find("__Missing"), std::string::npos);
    // Passing a length of 3 cuts the packet short, which must give an error and not a call.
    EXPECT_NE(c.server->HandleRPCPacket(second.data(), 3, c.clientAddress), nullptr);

    // Receive runs calls itself.
    c.client->RPC("__Probe", &params, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.serverAddress, false, nullptr,
                  UNASSIGNED_NETWORK_ID, nullptr);
    // Running the call need not produce a packet, so the loop watches the counter and merely frees
    // whatever Receive returns.
    RakNetTime end = GetTime() + 30000;
    while (s_Calls < 2 && GetTime() < end)
    {
        if (Packet* p = c.server->Receive())
            c.server->DeallocatePacket(p);
        RakSleep(1);
    }
    EXPECT_EQ(s_Calls, 2);
    // A call sent without a stamp reports 0 as its time.
    EXPECT_EQ(s_LastCall.remoteTimestamp, 0u);
}

TEST(PeerLoopbackTests, RelayedCallsCarryTheFinalTargetInFront)
{
    Connected c = ConnectPair();
    SystemAddress target;
    target.SetBinaryAddress("10.1.2.3");
    target.port = 4567;
    BitStream params;
    params.Write(uint8_t(9));
    ASSERT_TRUE(c.client->RPC("__Relayed", &params, HIGH_PRIORITY, RELIABLE_ORDERED, 0, c.serverAddress, nullptr,
                              UNASSIGNED_NETWORK_ID, nullptr, 134, target));
    // The number 134 passed to RPC comes first in the packet. Four address bytes and two port
    // bytes follow, so the ordinary call starts at index 7.
    std::vector<uint8_t> got = WaitFor(*c.server, 134, nullptr, 30000, true);
    ASSERT_GE(got.size(), 8u);
    // 10.1.2.3 as stored, every bit inverted, then the port big-endian.
    EXPECT_EQ(got[1], 0xF5);
    EXPECT_EQ(got[2], 0xFE);
    EXPECT_EQ(got[3], 0xFD);
    EXPECT_EQ(got[4], 0xFC);
    // 4567 is 0x11D7, so the high byte 0x11 stands before 0xD7.
    EXPECT_EQ((got[5] << 8) | got[6], 4567);
    EXPECT_EQ(got[7], ID_RPC);
}

TEST(PeerLoopbackTests, UnconnectedPingIsAnsweredWithAPong)
{
    PeerPtr a = StartPeer(1);
    PeerPtr b = StartPeer(1);
    // Neither peer connects to the other; the ping and its answer travel without a handshake.
    ASSERT_TRUE(a->Ping("127.0.0.1", PortOf(*b), false));
    SystemAddress from;
    std::vector<uint8_t> pong = WaitFor(*a, ID_PONG, &from);
    ASSERT_EQ(pong.size(), 9u);
    EXPECT_EQ(from.port, PortOf(*b));
}

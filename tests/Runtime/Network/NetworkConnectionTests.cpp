// A server and clients in one process: player IDs, initialisation slots, view-ID batches,
// passwords, disconnection and the notifications scripts see, in order.
#include "Runtime/Network/NetworkLog.h"
#include "Runtime/Network/NetworkView.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/MessageIdentifiers.h"
#include "platform/raknet/RakPeerInterface.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"

using Strings = std::vector<std::string>;
using NetworkConnectionTest = NetworkTest;

// The parts below share one server and build on each other: a takes ID 1 and slot 0, b takes ID 2
// and slot 1, then a leaves and c gets ID 3 with slot 0. Reordering the connections changes the
// expected numbers.
TEST_F(NetworkConnectionTest, ClientsGetIncreasingIDsSlotsAndBatches)
{
    NetworkManager* server = StartServer();
    NetworkManager* a = MakeManager();
    NetworkManager* b = MakeManager();
    ASSERT_TRUE(ConnectClient(a, server));
    ASSERT_TRUE(ConnectClient(b, server));
    EXPECT_EQ(a->GetPlayerID(), 1);
    EXPECT_EQ(b->GetPlayerID(), 2);
    // The server does not count itself as a player here, unlike the player count in a
    // master-server row.
    EXPECT_EQ(server->GetPlayerCount(), 2u);
    EXPECT_EQ(server->GetPlayers()[0].initIndex, 0);
    EXPECT_EQ(server->GetPlayers()[1].initIndex, 1);
    // Minimum 100 view IDs at batch size 50: two batches each, owned on the server.
    ASSERT_EQ(a->GetViewIDAllocator().GetFreeRanges().size(), 2u);
    // The start of a's first free range serves as a sample ID. The server and a both name player 1
    // as its owner, while b answers 0 for the same number.
    uint32_t firstID = a->GetViewIDAllocator().GetFreeRanges()[0].first;
    EXPECT_EQ(server->GetViewIDOwner(NetworkViewID::Allocated(firstID)), 1);
    EXPECT_EQ(a->GetViewIDOwner(NetworkViewID::Allocated(firstID)), 1);
    EXPECT_EQ(b->GetViewIDOwner(NetworkViewID::Allocated(firstID)), 0);

    // Entries have the form name:argument, here with the player ID after OnPlayerConnected. Whole
    // lists are compared, so an extra, missing or reordered notification fails too.
    EXPECT_EQ(NotificationsOf(server), (Strings{"OnServerInitialized:0", "OnPlayerConnected:1", "OnPlayerConnected:2"}));
    EXPECT_EQ(NotificationsOf(a), (Strings{"OnConnectedToServer:0"}));

    // Slot 0 leaves; the next player takes it. IDs are not reused.
    {
        // Several managers live in this process, so the one that acts is made current just for the
        // call. The scope closes before the pump below runs.
        NetworkManager::ScopedCurrent current(a);
        a->DisconnectPeer(200, true);
    }
    // The server learns of the departure through the network. If c connected before the count fell
    // from 2 to 1, slot 0 would still be taken.
    ASSERT_TRUE(PumpUntil([&] { return server->GetPlayerCount() == 1; }));
    NetworkManager* c = MakeManager();
    ASSERT_TRUE(ConnectClient(c, server));
    EXPECT_EQ(c->GetPlayerID(), 3);
    EXPECT_EQ(server->GetPlayerRecord(3)->initIndex, 0);
    // Still two slots after three connections: c filled the gap left by a instead of adding a
    // third.
    EXPECT_EQ(server->GetInitSlots().Size(), 2u);
    EXPECT_EQ(NotificationsOf(a), (Strings{"OnConnectedToServer:0", "OnDisconnectedFromServer:19"}));

    // The server goes away: its clients hear it, and a disconnected peer says nothing more.
    {
        NetworkManager::ScopedCurrent current(server);
        server->DisconnectPeer(300, true);
    }
    ASSERT_TRUE(PumpUntil([&] { return !b->IsClient() && !c->IsClient(); }));
    EXPECT_EQ(NotificationsOf(b).back(), "OnDisconnectedFromServer:19");
    // The size is taken after b and c have both left, so their own notifications cannot be
    // mistaken for an effect of the second DisconnectPeer.
    size_t before = NetworkRecorder::Log().size();
    {
        NetworkManager::ScopedCurrent current(server);
        server->DisconnectPeer(0, true);
    }
    EXPECT_EQ(NetworkRecorder::Log().size(), before);
}

// A refused client and an accepted one meet the same server, which shows that the refusal does not
// stop it from taking a later connection.
TEST_F(NetworkConnectionTest, PasswordsAreCheckedAndRefusalsReachScripts)
{
    NetworkManager* server = StartServer(4, "letmein");
    NetworkManager* wrong = MakeManager();
    {
        LogCapture log;
        NetworkManager::ScopedCurrent current(wrong);
        // A result of 0 says that the attempt has started, not that it succeeded. The refusal
        // arrives later, while pumping.
        ASSERT_EQ(wrong->Connect("127.0.0.1", server->GetPort(), "guess"), 0);
        ASSERT_TRUE(PumpUntil([&] { return !NotificationsOf(wrong).empty(); }));
        EXPECT_TRUE(log.Contains("The remote system is using a password and has refused our connection"));
        // The password that was tried must not appear in the log.
        EXPECT_FALSE(log.Contains("guess"));
    }
    // The argument tells scripts the reason: 23 for a wrong password, 18 for a full server in the
    // next test.
    EXPECT_EQ(NotificationsOf(wrong), (Strings{"OnFailedToConnect:23"}));
    EXPECT_EQ(server->GetPlayerCount(), 0u);
    EXPECT_TRUE(server->IsPasswordProtected());

    NetworkManager* right = MakeManager();
    ASSERT_TRUE(ConnectClient(right, server, "letmein"));
    EXPECT_EQ(NotificationsOf(right), (Strings{"OnConnectedToServer:0"}));
}

TEST_F(NetworkConnectionTest, PortIsZeroUntilStartedAndAFullServerRefuses)
{
    NetworkManager* idle = MakeManager();
    EXPECT_EQ(idle->GetPort(), 0);
    // There is room for one player, so the first client fills the server and the second must be
    // turned away.
    NetworkManager* server = StartServer(1);
    EXPECT_NE(server->GetPort(), 0);
    NetworkManager* first = MakeManager();
    ASSERT_TRUE(ConnectClient(first, server));
    NetworkManager* second = MakeManager();
    {
        NetworkManager::ScopedCurrent current(second);
        // Connect is called directly because this attempt is meant to fail; ConnectClient is used
        // where success is required.
        ASSERT_EQ(second->Connect("127.0.0.1", server->GetPort(), ""), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return !NotificationsOf(second).empty(); }));
    EXPECT_EQ(NotificationsOf(second), (Strings{"OnFailedToConnect:18"}));
}

namespace
{
// Runs one frame step of the manager over a packet handed to it as if the peer had
// received it from the sender.
void Dispatch(NetworkManager* manager, RakNet::RakPeerInterface& from, std::vector<uint8_t> bytes)
{
    // Nothing is stepped here. The bytes travel over the sender's existing connection and are
    // handled once the manager is pumped, so callers must wait for the effect. The last argument
    // turns broadcasting off, so the packet goes to the manager's address alone.
    from.Send(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()), RakNet::HIGH_PRIORITY,
              RakNet::RELIABLE_ORDERED, 0, manager->GetInternalAddress(), false);
}
} // namespace

TEST_F(NetworkConnectionTest, DispatchRefusesWhatPeersMayNotSendAndGatesLogLines)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = MakeManager();
    ASSERT_TRUE(ConnectClient(client, server));
    // A raw kit peer beside the client, connected to the server but never initialised.
    RakNet::RakPeerInterface* raw = RakNet::RakNetworkFactory::GetRakPeerInterface();
    // Port 0 lets the system pick a free port.
    RakNet::SocketDescriptor sd(0, "127.0.0.1");
    ASSERT_TRUE(raw->Startup(2, 1, &sd, 1));
    ASSERT_TRUE(raw->Connect("127.0.0.1", server->GetPort(), "", 0));
    // This is a connection between peers only. The server does not count raw as a player until it
    // sends message 131 further down.
    ASSERT_TRUE(PumpUntil([&] { return raw->IsConnected(server->GetInternalAddress()); }));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // The first byte of an entry is the message ID, which the expected text repeats for 27 and
    // 200.
    const Case cases[] = {
        {"short timestamp", {27, 0, 0, 0, 0, 0, 0, 0, 1}, "Unhandled message 27 from"},
        {"unknown id", {200, 1}, "Unhandled message 200 from"},
        {"relay from a non-proxy", {135, 0, 0, 0, 0, 0, 0, 131}, "it is not the configured proxy"},
        {"relay answer from a non-proxy", {136, 0, 0, 0, 1, 0, 9}, "it is not the configured proxy"},
        {"remove calls of another player", {130, 0, 0, 0, 1, 0x40, 0, 0xFF, 0xFF, 0xFF, 0xFF}, "refused"},
        {"state for a missing view", {127, 0x40, 0x05}, "but the NetworkView doesn't exist"},
    };
    for (const Case& c : cases)
    {
        // A fresh capture per case matters: the two relay cases expect the same text, so a shared
        // log would let the first satisfy the second.
        LogCapture log;
        Dispatch(server, *raw, c.bytes);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains(c.expected); }, 30000)) << c.name << ": " << log.Text();
    }

    // Level 0 shows errors only; informational lines need 1.
    {
        LogCapture log;
        server->SetDebugLevel(0);
        Dispatch(server, *raw, {131, 0, 0, 0, 1});
        // Waiting for the count to go from 1 to 2 proves that the message was handled, so the
        // missing log line below is not just late.
        ASSERT_TRUE(PumpUntil([&] { return server->GetPlayerCount() == 2; }));
        EXPECT_FALSE(log.Contains("Sent initalization to player"));
        server->SetDebugLevel(1);
        Dispatch(server, *raw, {131, 0, 0, 0, 1}); // a second init from the same peer is refused
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("ignored: the player is already connected"); }));
        EXPECT_EQ(server->GetPlayerCount(), 2u);
    }
    // The test created this peer itself, so it shuts it down and hands it back to the factory.
    raw->Shutdown(0);
    RakNet::RakNetworkFactory::DestroyRakPeerInterface(raw);
}

TEST_F(NetworkConnectionTest, DisabledProcessingLeavesPacketsQueued)
{
    NetworkManager* server = StartServer();
    NetworkManager* client = MakeManager();
    {
        NetworkManager::ScopedCurrent current(client);
        ASSERT_EQ(client->Connect("127.0.0.1", server->GetPort(), ""), 0);
    }
    // Processing stops after the attempt has begun, so the server's answer arrives while the
    // client is not reading.
    client->SetProcessingEnabled(false);
    PumpFor(500);
    EXPECT_FALSE(client->IsClient());
    client->SetProcessingEnabled(true);
    // No second Connect is made: the packets that waited are enough to finish the connection.
    EXPECT_TRUE(PumpUntil([&] { return client->IsClient(); }));
}

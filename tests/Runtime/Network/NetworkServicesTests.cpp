// The auxiliary servers over their stand-ins: master-server registration and host lists,
// NAT punch-through through a facilitator, relaying through a proxy, the connection
// tester, and pings.
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Network/ConnectionTester.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/Ping.h"
#include "Runtime/Network/StatePacker.h"
#include "platform/raknet/BitStream.h"
#include "platform/raknet/RakPeerInterface.h"
#include "tests/Runtime/Network/NetworkTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NetworkStandIns.h"

#include <cstring>

using Strings = std::vector<std::string>;

namespace
{
// The time in seconds that the master server's intervals are measured against. It moves only when
// a test changes it, so no test has to wait for real seconds.
int32_t s_ManualSeconds = 0;
int32_t ManualSeconds()
{
    return s_ManualSeconds;
}
} // namespace

// Adds an optional master-server interface to the network fixture. Tests that never call
// MakeMaster leave m_Master null, and TearDown then skips it.
class NetworkServicesTest : public NetworkTest
{
protected:
    // The master server's intervals run on a manual clock that only the tests move.
    void SetUp() override
    {
        NetworkTest::SetUp();
        // Starts far above zero, so that a difference from a time of zero exceeds both intervals
        // used here, 2 and 10 seconds.
        s_ManualSeconds = 1000000;
        MasterServerInterface::SetClock(&ManualSeconds);
    }
    void TearDown() override
    {
        MasterServerInterface::SetClock(nullptr);
        if (m_Master != nullptr)
        {
            // The context lets go of the object before it is unregistered, so it never holds a
            // pointer to something already gone.
            SetManagerInContext(ManagerContext::kMasterServerInterface, nullptr);
            Object::UnregisterObject(m_Master);
        }
        // Cleared before the base fixture is torn down, so the context does not keep a manager
        // beyond its test.
        SetManagerInContext(ManagerContext::kNetworkManager, nullptr);
        NetworkTest::TearDown();
    }

    MasterServerInterface* MakeMaster(const RakNet::SystemAddress& address)
    {
        m_Master = static_cast<MasterServerInterface*>(
            Produce(MasterServerInterface::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Master->Reset();
        m_Master->AwakeFromLoad(kAwakeCreatedFromCode);
        SetManagerInContext(ManagerContext::kMasterServerInterface, m_Master);
        m_Master->SetMasterServerAddress(address);
        return m_Master;
    }

    // The interface is updated inside the condition, so it advances once per check. With a
    // condition that is always false this simply runs for the given time, which is how tests show
    // that nothing happens.
    bool PumpWithMaster(const std::function<bool()>& done, int timeoutMs = 30000)
    {
        return PumpUntil(
            [&] {
                m_Master->NetworkUpdate();
                return done();
            },
            timeoutMs);
    }

    MasterServerInterface* m_Master = nullptr;
};

TEST_F(NetworkServicesTest, RegisteredHostIsListedAndUpdated)
{
    MasterServerStandIn standIn;
    NetworkManager* server = StartServer(3);
    SetManagerInContext(ManagerContext::kNetworkManager, server);
    MasterServerInterface* master = MakeMaster(standIn.GetAddress());

    master->AdvertiseHost("zozez-race", "Friday race", "bring a car");
    // The row ID is -1 until the master server has answered the registration.
    ASSERT_TRUE(PumpWithMaster([&] { return master->GetRowID() != -1; }));
    EXPECT_TRUE(master->IsRegistered());
    // Event 3 reports the registration; event 4 below reports that a host list has arrived.
    EXPECT_EQ(NotificationsOf(server), (Strings{"OnServerInitialized:0", "OnMasterServerEvent:3"}));

    // A second registration within two seconds does nothing.
    s_ManualSeconds += 1;
    int updates = standIn.UpdatesReceived();
    master->AdvertiseHost("zozez-race", "Other", "");
    // Gives an unwanted update 300 milliseconds to arrive before the counts are compared.
    PumpWithMaster([] { return false; }, 300);
    EXPECT_EQ(standIn.UpdatesReceived(), updates);

    master->QueryHostList("zozez-race");
    ASSERT_TRUE(PumpWithMaster([&] { return !master->GetHostList().empty(); }));
    const HostData& host = master->GetHostList()[0];
    EXPECT_EQ(host.gameName, "Friday race");
    EXPECT_EQ(host.comment, "bring a car");
    EXPECT_EQ(host.port, server->GetPort());
    EXPECT_EQ(host.connectedPlayers, 1); // the host counts itself
    // Three places for players plus the host itself.
    EXPECT_EQ(host.playerLimit, 4);
    EXPECT_FALSE(host.passwordProtected);
    EXPECT_EQ(host.guid, server->GetPeer()->GetMyGUID().ToString());
    EXPECT_EQ(NotificationsOf(server).back(), "OnMasterServerEvent:4");

    // An unchanged row sends no update; a new player does.
    updates = standIn.UpdatesReceived();
    // Nothing in the row has changed since the last one was sent, so this call must stay silent.
    master->SendHostUpdate();
    PumpWithMaster([] { return false; }, 200);
    EXPECT_EQ(standIn.UpdatesReceived(), updates);
    NetworkManager* client = MakeManager();
    ASSERT_TRUE(ConnectClient(client, server));
    master->SendHostUpdate();
    ASSERT_TRUE(PumpWithMaster([&] { return standIn.UpdatesReceived() > updates; }));
    RakNet::DataStructures::Table table = standIn.GetTable("zozez-race");
    // Still a single row: neither the ignored registration nor the update added another.
    ASSERT_EQ(table.rows.size(), 1u);
    // Cell 6 holds the player count, now the host and one client. Numeric cells hold
    // floating-point values, hence 2.0.
    EXPECT_EQ(table.rows[0].cells[6].i, 2.0);
}

// Runs the same steps with a name of one character and one of two. The row changes and the
// interval passes in both, so the name's length alone decides whether an update is sent.
TEST_F(NetworkServicesTest, PeriodicUpdatesNeedAGameNameOfTwoCharacters)
{
    MasterServerStandIn standIn;
    for (const char* name : {"g", "go"})
    {
        NetworkManager* server = StartServer(3);
        SetManagerInContext(ManagerContext::kNetworkManager, server);
        MasterServerInterface* master = MakeMaster(standIn.GetAddress());
        master->AdvertiseHost("t", name, "");
        ASSERT_TRUE(PumpWithMaster([&] { return master->GetRowID() != -1; })) << name;
        // Read once the row exists, so the registration itself is not counted as an update.
        const int updates = standIn.UpdatesReceived();
        // A new player changes the row; the interval of 10 seconds has passed.
        NetworkManager* client = MakeManager();
        ASSERT_TRUE(ConnectClient(client, server));
        // Eleven seconds on the manual clock, just beyond the interval of ten.
        s_ManualSeconds += 11;
        // For the name "g" no update comes, so the full 500 milliseconds pass before this returns
        // false.
        const bool updated = PumpWithMaster([&] { return standIn.UpdatesReceived() > updates; }, 500);
        EXPECT_EQ(updated, std::strlen(name) >= 2) << name;
        // After "g" the interface is released here, because the next round makes a new one. The
        // one made for "go" is left to TearDown.
        if (std::strlen(name) < 2)
        {
            SetManagerInContext(ManagerContext::kMasterServerInterface, nullptr);
            Object::UnregisterObject(m_Master);
            m_Master = nullptr;
        }
    }
}

// The checks run in the order type, name, running host. The manager is never started, yet the
// first two calls report events 0 and 1, so the text arguments are checked first; the third passes
// both and gets event 2.
TEST_F(NetworkServicesTest, RegistrationNeedsATypeANameAndARunningHost)
{
    MasterServerStandIn standIn;
    NetworkManager* idle = MakeManager();
    SetManagerInContext(ManagerContext::kNetworkManager, idle);
    MasterServerInterface* master = MakeMaster(standIn.GetAddress());
    LogCapture log;
    master->AdvertiseHost("", "name", "");
    master->AdvertiseHost("type", "", "");
    master->AdvertiseHost("type", "name", "");
    EXPECT_EQ(NotificationsOf(idle), (Strings{"OnMasterServerEvent:0", "OnMasterServerEvent:1",
                                              "OnMasterServerEvent:2"}));
    EXPECT_TRUE(log.Contains("It's not possible to register a host until it is running."));
}

TEST_F(NetworkServicesTest, MasterServerMessagesAreBoundedAndMalformedRowsSkipped)
{
    MasterServerStandIn standIn;
    NetworkManager* server = StartServer();
    SetManagerInContext(ManagerContext::kNetworkManager, server);
    MasterServerInterface* master = MakeMaster(standIn.GetAddress());
    master->AdvertiseHost("t", "game", "");
    ASSERT_TRUE(PumpWithMaster([&] { return master->GetRowID() != -1; }));
    RakNet::SystemAddress host = standIn.GetPeer().GetSystemAddressFromGuid(server->GetPeer()->GetMyGUID());

    LogCapture log;
    // 202 claims a million bytes but carries five.
    standIn.SendTo(host, {202, 0, 0x0F, 0x42, 0x40, 'h', 'e', 'l', 'l', 'o'});
    // Only the five bytes present are logged; the claimed length is limited to what the packet
    // holds.
    ASSERT_TRUE(PumpWithMaster([&] { return log.Contains("Message from master server: hello"); }));
    // Length 0 logs nothing.
    log.Clear();
    standIn.SendTo(host, {202, 0, 0, 0, 0});
    PumpWithMaster([] { return false; }, 200);
    EXPECT_FALSE(log.Contains("Message from master server"));

    // A result with a 20-byte IP cell and one with a second entry starting with zero.
    RakNet::DataStructures::Table table;
    // Column types are set by index: 9 is binary, 5, 11 and 12 are strings and the rest are
    // numbers. The cells made by row below have to follow the same pattern.
    for (int i = 0; i < 13; ++i)
        table.columns.push_back({"c" + std::to_string(i), i == 9 ? RakNet::DataStructures::Table::BINARY
                                                          : (i == 5 || i == 11 || i == 12)
                                                              ? RakNet::DataStructures::Table::STRING
                                                              : RakNet::DataStructures::Table::NUMERIC});
    // Builds a row that is valid apart from the IP cell, which is passed in. Each cell is first
    // set to a number, and the string and binary ones are then overwritten.
    auto row = [&](const std::string& ip) {
        RakNet::DataStructures::Table::Row r;
        r.cells.resize(13);
        for (int i = 0; i < 13; ++i)
            r.cells[i].Set(1.0);
        r.cells[5].Set(std::string("g"));
        r.cells[9].Set(reinterpret_cast<const uint8_t*>(ip.data()), ip.size());
        r.cells[11].Set(std::string("c"));
        r.cells[12].Set(std::string("123"));
        return r;
    };
    // IP entries take 16 bytes each, so a cell of 20 bytes is not a whole number of them.
    std::string twenty(20, 'x');
    std::string three(48, '\0');
    std::memcpy(three.data(), "10.0.0.2", 8);
    std::memcpy(three.data() + 32, "10.0.0.9", 8);
    table.rows = {row(twenty), row(three)};
    RakNet::DataStructures::Table::Row bad = row(three);
    // Without this string cell the row is incomplete and has to be dropped.
    bad.cells[12].Clear();
    table.rows.push_back(bad);
    RakNet::BitStream out;
    // The message ID comes before the serialized table.
    out.Write(uint8_t(78));
    table.Serialize(out);
    standIn.SendTo(host, std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed()));
    // Three rows give two hosts. The row with the 20-byte cell is kept with an empty address list,
    // while the one with the cleared cell is skipped.
    ASSERT_TRUE(PumpWithMaster([&] { return master->GetHostList().size() == 2; }));
    EXPECT_TRUE(log.Contains("Malformed data inside IP information packet. Size was 20"));
    EXPECT_TRUE(log.Contains("Received malformed data in the host list from the master server"));
    EXPECT_TRUE(master->GetHostList()[0].IP.empty());
    EXPECT_EQ(master->GetHostList()[1].IP, Strings{"10.0.0.2"});
}

TEST_F(NetworkServicesTest, ProxyRelaysInitialisationCallsAndState)
{
    ProxyStandIn proxy(40123);
    NetworkManager* server = MakeManager();
    // The proxy and its address are set before the server starts, as the server asks for its relay
    // port while starting.
    server->SetUseProxy(true);
    server->SetProxyAddress(proxy.GetAddress());
    {
        NetworkManager::ScopedCurrent current(server);
        ASSERT_EQ(server->InitializeServer(4, 0, false), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return server->GetRelayPort() == 40123; }));
    // OnServerInitialized comes twice: with 0 for the server itself, and with -2 once the relay is
    // in place.
    EXPECT_EQ(NotificationsOf(server), (Strings{"OnServerInitialized:0", "OnServerInitialized:-2"}));

    NetworkManager* client = MakeManager();
    client->SetUseProxy(true);
    client->SetProxyAddress(proxy.GetAddress());
    ASSERT_TRUE(ConnectClient(client, server));
    ASSERT_EQ(server->GetPlayerCount(), 1u);
    EXPECT_TRUE(server->GetPlayers()[0].relayed);
    // The client talks to the proxy alone, so the proxy's address stands in for the server's.
    EXPECT_EQ(client->GetServerAddress(), proxy.GetAddress());

    // Server state reaches the relayed client; a client call reaches the server.
    NetworkViewID id = server->AllocateViewID();
    // Both views carry the same ID, which is what ties the state sent by one to the other.
    NetworkView* source = MakeView(server, id);
    NetworkView* copy = MakeView(client, id);
    source->GetGameObject().QueryComponent<Transform>()->SetLocalTRS(Vector3f(4, 0, 0), Quaternionf::identity(),
                                                                      Vector3f(1, 1, 1));
    ASSERT_TRUE(PumpUntil([&] { return copy->GetGameObject().QueryComponent<Transform>()->GetLocalPosition().x == 4; }));

    // Static, so that the lambda below can count without capturing anything. It is set to zero
    // separately because a static keeps its value if the test is repeated in one process.
    static int s_ServerCalls;
    s_ServerCalls = 0;
    GetNetworkScriptHooks().invokeRPC = [](NetworkView&, const char* name, RakNet::BitStream&,
                                           const RakNet::SystemAddress&, RakNet::RakNetTime) {
        // Counts calls by name, so another remote call would not be taken for this one.
        s_ServerCalls += std::strcmp(name, "Ping") == 0 ? 1 : 0;
        return true;
    };
    RakNet::BitStream none;
    {
        NetworkManager::ScopedCurrent current(client);
        copy->SendRPC("Ping", none, kRPCTargetServer);
    }
    EXPECT_TRUE(PumpUntil([&] { return s_ServerCalls == 1; }));
    // The hook table outlives the test, so the counting function is taken out again.
    GetNetworkScriptHooks().invokeRPC = nullptr;

    {
        NetworkManager::ScopedCurrent current(client);
        client->DisconnectPeer(200, true);
    }
    // The departure has to reach the server through the proxy as well.
    EXPECT_TRUE(PumpUntil([&] { return server->GetPlayerCount() == 0; }));
}

TEST_F(NetworkServicesTest, NatPunchthroughConnectsByGuidOrReportsAnUnknownTarget)
{
    FacilitatorStandIn facilitator;
    NetworkManager* server = MakeManager();
    server->SetFacilitatorAddress(facilitator.GetAddress());
    {
        NetworkManager::ScopedCurrent current(server);
        // True asks for NAT punch-through, so the server also connects to the facilitator; the
        // proxy test passes false.
        ASSERT_EQ(server->InitializeServer(4, 0, true), 0);
    }
    // The server has to be known to the facilitator before a client asks for it. Otherwise the
    // client would get the unknown-target answer shown further down.
    ASSERT_TRUE(PumpUntil([&] { return server->GetPeer()->IsConnected(facilitator.GetAddress()); }));

    NetworkManager* client = MakeManager();
    client->SetFacilitatorAddress(facilitator.GetAddress());
    {
        NetworkManager::ScopedCurrent current(client);
        // The server is named by its GUID alone; no address or port is passed.
        ASSERT_EQ(client->ConnectThroughNat(server->GetPeer()->GetMyGUID(), ""), 0);
    }
    ASSERT_TRUE(PumpUntil([&] { return client->IsClient(); }));
    EXPECT_EQ(server->GetPlayerCount(), 1u);

    NetworkManager* lost = MakeManager();
    lost->SetFacilitatorAddress(facilitator.GetAddress());
    RakNet::RakNetGUID nobody;
    // A GUID that belongs to no peer here. The log prints it in decimal, which the check below
    // relies on.
    nobody.g = 12345;
    {
        LogCapture log;
        NetworkManager::ScopedCurrent current(lost);
        // Starting still succeeds, because the target turns out to be unknown only when the
        // facilitator answers.
        ASSERT_EQ(lost->ConnectThroughNat(nobody, ""), 0);
        ASSERT_TRUE(PumpUntil([&] { return !NotificationsOf(lost).empty(); }));
        EXPECT_TRUE(log.Contains("NAT target 12345 not connected to NAT facilitator"));
    }
    EXPECT_EQ(NotificationsOf(lost), Strings{"OnFailedToConnect:69"});
}

TEST_F(NetworkServicesTest, ConnectionTesterStatuses)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        uint8_t natType;
        int32_t status;
    };
    // For instance, type 3 in mode 1 must end as status 5, while type 9 is not a known type and
    // gives -2 with a log line.
    const Case cases[] = {
        {"reachable", 2, 0, 2}, {"full cone", 1, 1, 7}, {"port restricted", 1, 3, 5}, {"invalid type", 1, 9, -2},
    };
    for (const Case& c : cases)
    {
        ConnectionTesterStandIn tester(c.natType);
        NetworkManager* server = StartServer();
        server->SetConnectionTesterAddress(tester.GetAddress());
        LogCapture log;
        // While the test is running the status is -1, which is also what the starting call
        // returns.
        EXPECT_EQ(server->TestConnection(c.mode), -1) << c.name;
        ASSERT_TRUE(PumpUntil([&] { return server->GetConnectionTestStatus() != -1; })) << c.name;
        EXPECT_EQ(server->GetConnectionTestStatus(), c.status) << c.name;
        if (c.status == -2)
        {
            EXPECT_TRUE(log.Contains("Connection Tester returned invalid NAT type.")) << c.name;
        }
        NetworkManager::ScopedCurrent current(server);
        // The quit hook acts only once the player has started to shut down.
        SetQuitting(false);
        // The first call comes without the quitting flag, so the status and the running server
        // must stay as they are.
        server->NetworkOnApplicationQuit();
        EXPECT_EQ(server->GetConnectionTestStatus(), c.status) << c.name;
        EXPECT_TRUE(server->IsServer()) << c.name;
        SetQuitting(true);
        server->NetworkOnApplicationQuit();
        // With the flag set, the same call resets the status to -1 and stops the server.
        EXPECT_EQ(server->GetConnectionTestStatus(), -1);
        EXPECT_FALSE(server->IsServer());
        // Put back before the next case starts a new server.
        SetQuitting(false);
    }
}

TEST_F(NetworkServicesTest, QueuedPingsRunInTurnAndOneThatCannotBeSentNeverReportsDone)
{
    NetworkManager* manager = MakeManager();
    Ping* local = new Ping("127.0.0.1");
    Ping* bad = new Ping("not.an.address");
    Ping* later = new Ping("127.0.0.1");
    // The pings run in the order queued, with the unusable address in the middle to show that it
    // does not block the one behind it.
    manager->QueuePing(local);
    manager->QueuePing(bad);
    manager->QueuePing(later);
    // Three were queued, but at most two still wait, because the first is already taken off the
    // queue. The bound is an upper one, since the worker may be further along by now.
    EXPECT_LE(manager->GetQueuedPingCount(), 2u);
    bad->Retain();  // kept to read it after the script side lets go below
    bad->Destroy(); // the script lets go while it waits; the worker still finishes it
    // The last ping is done only after the worker has got past the bad one.
    ASSERT_TRUE(PumpUntil([&] { return later->IsDone() && manager->GetQueuedPingCount() == 0; }));
    // The worker has to stop before the results are read and the pings released.
    ASSERT_TRUE(PumpUntil([&] { return !manager->IsPingWorkerRunning(); }));
    EXPECT_FALSE(bad->IsDone()) << "the script applies its own time-out";
    EXPECT_TRUE(local->IsDone());
    // Zero is allowed, as an answer from the local machine can take less than a millisecond.
    EXPECT_GE(local->GetTime(), 0);
    EXPECT_GE(later->GetTime(), 0);
    // A ping without an answer keeps the time -1.
    EXPECT_EQ(bad->GetTime(), -1);
    // This gives back the script's hold on local and later. For bad that was released above, so
    // here it balances the Retain.
    for (Ping* p : {local, bad, later})
        p->Destroy();
}

TEST(PingTests, InterfaceListLeavesLoopbackOut)
{
    // Ten slots of 16 bytes, each large enough for the longest dotted address of 15 characters and
    // its terminator.
    char buffer[160];
    int count = GetIPv4Addresses(buffer);
    ASSERT_GE(count, 0);
    // More than ten addresses would run past the buffer, so a longer list has to be cut off.
    ASSERT_LE(count, 10);
    for (int i = 0; i < count; ++i)
    {
        EXPECT_STRNE(buffer + i * 16, "127.0.0.1");
        EXPECT_NE(buffer[i * 16], 0);
    }
    // The buffer starts uninitialised, so these zeros must have been written by the function.
    // Callers can therefore tell an unused slot by its first byte.
    for (int i = count; i < 10; ++i)
        EXPECT_EQ(buffer[i * 16], 0);
}

// A legacy-network session of four headless player processes on 127.0.0.1 (the driver of
// NetworkPlayer.cpp): a password-protected server, a client, a client that joins after the
// networked ball exists and one with a wrong password. Checked: the notifications each
// peer's scripts receive and their order, the buffered call with every argument kind reaching
// both clients (the late one through the buffer) and the unbuffered one only the client that
// was there, the calls back to the server with their sender, the ball's synchronised
// position, the refusal, the disconnections, and a script's ping.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace
{
// A UDP port on 127.0.0.1 that was free a moment ago.
int FreeUdpPort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

const char* const kAssets = R"({"objects": [
  {"class": "MonoScript", "id": "NetDriverScript", "fields": {"m_Name": "NetDriver", "m_ClassName": "NetDriver",
    "m_Namespace": "", "m_AssemblyName": "NetworkTests.dll"}},
  {"class": "MonoScript", "id": "NetBallScript", "fields": {"m_Name": "NetBall", "m_ClassName": "NetBall",
    "m_Namespace": "", "m_AssemblyName": "NetworkTests.dll"}},
  {"class": "GameObject", "id": "BallPrefab", "fields": {"m_Name": "Ball", "m_IsActive": true},
   "components": [
     {"class": "Transform"},
     {"class": "SphereCollider", "fields": {"m_Radius": 0.5}},
     {"class": "Rigidbody", "id": "BallBody", "fields": {"m_UseGravity": false}},
     {"class": "NetworkView", "fields": {"m_Enabled": true, "m_StateSynchronization": 1, "m_Observed": "BallBody"}},
     {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "NetBallScript"}}]}
]})";

const char* const kScene = R"({"objects": [
  {"class": "GameObject", "fields": {"m_Name": "Camera", "m_IsActive": true},
   "components": [{"class": "Transform", "fields": {"m_LocalPosition": [0, 0, -10]}},
                  {"class": "Camera", "fields": {"m_ClearFlags": 2, "m_BackGroundColor": [0, 0, 0, 1]}}]},
  {"class": "GameObject", "fields": {"m_Name": "Driver", "m_IsActive": true},
   "components": [{"class": "Transform"},
                  {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "NetDriverScript",
                                                        "m_Prefab": "BallPrefab"}}]},
  {"class": "RenderSettings"}
]})";

const char* const kNetworkManager = R"({"objects": [{"class": "NetworkManager", "fields": {"m_DebugLevel": 0,
  "m_Sendrate": 15, "m_AssetToPrefab": [
    {"first": {"data[0]": 1, "data[1]": 2, "data[2]": 3, "data[3]": 4}, "second": "BallPrefab"}]}}]})";

const char* const kMonoManager = R"({"objects": [{"class": "MonoManager", "fields": {"m_Scripts": [],
  "m_AssemblyNames": ["ZozezEngine.dll", "Assembly-CSharp.dll", "ZozezEngine.UI.dll", "NetworkTests.dll"]}}]})";

struct Peer
{
    std::string role;
    std::vector<std::string> lines;
    std::string output;
};

int IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : int(it - lines.begin());
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return IndexOf(lines, line) >= 0;
}

// The two numbers of the first line read by the format.
bool Position(const std::vector<std::string>& lines, const char* format, float& x, float& y)
{
    for (const std::string& line : lines)
        if (std::sscanf(line.c_str(), format, &x, &y) == 2)
            return true;
    return false;
}
} // namespace

TEST(NetworkPlayer, FourPeersConnectInstantiateCallAndSynchronise)
{
    const std::string sources = CopyDataSources("network-sources");
    WriteFile(sources + "/assets/NetworkTestAssets.json", kAssets);
    WriteFile(sources + "/scenes/Main.json", kScene);
    WriteFile(sources + "/managers/NetworkManager.json", kNetworkManager);
    WriteFile(sources + "/managers/MonoManager.json", kMonoManager);
    const std::string data = MakeTestTempDir("network-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_NETWORK_PLAYER_PROGRAM, "--build-data '" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    const int port = FreeUdpPort();
    ASSERT_GT(port, 0);
    std::vector<Peer> peers = {{"server", {}, {}}, {"client", {}, {}}, {"late", {}, {}}, {"wrong", {}, {}}};
    const std::string signals = MakeTestTempDir("network-signals");
    std::vector<std::future<ProgramRun>> runs;
    for (const Peer& peer : peers)
    {
        const std::string save = MakeTestTempDir(("network-save-" + peer.role).c_str());
        const std::string environment = "ZZ_NET_ROLE=" + peer.role + " ZZ_NET_PORT=" + std::to_string(port) +
                                        " ZZ_NET_SIGNALS='" + signals + "' ";
        runs.push_back(std::async(std::launch::async, [=] {
            return RunProgram(ZZ_NETWORK_PLAYER_PROGRAM,
                              "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 20000",
                              environment);
        }));
        // The server listens before anyone connects (or has ended, and its run tells why).
        if (peer.role == "server")
        {
            while (!std::filesystem::exists(std::filesystem::path(signals) / "listening") &&
                   runs.back().wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            {
            }
        }
    }
    for (size_t i = 0; i < peers.size(); ++i)
    {
        const ProgramRun run = runs[i].get();
        EXPECT_EQ(0, run.status) << peers[i].role << "\n" << run.output;
        peers[i].output = run.output;
        peers[i].lines = LinesAfter(run.output, "Net: ");
        EXPECT_FALSE(Has(peers[i].lines, "timed out")) << peers[i].role << "\n" << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("Exception")) << peers[i].role << "\n" << run.output;
    }
    const std::vector<std::string>& server = peers[0].lines;
    const std::vector<std::string>& client = peers[1].lines;
    const std::vector<std::string>& late = peers[2].lines;
    const std::vector<std::string>& wrong = peers[3].lines;
    const std::string values = "values 7 2.50 hello 1.00,2.00,3.00 1.00 4,5,6";

    // Server: started, both clients joined in turn, its own buffered call ran here too, both
    // acknowledged with their player numbers, both left.
    EXPECT_EQ(IndexOf(server, "server initialized as player 0"), 0) << peers[0].output;
    EXPECT_LT(IndexOf(server, "player connected 1"), IndexOf(server, values)) << peers[0].output;
    EXPECT_LT(IndexOf(server, values), IndexOf(server, "player connected 2")) << peers[0].output;
    EXPECT_TRUE(Has(server, "ack client from player 1")) << peers[0].output;
    EXPECT_TRUE(Has(server, "ack late from player 2")) << peers[0].output;
    EXPECT_FALSE(Has(server, "ping 1")) << peers[0].output;
    // A script's ping to 127.0.0.1 through the ping worker.
    EXPECT_TRUE(Has(server, "ping answered")) << peers[0].output;
    EXPECT_LT(IndexOf(server, "ack late from player 2"), IndexOf(server, "player disconnected 1")) << peers[0].output;
    EXPECT_LT(IndexOf(server, "ack late from player 2"), IndexOf(server, "player disconnected 2")) << peers[0].output;
    EXPECT_GT(IndexOf(server, "done"), IndexOf(server, "player disconnected 1")) << peers[0].output;
    EXPECT_GT(IndexOf(server, "done"), IndexOf(server, "player disconnected 2")) << peers[0].output;

    // The first client: connected, the ball, the buffered and the unbuffered call, in order.
    const std::vector<std::string> clientOrder = {"connected as player 1", "instantiated by player 0", values, "ping 1"};
    for (size_t i = 0; i + 1 < clientOrder.size(); ++i)
    {
        EXPECT_GE(IndexOf(client, clientOrder[i]), 0) << clientOrder[i] << "\n" << peers[1].output;
        EXPECT_LT(IndexOf(client, clientOrder[i]), IndexOf(client, clientOrder[i + 1])) << peers[1].output;
    }
    // The late client gets the ball and the buffered call, not the unbuffered one.
    EXPECT_LT(IndexOf(late, "connected as player 2"), IndexOf(late, "instantiated by player 0")) << peers[2].output;
    EXPECT_LT(IndexOf(late, "instantiated by player 0"), IndexOf(late, values)) << peers[2].output;
    EXPECT_FALSE(Has(late, "ping 1")) << peers[2].output;

    // Both see the ball where the server stopped it, after it moved.
    float sx = 0, sy = 0;
    ASSERT_TRUE(Position(server, "server ball stopped at %f,%f", sx, sy)) << peers[0].output;
    EXPECT_GT(sx, 0.5F);
    EXPECT_NEAR(sy, sx * 0.5F, 0.05F);
    for (size_t i = 1; i <= 2; ++i)
    {
        float x = 0, y = 0;
        ASSERT_TRUE(Position(peers[i].lines, "ball at %f,%f", x, y)) << peers[i].output;
        EXPECT_NEAR(x, sx, 0.02F) << peers[i].role;
        EXPECT_NEAR(y, sy, 0.02F) << peers[i].role;
        EXPECT_EQ(peers[i].lines.back().rfind("disconnected", 0), 0U) << peers[i].output;
    }

    // The wrong password is refused with the invalid-password code (23), and nothing else happens.
    EXPECT_EQ(wrong, std::vector<std::string>{"failed to connect 23"}) << peers[3].output;
}

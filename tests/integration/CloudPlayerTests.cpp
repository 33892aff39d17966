// The configuration's remote data file in the real player against the stand-in cloud
// service: the start scene with its cloud services (on the SDK binding the game's class
// start-up registers) and configuration, and a check script
// that logs the configuration value it reads after start-up, once the data catalog has loaded
// too (the two downloads follow the login one after the other). The downloaded copy wins; a
// downloaded copy with one byte changed after the digest gives way to the shipped copy;
// without an address the login fails, the shipped copy is read and the service hears nothing.
// The shipped data without an address plays its episode with no request and no glue error,
// and against a server that never answers just as it does offline.

#include "tests/integration/PlayerRunSupport.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/MainThreadRequestWatch.h"
#include "tests/support/SilentTestService.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kConfigFile = "Raw/RemoteData/GameConfig";

std::string ReadWhole(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The configuration check object of the start scene.
const std::string kConfigCheckObject = R"({"class": "GameObject", "fields": {"m_Name": "Config Check", "m_IsActive": true},
     "components": [{"class": "Transform"},
       {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ConfigCheck",
        "m_Section": "Config", "m_Key": "Source", "m_Seconds": 30, "m_Catalog": true}}]},
    )";

// The repository's data with a check object in the start scene and the configuration's
// source value set to source.
std::string WriteSources(const char* tag, const std::string& source, const std::string& checkObject)
{
    const std::string sources = CopyDataSources(tag);
    WriteFile(sources + "/remote/GameConfig.json",
              R"({"Rewards": {"CurrencyBoxSmall": "10"}, "Config": {"Source": ")" + source + R"("}})");
    WriteFile(sources + "/assets/scripts/CheckConfig.json",
              R"({"objects": [{"class": "MonoScript", "id": "ConfigCheck", "fields": {
                  "m_Name": "ConfigCheck", "m_ClassName": "ConfigCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}},
                  {"class": "MonoScript", "id": "ChannelSoundCheck", "fields": {
                  "m_Name": "ChannelSoundCheck", "m_ClassName": "ChannelSoundCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}},
                  {"class": "MonoScript", "id": "PurchaseCheck", "fields": {
                  "m_Name": "PurchaseCheck", "m_ClassName": "PurchaseCheck", "m_Namespace": "",
                  "m_AssemblyName": "Assembly-CSharp.dll"}}]})");
    WriteFile(sources + "/managers/BuildSettings.json",
              R"({"objects": [{"class": "BuildSettings", "fields": {
                  "levels": ["scenes/StartScene.json", "scenes/LevelScene.json"], "isDebugBuild": false}}]})");
    EXPECT_TRUE(AddToStartScene(sources, checkObject));
    return sources;
}

std::string BuildData(const char* tag, const std::string& source, const std::string& checkObject = kConfigCheckObject)
{
    const std::string data = MakeTestTempDir(tag) + "/Data";
    const ProgramRun build =
        RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + WriteSources(tag, source, checkObject) + "' '" + data + "'");
    EXPECT_EQ(0, build.status) << build.output;
    return data;
}

// The check script's line, without its prefix.
std::string CheckLine(const std::string& output)
{
    std::istringstream stream(output);
    const std::string prefix = "ConfigCheck: ";
    for (std::string line; std::getline(stream, line);)
        if (line.rfind(prefix, 0) == 0)
            return line.substr(prefix.size());
    return "<no check line>";
}

// The stand-ins' client secret, which the player takes from its environment.
const char* const kClientSecret = "zozez-dev-secret";

// A run with a new save folder, or with the one given (kept from an earlier run); the client
// secret in the environment unless withSecret is false.
ProgramRun RunPlayer(const std::string& data, const std::string& extra, std::string save = "", bool withSecret = true)
{
    if (save.empty())
    {
        save = MakeTestTempDir("cloud-player-save");
        fs::remove_all(save);
    }
    fs::create_directories(save);
    return RunProgram(ZZ_PLAYER_PROGRAM,
                      "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames 100000 " + extra,
                      withSecret ? std::string("ZOZEZ_CLOUD_CLIENT_SECRET=") + kClientSecret : "");
}

TEST(CloudPlayerTest, TheConfigurationComesFromTheServiceOrElseFromTheShippedCopy)
{
    const std::string data = BuildData("cloud-player-data", "shipped");
    const std::string downloaded = ReadWhole(fs::path(BuildData("cloud-player-remote", "downloaded")) / kConfigFile);
    ASSERT_GT(downloaded.size(), 32u);
    ASSERT_NE(downloaded, ReadWhole(fs::path(data) / kConfigFile));

    CloudTestService service;
    // The start scene's client parameters.
    service.SetDeviceClient("zozez-client", kClientSecret);
    const std::string cloud =
        "-cloud '" + service.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() + "'";
    service.PutAssetFile("GameConfig", CloudAssetFile{downloaded, "", "", -1});
    // The first scene's data catalog downloads its file after the login too.
    service.PutAssetFile("DataCatalog", CloudAssetFile{ReadWhole(fs::path(data) / "Raw/RemoteData/DataCatalog"), "", "", -1});
    const ProgramRun online = RunPlayer(data, cloud);
    ASSERT_EQ(0, online.status) << online.output;
    EXPECT_EQ("Config/Source = downloaded state 2", CheckLine(online.output)) << online.output;
    EXPECT_EQ(1u, service.AssetDownloads("GameConfig"));
    EXPECT_EQ(1u, service.AssetDownloads("DataCatalog"));
    EXPECT_EQ(1u, service.Count("/session/1/apps/zozez-client/sessions")) << "the session login";
    // The login answer reached the game through the binding's delegates: "Bml.dll" is
    // registered by the game's class start-up, before any of its proxies is used.
    EXPECT_EQ(std::string::npos, online.output.find("has no members yet")) << online.output;

    std::string altered = downloaded;
    altered[30] = static_cast<char>(altered[30] ^ 0x01);
    service.PutAssetFile("GameConfig", CloudAssetFile{altered, "", "", -1});
    const ProgramRun damaged = RunPlayer(data, cloud);
    ASSERT_EQ(0, damaged.status) << damaged.output;
    EXPECT_EQ("Config/Source = shipped state 2", CheckLine(damaged.output)) << damaged.output;
    EXPECT_EQ(2u, service.AssetDownloads("GameConfig"));

    // The shipped data holds no client secret: without the variable the login is refused and
    // the game plays on with its shipped copy.
    const size_t logins = service.Count("/session/1/apps/zozez-client/sessions");
    const ProgramRun refused = RunPlayer(data, cloud, "", false);
    ASSERT_EQ(0, refused.status) << refused.output;
    EXPECT_EQ("Config/Source = shipped state 3", CheckLine(refused.output)) << refused.output;
    EXPECT_GT(service.Count("/session/1/apps/zozez-client/sessions"), logins) << "the login was tried";
    EXPECT_EQ(2u, service.AssetDownloads("GameConfig")) << "and refused: nothing was downloaded";

    CloudTestService unused;
    const ProgramRun offline = RunPlayer(data, "");
    ASSERT_EQ(0, offline.status) << offline.output;
    EXPECT_EQ("Config/Source = shipped state 3", CheckLine(offline.output)) << offline.output;
    EXPECT_EQ(0u, unused.Server().Requests().size());
    EXPECT_EQ(2u, service.AssetDownloads("GameConfig")) << "no address, no request";
}

// The cloud-standin program in the background: its printed addresses, stopped at the end.
class StandInProgram
{
public:
    explicit StandInProgram(const std::vector<std::string>& arguments)
    {
        int out[2] = {-1, -1};
        if (pipe(out) != 0)
            return;
        m_Pid = fork();
        if (m_Pid == 0)
        {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv{const_cast<char*>(ZZ_CLOUD_STANDIN_PROGRAM)};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(ZZ_CLOUD_STANDIN_PROGRAM, argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* lines = fdopen(out[0], "r");
        char line[512];
        while (lines != nullptr && m_Lines.size() < 2 && std::fgets(line, sizeof(line), lines) != nullptr)
        {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            m_Lines.push_back(text);
        }
        if (lines != nullptr)
            std::fclose(lines);
    }
    ~StandInProgram()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
    }
    std::string Line(size_t index) const { return index < m_Lines.size() ? m_Lines[index] : std::string(); }

private:
    pid_t m_Pid = -1;
    std::vector<std::string> m_Lines;
};

TEST(CloudPlayerTest, TheStandInProgramServesThePlayersLoginCatalogAndAds)
{
    const std::string data = BuildData("cloud-standin-data", "shipped");
    const std::string folder = MakeTestTempDir("cloud-standin-log");
    fs::remove(folder + "/requests.log");
    std::string log;
    {
        // The first scene's client, and the store with one product.
        StandInProgram standIn({"--dir", folder, "--client-id", "zozez-client", "--client-secret", kClientSecret,
                                "--product", "coins"});
        const std::string cloud = standIn.Line(0);
        ASSERT_EQ(0u, cloud.rfind("https://127.0.0.1:", 0)) << cloud;
        const std::string store = standIn.Line(1);
        ASSERT_EQ(0u, store.rfind("store https://127.0.0.1:", 0)) << store;
        const ProgramRun run = RunPlayer(data, "-cloud '" + cloud + "' -cloud-ca '" + folder + "/ca.pem' -store '" +
                                                   store.substr(6) + "'");
        ASSERT_EQ(0, run.status) << run.output;
        EXPECT_EQ("Config/Source = shipped state 2", CheckLine(run.output)) << run.output;
        log = ReadWhole(folder + "/requests.log");
    }
    EXPECT_NE(std::string::npos, log.find("POST /session/1/apps/zozez-client/sessions 2")) << log;
    // The asset look-ups of the configuration and of the first scene's data catalog.
    EXPECT_NE(std::string::npos, log.find("GameConfig")) << log;
    EXPECT_NE(std::string::npos, log.find("DataCatalog")) << log;
    EXPECT_NE(std::string::npos, log.find("/ads/1.0/")) << log;
}

// A purchase check object: buys product (unless empty), quits while consuming when asked.
std::string PurchaseCheckObject(const std::string& product, bool quitWhileConsuming)
{
    return R"({"class": "GameObject", "fields": {"m_Name": "Purchase Check", "m_IsActive": true},
     "components": [{"class": "Transform"},
       {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "PurchaseCheck",
        "m_Product": ")" + product + R"(", "m_QuitWhileConsuming": )" + (quitWhileConsuming ? "true" : "false") +
           R"(, "m_Seconds": 60}}]},
    )";
}

TEST(CloudPlayerTest, AVoucherBoughtThroughTheStandInStoreIsDeliveredOnceAlsoAfterARestartMidPurchase)
{
    const std::string buyAndQuit = BuildData("cloud-buy-quit", "shipped", PurchaseCheckObject("coins", true));
    const std::string buy = BuildData("cloud-buy", "shipped", PurchaseCheckObject("coins", false));
    const std::string watch = BuildData("cloud-watch", "shipped", PurchaseCheckObject("", false));
    const std::string folder = MakeTestTempDir("cloud-purchase-standin");
    StandInProgram standIn({"--dir", folder, "--client-id", "zozez-client", "--client-secret", kClientSecret,
                            "--product", "coins"});
    ASSERT_FALSE(standIn.Line(1).empty());
    const std::string options = "-cloud '" + standIn.Line(0) + "' -cloud-ca '" + folder + "/ca.pem' -store '" +
                                standIn.Line(1).substr(6) + "'";
    const auto deliveries = [](const ProgramRun& run) { return LinesAfter(run.output, "PurchaseCheck: delivered "); };
    // A run ends when its purchase provider has settled, not on a clock.
    const auto settled = [](const ProgramRun& run) { return LinesAfter(run.output, "PurchaseCheck: done "); };

    // An uninterrupted purchase: bought, consumed and delivered once.
    const ProgramRun whole = RunPlayer(buy, options);
    ASSERT_EQ(0, whole.status) << whole.output;
    EXPECT_EQ(std::vector<std::string>{"coins"}, deliveries(whole)) << whole.output;
    EXPECT_EQ(std::vector<std::string>{"1"}, settled(whole)) << whole.output;

    // A run that ends while its consumption is in flight delivers nothing; the next run with
    // the same save folder delivers it once, and the one after that nothing.
    const std::string save = MakeTestTempDir("cloud-purchase-save");
    fs::remove_all(save);
    const ProgramRun ended = RunPlayer(buyAndQuit, options, save);
    ASSERT_EQ(0, ended.status) << ended.output;
    ASSERT_EQ(1u, LinesAfter(ended.output, "PurchaseCheck: quitting while consuming").size()) << ended.output;
    EXPECT_TRUE(deliveries(ended).empty()) << ended.output;
    const ProgramRun next = RunPlayer(watch, options, save);
    ASSERT_EQ(0, next.status) << next.output;
    EXPECT_EQ(std::vector<std::string>{"coins"}, deliveries(next)) << next.output;
    EXPECT_EQ(std::vector<std::string>{"1"}, settled(next)) << next.output;
    const ProgramRun after = RunPlayer(watch, options, save);
    ASSERT_EQ(0, after.status) << after.output;
    EXPECT_TRUE(deliveries(after).empty()) << after.output;
    EXPECT_EQ(std::vector<std::string>{"0"}, settled(after)) << after.output;
}

TEST(CloudPlayerTest, TheChannelsSoundsShipUnderTheNamesItAsksFor)
{
    const std::string data = BuildData("cloud-channel-sounds", "shipped",
                                       R"({"class": "GameObject", "fields": {"m_Name": "Sound Check", "m_IsActive": true},
         "components": [{"class": "Transform"},
           {"class": "MonoBehaviour", "fields": {"m_Enabled": true, "m_Script": "ChannelSoundCheck",
            "m_Names": ["channel_toggle_button", "channel_swipe", "reels_transition", "unknown_sound"]}}]},
        )");
    const ProgramRun run = RunPlayer(data, "");
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_EQ((std::vector<std::string>{"channel_toggle_button loaded", "channel_swipe loaded", "reels_transition loaded",
                                        "unknown_sound missing"}),
              LinesAfter(run.output, "ChannelSoundCheck: "))
        << run.output;
}

// A server on 127.0.0.1 that answers every connection with bytes that mean nothing and
// closes it.
class NoiseServer
{
public:
    NoiseServer()
    {
        m_Listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (::bind(m_Listener, reinterpret_cast<sockaddr*>(&address), size) == 0 && ::listen(m_Listener, 16) == 0 &&
            ::getsockname(m_Listener, reinterpret_cast<sockaddr*>(&address), &size) == 0)
            m_Port = ntohs(address.sin_port);
        m_Thread = std::thread(
            [this]
            {
                for (;;)
                {
                    const int connection = ::accept4(m_Listener, nullptr, nullptr, SOCK_CLOEXEC);
                    if (connection < 0)
                        return;
                    char noise[256];
                    for (size_t i = 0; i < sizeof(noise); ++i)
                        noise[i] = static_cast<char>((i * 151 + 7) % 251);
                    (void)!::send(connection, noise, sizeof(noise), MSG_NOSIGNAL);
                    ::close(connection);
                }
            });
    }
    ~NoiseServer()
    {
        ::shutdown(m_Listener, SHUT_RDWR);
        ::close(m_Listener);
        m_Thread.join();
    }
    int Port() const { return m_Port; }

private:
    int m_Listener = -1;
    int m_Port = 0;
    std::thread m_Thread;
};

// A server that does not let the player in, whether it answers the login with a body that is
// no answer or answers the connection with bytes that are no TLS, is named in the log with the
// reason; the game plays offline. (Without an address the login fails by design and nothing
// is said.)
TEST(CloudPlayerTest, ALoginTheServerRefusesIsToldWithItsReason)
{
    const TestCertificates& certificates = GetTestCertificates();
    const HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
    HttpTestServer garbled(&tls);
    garbled.RoutePrefix("/",
                        [](const HttpTestRequest&, HttpTestResponse& response)
                        {
                            for (int i = 0; i < 300; ++i)
                                response.body.push_back(static_cast<uint8_t>((i * 151 + 7) % 251));
                        });
    NoiseServer noise;
    const struct
    {
        std::string address;
        const char* reason;
    } servers[] = {{garbled.Url(""), "Login failed: Invalid response string"},
                   {"https://127.0.0.1:" + std::to_string(noise.Port()), "HTTP Exception"}};
    for (const auto& server : servers)
    {
        SCOPED_TRACE(server.address);
        const std::string line = "CloudServices: the login at " + server.address + " failed (";
        const std::string out = MakeTestTempDir("cloud-refused") + "/out.txt";
        // The player runs until it has said it (or a minute has gone).
        const ProgramRun run = RunProgram(
            "/bin/sh",
            "-c '\"$0\" -batchmode -datafolder \"$1\" -savefolder \"$2\" -frames 100000000 -cloud \"$3\" -cloud-ca "
            "\"$4\" > \"$5\" 2>&1 & player=$!; for i in $(seq 600); do grep -q \"login at\" \"$5\" && break; sleep 0.1; "
            "done; kill -9 $player' '" ZZ_PLAYER_PROGRAM "' '" +
                TestBuildDir() + "/Data' '" + MakeTestTempDir("cloud-refused-save") + "' '" + server.address + "' '" +
                CloudTestService::AuthorityFile() + "' '" + out + "'",
            std::string("ZOZEZ_CLOUD_CLIENT_SECRET=") + kClientSecret);
        std::ifstream said(out);
        std::string told;
        for (std::string text; std::getline(said, text);)
            if (text.find(line) != std::string::npos)
                told = text;
        ASSERT_FALSE(told.empty()) << run.output << ReadWhole(out);
        EXPECT_NE(std::string::npos, told.find(server.reason)) << told;
        EXPECT_NE(std::string::npos, told.find("); the game plays offline.")) << told;
    }
}

TEST(CloudPlayerTest, AnAddressThatIsNotHttpsStopsTheStart)
{
    for (const char* option : {"-cloud 'http://127.0.0.1:1/'", "-store 'file:///tmp/store'"})
    {
        const ProgramRun run = RunProgram(ZZ_PLAYER_PROGRAM, std::string("-batchmode -frames 1 ") + option);
        EXPECT_NE(0, run.status) << run.output;
        EXPECT_NE(std::string::npos, run.output.find("needs an https URL")) << option << ": " << run.output;
    }
}
// The lines of the levels' results without their times (the runs' times are the driver's
// business): level, outcome and stars.
std::vector<std::string> LevelResults(const std::string& output)
{
    std::vector<std::string> results;
    for (const std::string& line : LinesAfter(output, "level="))
    {
        const size_t time = line.find(" time=");
        const size_t stars = line.find(" stars=");
        results.push_back(
            time != std::string::npos && stars != std::string::npos ? line.substr(0, time) + line.substr(stars) : line);
    }
    return results;
}

// Every web request of the player goes through a proxy that only counts: with no cloud
// address the shipped data plays its first episode to its end, the SDK starts (its registry
// is written) and nothing asks for an address or logs from the cloud glue. The same run with
// an address shows the proxy hears the SDK's requests. Against a server that never answers
// the episode plays as it does offline: the login, the configuration and the video channel
// wait on the SDK's own threads (no blocking request runs on the main thread, which the
// request watch would report), and no level waits for the login.
TEST(CloudPlayerTest, WithoutACloudAddressTheShippedEpisodePlaysThroughWithoutARequestOrAGlueError)
{
    const std::string sources = CopyDataSources("cloud-shipped-sources");
    const std::string data = MakeTestTempDir("cloud-shipped-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;

    HttpTestServer proxy;
    const std::string via = "http://127.0.0.1:" + std::to_string(proxy.Port());
    std::string environment = "no_proxy= NO_PROXY=";
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
        environment += std::string(" ") + name + "=" + via;
    auto run = [&](const std::string& save, const std::string& extra)
    {
        return RunProgram(ZZ_PLAYER_PROGRAM,
                          "-batchmode -automated -datafolder '" + data + "' -savefolder '" + save + "'" + extra,
                          environment);
    };

    const std::string save = MakeTestTempDir("cloud-shipped-save");
    const ProgramRun offline = run(save, "");
    ASSERT_EQ(0, offline.status) << offline.output;
    for (const char* episode : {"episode=e1 completed=15/15", "episode=e2 completed=15/15"})
        EXPECT_NE(std::string::npos, offline.output.find(episode)) << offline.output;
    EXPECT_TRUE(fs::exists(fs::path(save) / "Documents/basalt.registry")) << "the cloud services started";
    EXPECT_EQ(0u, proxy.RequestCount());
    for (const char* glue : {"CloudServices", "RemoteValueRequest", "DataCatalog", "PurchaseManager", "RemoteDataFile",
                             "OnlineCheck", "OnlineContent", "AdPlacement", "Bml", "Exception"})
        EXPECT_EQ(std::string::npos, offline.output.find(glue)) << glue << "\n" << offline.output;

    const ProgramRun online = run(MakeTestTempDir("cloud-shipped-address"),
                                  " -cloud 'https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "'");
    EXPECT_EQ(0, online.status) << online.output;
    EXPECT_GT(proxy.RequestCount(), 0u) << "the proxy hears the SDK once it has an address";

    // The watch reports a blocking request on a program's main thread (the sanitizers' own
    // library must otherwise come first).
    const std::string watch = std::string("ASAN_OPTIONS=verify_asan_link_order=0:${ASAN_OPTIONS} LD_PRELOAD='") +
                              ZZ_MAIN_THREAD_REQUEST_WATCH + "'";
    const std::string closed = "https://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "/asked";
    const ProgramRun watched = RunProgram(ZZ_MAIN_THREAD_REQUEST_PROGRAM, "'" + closed + "'", watch);
    EXPECT_NE(std::string::npos, watched.output.find(std::string(kMainThreadRequestLine) + " " + closed))
        << watched.output;

    SilentTestService silent;
    // A deadline far beyond an offline run's, so a frozen game fails here and not by the
    // suite's time-out.
    const ProgramRun unanswered = RunProgram(
        ZZ_PLAYER_PROGRAM,
        "-batchmode -automated -datafolder '" + data + "' -savefolder '" + MakeTestTempDir("cloud-shipped-silent") +
            "' -cloud '" + silent.BaseAddress() + "' -cloud-ca '" + CloudTestService::AuthorityFile() + "'",
        watch + " timeout 300");
    EXPECT_EQ(0, unanswered.status) << unanswered.output;
    EXPECT_GT(silent.Held(), 0) << "the login reached the server";
    EXPECT_EQ(std::string::npos, unanswered.output.find(kMainThreadRequestLine)) << unanswered.output;
    EXPECT_EQ(LevelResults(offline.output), LevelResults(unanswered.output)) << unanswered.output;
    EXPECT_EQ(LinesAfter(offline.output, "episode="), LinesAfter(unanswered.output, "episode="));
    EXPECT_EQ(std::string::npos, unanswered.output.find("did not show")) << unanswered.output;
}
} // namespace

namespace
{
// The player ends while the SDK's requests are still in flight: against a server that reads
// every request and never answers, the runs quit after a few hundred frames with the login
// (and what waits behind it) held on the SDK's threads. Each run ends with status 0, neither
// held back by the network nor crashed by objects torn down under the workers; the end races
// the workers, so the run is repeated.
TEST(CloudPlayerTest, QuittingWithSdkRequestsInFlightEndsCleanly)
{
    const std::string sources = CopyDataSources("cloud-quit-sources");
    const std::string data = MakeTestTempDir("cloud-quit-data") + "/Data";
    const ProgramRun build = RunProgram(ZZ_DATA_BUILDER_PROGRAM, "'" + sources + "' '" + data + "'");
    ASSERT_EQ(0, build.status) << build.output;
    SilentTestService silent;
    for (int run = 0; run < 8; ++run)
    {
        SCOPED_TRACE(run);
        const std::string save = MakeTestTempDir("cloud-quit-save");
        fs::remove_all(save);
        fs::create_directories(save);
        // Cut off (status 137) only if the end ever hangs.
        const ProgramRun quit = RunProgram(
            ZZ_PLAYER_PROGRAM,
            "-batchmode -datafolder '" + data + "' -savefolder '" + save + "' -frames " +
                std::to_string(200 + 300 * run) + " -cloud '" + silent.BaseAddress() + "' -cloud-ca '" +
                CloudTestService::AuthorityFile() + "'",
            std::string("ZOZEZ_CLOUD_CLIENT_SECRET=") + kClientSecret + " timeout -s KILL 120");
        EXPECT_EQ(0, quit.status) << quit.output;
        EXPECT_TRUE(fs::exists(fs::path(save) / "Documents/basalt.registry")) << quit.output;
    }
    // A run may end before its login has reached the server; most runs end with it held.
    EXPECT_GT(silent.Held(), 0) << "no request was in flight at the end of any run";
}
} // namespace

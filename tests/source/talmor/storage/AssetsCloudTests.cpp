// The assets service against the stand-in: downloads by name and hash into
// "assets_service/", local copies reused (and fetched again when missing or short), 404
// answers read like others, the answer parser, refusals (a refused information request,
// hash, size, plain http, a refused download, a file that cannot be written, bad names,
// unknown assets), an empty list, progress reports and nothing delivered after destruction.

#include "source/talmor/storage/Assets.h"

#include "Basalt/source/io/File.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/core/Exception.h"
#include "source/talmor/storage/AssetsJsonParser.h"
#include "tests/Basalt/source/LogRecords.h"
#include "tests/source/talmor/identity/IdentityStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

namespace
{

class AssetsTest : public IdentityStandInTest
{
protected:
    void SetUp() override
    {
        IdentityStandInTest::SetUp();
        CloudAccount me;
        me.nickName = "Player";
        StoreRefreshToken(service->AddAccount(me));
        identity->login(0, Success(), Failure());
        ASSERT_TRUE(PumpUntil([&] { return !outcomes.empty(); }));
        assets = std::make_unique<bml::Assets>(identity.get());
    }
    void TearDown() override
    {
        assets.reset();
        IdentityStandInTest::TearDown();
    }
    // Loads and waits: "ok" with the paths, or "error <code> <message> [failed names]".
    std::string Load(const std::vector<std::string>& names, const bml::Assets::ProgressCallback& progress = {})
    {
        std::string outcome;
        assets->load(
            names,
            [&](const std::map<std::string, std::string>& loaded) {
                paths = loaded;
                outcome = "ok";
            },
            [&](const std::vector<std::string>&, const std::vector<std::string>& failed, bml::Assets::ErrorCode code,
                const std::string& message) {
                outcome = "error " + std::to_string(code) + " " + message;
                for (const std::string& name : failed)
                    outcome += " [" + name + "]";
            },
            progress);
        EXPECT_TRUE(PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<bml::Assets> assets;
    std::map<std::string, std::string> paths;
};

TEST_F(AssetsTest, DownloadsOnceAndReusesTheLocalCopyUntilTheHashChanges)
{
    service->PutAssetFile("intro.png", CloudAssetFile{"first bytes", "", "", -1});
    ASSERT_EQ(Load({"intro.png"}), "ok");
    const std::string path = paths.at("intro.png");
    EXPECT_NE(path.find("/assets_service/intro.png"), std::string::npos);
    EXPECT_EQ(Read(path), "first bytes");
    EXPECT_EQ(assets->getLocalPath("intro.png"), path);
    EXPECT_EQ(assets->getLocalHash("intro.png").size(), 64u);
    EXPECT_EQ(bml::CloudRegistry::getValue("assets#intro.png"), assets->getLocalHash("intro.png"));

    const std::string firstHash = assets->getLocalHash("intro.png");
    LogRecords log;
    ASSERT_EQ(Load({"intro.png"}), "ok");
    EXPECT_EQ(service->AssetDownloads("intro.png"), 1u);
    EXPECT_TRUE(log.contains("Asset intro.png: local hash and server hash match -> use local copy"));

    service->PutAssetFile("intro.png", CloudAssetFile{"second bytes!", "", "", -1});
    ASSERT_EQ(Load({"intro.png"}), "ok");
    EXPECT_EQ(service->AssetDownloads("intro.png"), 2u);
    EXPECT_EQ(Read(path), "second bytes!");
    // The new download's hash replaces the old one.
    EXPECT_NE(assets->getLocalHash("intro.png"), firstHash);
    EXPECT_EQ(assets->getLocalHash("intro.png").size(), 64u);
    EXPECT_EQ(assets->getLocalPath("missing.png"), "");
}

TEST_F(AssetsTest, AMatchingHashStillDownloadsWhenTheLocalCopyIsMissingOrOfAnotherLength)
{
    service->PutAssetFile("map.dat", CloudAssetFile{"0123456789", "", "", -1});
    ASSERT_EQ(Load({"map.dat"}), "ok");
    const std::string path = paths.at("map.dat");

    io::remove(path);
    // The hash stays stored, but without its copy there is none to tell.
    EXPECT_FALSE(bml::CloudRegistry::getValue("assets#map.dat").empty());
    EXPECT_EQ(assets->getLocalHash("map.dat"), "");
    EXPECT_EQ(assets->getLocalPath("map.dat"), "");
    LogRecords log;
    ASSERT_EQ(Load({"map.dat"}), "ok");
    EXPECT_EQ(service->AssetDownloads("map.dat"), 2u);
    EXPECT_TRUE(log.contains("Unable to open local file while it was supposed to exist: assets_service/map.dat : "));

    std::ofstream(path, std::ios::binary | std::ios::trunc) << "short";
    ASSERT_EQ(Load({"map.dat"}), "ok");
    EXPECT_EQ(service->AssetDownloads("map.dat"), 3u);
    EXPECT_EQ(Read(path), "0123456789");
}

TEST_F(AssetsTest, ANotFoundAnswerIsReadLikeAnyOther)
{
    std::string body = R"({"assets":[],"failedAssets":["x"]})";
    service->Server().Route("/vydrive/1/apps/" + std::string(kClientId) + "/assets",
                            [&body](const HttpTestRequest&, HttpTestResponse& response) {
                                response.status = 404;
                                response.SetText(body);
                            });
    EXPECT_EQ(Load({"x"}), "error -1 Assets not found [x]");
    body = "no such thing";
    EXPECT_EQ(Load({"x"}), "error -100 Could not parse Asset info response from server");
}

// Any other refusal of the information request ends a load with its text, logged twice; the
// information alone reports unknown assets and refusals through the error callback, logging
// only the refused request.
TEST_F(AssetsTest, ARefusedInformationRequestReachesTheErrorCallback)
{
    int status = 500;
    service->Server().Route("/vydrive/1/apps/" + std::string(kClientId) + "/assets",
                            [&status](const HttpTestRequest&, HttpTestResponse& response) {
                                response.status = status;
                                response.SetText(status == 500 ? "server trouble"
                                                               : R"({"assets":[],"failedAssets":["y"]})");
                            });
    LogRecords log;
    EXPECT_EQ(Load({"x"}), "error -100 server trouble");
    EXPECT_TRUE(log.contains("Caught exception while retrieving hash from assets: 500 server trouble"));
    EXPECT_TRUE(log.contains("Caught exception while loading files: server trouble"));

    const auto metadata = [&](const std::vector<std::string>& names) {
        std::string outcome;
        assets->loadMetadata(
            names, [&](const std::map<std::string, bml::Assets::Info>&) { outcome = "info"; },
            [&](const std::vector<std::string>& requested, const std::vector<std::string>& failed,
                bml::Assets::ErrorCode code, const std::string& message) {
                outcome = "error " + std::to_string(code) + " " + message;
                for (const std::string& name : requested)
                    outcome += " <" + name + ">";
                for (const std::string& name : failed)
                    outcome += " [" + name + "]";
            });
        EXPECT_TRUE(PumpUntil([&] { return !outcome.empty(); }));
        return outcome;
    };
    log.records.clear();
    EXPECT_EQ(metadata({"x"}), "error -100 server trouble <x>");
    EXPECT_TRUE(log.contains("Caught exception while retrieving hash from assets: 500 server trouble"));
    EXPECT_FALSE(log.contains("Caught exception while loading files"));
    status = 200;
    EXPECT_EQ(metadata({"x", "y"}), "error -1 Assets not found <x> <y> [y]");
}

TEST_F(AssetsTest, ADownloadThatIsNotWhatWasListedLeavesTheLocalCopyAndHashAlone)
{
    service->PutAssetFile("level.dat", CloudAssetFile{"good", "", "", -1});
    ASSERT_EQ(Load({"level.dat"}), "ok");
    const std::string hash = assets->getLocalHash("level.dat");
    struct Case
    {
        CloudAssetFile file;
        std::string outcome;
    };
    const Case cases[] = {
        {{"evil", hash.substr(0, 63) + "0", "", -1}, "error -100 Downloaded asset does not match its hash"},
        {{"long", "", "", 2}, "error -100 Incorrect file size"},
        {{"short", "", "", 50}, "error -100 Incorrect file size"},
        {{"plain", "", "http://127.0.0.1:9/level.dat", -1},
         "error -100 Asset URL is not https: http://127.0.0.1:9/level.dat"},
        {{"odd", "not-a-digest", "", -1}, "error -100 Asset hash is not a SHA-1 or SHA-256 digest"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.outcome);
        service->PutAssetFile("level.dat", c.file);
        EXPECT_EQ(Load({"level.dat"}), c.outcome);
        EXPECT_EQ(Read(paths.at("level.dat")), "good");
        EXPECT_EQ(assets->getLocalHash("level.dat"), hash);
    }

    // A download that cannot be written to the device fails as such, the local copy kept.
    service->PutAssetFile("level.dat", CloudAssetFile{"newer", "", "", -1});
    const std::filesystem::path blocked = io::getAppDataPath() + "/assets_service/level.dat.part.tmp";
    std::filesystem::create_directories(blocked);
    EXPECT_EQ(Load({"level.dat"}), "error -100 Unable to save file to device");
    std::filesystem::remove(blocked);
    EXPECT_EQ(Read(paths.at("level.dat")), "good");
    EXPECT_EQ(assets->getLocalHash("level.dat"), hash);
}

// A download goes to its address without the identity's headers; a load that fails on a
// later asset keeps the earlier ones on the device with their hashes.
TEST_F(AssetsTest, DownloadsCarryNoIdentityAndAFailureKeepsTheAssetsBeforeIt)
{
    std::vector<std::string> sent; // the identity's headers the download carried, "" once asked
    service->Server().Route("/cdn/first.dat", [&sent](const HttpTestRequest& request, HttpTestResponse& response) {
        sent.push_back("");
        for (const char* name : {"X-Access-Token", "Talmor-Sgs"})
            if (request.HasHeader(name))
                sent.push_back(name);
        response.SetText("first");
    });
    service->PutAssetFile("first.dat", CloudAssetFile{"first", "", service->Server().Url("/cdn/first.dat"), -1});
    service->PutAssetFile("second.dat", CloudAssetFile{"second", "", "", 2});
    EXPECT_EQ(Load({"first.dat", "second.dat"}), "error -100 Incorrect file size");
    EXPECT_EQ(sent, (std::vector<std::string>{""}));
    EXPECT_EQ(assets->getLocalHash("first.dat").size(), 64u);
    EXPECT_EQ(Read(assets->getLocalPath("first.dat")), "first");
    EXPECT_EQ(bml::CloudRegistry::getValue("assets#second.dat"), "");
    EXPECT_EQ(assets->getLocalPath("second.dat"), "");
}

TEST_F(AssetsTest, ADownloadRefusedByItsServerFailsWithItsAddressAndStoresNoHash)
{
    service->Server().Route("/busy/tiles.png",
                            [](const HttpTestRequest&, HttpTestResponse& response)
                            {
                                response.status = 503;
                                response.SetText("try later");
                            });
    const std::string url = service->Server().Url("/busy/tiles.png");
    service->PutAssetFile("tiles.png", CloudAssetFile{"tiles", "", url, -1});
    // The error page went to the writer like any body, so the response's own text is empty.
    EXPECT_EQ(Load({"tiles.png"}), "error -100 Unable to load resource " + url + " : ");
    EXPECT_EQ(assets->getLocalHash("tiles.png"), "");
    EXPECT_EQ(bml::CloudRegistry::getValue("assets#tiles.png"), "");
}

TEST_F(AssetsTest, AFileThatCannotBeWrittenFailsTheLoadAsUnsaved)
{
    // A plain file where the assets folder belongs.
    std::ofstream(io::getAppDataPath() + "/assets_service", std::ios::binary) << "in the way";
    service->PutAssetFile("music.ogg", CloudAssetFile{"notes", "", "", -1});
    LogRecords log;
    EXPECT_EQ(Load({"music.ogg"}), "error -100 Unable to save file to device");
    EXPECT_TRUE(log.contains("Unable to save file to device: "));
    EXPECT_EQ(bml::CloudRegistry::getValue("assets#music.ogg"), "");
}

TEST_F(AssetsTest, AnEmptyListLoadsWhateverTheServiceLists)
{
    service->PutAssetFile("one.dat", CloudAssetFile{"1", "", "", -1});
    service->PutAssetFile("two.dat", CloudAssetFile{"22", "", "", -1});
    ASSERT_EQ(Load({}), "ok");
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(Read(paths.at("one.dat")), "1");
    EXPECT_EQ(Read(paths.at("two.dat")), "22");
}

TEST_F(AssetsTest, BadNamesAndUnknownAssetsAreRefusedBeforeAnyDownload)
{
    service->PutAssetFile("a.png", CloudAssetFile{"a", "", "", -1});
    EXPECT_EQ(Load({"a.png", "../../etc/passwd"}), "error -100 Invalid asset name [../../etc/passwd]");
    EXPECT_EQ(Load({"a.png", "nowhere.png"}), "error -1 Assets not found [nowhere.png]");
    EXPECT_EQ(service->AssetDownloads("a.png"), 0u);
    EXPECT_EQ(assets->getLocalPath("../a.png"), "");
}

TEST_F(AssetsTest, ProgressIsReportedOncePerAssetInNameOrder)
{
    service->PutAssetFile("A", CloudAssetFile{std::string(10, 'a'), "", "", -1});
    service->PutAssetFile("B", CloudAssetFile{std::string(20, 'b'), "", "", -1});
    service->PutAssetFile("C", CloudAssetFile{std::string(30, 'c'), "", "", -1});
    std::vector<std::string> reports;
    auto progress = [&](const std::map<std::string, std::string>& done, const std::vector<std::string>& pending,
                        double total, double sofar) {
        std::string text;
        for (const auto& [name, path] : done)
            text += name;
        text += "|";
        for (const std::string& name : pending)
            text += name;
        reports.push_back(text + " " + std::to_string(static_cast<int>(total)) + " " + std::to_string(static_cast<int>(sofar)));
    };
    ASSERT_EQ(Load({"C", "A", "B"}, progress), "ok");
    ASSERT_TRUE(PumpUntil([&] { return reports.size() >= 3; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"|ABC 60 10", "A|BC 60 30", "AB|C 60 60"}));
    // Local copies that are still current report the same way, without a download.
    reports.clear();
    ASSERT_EQ(Load({"A", "B", "C"}, progress), "ok");
    ASSERT_TRUE(PumpUntil([&] { return reports.size() >= 3; }));
    EXPECT_EQ(reports, (std::vector<std::string>{"|ABC 60 10", "A|BC 60 30", "AB|C 60 60"}));
    EXPECT_EQ(service->AssetDownloads("A") + service->AssetDownloads("B") + service->AssetDownloads("C"), 3u);

    std::map<std::string, bml::Assets::Info> infos;
    assets->loadMetadata([&](const std::map<std::string, bml::Assets::Info>& i) { infos = i; },
                         [](const std::vector<std::string>&, const std::vector<std::string>&, bml::Assets::ErrorCode,
                            const std::string&) {});
    ASSERT_TRUE(PumpUntil([&] { return !infos.empty(); }));
    EXPECT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos.at("B").size, 20);
}

TEST_F(AssetsTest, NothingIsDeliveredOnceTheServiceIsGone)
{
    service->PutAssetFile("late.png", CloudAssetFile{"late", "", "", -1});
    bool called = false;
    assets->load({"late.png"}, [&](const std::map<std::string, std::string>&) { called = true; },
                 [&](const std::vector<std::string>&, const std::vector<std::string>&, bml::Assets::ErrorCode,
                     const std::string&) { called = true; });
    assets.reset();
    // The queued load still runs to its end on its worker; only its result is dropped.
    const std::string local = io::getAppDataPath() + "/assets_service/late.png";
    EXPECT_TRUE(PumpUntil([&] { return std::ifstream(local).good(); }));
    PumpFor(500);
    EXPECT_FALSE(called);
}

TEST_F(AssetsTest, TheOwnerLetsGoWhileADownloadRunsOnItsWorker)
{
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> arrived;
    std::atomic<bool> releasedByTheTest{false};
    service->Server().Route("/held/late.png", [&, gate](const HttpTestRequest&, HttpTestResponse& response) {
        arrived.set_value();
        // Not released before the owner's destructor returns when the destructor waits here.
        releasedByTheTest = gate.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
        response.SetText("late");
    });
    service->PutAssetFile("late.png", CloudAssetFile{"late", "", service->Server().Url("/held/late.png"), -1});
    bool called = false;
    assets->load({"late.png"}, [&](const std::map<std::string, std::string>&) { called = true; },
                 [&](const std::vector<std::string>&, const std::vector<std::string>&, bml::Assets::ErrorCode,
                     const std::string&) { called = true; });
    arrived.get_future().wait();
    assets.reset();
    release.set_value();
    // The worker still finishes the download; nothing reaches the caller.
    const std::string local = io::getAppDataPath() + "/assets_service/late.png";
    EXPECT_TRUE(PumpUntil([&] { return std::ifstream(local).good(); }));
    PumpFor(200);
    EXPECT_TRUE(releasedByTheTest);
    EXPECT_FALSE(called);
}

TEST(AssetsAnswer, DescriptionsAreReadAsTheServiceWritesThem)
{
    using bml::storage::AssetsJsonParser;
    const auto infos = AssetsJsonParser::toAssetInfo(R"({"assets":[
        {"name":"a","cdnURL":"https://cdn/a","url":"https://origin/a","hash":"h1","size":4294967306},
        {"name":"b","cdnURL":7,"url":"https://origin/b","hash":"h2","size":2},
        {"name":"c","url":"https://origin/c","hash":"h3","size":3},
        {"name":"a","url":"https://origin/a2","hash":"h4","size":4}],"failedAssets":[]})");
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(infos.at("a").toString(), "a h1 https://cdn/a");
    EXPECT_EQ(infos.at("a").size, 10) << "the low 32 bits";
    EXPECT_EQ(infos.at("b").url, "https://origin/b");
    EXPECT_EQ(infos.at("c").url, "https://origin/c");

    const std::pair<const char*, const char*> refused[] = {
        {R"({"assets":[{"name":"a","cdnURL":"","url":"https://origin/a","hash":"h","size":1}]})",
         "Received empty asset URL from server"},
        {R"({"assets":[{"name":"","url":"u","hash":"h","size":1}]})", "Received empty asset id from server"},
        {R"({"assets":[{"name":"a","url":"u","hash":"","size":1}]})", "Received empty hash from server"},
        {R"({"assets":[{"name":"a","url":"u","hash":"h"}]})", "Could not parse Asset info response from server"},
        {R"({"failedAssets":[]})", "Could not parse Asset info response from server"},
    };
    for (const auto& [text, message] : refused)
    {
        try
        {
            AssetsJsonParser::toAssetInfo(text);
            ADD_FAILURE() << text;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), message) << text;
        }
    }
    EXPECT_EQ(AssetsJsonParser::toFailedAssets(R"({"assets":[],"failedAssets":["p","q"]})"),
              (std::vector<std::string>{"p", "q"}));
    for (const char* text : {R"({"assets":[]})", R"({"assets":[],"failedAssets":[1]})", "not json"})
    {
        try
        {
            AssetsJsonParser::toFailedAssets(text);
            ADD_FAILURE() << text;
        }
        catch (const bml::Exception& e)
        {
            EXPECT_STREQ(e.what(), "Could not parse failed Asset info response from server") << text;
        }
    }
}

TEST(AssetsService, RefusesANullIdentity)
{
    try
    {
        bml::Assets assets(nullptr);
        ADD_FAILURE() << "made without an identity";
    }
    catch (const bml::Exception& e)
    {
        EXPECT_STREQ(e.what(), "Assets: Identity is null.");
    }
}

} // namespace

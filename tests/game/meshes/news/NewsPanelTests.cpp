// The news panel in the headless player against a local HTTPS server serving fixtures made
// here: loading through the file cache, failures and purges, refused addresses, the two atlas
// formats and both font versions, the item grid, and the panel driven by touches up to the
// link opener's double.

#include "tests/game/GameTestPlayer.h"

#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Image/PNGImage.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "game/cloud/CloudServices.h"
#include "game/meshes/news/NewsNames.h"
#include "game/meshes/news/NewsPanel.h"
#include "game/meshes/news/NewsRules.h"
#include "game/services/GameSettings.h"
#include "managed/engine/Application.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/Time.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Strings.h"
#include "platform/uikit/URLOpener.h"
#include "tests/game/meshes/news/NewsFixtures.h"
#include "tests/support/AnalyticsRecords.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingGfxDevice.h"
#include "tests/support/ScriptedLauncher.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/TestEnvironment.h"

#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/EngineModes.h"
#include <gtest/gtest.h>
#include <stdexcept>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace
{
namespace fs = std::filesystem;
using namespace NewsFixtures;

std::string U(System::String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

System::String* S(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

// Hears the panel's state changes.
class StateRecorder : public System::Object
{
    ZZ_CLASS(StateRecorder, System::Object);

public:
    static inline std::vector<int32_t> s_States;
    static void OnState(int32_t state) { s_States.push_back(state); }
    ZZ_METHOD(OnState);
};
} // namespace

void NewsFixtures::RegisterNewsTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<StateRecorder>(image);
}

namespace
{
// The panel's sprite shader as a plain fixed-function one (the headless player has no GLSL
// device), made once for the process.
void MakeSpriteShader()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript("Shader \"Sprites/Default\" { SubShader { Pass { Color (1,1,1,1) } } }\n");
    GetScriptMapper()->AddShader("Sprites/Default", shader->GetInstanceID());
}

class NewsPanelTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(&RegisterNewsTestScripts);
        MakeSpriteShader();
        RegisterWWWConnection();
        const TestCertificates& certificates = GetTestCertificates();
        HttpTestServer::Tls tls{certificates.serverCertFile, certificates.serverKeyFile};
        m_Server = std::make_unique<HttpTestServer>(&tls);
        Foundation::GetURLSettings().extraCAFile = certificates.caFile;
        m_Server->RoutePrefix("/news/",
                              [this](const HttpTestRequest& request, HttpTestResponse& response)
                              {
                                  std::lock_guard<std::mutex> lock(m_Mutex);
                                  auto found = m_Files.find(request.path);
                                  if (found == m_Files.end() || found->second.first != 200)
                                  {
                                      response.status = found == m_Files.end() ? 404 : found->second.first;
                                      response.reason = "Failed";
                                      response.SetText("no such fixture");
                                      return;
                                  }
                                  response.body.assign(found->second.second.begin(), found->second.second.end());
                              });
        CloudServices::serverAddress = S(m_Server->Url("/cloud"));
        s_Caches = MakeTestTempDir("news-caches");
        ApplicationFolderQueries queries;
        queries.cachesPath = [] { return s_Caches; };
        RegisterApplicationFolderQueries(queries);
        m_CacheFolder = U(ZozezEngine::Application::get_temporaryCachePath()) + "/" + NewsNames::kCacheFolder;
        fs::remove_all(m_CacheFolder);
        NewsRules::ResetSettings();
        // The system opens the web, zozez-v2 (appA installed with its variant) and zozezcloth
        // (appB installed without it).
        m_Opener = std::make_shared<ScriptedURLOpener>();
        m_Opener->schemes = {"https", "zozez-v2", "zozezcloth"};
        m_PreviousOpener = UIKit::InstallURLOpener(m_Opener);
        ServeStandardResources();
    }

    void TearDown() override
    {
        GameTest::TearDown();
        DropNewsDevice();
        CloudServices::serverAddress = nullptr;
        UIKit::InstallURLOpener(m_PreviousOpener);
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
        Foundation::GetURLSettings().extraCAFile.clear();
        m_Server.reset();
    }

    void Serve(const std::string& path, const std::string& bytes, int status = 200)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Files[path] = {status, bytes};
    }
    void Serve(const std::string& path, const std::vector<uint8_t>& bytes)
    {
        Serve(path, std::string(bytes.begin(), bytes.end()));
    }
    std::string Url(const std::string& path) const { return m_Server->Url(path); }

    size_t RequestsFor(const std::string& path) const
    {
        size_t count = 0;
        for (const HttpTestRequest& request : m_Server->Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }

    void ServeStandardResources()
    {
        Serve("/news/panel.json", PanelAtlas());
        Serve("/news/panel.png", Picture(256, 256));
        Serve("/news/font.bin", FontFile(2));
        Serve("/news/font.png", Picture(128, 16));
    }

    std::string Document(const std::string& items, const std::string& atlasPath = "/news/panel",
                         const std::string& config = Config()) const
    {
        return "{\"config\": " + config + ", \"items\": [" + items + "], \"resources\": {\"atlases\": [{\"data\": \"" +
               Url(atlasPath + ".json") + "\", \"texture\": \"" + Url(atlasPath + ".png") +
               "\"}], \"fonts\": {\"badge\": {\"data\": \"" + Url("/news/font.bin") + "\", \"texture\": \"" +
               Url("/news/font.png") + "\"}}}}";
    }

    NewsPanel* MakePanel()
    {
        NewsPanel* panel = Make("news")->AddComponent<NewsPanel>();
        DrawnPanels().push_back(panel);
        RunNewsFrame();
        return panel;
    }

    bool Load(NewsPanel* panel, const std::string& document)
    {
        // A failed load keeps `loading` set for the rest of the run.
        panel->StartCoroutine(panel->LoadDocument(S(document)));
        return RunUntil([panel] { return !panel->loading || panel->get_HasFailed(); });
    }

    // Items of one app loaded (five by default), the panel settled closed.
    bool LoadItemsAndClose(NewsPanel* panel, int count = 5)
    {
        std::string items;
        for (int i = 0; i < count; ++i)
            items += (i ? ", " : "") + Item("appA", "zozezpuzzle", "100000003");
        return Load(panel, Document(items)) && RunUntil([panel] { return panel->state == NewsPanel::kClosed; });
    }

    std::set<std::string> CachedFiles() const
    {
        std::set<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(m_CacheFolder, error))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string CacheName(const std::string& path) const { return U(NewsCache::FileNameForUrl(S(Url(path)))); }

    static inline std::string s_Caches;
    std::unique_ptr<HttpTestServer> m_Server;
    std::mutex m_Mutex;
    std::map<std::string, std::pair<int, std::string>> m_Files;
    std::string m_CacheFolder;
    std::shared_ptr<ScriptedURLOpener> m_Opener;
    std::shared_ptr<UIKit::URLOpener> m_PreviousOpener;
};

TEST_F(NewsPanelTest, ALoadFillsTheCacheAndTheNextLoadReadsItWithoutRequests)
{
    const std::string document = Document(Item("appA", "zozez", "100000001"));
    NewsPanel* first = MakePanel();
    ASSERT_TRUE(Load(first, document));
    ASSERT_FALSE(first->get_HasFailed());
    EXPECT_TRUE(first->contentReady);
    EXPECT_TRUE(first->layoutPending || first->config != nullptr);
    const size_t requests = m_Server->RequestCount();
    EXPECT_EQ(requests, 4u);
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{NewsNames::kDocumentFile, CacheName("/news/panel.json"),
                                                    CacheName("/news/panel.png"), CacheName("/news/font.bin"),
                                                    CacheName("/news/font.png")}));

    // A later run starts offline: no content, the cached document and files.
    NewsPanel* second = MakePanel();
    ASSERT_TRUE(Load(second, ""));
    EXPECT_FALSE(second->get_HasFailed());
    EXPECT_TRUE(second->contentReady);
    EXPECT_EQ(m_Server->RequestCount(), requests);
    EXPECT_EQ(second->cache->usedFiles->get_Count(), 0); // purged after the load
    EXPECT_EQ(CachedFiles().size(), 5u);
}

// The document that is already cached is not written again, yet it is read and laid out
// again; a different document replaces the cached one.
TEST_F(NewsPanelTest, TheCachedDocumentArrivingAgainIsLoadedWithoutBeingWrittenAgain)
{
    const std::string document = Document(Item("appA", "zozez", "100000001"));
    ASSERT_TRUE(Load(MakePanel(), document));
    const fs::path file = fs::path(m_CacheFolder) / NewsNames::kDocumentFile;
    ASSERT_TRUE(fs::exists(file));
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(file, old);

    NewsPanel* again = MakePanel();
    again->set_ShowAllowed(false);
    ASSERT_TRUE(Load(again, document));
    EXPECT_FALSE(again->get_HasFailed());
    EXPECT_TRUE(again->contentReady);
    EXPECT_TRUE(again->layoutPending) << "laid out again";
    EXPECT_EQ(old, fs::last_write_time(file)) << "not written again";

    const std::string other = Document(Item("appA", "zozez", "100000002"));
    ASSERT_TRUE(Load(MakePanel(), other));
    EXPECT_NE(old, fs::last_write_time(file));
    std::ifstream in(file, std::ios::binary);
    EXPECT_EQ(other, std::string(std::istreambuf_iterator<char>(in), {}));
}

TEST_F(NewsPanelTest, AFailedDownloadLeavesAnEmptyFileThatIsFetchedAgain)
{
    Serve("/news/panel.png", "", 500);
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001"))));
    EXPECT_TRUE(panel->downloadFailed);
    EXPECT_FALSE(panel->dataFailed);
    EXPECT_FALSE(panel->contentReady);
    EXPECT_TRUE(panel->get_IsBusy()) << "later content of this run is ignored";
    EXPECT_EQ(fs::file_size(m_CacheFolder + "/" + CacheName("/news/panel.png")), 0u);

    // The next run fetches the empty file again.
    Serve("/news/panel.png", Picture(256, 256));
    NewsPanel* next = MakePanel();
    ASSERT_TRUE(Load(next, Document(Item("appA", "zozez", "100000001"))));
    EXPECT_FALSE(next->get_HasFailed());
    EXPECT_EQ(RequestsFor("/news/panel.png"), 2u);
    EXPECT_EQ(RequestsFor("/news/panel.json"), 1u);
    EXPECT_GT(fs::file_size(m_CacheFolder + "/" + CacheName("/news/panel.png")), 0u);
}

TEST_F(NewsPanelTest, APurgeKeepsExactlyTheCurrentDocumentsFiles)
{
    Serve("/news/other.json", PanelAtlas());
    Serve("/news/other.png", Picture(256, 256));
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001"))));
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001"), "/news/other")));
    ASSERT_FALSE(panel->get_HasFailed());
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{NewsNames::kDocumentFile, CacheName("/news/other.json"),
                                                    CacheName("/news/other.png"), CacheName("/news/font.bin"),
                                                    CacheName("/news/font.png")}));
}

// Text files are flat names in the folder, read with a byte-order mark dropped and written
// without one; the marks of a load that never purged count at the next purge.
TEST_F(NewsPanelTest, TheCacheKeepsTextFilesAndEveryMarkUntilThePurge)
{
    auto bytesOf = [this](const std::string& name)
    {
        std::ifstream in(m_CacheFolder + "/" + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    auto put = [this](const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_CacheFolder + "/" + name, std::ios::binary) << bytes;
    };
    NewsCache* cache = NewsCache::New(nullptr);
    EXPECT_EQ(U(cache->ReadText(S("doc.json"))), "");
    EXPECT_FALSE(fs::exists(m_CacheFolder)) << "reading a missing file makes no folder";
    EXPECT_EQ(cache->usedFiles->get_Count(), 0) << "and marks nothing";

    cache->WriteText(S("doc.json"), S("{\"t\": \"\xC3\xA9\"}"));
    EXPECT_EQ(bytesOf("doc.json"), "{\"t\": \"\xC3\xA9\"}") << "UTF-8 without a byte-order mark";
    EXPECT_TRUE(cache->usedFiles->ContainsKey(S("doc.json")));
    put("bom.json", "\xEF\xBB\xBFmarked");
    EXPECT_EQ(U(cache->ReadText(S("bom.json"))), "marked");
    // A UTF-16 mark, either byte order, selects that encoding: "\u00E9t" in each.
    put("le.json", std::string("\xFF\xFE\xE9\x00t\x00", 6));
    put("be.json", std::string("\xFE\xFF\x00\xE9\x00t", 6));
    EXPECT_EQ(U(cache->ReadText(S("le.json"))), "\xC3\xA9t");
    EXPECT_EQ(U(cache->ReadText(S("be.json"))), "\xC3\xA9t");
    put("stale.png", "old");
    cache->Purge();
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{"doc.json", "bom.json", "le.json", "be.json"}));
    EXPECT_EQ(cache->usedFiles->get_Count(), 0);

    // A load that failed read the document and purged nothing; the next one writes another.
    cache->ReadText(S("doc.json"));
    cache->WriteText(S("next.json"), S("{}"));
    cache->Purge();
    EXPECT_EQ(CachedFiles(), (std::set<std::string>{"doc.json", "next.json"}));

    // Without the folder a purge only forgets the marks.
    cache->ReadText(S("next.json"));
    fs::remove_all(m_CacheFolder);
    cache->Purge();
    EXPECT_EQ(cache->usedFiles->get_Count(), 0);
}

TEST_F(NewsPanelTest, RefusedAddressesFailTheLoadWithTheirReasonAndReachNothing)
{
    struct Case
    {
        std::string address;
        const char* logged;
    } cases[] = {
        {"file:///etc/passwd", "refused address 'file:///etc/passwd'"},
        {"http://127.0.0.1:1/news/panel.json", "only https or the cloud service's own address"},
        {"ftp://127.0.0.1/news/panel.json", "refused address 'ftp://127.0.0.1/news/panel.json'"},
    };
    for (const Case& c : cases)
    {
        fs::remove_all(m_CacheFolder);
        NewsPanel* panel = MakePanel();
        std::string document = Document(Item("appA", "zozez", "100000001"));
        const std::string good = Url("/news/panel.json");
        document.replace(document.find(good), good.size(), c.address);
        LogCapture log;
        const size_t before = m_Server->RequestCount();
        ASSERT_TRUE(Load(panel, document));
        EXPECT_TRUE(panel->dataFailed) << c.address;
        EXPECT_FALSE(panel->contentReady);
        EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
        EXPECT_EQ(m_Server->RequestCount(), before);
    }
}

TEST_F(NewsPanelTest, LongAddressesAreFetchedUncachedAndOversizedFilesFail)
{
    // An address whose cache name would pass the file-name limit.
    const std::string longPath = "/news/" + std::string(200, 'p') + ".png";
    Serve(longPath, Picture(256, 256));
    std::string document = Document(Item("appA", "zozez", "100000001"));
    const std::string picture = Url("/news/panel.png");
    document.replace(document.find(picture), picture.size(), Url(longPath));
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, document));
    ASSERT_FALSE(panel->get_HasFailed());
    EXPECT_EQ(CachedFiles().size(), 4u) << "the long name is not cached";
    ASSERT_TRUE(Load(panel, document));
    EXPECT_FALSE(panel->get_HasFailed());
    EXPECT_EQ(RequestsFor(longPath), 2u);
    EXPECT_EQ(RequestsFor("/news/panel.json"), 1u);

    Serve("/news/panel.json", std::string(NewsNames::kMaxFileBytes + 1, ' '));
    fs::remove_all(m_CacheFolder);
    LogCapture log;
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001"))));
    EXPECT_TRUE(panel->dataFailed);
    EXPECT_TRUE(log.Contains("is larger than")) << log.Text();
    EXPECT_FALSE(fs::exists(m_CacheFolder + "/" + CacheName("/news/panel.json")));
}

TEST_F(NewsPanelTest, DocumentsWithoutItemsOrWithMissingPicturesFailOrEmptyThePanel)
{
    NewsPanel* empty = MakePanel();
    // No item list: an empty panel in state 0, still loading for the rest of the run.
    empty->StartCoroutine(empty->LoadDocument(S("{\"config\": " + Config() + "}")));
    ASSERT_TRUE(RunUntil([empty] { return empty->state == NewsPanel::kEmpty; }));
    EXPECT_FALSE(empty->contentReady);
    EXPECT_TRUE(empty->loading);
    // Pictures no atlas has, and picture names that are no text or empty.
    const auto configWith = [](const std::string& from, const std::string& to)
    {
        std::string c = Config();
        c.replace(c.find(from), from.size(), to);
        return c;
    };
    const std::string item = Item("appA", "zozez", "100000001");
    for (const std::string& document :
         {Document(Item("appC", "zozez", "100000001")),
          Document(item, "/news/panel", configWith("\"olderOverlay\": \"old\"", "\"olderOverlay\": \"gone\"")),
          Document(item, "/news/panel", configWith("\"tab\": \"tab\"", "\"tab\": 5")),
          Document(item, "/news/panel", configWith("\"tab\": \"tab\"", "\"tab\": \"\""))})
    {
        NewsPanel* panel = MakePanel();
        ASSERT_TRUE(Load(panel, document));
        EXPECT_TRUE(panel->dataFailed) << document;
        EXPECT_FALSE(panel->contentReady);
        EXPECT_TRUE(panel->loading);
    }
    // An item's older and not-installed pictures are not the load's to test: the load
    // succeeds, and the layout fails on a missing not-installed picture.
    std::string lax = Item("appA", "zozez", "100000001", "appZ_old");
    lax.replace(lax.find("appA_get"), 8, "appZ_get");
    NewsPanel* partial = MakePanel();
    partial->set_ShowAllowed(false);
    ASSERT_TRUE(Load(partial, Document(lax)));
    EXPECT_FALSE(partial->get_HasFailed());
    EXPECT_TRUE(partial->contentReady);
    EXPECT_FALSE(partial->loading);
    EXPECT_TRUE(partial->layoutPending);
    EXPECT_THROW(partial->ApplyContent(), std::runtime_error);
    // No columns: the document loads and the grid's division raises.
    NewsPanel* flat = MakePanel();
    flat->set_ShowAllowed(false);
    ASSERT_TRUE(Load(flat, Document(Item("appA", "zozez", "100000001"), "/news/panel", Config(0, 2))));
    EXPECT_FALSE(flat->get_HasFailed());
    EXPECT_NE(RaisedBy([&] { flat->ApplyContent(); }).find("DivideByZeroException"), std::string::npos);

    // Nothing at all, cached or fresh: the one failure that ends the load.
    fs::remove_all(m_CacheFolder);
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, ""));
    EXPECT_TRUE(panel->dataFailed);
    EXPECT_FALSE(panel->loading);
}

// Each failed load is reported once, naming what failed: the data (nothing to load, a missing
// picture) or a download; a load that succeeds reports nothing.
TEST_F(NewsPanelTest, AFailedLoadIsReportedOnceWithWhatFailed)
{
    GameSettings* settings = Make("settings")->AddComponent<GameSettings>();
    settings->settings->analyticsEnabled = true;
    AnalyticsRecords records;
    lang::analytics::addListener(&records);
    const std::string failedData =
        std::string(NewsNames::kEventFailed) + " " + NewsNames::kParamReason + "=" + NewsNames::kReasonData;
    const std::string failedDownload =
        std::string(NewsNames::kEventFailed) + " " + NewsNames::kParamReason + "=" + NewsNames::kReasonDownload;
    const std::string good = Document(Item("appA", "zozez", "100000001"));
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        std::string document;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {"loaded", [] {}, good, {}},
        {"a picture no atlas has", [] {}, Document(Item("appC", "zozez", "100000001")), {failedData}},
        {"a refused download",
         [this]
         {
             fs::remove_all(m_CacheFolder);
             Serve("/news/font.png", "", 500);
         },
         good,
         {failedDownload}},
        {"nothing fresh or cached", [this] { fs::remove_all(m_CacheFolder); }, "", {failedData}},
    };
    for (const Case& c : cases)
    {
        c.arrange();
        records.lines.clear();
        NewsPanel* panel = MakePanel();
        EXPECT_TRUE(Load(panel, c.document)) << c.what;
        RunNewsFrame();
        std::vector<std::string> failures;
        for (const std::string& line : records.lines)
            if (line.rfind(NewsNames::kEventFailed, 0) == 0)
                failures.push_back(line);
        EXPECT_EQ(c.reported, failures) << c.what;
        ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
    }
    lang::analytics::removeListener(&records);
    GameSettings::instance = nullptr;
}

// The objects a load brings (atlas textures and materials, the font's material)
// go when a later load replaces them unapplied, when a load fails and when the panel goes; a
// failure also takes the dimming material, and dimming after a later good load makes a new one.
TEST_F(NewsPanelTest, LoadsDestroyWhatTheyReplaceOrFailedToShowAndThePanelTakesTheRest)
{
    using Objects = std::vector<ZozezEngine::Object*>;
    const auto broughtBy = [](NewsPanel::AtlasList* atlases, NewsFont* font)
    {
        Objects objects;
        for (int32_t i = 0; atlases != nullptr && i < atlases->get_Count(); ++i)
            objects.insert(objects.end(), {atlases->Get(i)->texture, atlases->Get(i)->material});
        if (font != nullptr)
            objects.push_back(font->material);
        return objects;
    };
    const auto alive = [](const Objects& objects)
    {
        size_t count = 0;
        for (ZozezEngine::Object* object : objects)
            count += ZozezEngine::IsAlive(object) ? 1 : 0;
        return count;
    };
    const std::string good = Document(Item("appA", "zozezpuzzle", "100000003"));

    NewsPanel* panel = MakePanel();
    panel->set_ShowAllowed(false);
    ASSERT_TRUE(Load(panel, good));
    ASSERT_FALSE(panel->get_HasFailed());
    const Objects first = broughtBy(panel->incomingAtlases, panel->incomingFont);
    ASSERT_EQ(3u, first.size());
    ASSERT_TRUE(Load(panel, good));
    ASSERT_FALSE(panel->get_HasFailed());
    RunNewsFrame();
    EXPECT_EQ(0u, alive(first)) << "the atlases and font of a load never applied go with the next load";
    const Objects second = broughtBy(panel->incomingAtlases, panel->incomingFont);
    ASSERT_EQ(3u, second.size());
    EXPECT_EQ(3u, alive(second));

    ZozezEngine::Material* dim = panel->dimMaterial;
    ASSERT_TRUE(ZozezEngine::IsAlive(dim));
    ASSERT_TRUE(Load(panel, Document(Item("appC", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(panel->dataFailed);
    const Objects failed = broughtBy(panel->incomingAtlases, panel->incomingFont);
    RunNewsFrame();
    EXPECT_FALSE(panel->contentReady);
    EXPECT_EQ(0u, alive(second));
    EXPECT_EQ(0u, alive(failed)) << "what the failed load brought goes too";
    EXPECT_FALSE(ZozezEngine::IsAlive(dim));

    // Nothing fresh or cached fails without holding later content back; the next document
    // loads, and its first slide dims the screen again.
    fs::remove_all(m_CacheFolder);
    NewsPanel* again = MakePanel();
    ASSERT_TRUE(Load(again, ""));
    ASSERT_TRUE(again->dataFailed);
    ASSERT_FALSE(again->loading);
    ASSERT_TRUE(Load(again, good));
    ASSERT_FALSE(again->get_HasFailed());
    ASSERT_TRUE(RunUntil([again] { return again->state == NewsPanel::kClosed; }));
    again->SetState(NewsPanel::kOpening);
    {
        LogCapture log;
        RunNewsFrame();
        EXPECT_EQ(0, log.Count("Exception")) << log.Text();
    }
    ASSERT_TRUE(ZozezEngine::IsAlive(again->dimMaterial));
    EXPECT_GT(again->dimMaterial->GetColor(Managed::NewString(NewsNames::kTintProperty)).a, 0.0F);

    // The panel goes: the shown document's atlases and font, and the dimming, go with it.
    const Objects shown = broughtBy(again->activeAtlases, again->activeFont);
    ASSERT_EQ(3u, shown.size());
    ASSERT_EQ(3u, alive(shown));
    ZozezEngine::Material* lastDim = again->dimMaterial;
    ZozezEngine::Object::DestroyImmediate(again->get_gameObject());
    RunNewsFrame();
    EXPECT_EQ(0u, alive(shown));
    EXPECT_FALSE(ZozezEngine::IsAlive(lastDim));
}

// A configuration value of the wrong kind, a colour group that is not decimal or an item that
// is not an object raises from the load: it ends there, unreported, still loading, and the
// panel keeps the document it showed.
TEST_F(NewsPanelTest, AValueOfTheWrongKindEndsTheLoadWithAnErrorAndKeepsTheShownDocument)
{
    const auto configWith = [](const std::string& from, const std::string& to)
    {
        std::string c = Config();
        c.replace(c.find(from), from.size(), to);
        return c;
    };
    const std::string item = Item("appA", "zozez", "100000001");
    struct Case
    {
        const char* what;
        std::string document;
        const char* raised;
    };
    const Case cases[] = {
        {"a hexadecimal colour", Document(item, "/news/panel", Config(2, 2, "#0000a050")), "FormatException"},
        {"an integer where a number belongs",
         Document(item, "/news/panel", configWith("\"slideEase\": 1.0", "\"slideEase\": 1")), "InvalidCastException"},
        {"a number where an integer belongs", Document(item, "/news/panel", configWith("\"rows\": 2", "\"rows\": 2.5")),
         "InvalidCastException"},
        {"a missing number", Document(item, "/news/panel", configWith("\"rowGapFactor\": 1.0, ", "")),
         "KeyNotFoundException"},
        {"an item that is no object", Document(item + ", 7"), "InvalidCastException"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewsPanel* panel = MakePanel();
        panel->set_ShowAllowed(false);
        ASSERT_TRUE(Load(panel, Document(item)));
        NewsConfig* shown = panel->config;
        LogCapture log;
        panel->StartCoroutine(panel->LoadDocument(S(c.document)));
        for (int frame = 0; frame < 3; ++frame)
            RunNewsFrame();
        EXPECT_EQ(1, log.Count(c.raised)) << log.Text();
        EXPECT_TRUE(panel->loading) << "later content is ignored";
        EXPECT_FALSE(panel->get_HasFailed()) << "not reported";
        EXPECT_TRUE(panel->contentReady) << "the shown document stays";
        EXPECT_EQ(shown, panel->config);
        EXPECT_EQ(1, panel->items->get_Count());
        ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
    }
}

TEST_F(NewsPanelTest, ContentForAnInactivePanelLoadsOnceItIsEnabled)
{
    const std::string document = Document(Item("appA", "zozez", "100000001"));
    Bml::ByteList* content = Bml::ByteList::New();
    for (char c : document)
        content->Add(static_cast<uint8_t>(c));
    NewsPanel* panel = MakePanel();
    EXPECT_FALSE(panel->get_IsBusy());
    panel->get_gameObject()->SetActive(false);
    // The name the service calls the handler with is not tested again; a second delivery
    // before the enable leaves one load.
    EXPECT_TRUE(panel->OnContent(S("other"), S("application/json"), content));
    EXPECT_TRUE(panel->contentPending);
    EXPECT_TRUE(panel->OnContent(S(NewsNames::kPlacement), S("application/json"), content));
    EXPECT_TRUE(panel->contentPending);
    EXPECT_TRUE(panel->get_IsBusy());
    RunNewsFrame();
    EXPECT_EQ(m_Server->RequestCount(), 0u);
    panel->get_gameObject()->SetActive(true);
    EXPECT_FALSE(panel->contentPending);
    EXPECT_TRUE(panel->loading);
    // Content arriving during the load is ignored.
    EXPECT_FALSE(panel->OnContent(S(NewsNames::kPlacement), S("application/json"), content));
    ASSERT_TRUE(RunUntil([panel] { return !panel->loading; }));
    EXPECT_TRUE(panel->contentReady);
    EXPECT_EQ(m_Server->RequestCount(), 4u);
    EXPECT_EQ(U(panel->lastContent), document);
}

TEST_F(NewsPanelTest, ItemsSharingPicturesGetTheirOwnImageRecords)
{
    NewsPanel* panel = MakePanel();
    // appA's older picture is its installed one; the second item uses appA's pictures again.
    const std::string items =
        Item("appA", "zozez", "100000001", "appA_new") + ", " + Item("appA", "zozezcloth", "100000002");
    ASSERT_TRUE(Load(panel, Document(items)));
    ASSERT_FALSE(panel->get_HasFailed());
    NewsItemData* first = panel->items->Get(0)->data;
    NewsItemData* second = panel->items->Get(1)->data;
    EXPECT_EQ(U(first->installedImage), "appA_new");
    EXPECT_EQ(U(first->olderImage), "appA_new");
    EXPECT_EQ(U(second->installedImage), "appA_new~1");
    EXPECT_EQ(U(second->olderImage), "appA_old");
    EXPECT_EQ(U(second->notInstalledImage), "appA_get~1");
    NewsImage* a = nullptr;
    NewsImage* b = nullptr;
    ASSERT_TRUE(panel->images->TryGetValue(S("appA_new"), a));
    ASSERT_TRUE(panel->images->TryGetValue(S("appA_new~1"), b));
    EXPECT_NE(a, b);
    ASSERT_NE(a->material, nullptr);
    EXPECT_EQ(a->material, b->material);
    EXPECT_FALSE(panel->images->ContainsKey(S("appA_new~2")));

    // The uses keep counting into the next document, whose atlas registers the names it hands out.
    ASSERT_TRUE(Load(panel, Document(items)));
    ASSERT_FALSE(panel->get_HasFailed());
    EXPECT_EQ(U(panel->items->Get(0)->data->installedImage), "appA_new~2");
    EXPECT_EQ(U(panel->items->Get(1)->data->installedImage), "appA_new~3");
    EXPECT_TRUE(panel->images->ContainsKey(S("appA_new~3")));
}

// With two atlases naming the same frame the first one's image stays; with two fonts the last
// one is the panel's.
TEST_F(NewsPanelTest, TheFirstAtlasOfANameAndTheLastFontWin)
{
    Serve("/news/extra.json", AtlasB({{"tab", 0, 0, 64, 64, ""}, {"extra", 0, 0, 8, 8, ""}}));
    Serve("/news/extra.png", Picture(64, 64));
    Serve("/news/blank.bin", FontFile(2, "XXXX"));
    NewsPanel* panel = MakePanel();
    const std::string document =
        "{\"config\": " + Config() + ", \"items\": [" + Item("appA", "zozez", "100000001") +
        "], \"resources\": {\"atlases\": [{\"data\": \"" + Url("/news/panel.json") + "\", \"texture\": \"" +
        Url("/news/panel.png") + "\"}, {\"data\": \"" + Url("/news/extra.json") + "\", \"texture\": \"" +
        Url("/news/extra.png") + "\"}], \"fonts\": {\"badge\": {\"data\": \"" + Url("/news/font.bin") +
        "\", \"texture\": \"" + Url("/news/font.png") + "\"}, \"spare\": {\"data\": \"" + Url("/news/blank.bin") +
        "\", \"texture\": \"" + Url("/news/font.png") + "\"}}}}";
    ASSERT_TRUE(Load(panel, document));
    ASSERT_FALSE(panel->get_HasFailed());
    NewsPanel::AtlasList* atlases = panel->incomingAtlases != nullptr && panel->incomingAtlases->get_Count() > 0
                                        ? panel->incomingAtlases
                                        : panel->activeAtlases;
    ASSERT_NE(atlases, nullptr);
    ASSERT_EQ(atlases->get_Count(), 2);
    NewsImage* tab = nullptr;
    NewsImage* extra = nullptr;
    ASSERT_TRUE(panel->images->TryGetValue(S("tab"), tab));
    ASSERT_TRUE(panel->images->TryGetValue(S("extra"), extra));
    EXPECT_EQ(tab->material, atlases->Get(0)->material) << "the first atlas gave the tab";
    EXPECT_EQ(tab->rect.width, 20.0F);
    EXPECT_EQ(extra->material, atlases->Get(1)->material) << "a name only the second has comes from it";
    NewsFont* font = panel->incomingFont != nullptr ? panel->incomingFont : panel->activeFont;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->glyphs->get_Count(), 0) << "the last font, whose magic is not a font's";
}

// The font's binary readers: big-endian whatever the processor, the 16-bit read signed, each
// advancing by its size; a read that runs past the data is the runtime's index error and
// leaves the position where it was.
TEST_F(NewsPanelTest, TheFontReadersAreBigEndianAndRaiseTheIndexErrorPastTheData)
{
    const unsigned char data[] = {0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 0x7F};
    NewsFont* font = NewsFont::New();
    font->bytes = Managed::NewByteArray(data, sizeof(data));
    EXPECT_EQ(0x12345678, font->ReadBigEndian32());
    EXPECT_EQ(4, font->readPos);
    EXPECT_EQ(-2, font->ReadBigEndian16());
    EXPECT_EQ(6, font->readPos);
    EXPECT_NE(RaisedBy([&] { font->ReadBigEndian16(); }).find("IndexOutOfRangeException"), std::string::npos);
    EXPECT_EQ(6, font->readPos);
    font->readPos = 4;
    EXPECT_NE(RaisedBy([&] { font->ReadBigEndian32(); }).find("IndexOutOfRangeException"), std::string::npos);
    font->Destroy();
}

TEST_F(NewsPanelTest, AtlasFormatsAndFontVersionsGiveTheirFramesAndGlyphs)
{
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(200, 100);
    std::string error;
    NewsAtlas* a = NewsAtlas::New();
    ASSERT_TRUE(a->Parse("{\"meta\": {\"app\": \"SpritePacker\"}, \"frames\": [{\"filename\": \"dir/tab.png\", "
                         "\"frame\": {\"x\": 10, \"y\": 20, \"w\": 31, \"h\": 10}, \"rotated\": false}]}",
                         texture, error))
        << error;
    NewsGlyph tab{};
    ASSERT_TRUE(a->frames->TryGetValue(S("tab"), tab));
    EXPECT_EQ(tab.offset.x, 15.0F);
    EXPECT_EQ(tab.uvRect.x, 0.05F);
    EXPECT_EQ(tab.uvRect.w, 0.3F);
    NewsAtlas* b = NewsAtlas::New();
    ASSERT_TRUE(b->Parse(AtlasB({{"p", 0, 0, 4, 4, "{\"x\": 10.5, \"y\": 10.49}"}}), texture, error)) << error;
    NewsGlyph p{};
    ASSERT_TRUE(b->frames->TryGetValue(S("p"), p));
    EXPECT_EQ(p.offset.x, 11.0F);
    EXPECT_EQ(p.offset.y, 10.0F);
    for (const char* bad : {"[]", "{\"meta\": {\"app\": \"TexturePacker\"}}",
                            "{\"meta\": {\"app\": \"SpritePacker\"}, \"frames\": [{\"filename\": \"a\", \"frame\": "
                            "{\"x\": 1.5, \"y\": 0, \"w\": 1, \"h\": 1}, \"rotated\": false}]}"})
    {
        NewsAtlas* atlas = NewsAtlas::New();
        EXPECT_FALSE(atlas->Parse(bad, texture, error)) << bad;
        atlas->Destroy();
    }
    NewsAtlas* unknown = NewsAtlas::New();
    EXPECT_TRUE(unknown->Parse("{\"meta\": {\"app\": \"Other\"}, \"frames\": 7}", texture, error));
    EXPECT_EQ(unknown->frames->get_Count(), 0);
    // A frame added again under its name replaces the first, over the atlas texture's size.
    unknown->AddFrame(S("tab"), 2, 4, 6, 8, 1, 3);
    unknown->AddFrame(S("tab"), 20, 10, 40, 30, 5, 7);
    ASSERT_EQ(unknown->frames->get_Count(), 1);
    NewsGlyph added{};
    ASSERT_TRUE(unknown->frames->TryGetValue(S("tab"), added));
    EXPECT_EQ(added.uvRect, ZozezEngine::Vector4(0.1F, 0.1F, 0.3F, 0.4F));
    EXPECT_EQ(added.pixelRect, ZozezEngine::Vector4(20.0F, 10.0F, 40.0F, 30.0F));
    EXPECT_EQ(added.offset, ZozezEngine::Vector2(5.0F, 7.0F));

    for (int version : {1, 2})
    {
        const std::string bytes = FontFile(version);
        NewsFont* font = NewsFont::New();
        ASSERT_TRUE(font->Parse(Managed::NewByteArray(bytes.data(), bytes.size()), texture, error)) << error;
        EXPECT_EQ(U(font->name), "Test");
        EXPECT_EQ(font->glyphs->get_Count(), 10) << version;
        EXPECT_TRUE(font->glyphs->ContainsKey('7'));
        EXPECT_EQ(font->ascent, 10);
        EXPECT_EQ(font->descent, 2);
        EXPECT_EQ(font->MeasureText(u"12"), 17);
        EXPECT_NE(RaisedBy([&] { font->MeasureText(u"1x"); }).find("KeyNotFoundException"), std::string::npos)
            << "a character without a glyph";
        EXPECT_NE(RaisedBy([&] { font->BuildTextMesh(u"x", 0.0F, 0.0F, 0.0F); }).find("KeyNotFoundException"),
                  std::string::npos);
        font->Destroy();
    }
    const std::string wrongMagic = FontFile(2, "XXXX");
    NewsFont* none = NewsFont::New();
    EXPECT_TRUE(none->Parse(Managed::NewByteArray(wrongMagic.data(), wrongMagic.size()), texture, error));
    EXPECT_EQ(none->glyphs->get_Count(), 0);
    const std::string cut = FontFile(1).substr(0, 40);
    NewsFont* truncated = NewsFont::New();
    EXPECT_FALSE(truncated->Parse(Managed::NewByteArray(cut.data(), cut.size()), texture, error));
    EXPECT_NE(error.find("past the end"), std::string::npos);
    // Shorter than the magic: reading it runs past the end, unlike a wrong magic.
    for (const std::string& shortFile : {std::string(), std::string("QF4")})
    {
        NewsFont* cutMagic = NewsFont::New();
        error.clear();
        EXPECT_FALSE(cutMagic->Parse(Managed::NewByteArray(shortFile.data(), shortFile.size()), texture, error))
            << shortFile.size();
        EXPECT_NE(error.find("past the end"), std::string::npos) << shortFile.size();
    }
    a->Destroy();
    b->Destroy();
}

// Chunks after the header: each skipped by its size, a skip past the end ends the data, and a
// FONT chunk of an unknown version is left after its version, whose following bytes are read
// as the next chunk.
TEST_F(NewsPanelTest, FontChunksAreSkippedByTheirSizeAndAnUnknownVersionReadsOn)
{
    ZozezEngine::Texture2D* texture = ZozezEngine::Texture2D::New(200, 100);
    const std::string header = std::string("QF4N") + std::string(4, '\0');
    // The FONT chunk of a version 1 file: after its header and its three-byte skipped chunk.
    const std::string digits = FontFile(1).substr(header.size() + 11);
    const auto chunk = [](const char* id, int64_t size, const std::string& content)
    {
        std::string out = id;
        BigEndian(out, size, 4);
        return out + content;
    };
    std::string unknownVersion = chunk("FONT", 2, "");
    BigEndian(unknownVersion, 3, 2);
    struct Case
    {
        const char* what;
        std::string data;
        bool parsed;
        int glyphs;
    };
    const Case cases[] = {
        {"an unknown version, then a chunk", header + unknownVersion + digits, true, 10},
        {"a skip past the end", header + chunk("SKIP", 1000, "xyz"), true, 0},
        {"glyphs, then a skip past the end", header + digits + chunk("SKIP", 1000, "xyz"), true, 10},
        {"a negative size", header + chunk("SKIP", -8, ""), false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewsFont* font = NewsFont::New();
        std::string error;
        EXPECT_EQ(c.parsed, font->Parse(Managed::NewByteArray(c.data.data(), c.data.size()), texture, error)) << error;
        EXPECT_EQ(c.glyphs, font->glyphs->get_Count());
        font->Destroy();
    }
}

TEST_F(NewsPanelTest, TheGridFillsPagesRowByRowAndCountsAppsToGet)
{
    NewsPanel* panel = MakePanel();
    std::string items;
    for (int i = 0; i < 5; ++i)
        items += (i ? ", " : "") + Item(i == 1 ? "appB" : "appA",
                                        i == 0   ? "zozez"
                                        : i == 1 ? "zozezcloth"
                                                 : "zozezracer",
                                        "100000001");
    ASSERT_TRUE(Load(panel, Document(items)));
    ASSERT_FALSE(panel->get_HasFailed());
    RunNewsFrame();
    ASSERT_NE(panel->items, nullptr);
    EXPECT_EQ(panel->lastPage, 1);
    // appA with its variant installed (2), appB without it (1), the rest not installed (0).
    std::vector<int32_t> states;
    std::vector<std::pair<float, float>> places;
    for (int32_t i = 0; i < panel->items->get_Count(); ++i)
    {
        NewsItem* item = panel->items->Get(i);
        states.push_back(item->installState);
        NewsImage* image = panel->FindImage(NewsPanel::ItemImageName(item));
        places.emplace_back(image->rect.x, image->rect.y);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{2, 1, 0, 0, 0}));
    // Gaps of 40 across and 6 down, cells 40 x 40; item 5 opens page 1 at the top left.
    EXPECT_EQ(places, (std::vector<std::pair<float, float>>{{40, 6}, {120, 6}, {40, 52}, {120, 52}, {240, 6}}));
    EXPECT_EQ(panel->pendingCount, 4);
    EXPECT_NE(panel->badgeTextMesh, nullptr);
    EXPECT_FLOAT_EQ(panel->unitScale, 3.84F);
    EXPECT_FLOAT_EQ(panel->topMargin, 192.0F);
    EXPECT_EQ(panel->openOffset, -200.0F);

    // An image holds its left and top edges, not its right and bottom ones; the first item's
    // image (40, 6, 40 x 40) finds it. A name without an image is an error.
    System::String* first = NewsPanel::ItemImageName(panel->items->Get(0));
    struct Case
    {
        float x, y;
        bool inside;
    };
    for (const Case& c : {Case{40.0F, 6.0F, true}, Case{79.9F, 45.9F, true}, Case{80.0F, 6.0F, false},
                          Case{40.0F, 46.0F, false}, Case{39.9F, 20.0F, false}})
    {
        EXPECT_EQ(c.inside, panel->ImageContains(first, c.x, c.y)) << c.x << ", " << c.y;
        EXPECT_EQ(c.inside ? panel->items->Get(0) : nullptr, panel->ItemAt(c.x, c.y)) << c.x << ", " << c.y;
    }
    EXPECT_THROW(panel->ImageContains(S("no such image"), 40.0F, 6.0F), Managed::ManagedException);
}

TEST_F(NewsPanelTest, AResumeTestsTheInstallsAgainAndTheBadgeCountsWhatIsLeft)
{
    NewsPanel* panel = MakePanel();
    // Not installed, then installed without its variant.
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezracer", "100000001") + ", " +
                                     Item("appB", "zozezcloth", "100000002"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    auto states = [panel]
    {
        std::vector<int32_t> found;
        for (int32_t i = 0; i < panel->items->get_Count(); ++i)
            found.push_back(panel->items->Get(i)->installState);
        return found;
    };
    ASSERT_EQ(states(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(panel->pendingCount, 2);
    ZozezEngine::Mesh* badgeText = panel->badgeTextMesh;
    ASSERT_NE(badgeText, nullptr);
    EXPECT_EQ(panel->overlayGroups->get_Count(), 1) << "both overlays share the atlas material";
    EXPECT_EQ(panel->FindImage(S("appA_new"))->mesh, nullptr);

    // Both apps are installed with their variants while the game is away.
    m_Opener->schemes.insert({"zozezracer-v2", "zozezcloth-v2"});
    panel->OnApplicationPause(true);
    EXPECT_EQ(states(), (std::vector<int32_t>{0, 1})) << "pausing tests nothing";
    panel->OnApplicationPause(false);
    EXPECT_EQ(states(), (std::vector<int32_t>{2, 2}));
    EXPECT_EQ(panel->pendingCount, 0);
    EXPECT_EQ(panel->badgeTextMesh, nullptr) << "no count, no digits";
    RunNewsFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(badgeText)) << "the old digits were destroyed at the frame's end";
    EXPECT_EQ(panel->overlayGroups->get_Count(), 0);
    EXPECT_NE(panel->FindImage(S("appA_new"))->mesh, nullptr) << "the installed picture is placed";
}

// Inside the editor no app counts as installed: every item shows its get picture and the
// badge counts them all.
TEST_F(NewsPanelTest, InTheEditorEveryItemIsNotInstalledAndCounts)
{
    NewsPanel* panel = MakePanel();
    // Installed with its variant, then installed without it.
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001") + ", " +
                                     Item("appB", "zozezcloth", "100000002"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    ASSERT_EQ(panel->pendingCount, 1);
    {
        InEditor editor;
        EXPECT_EQ(NewsPanel::GetInstallState(S("zozez"), S("v2")), 0);
        panel->OnApplicationPause(false);
    }
    EXPECT_EQ(panel->items->Get(0)->installState, 0);
    EXPECT_EQ(panel->items->Get(1)->installState, 0);
    EXPECT_EQ(panel->pendingCount, 2);
    EXPECT_NE(panel->badgeTextMesh, nullptr);
    EXPECT_NE(panel->FindImage(S("appA_get"))->mesh, nullptr) << "the get picture is placed";
    EXPECT_EQ(NewsPanel::GetInstallState(S("zozez"), S("v2")), 2) << "outside the editor again";
}

// What a panel mesh handed the device, its own copy being dropped once uploaded: the
// corners, the texture coordinates and the triangle indices.
struct Uploaded
{
    std::vector<std::array<float, 3>> corners;
    std::vector<std::array<float, 2>> uvs;
    std::vector<uint16_t> indices;
};

Uploaded UploadedOf(ZozezEngine::Mesh* mesh)
{
    Uploaded out;
    auto* native = ZozezEngine::IsAlive(mesh) ? dynamic_cast<::Mesh*>(::Object::IDToPointer(mesh->GetInstanceID()))
                                              : nullptr;
    auto* vbo = native != nullptr ? dynamic_cast<MemoryVBO*>(native->GetSharedVBO(0)) : nullptr;
    if (vbo == nullptr || !NewsDevice().UploadedVertices(vbo, out.corners, out.uvs))
        return out;
    out.indices = vbo->GetIndices();
    return out;
}

// The layout's meshes: the dimming quad over the screen, each image's quad at its pivot with
// its atlas rectangle's texture coordinates, the decorations and measures taken from the
// images, and the count of twelve apps as two glyphs centred on the badge.
TEST_F(NewsPanelTest, TheLayoutPlacesEachQuadOnItsPivotAndCentresTheCountOnTheBadge)
{
    NewsPanel* panel = MakePanel();
    std::string items;
    for (int i = 0; i < 12; ++i)
        items += (i ? ", " : "") + Item("appA", "zozezracer", "100000001");
    ASSERT_TRUE(Load(panel, Document(items)));
    RunNewsFrame();
    ASSERT_EQ(panel->pendingCount, 12);
    EXPECT_EQ(panel->lastPage, 2);
    EXPECT_EQ(panel->panelWidth, 200.0F);
    EXPECT_EQ(panel->tabWidth, 20.0F);
    EXPECT_FLOAT_EQ(panel->tapSlop, 2.0F);
    EXPECT_EQ(panel->dotSpacing, 16.0F) << "the dot's width times the spacing factor";
    EXPECT_EQ(panel->panelPivot.x, 0.0F);
    // The tab and the one numbered decoration share the atlas' material.
    ASSERT_EQ(panel->decorGroups->get_Count(), 1);
    int32_t decorations = 0;
    panel->decorGroups->ForEach([&](ZozezEngine::Material*, NewsPanel::MeshList* meshes)
                                { decorations += meshes->get_Count(); });
    EXPECT_EQ(decorations, 2);

    using Corners = std::vector<std::array<float, 3>>;
    using Uvs = std::vector<std::array<float, 2>>;
    using Indices = std::vector<uint16_t>;
    const float w = 1024.0F / 3.84F;
    const Uploaded dim = UploadedOf(panel->fullScreenMesh);
    EXPECT_EQ(dim.corners, (Corners{{0, 0, -10}, {w, 0, -10}, {w, 200, -10}, {0, 200, -10}}));
    EXPECT_EQ(dim.uvs, (Uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(dim.indices, (Indices{0, 1, 2, 2, 3, 0}));

    // The badge (16 x 16 at (20, 100) of the 256 x 256 atlas, pivot (24, -20)).
    const Uploaded badge = UploadedOf(panel->badgeImg->mesh);
    EXPECT_EQ(badge.corners, (Corners{{-24, 20, -0.7F}, {-8, 20, -0.7F}, {-8, 36, -0.7F}, {-24, 36, -0.7F}}));
    const float left = 20.0F / 256, right = 36.0F / 256, top = 100.0F / 256, bottom = 116.0F / 256;
    EXPECT_EQ(badge.uvs, (Uvs{{left, 1 - top}, {right, 1 - top}, {right, 1 - bottom}, {left, 1 - bottom}}));
    EXPECT_EQ(badge.indices, (Indices{0, 1, 2, 2, 3, 0}));
    EXPECT_EQ(UploadedOf(panel->dotImg->mesh).corners.at(0), (std::array<float, 3>{0, 90, -1}));

    // "12" is 8 + 1 + 8 = 17 wide: the pen starts at the badge's centre x (-16) minus 8; the
    // baseline is the centre y (28) plus 10 - (10 + 2) / 2; the glyphs (8 x 12, baseline 10,
    // at x 8 and 16 of the 128 x 16 font picture) hang 10 above it.
    const Uploaded digits = UploadedOf(panel->badgeTextMesh);
    EXPECT_EQ(digits.corners, (Corners{{-24, 22, -0.7F},
                                       {-16, 22, -0.7F},
                                       {-16, 34, -0.7F},
                                       {-24, 34, -0.7F},
                                       {-15, 22, -0.7F},
                                       {-7, 22, -0.7F},
                                       {-7, 34, -0.7F},
                                       {-15, 34, -0.7F}}));
    const float one = 8.0F / 128, two = 16.0F / 128, three = 24.0F / 128, glyphBottom = 12.0F / 16;
    EXPECT_EQ(digits.uvs, (Uvs{{one, 1},
                               {two, 1},
                               {two, 1 - glyphBottom},
                               {one, 1 - glyphBottom},
                               {two, 1},
                               {three, 1},
                               {three, 1 - glyphBottom},
                               {two, 1 - glyphBottom}}));
    EXPECT_EQ(digits.indices, (Indices{0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4}));
}

// Six 40-wide columns do not fit the 200-wide page: the gap is (200 - 240) / 7, truncated to
// -5, and neighbouring items overlap.
TEST_F(NewsPanelTest, ColumnsWiderThanThePageGiveANegativeGapAndOverlappingItems)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezracer", "100000001") + ", " +
                                         Item("appB", "zozezracer", "100000002"),
                                     "/news/panel", Config(6, 1))));
    RunNewsFrame();
    ASSERT_EQ(panel->items->get_Count(), 2);
    std::vector<std::pair<float, float>> places;
    for (int32_t i = 0; i < 2; ++i)
    {
        NewsImage* image = panel->FindImage(NewsPanel::ItemImageName(panel->items->Get(i)));
        places.emplace_back(image->rect.x, image->rect.y);
    }
    EXPECT_EQ(places, (std::vector<std::pair<float, float>>{{-5, 30}, {30, 30}}));
    EXPECT_GT(places[0].first + 40.0F, places[1].first);
}

// A new layout first destroys every mesh of the one before: the dimming quad, the image
// quads and each quad group.
TEST_F(NewsPanelTest, ANewLayoutDestroysTheMeshesOfThePreviousOne)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezracer", "100000001"))));
    RunNewsFrame();
    std::vector<ZozezEngine::Mesh*> old = {panel->fullScreenMesh,  panel->backgroundImg->mesh, panel->dotImg->mesh,
                                           panel->currentDotImg->mesh, panel->badgeImg->mesh,   panel->badgeTextMesh};
    for (NewsPanel::GroupMap* group : {panel->decorGroups, panel->itemGroups, panel->overlayGroups})
        group->ForEach(
            [&](ZozezEngine::Material*, NewsPanel::MeshList* meshes)
            {
                for (int32_t k = 0; k < meshes->get_Count(); ++k)
                    old.push_back(meshes->Get(k));
            });
    ASSERT_EQ(old.size(), 10u) << "six meshes, the tab and the decoration, the item and its overlay";
    for (ZozezEngine::Mesh* mesh : old)
        ASSERT_TRUE(ZozezEngine::IsAlive(mesh));

    ASSERT_TRUE(Load(panel, Document(Item("appB", "zozezracer", "100000002"))));
    ASSERT_FALSE(panel->get_HasFailed());
    RunNewsFrame();
    RunNewsFrame();
    for (size_t i = 0; i < old.size(); ++i)
        EXPECT_FALSE(ZozezEngine::IsAlive(old[i])) << "mesh " << i;
    EXPECT_TRUE(ZozezEngine::IsAlive(panel->fullScreenMesh));
    EXPECT_EQ(panel->itemGroups->get_Count(), 1);
}

// The items sit half the background's pivot x to the left, and the rows after the first are
// apart by the row gap times its factor.
TEST_F(NewsPanelTest, TheBackgroundPivotShiftsTheItemsAndTheRowGapFactorSpacesTheRows)
{
    const auto replaced = [](std::string text, const std::string& from, const std::string& to)
    {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    Serve("/news/shifted.json", replaced(PanelAtlas(), R"("name": "bg", "frame": {"x": 0, "y": 0, "w": 200, "h": 100}, "pivot": {"x": 0)",
                                         R"("name": "bg", "frame": {"x": 0, "y": 0, "w": 200, "h": 100}, "pivot": {"x": 30)"));
    Serve("/news/shifted.png", Picture(256, 256));
    NewsPanel* panel = MakePanel();
    std::string items;
    for (int i = 0; i < 3; ++i)
        items += (i ? ", " : "") + Item("appA", "zozezracer", "100000001");
    ASSERT_TRUE(Load(panel, Document(items, "/news/shifted",
                                     replaced(Config(), R"("rowGapFactor": 1.0)", R"("rowGapFactor": 2.0)"))));
    ASSERT_FALSE(panel->get_HasFailed());
    RunNewsFrame();
    ASSERT_EQ(panel->items->get_Count(), 3);
    ASSERT_EQ(panel->panelPivot.x, 30.0F);
    std::vector<std::pair<float, float>> places;
    for (int32_t i = 0; i < 3; ++i)
    {
        NewsImage* image = panel->FindImage(NewsPanel::ItemImageName(panel->items->Get(i)));
        places.emplace_back(image->rect.x, image->rect.y);
    }
    // Gaps 40 and 6 as in the plain layout: x moves by -15, the second row by 6 more.
    EXPECT_EQ(places, (std::vector<std::pair<float, float>>{{25, 6}, {105, 6}, {25, 58}}));
}

// The older picture is neither measured nor loaded: an app shown installed needs none, but
// an app installed without its variant makes the layout fail naming the missing picture.
TEST_F(NewsPanelTest, AMissingOlderPictureFailsTheLayoutOnlyForTheAppThatShowsIt)
{
    struct Case
    {
        const char* what;
        std::string scheme;
        bool fails;
    };
    for (const Case& c : {Case{"installed with its variant", "zozez", false},
                          Case{"installed without its variant", "zozezcloth", true}})
    {
        SCOPED_TRACE(c.what);
        NewsPanel* panel = MakePanel();
        LogCapture log;
        ASSERT_TRUE(Load(panel, Document(Item("appA", c.scheme, "100000001", "nowhere"))));
        ASSERT_FALSE(panel->get_HasFailed());
        RunNewsFrame();
        EXPECT_EQ(c.fails, log.Contains("the layout needs the image 'nowhere'")) << log.Text();
        EXPECT_EQ(c.fails ? 0 : 1, panel->itemGroups->get_Count());
        ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
    }
}

TEST_F(NewsPanelTest, PointerSamplesKeepTheNewestTenAndGiveTheFlingVelocity)
{
    NewsPanel* panel = MakePanel();
    EXPECT_EQ(0.0F, panel->FlingVelocity()) << "no samples";
    panel->AddPointerSample(5.0F, 1.0F);
    EXPECT_TRUE(std::isnan(panel->FlingVelocity())) << "one sample: not a number, a slow release";
    for (int i = 1; i < 12; ++i)
        panel->AddPointerSample(5.0F + static_cast<float>(i), 1.0F);
    ASSERT_EQ(10, panel->pointerSamples->get_Count());
    EXPECT_EQ(16.0F, panel->pointerSamples->Get(0).x) << "newest first";
    EXPECT_EQ(7.0F, panel->pointerSamples->Get(9).x) << "the two oldest were dropped";

    // Newest at x 10 and 2 s, oldest at x 30 and 1 s: a finger moving left, towards opening.
    panel->pointerSamples->Clear();
    PointerSample older{};
    older.x = 30.0F;
    older.time = 1.0F;
    PointerSample newer{};
    newer.x = 10.0F;
    newer.time = 2.0F;
    panel->pointerSamples->Add(newer);
    panel->pointerSamples->Add(older);
    EXPECT_FLOAT_EQ(30.0F, panel->FlingVelocity());
}

TEST_F(NewsPanelTest, TouchesOpenThePanelFlickAPageAndATapOpensTheStorePage)
{
    NewsPanel* panel = MakePanel();
    std::string items;
    for (int i = 0; i < 5; ++i)
        items += (i ? ", " : "") + Item("appA", "zozezpuzzle", i == 4 ? "100000004" : "100000003");
    ASSERT_TRUE(Load(panel, Document(items)));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    EXPECT_EQ(panel->panelOffset, 0.0F);

    // A tap on the tab opens the panel.
    Tap(panel, -10.0F, 50.0F);
    EXPECT_EQ(panel->state, NewsPanel::kOpening);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    EXPECT_EQ(panel->panelOffset, -200.0F);

    // A quick flick left moves to page 1.
    TouchPanel(panel, 0, 180.0F, 80.0F);
    RunNewsFrame();
    for (float x = 160.0F; x >= 40.0F; x -= 40.0F)
    {
        TouchPanel(panel, 1, x, 80.0F);
        RunNewsFrame();
    }
    TouchPanel(panel, 3, 40.0F, 80.0F);
    RunNewsFrame();
    EXPECT_EQ(panel->targetPage, 1);
    ASSERT_TRUE(RunUntil([panel] { return std::fabs(panel->pageOffset + 200.0F) < 0.5F; }));

    // A tap on item 5 (page 1, top left) opens its store page through the opener.
    Tap(panel, 60.0F, 26.0F);
    EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{"https://apps.apple.com/app/id100000004"}));

    // Back closes the open panel; in the closed state it does nothing.
    InjectGameKey("escape", true);
    RunNewsFrame();
    InjectGameKey("escape", false);
    EXPECT_EQ(panel->state, NewsPanel::kClosing);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    StateRecorder::s_States.clear();
    panel->add_StateChanged(static_cast<NewsPanel::StateHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<NewsPanel::StateHandler>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<StateRecorder>(), "OnState", 1, 0))));
    InjectGameKey("escape", true);
    RunNewsFrame();
    InjectGameKey("escape", false);
    RunNewsFrame();
    EXPECT_TRUE(StateRecorder::s_States.empty()) << "back on the closed panel changes nothing";
}

TEST_F(NewsPanelTest, StatesAreReportedInOrderAndPermissionBringsTheTabBack)
{
    NewsPanel* panel = MakePanel();
    StateRecorder::s_States.clear();
    panel->add_StateChanged(static_cast<NewsPanel::StateHandler*>(
        Managed::CreateDelegate(Managed::ClassOf<NewsPanel::StateHandler>(), nullptr,
                                Managed::FindMethod(Managed::ClassOf<StateRecorder>(), "OnState", 1, 0))));
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    EXPECT_EQ(StateRecorder::s_States, (std::vector<int32_t>{7, 4}));
    // The intro takes a quarter of a second for the tab's width.
    EXPECT_EQ(panel->tabWidth, 20.0F);

    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    Tap(panel, -10.0F, 50.0F); // panel units: the tab moved with the open panel
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    EXPECT_EQ(StateRecorder::s_States, (std::vector<int32_t>{7, 4, 2, 5, 6, 2, 3, 4}));

    // Permission off and on again with content: the tab slides in again.
    panel->set_ShowAllowed(false);
    RunNewsFrame();
    panel->set_ShowAllowed(true);
    EXPECT_EQ(panel->state, NewsPanel::kSlidingIn);
    EXPECT_EQ(panel->panelOffset, panel->tabWidth);
    // The tab's width in a quarter of a second: 80 units a second.
    RunNewsFrame(0.1);
    EXPECT_EQ(panel->state, NewsPanel::kSlidingIn);
    EXPECT_NEAR(panel->panelOffset, 12.0F, 1e-4F);
    RunNewsFrame(0.2);
    EXPECT_EQ(panel->state, NewsPanel::kClosed);
    EXPECT_EQ(panel->panelOffset, 0.0F);
    // A document loaded while forbidden waits for its layout: allowing it then plays the
    // first intro from the layout's tab width.
    NewsPanel* hidden = MakePanel();
    hidden->set_ShowAllowed(false);
    ASSERT_TRUE(Load(hidden, Document(Item("appA", "zozezpuzzle", "100000003"))));
    RunNewsFrame();
    hidden->set_ShowAllowed(true);
    EXPECT_EQ(hidden->state, NewsPanel::kInitial);
    RunNewsFrame();
    EXPECT_EQ(hidden->state, NewsPanel::kSlidingIn);
    EXPECT_GT(hidden->panelOffset, 0.0F);
    // Back does nothing while closed.
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    InjectGameKey("escape", true);
    RunNewsFrame();
    InjectGameKey("escape", false);
    EXPECT_EQ(panel->state, NewsPanel::kClosed);
    // A new document loaded while forbidden on a panel that shows one: allowing it slides the
    // tab in again at once.
    panel->set_ShowAllowed(false);
    RunNewsFrame();
    ASSERT_TRUE(Load(panel, Document(Item("appB", "zozezpuzzle", "100000004"))));
    ASSERT_TRUE(panel->layoutPending);
    panel->set_ShowAllowed(true);
    EXPECT_EQ(panel->state, NewsPanel::kSlidingIn);
}

// A finger on the tab, in screen pixels of the closed panel: it goes down, moves that many
// panel units left over that many frames, holds still (so the fling is 0) or not, and lifts.
int32_t DragTab(NewsPanel* panel, float units, int frames, bool hold)
{
    const float x0 = (1024.0F / panel->unitScale - 10.0F) * panel->unitScale;
    const float y = 50.0F * panel->unitScale + panel->topMargin;
    const float x1 = x0 - units * panel->unitScale;
    InjectGameTouch(0, 1, x0, y);
    RunNewsFrame();
    for (int i = 1; i <= frames; ++i)
    {
        InjectGameTouch(1, 1, x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(frames), y);
        RunNewsFrame();
    }
    for (int i = 0; hold && i < 12; ++i)
    {
        InjectGameTouch(1, 1, x1, y);
        RunNewsFrame();
    }
    InjectGameTouch(3, 1, x1, y);
    RunNewsFrame();
    return panel->state;
}

TEST_F(NewsPanelTest, ALetGoTabSettlesAtItsNearerEndUnlessFlungAndSlidesStartFast)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"), "/news/panel", Config(2, 2, "#20406080"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    ASSERT_EQ(panel->openOffset, -200.0F);
    auto tint = [panel] { return panel->dimMaterial->GetColor(Managed::NewString(NewsNames::kTintProperty)); };
    auto rest = [panel]
    {
        panel->SetState(NewsPanel::kClosed);
        panel->panelOffset = panel->shownPanelOffset = 0.0F;
        RunNewsFrame();
    };
    struct Drag
    {
        const char* name;
        float units;
        int frames;
        bool hold;
        int32_t state;
    };
    // The first moving frame only takes the finger's place: the panel follows from the next.
    for (const Drag& d : {Drag{"a quarter, let go still", 60.0F, 10, true, NewsPanel::kClosing},
                          Drag{"three quarters, let go still", 140.0F, 10, true, NewsPanel::kOpening},
                          Drag{"a short quick flick left", 30.0F, 2, false, NewsPanel::kOpening}})
    {
        SCOPED_TRACE(d.name);
        rest();
        EXPECT_EQ(DragTab(panel, d.units, d.frames, d.hold), d.state);
    }

    // Closing moves at 1 + (2 / ease) x sqrt(offset x openOffset), opening at
    // 1 + (2 / ease) x sqrt(-openOffset x (offset - openOffset)): 401 units a second from
    // either end, slower as the panel nears the end it slides to.
    struct Slide
    {
        int32_t state;
        float from;
        float speed;
    };
    for (const Slide& s : {Slide{NewsPanel::kClosing, -200.0F, 401.0F}, Slide{NewsPanel::kClosing, -50.0F, 201.0F},
                           Slide{NewsPanel::kOpening, 0.0F, 401.0F},
                           Slide{NewsPanel::kOpening, -50.0F, 1.0F + 2.0F * std::sqrt(200.0F * 150.0F)}})
    {
        const int32_t slide = s.state;
        SCOPED_TRACE(std::to_string(slide) + " from " + std::to_string(s.from));
        rest();
        panel->SetState(slide);
        const float from = s.from;
        panel->panelOffset = panel->shownPanelOffset = from;
        RunNewsFrame(0.02);
        EXPECT_NEAR(panel->panelOffset, from + (slide == NewsPanel::kClosing ? 1.0F : -1.0F) * 0.02F * s.speed, 1e-3F);
        EXPECT_EQ(panel->state, slide);
        // The dimming follows the panel: the dim colour, its alpha by the share of the way open.
        const ZozezEngine::Color dim = tint();
        EXPECT_NEAR(dim.r, 20 / 255.0F, 1e-3F);
        EXPECT_NEAR(dim.g, 40 / 255.0F, 1e-3F);
        EXPECT_NEAR(dim.b, 60 / 255.0F, 1e-3F);
        EXPECT_NEAR(dim.a, 80 / 255.0F * panel->panelOffset / panel->openOffset, 1e-3F);
    }
    // At rest the dimming is left as the last slide set it.
    const float lastAlpha = tint().a;
    rest();
    RunNewsFrame(0.02);
    EXPECT_EQ(lastAlpha, tint().a);
}

// Two pages of items: a press darkens an item only on a resting strip, a drag past 16 units
// takes the darkening and the tap away, the strip resists past its first page and springs back,
// a press beside the open panel closes it on release, and a tap on a settling strip opens.
TEST_F(NewsPanelTest, PressesOnTheStripFollowItsRestAndItsDrag)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel));
    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    ASSERT_EQ(panel->lastPage, 1);
    NewsImage* first = panel->FindImage(NewsPanel::ItemImageName(panel->items->Get(0)));
    ASSERT_NE(first, nullptr);
    auto marked = [first] { return static_cast<int32_t>(first->mesh->get_hideFlags()) == 4; };
    // The first item's centre in panel units, with the strip where it is drawn.
    auto itemX = [panel, first] { return first->rect.x + first->rect.width * 0.5F + panel->shownPageOffset; };
    const float itemY = first->rect.y + first->rect.height * 0.5F;

    // Pressed at rest: darkened. Dragged 30 units right: the first 10 from page 0 itself, the
    // rest beyond it at a fifth of the finger, so the strip moves 14 units and keeps the press.
    TouchPanel(panel, 0, itemX(), itemY);
    RunNewsFrame();
    EXPECT_TRUE(marked());
    const float x = itemX();
    for (int i = 1; i <= 3; ++i)
    {
        TouchPanel(panel, 1, x + 10.0F * static_cast<float>(i), itemY);
        RunNewsFrame();
    }
    EXPECT_NEAR(panel->pageOffset, 14.0F, 1e-3F);
    EXPECT_TRUE(marked()) << "14 units of strip movement keep the press";
    // 100 units back left: a fifth of it until the strip is on its pages again.
    for (int i = 1; i <= 5; ++i)
    {
        TouchPanel(panel, 1, x + 20.0F - 20.0F * static_cast<float>(i), itemY);
        RunNewsFrame();
    }
    EXPECT_FALSE(marked()) << "more than 16 units of drag";
    for (int i = 0; i < 12; ++i)
    {
        TouchPanel(panel, 1, x - 80.0F, itemY);
        RunNewsFrame();
    }
    TouchPanel(panel, 3, x - 80.0F, itemY);
    RunNewsFrame();
    EXPECT_TRUE(m_Opener->opened.empty()) << "a dragged press opens nothing";
    EXPECT_EQ(panel->targetPage, 0);
    ASSERT_TRUE(RunUntil([panel] { return std::fabs(panel->pageOffset) < 0.5F; })) << "springs back";

    // A press on the dimmed screen beside the open panel closes it when it lifts.
    RunNewsFrame(); // a frame without a finger between two touches
    TouchPanel(panel, 0, -60.0F, 50.0F);
    RunNewsFrame();
    EXPECT_EQ(panel->state, NewsPanel::kOpen);
    TouchPanel(panel, 3, -60.0F, 50.0F);
    RunNewsFrame();
    EXPECT_EQ(panel->state, NewsPanel::kClosing);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));

    // Pressed while the strip is still 30 units from its page: not darkened, but a short tap
    // opens the item.
    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    panel->pageOffset = panel->shownPageOffset = 30.0F;
    RunNewsFrame(); // drawn there: about 25 units out
    ASSERT_GT(std::fabs(panel->targetPageOffset - panel->pageOffset), 8.0F);
    const float settlingX = itemX();
    TouchPanel(panel, 0, settlingX, itemY);
    RunNewsFrame();
    EXPECT_FALSE(marked());
    TouchPanel(panel, 3, settlingX, itemY);
    RunNewsFrame();
    EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{"https://apps.apple.com/app/id100000003"}));

}

// A tap on an item acts on how the app is installed: with its variant it opens the app by its
// scheme, without it or not at all the store page, each with its own event.
TEST_F(NewsPanelTest, ATappedItemOpensTheAppOrItsStorePageByItsInstallState)
{
    GameSettings* settings = Make("settings")->AddComponent<GameSettings>();
    settings->settings->analyticsEnabled = true;
    AnalyticsRecords records;
    lang::analytics::addListener(&records);
    NewsPanel* panel = MakePanel();
    // appA's zozez is installed with its variant (zozez-v2), appB's zozezcloth without it.
    m_Opener->schemes.insert("zozez");
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozez", "100000001") + ", " + Item("appB", "zozezcloth", "100000002") +
                                     ", " + Item("appA", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    struct Case
    {
        int32_t installState;
        const char* opened;
        std::string event;
    };
    const Case cases[] = {
        {2, "zozez://open", std::string(NewsNames::kEventOpenApp) + " " + NewsNames::kParamScheme + "=zozez"},
        {1, "https://apps.apple.com/app/id100000002",
         std::string(NewsNames::kEventUpdateApp) + " " + NewsNames::kParamStoreId + "=100000002"},
        {0, "https://apps.apple.com/app/id100000003",
         std::string(NewsNames::kEventGetApp) + " " + NewsNames::kParamStoreId + "=100000003"},
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        NewsItem* item = panel->items->Get(i);
        ASSERT_EQ(item->installState, cases[i].installState);
        const ZozezEngine::Rect rect = panel->FindImage(NewsPanel::ItemImageName(item))->rect;
        records.lines.clear();
        m_Opener->opened.clear();
        RunNewsFrame();
        Tap(panel, rect.x + rect.width * 0.5F + panel->shownPageOffset, rect.y + rect.height * 0.5F);
        EXPECT_EQ(m_Opener->opened, (std::vector<std::string>{cases[i].opened}));
        EXPECT_EQ(records.lines, (std::vector<std::string>{cases[i].event}));
    }
    lang::analytics::removeListener(&records);
    GameSettings::instance = nullptr;
}

TEST_F(NewsPanelTest, AnEaseOfZeroEndsEachSlideOnItsFirstFrame)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    panel->config->slideEase = 0.0F;
    const float open = panel->openOffset;
    struct Case
    {
        const char* name;
        int32_t from;
        float offset;
        int32_t to;
        float end;
    };
    // The last two start where the speed's root is 0.
    for (const Case& c : {Case{"open -> closed", NewsPanel::kClosing, open, NewsPanel::kClosed, 0.0F},
                          Case{"closed -> open", NewsPanel::kOpening, 0.0F, NewsPanel::kOpen, open},
                          Case{"close at rest", NewsPanel::kClosing, 0.0F, NewsPanel::kClosed, 0.0F},
                          Case{"open at its end", NewsPanel::kOpening, open, NewsPanel::kOpen, open}})
    {
        SCOPED_TRACE(c.name);
        panel->SetState(c.from);
        panel->panelOffset = c.offset;
        RunNewsFrame();
        EXPECT_EQ(panel->state, c.to);
        EXPECT_EQ(panel->panelOffset, c.end);
    }
}

TEST_F(NewsPanelTest, ThePanelsEventsReachTheAnalyticsOnlyWhileThePlayerAllowsThem)
{
    GameSettings* settings = Make("settings")->AddComponent<GameSettings>();
    AnalyticsRecords records;
    lang::analytics::addListener(&records);
    for (const bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed);
        settings->settings->analyticsEnabled = allowed;
        records.lines.clear();
        // Shown: the content is there when the screen allows the panel.
        NewsPanel* panel = MakePanel();
        panel->set_ShowAllowed(false);
        ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"))));
        RunNewsFrame();
        panel->set_ShowAllowed(true);
        ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
        Tap(panel, -10.0F, 50.0F);
        ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
        Tap(panel, -10.0F, 50.0F);
        ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
        // Forbidden for a frame and allowed again: shown once more.
        panel->set_ShowAllowed(false);
        RunNewsFrame();
        panel->set_ShowAllowed(true);
        RunNewsFrame();
        RunNewsFrame();
        const std::string shown = std::string(NewsNames::kEventShown) + " " + NewsNames::kParamPending + "=1";
        if (allowed)
            EXPECT_EQ(records.lines, (std::vector<std::string>{shown, NewsNames::kEventOpened, NewsNames::kEventClosed,
                                                               shown}));
        else
            EXPECT_TRUE(records.lines.empty());
        ZozezEngine::Object::DestroyImmediate(panel->get_gameObject());
    }
    lang::analytics::removeListener(&records);
    GameSettings::instance = nullptr;
}

TEST_F(NewsPanelTest, DrawingShowsTheTabAloneAtRestAndCullsPagesOutOfView)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel));
    RecordingGfxDevice& device = NewsDevice();
    auto draws = [&]
    {
        device.ClearCalls();
        panel->OnRenderObject();
        return device.CountCalls("DrawVBO");
    };
    // Closed at rest: the tab, its decoration, the badge and its text.
    EXPECT_EQ(draws(), 4);
    panel->SetState(NewsPanel::kSlidingIn);
    EXPECT_EQ(draws(), 4);
    // Closed but still on its way in: everything, as open.
    panel->SetState(NewsPanel::kClosed);
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    EXPECT_EQ(draws(), 16);
    // Below the dragging state the panel draws nothing.
    for (const int32_t state : {NewsPanel::kEmpty, NewsPanel::kInitial})
    {
        panel->SetState(state);
        EXPECT_EQ(draws(), 0) << state;
    }
    // Open on page 0: dimming, background, page 0's four items and their overlays (page 1
    // is off screen), two dots, then the tab, decoration and badge.
    panel->SetState(NewsPanel::kOpen);
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    EXPECT_EQ(draws(), 16);
    EXPECT_EQ(device.CountCalls("SetViewport"), 2) << "the pages' clip and its reset";
    // The clip starts at the background's left edge: 1024 + (-200 - 0) x 3.84 pixels.
    std::vector<std::string> viewports;
    for (const std::string& call : device.Calls())
        if (call.rfind("SetViewport", 0) == 0)
            viewports.push_back(call);
    EXPECT_EQ(viewports, (std::vector<std::string>{"SetViewport 256 0 1024 768", "SetViewport 0 0 1024 768"}));
    // Half way to page 1 the strip has moved 100 units left: page 0's first column lies
    // wholly left of the panel and is culled, page 1's item shows: three items and overlays.
    panel->pageOffset = panel->shownPageOffset = panel->openOffset * 0.5F;
    EXPECT_EQ(draws(), 14);
    // Without permission nothing is drawn.
    panel->set_ShowAllowed(false);
    EXPECT_EQ(draws(), 0);
}

// Three pages draw three dots, the current page's with the current dot image (given a mesh
// of two quads here, so its draw call tells it apart).
TEST_F(NewsPanelTest, ThreePagesDrawThreeDotsAndTheCurrentPagesDotIsTheCurrentImage)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel, 9));
    ASSERT_EQ(panel->lastPage, 2);
    ASSERT_NE(panel->dotImg, panel->currentDotImg);
    panel->SetState(NewsPanel::kOpen);
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    ZozezEngine::Mesh* quad = panel->currentDotImg->mesh;
    ZozezEngine::Mesh* twoQuads = panel->activeFont->BuildTextMesh(u"12", 0.0F, 0.0F, 0.0F);
    panel->currentDotImg->mesh = twoQuads;
    RecordingGfxDevice& device = NewsDevice();
    for (int page = 0; page <= 2; ++page)
    {
        SCOPED_TRACE(page);
        panel->pageOffset = panel->shownPageOffset = panel->openOffset * static_cast<float>(page);
        ASSERT_EQ(page, panel->CurrentPage());
        panel->OnRenderObject();
        device.ClearCalls();
        panel->DrawPageDots();
        std::vector<std::string> draws;
        for (const std::string& call : device.Calls())
            if (call.rfind("DrawVBO", 0) == 0)
                draws.push_back(call);
        ASSERT_EQ(draws.size(), 3u);
        for (int c = 0; c <= 2; ++c)
            for (int other = 0; other <= 2; ++other)
            {
                if (other == c)
                    continue;
                EXPECT_EQ(draws[size_t(c)] == draws[size_t(other)], c != page && other != page)
                    << "dot " << c << " and dot " << other;
            }
    }
    panel->currentDotImg->mesh = quad;
    ZozezEngine::Object::DestroyImmediate(twoQuads, false);
}

// The strip's page is the nearer one, clamped to the pages there are; a dragged strip follows
// the finger, at a fifth of it past the first or the last page.
TEST_F(NewsPanelTest, TheStripRoundsToTheNearerPageAndResistsPastEitherEnd)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel, 9));
    ASSERT_EQ(panel->lastPage, 2);
    const float page = panel->openOffset;
    ASSERT_EQ(page, -200.0F);
    const struct
    {
        float pages;
        int32_t current;
    } rounding[] = {{0.4F, 0}, {0.5F, 0}, {0.6F, 1}, {1.25F, 1}, {1.75F, 2}, {2.6F, 2}, {3.7F, 2}, {-0.7F, 0}};
    for (const auto& c : rounding)
    {
        panel->pageOffset = page * c.pages;
        EXPECT_EQ(c.current, panel->CurrentPage()) << c.pages << " pages along";
    }

    const struct
    {
        float from;
        float delta;
        float moved;
    } drags[] = {
        {-100.0F, -10.0F, -10.0F},  // between the pages: with the finger
        {-400.0F, 10.0F, 10.0F},    // on the last page, back towards the others
        {-401.0F, -10.0F, -2.0F},   // past the last page
        {5.0F, 10.0F, 2.0F},        // past the first page
    };
    panel->pageDragging = true;
    for (const auto& c : drags)
    {
        panel->pageOffset = c.from;
        panel->pageDragDistance = 3.0F;
        panel->pointerDelta = c.delta;
        panel->ScrollPages();
        EXPECT_FLOAT_EQ(c.from + c.moved, panel->pageOffset) << "from " << c.from;
        EXPECT_FLOAT_EQ(3.0F + std::fabs(c.moved), panel->pageDragDistance) << "from " << c.from;
    }
    panel->pageDragging = false;
}

// The drawn offsets ease towards the logical ones by 100 x the frame time, at most all the way.
TEST_F(NewsPanelTest, TheDrawnOffsetsEaseByAHundredTimesTheFrameTime)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel));
    panel->SetState(NewsPanel::kOpen);
    struct Case
    {
        double frame;
        float part;
    };
    for (const Case c : {Case{0.004, 0.4F}, Case{0.01, 1.0F}, Case{0.05, 1.0F}})
    {
        SCOPED_TRACE(c.frame);
        RunGameFrame(c.frame);
        ASSERT_NEAR(c.frame, ZozezEngine::Time::get_deltaTime(), 1e-6);
        panel->shownPanelOffset = 0.0F;
        panel->panelOffset = -100.0F;
        panel->shownPageOffset = -50.0F;
        panel->pageOffset = 50.0F;
        panel->OnRenderObject();
        EXPECT_NEAR(-100.0F * c.part, panel->shownPanelOffset, 1e-3F);
        EXPECT_NEAR(-50.0F + 100.0F * c.part, panel->shownPageOffset, 1e-3F);
    }
}

// An item quad carrying the press mark is drawn with the grey tint, an unmarked one white.
TEST_F(NewsPanelTest, AMarkedItemIsDrawnWithTheGreyTint)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    panel->SetState(NewsPanel::kOpen);
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    panel->OnRenderObject();
    for (const bool marked : {true, false})
    {
        SCOPED_TRACE(marked ? "marked" : "unmarked");
        std::vector<ZozezEngine::Material*> materials;
        panel->itemGroups->ForEach(
            [&](ZozezEngine::Material* material, NewsPanel::MeshList* meshes)
            {
                materials.push_back(material);
                for (int32_t i = 0; i < meshes->get_Count(); ++i)
                    meshes->Get(i)->set_hideFlags(static_cast<ZozezEngine::HideFlags>(marked ? 4 : 0));
            });
        ASSERT_FALSE(materials.empty());
        NewsDevice().ClearCalls();
        panel->DrawMeshGroupsClipped(panel->itemGroups, panel->panelView, panel->panelMatrix * panel->pageMatrix, 0.0F);
        ASSERT_GT(NewsDevice().CountCalls("DrawVBO"), 0) << "the item is in view";
        const float grey = marked ? 0.5F : 1.0F;
        for (ZozezEngine::Material* material : materials)
        {
            const ZozezEngine::Color tint = material->GetColor(S(NewsNames::kTintProperty));
            EXPECT_EQ((std::array<float, 4>{grey, grey, grey, 1.0F}),
                      (std::array<float, 4>{tint.r, tint.g, tint.b, tint.a}));
        }
    }
}

TEST_F(NewsPanelTest, TheProjectionTakesZeroToOneDepthOnMarkedDevicesAndOnePageHasNoDots)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000003"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    ASSERT_EQ(panel->lastPage, 0);
    panel->SetState(NewsPanel::kOpen);
    panel->panelOffset = panel->shownPanelOffset = panel->openOffset;
    RecordingGfxDevice& device = NewsDevice();
    std::string& version = GetGraphicsCaps().fixedVersionString;
    const std::string saved = version;
    // The standard orthographic depth terms -2 / (far - near) and -(far + near) / (far - near)
    // elsewhere; -1 / (far - near) and -near / (far - near) on the marked kinds.
    struct Case
    {
        const char* device;
        float scale, offset;
    };
    for (const Case& c : {Case{"OpenGL ES 3.0", -2.0F / 9.99F, -10.01F / 9.99F},
                          Case{"Metal", -0.1001001F, -0.001001001F}, Case{"Direct3D 11.0", -0.1001001F, -0.001001001F}})
    {
        version = c.device;
        device.ClearCalls();
        panel->OnRenderObject();
        EXPECT_NEAR(c.scale, panel->projection.m22, 1e-6F) << c.device;
        EXPECT_NEAR(c.offset, panel->projection.m23, 1e-6F) << c.device;
        // Dimming, background, the item and its overlay, then the tab, decoration and badge
        // with its text: no page dots for a single page.
        EXPECT_EQ(device.CountCalls("DrawVBO"), 8) << c.device;
    }
    version = saved;
}

// Through the clipped viewport every point lands on the pixel it has on the full screen: the
// rectangle only cuts, it neither moves nor scales what is drawn.
TEST_F(NewsPanelTest, TheClipViewportKeepsEveryPointOnItsFullScreenPixel)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(LoadItemsAndClose(panel));
    panel->SetState(NewsPanel::kOpen);
    panel->OnRenderObject();
    const float width = static_cast<float>(ZozezEngine::Screen::get_width());
    const float height = static_cast<float>(ZozezEngine::Screen::get_height());
    const ZozezEngine::Rect clip(300.0F, 100.0F, 500.0F, 400.0F);
    const ZozezEngine::Matrix4x4 clipped = panel->ClipViewport(clip);
    panel->ClipViewport(ZozezEngine::Rect(0.0F, 0.0F, width, height));
    using ZozezEngine::Vector3;
    for (const Vector3 point : {Vector3(0.0F, 0.0F, -1.0F), Vector3(12.5F, 30.0F, -1.0F), Vector3(40.0F, 7.0F, -5.0F)})
    {
        const Vector3 full = panel->projection.MultiplyPoint(point);
        const Vector3 cut = clipped.MultiplyPoint(point);
        EXPECT_NEAR((full.x + 1.0F) * 0.5F * width, clip.x + (cut.x + 1.0F) * 0.5F * clip.width, 1e-2F)
            << point.x << " " << point.y;
        EXPECT_NEAR((full.y + 1.0F) * 0.5F * height, clip.y + (cut.y + 1.0F) * 0.5F * clip.height, 1e-2F)
            << point.x << " " << point.y;
        EXPECT_NEAR(full.z, cut.z, 1e-6F) << "depth is left alone";
    }
}

// The host sets the ads service before the first frame: without it the panel's start fails
// with an error and nothing is registered.
TEST_F(NewsPanelTest, WithoutAnAdsServiceTheStartFailsWithAnError)
{
    LogCapture log;
    NewsPanel* panel = MakePanel();
    EXPECT_EQ(nullptr, panel->get_AdsService());
    EXPECT_EQ(1, log.Count("NullReferenceException")) << log.Text();
    EXPECT_TRUE(log.Contains("NewsPanel: no ads service to receive the news document from")) << log.Text();
}

TEST_F(NewsPanelTest, ARefusedStoreIdOpensNothing)
{
    NewsPanel* panel = MakePanel();
    ASSERT_TRUE(Load(panel, Document(Item("appA", "zozezpuzzle", "100000099"))));
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kClosed; }));
    Tap(panel, -10.0F, 50.0F);
    ASSERT_TRUE(RunUntil([panel] { return panel->state == NewsPanel::kOpen; }));
    LogCapture log;
    Tap(panel, 60.0F, 26.0F);
    EXPECT_TRUE(m_Opener->opened.empty());
    EXPECT_TRUE(log.Contains("refused store id '100000099': not on the allow-list")) << log.Text();
}
} // namespace

// The bundle cache loads only the bundles of the build's list whose downloaded bytes match
// the listed SHA-256 digest, refuses the others with an error line, is ready at once with
// nothing listed, and holds level loads until it is ready; asset references read through it.

#include "tests/game/flow/FlowTestPlayer.h"
#include "tests/game/FieldOf.h"

#include "Classes/Zozez/WWWConnection.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Files/WebArchiveStream.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialize/AssetBundle.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "game/core/AssetReference.h"
#include "game/core/BundleCache.h"
#include "managed/engine/Resources.h"
#include "platform/runtime/ClassLibrary.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/ManagedException.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WebArchiveBuilder.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace GameFlowTests
{
namespace BundleCases
{
System::String* Text(const char* text)
{
    return Managed::NewString(text);
}

// A bundle archive whose one text asset "note" says "remember".
std::vector<uint8_t> MakeBundleArchive(const std::string& name)
{
    auto* bundle = static_cast<AssetBundle*>(Produce(kClassIDAssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
    auto* note = static_cast<::TextAsset*>(Produce(kClassIDTextAsset, 0, kMemBaseObject, kCreateObjectDefault));
    note->SetName("note");
    note->SetScriptText("remember");
    AssetInfo info;
    info.asset = note;
    bundle->m_Container.emplace("note", info);
    bundle->m_MainAsset = info;
    SerializedFileWriter writer(name);
    writer.AddObject(*bundle, 1);
    writer.AddObject(*note, 2);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(writer.WriteToBytes(bytes));
    ::Object::UnregisterObject(note);
    ::Object::UnregisterObject(bundle);
    return BuildWebArchive({{name, bytes}}, WebArchiveLayout{});
}

std::string DigestOf(const std::vector<uint8_t>& bytes)
{
    auto* array = System::ByteArray::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Data());
    return Managed::ToUtf8(BundleCache::DigestOf(array));
}

class BundleCacheTest : public GameFlowTest
{
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // The player's URL layer and archive step, as the application controller installs them.
        RegisterWWWConnection();
        GetPlayerServices().updateWebArchiveStreams = &UpdateWebArchiveStreams;
        BundleCache::Reset();
        m_Listener = Make("listener")->AddComponent<FlowTestListener>();
        BundleCache::add_Ready(static_cast<BundlesReadyHandler*>(
            Managed::CreateDelegate(Managed::ClassOf<BundlesReadyHandler>(), m_Listener,
                                    Managed::FindMethod(Managed::GetObjectClass(m_Listener), "OnBundlesReady", 0, 0))));
    }
    void TearDown() override
    {
        if (BundleCache::bundles != nullptr)
            BundleCache::bundles->ForEach(
                [](System::String*, BundleEntry* entry)
                {
                    if (entry->get_IsLoaded())
                        entry->bundle->Unload(true);
                });
        BundleCache::Reset();
        GameFlowTest::TearDown();
    }

    // Frames until the cache is ready (at most 20 s).
    static void RunUntilReady()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!BundleCache::ready && std::chrono::steady_clock::now() < deadline)
        {
            RunGameFrame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    FlowTestListener* m_Listener = nullptr;
};

TEST_F(BundleCacheTest, NothingListedIsReadyAtOnce)
{
    EXPECT_EQ("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad", DigestOf({'a', 'b', 'c'}));
    BundleCache::BeginWithList(Text("# no bundles in this build\n\n"));
    EXPECT_TRUE(BundleCache::get_IsReady());
    EXPECT_EQ(std::vector<std::string>{"bundles ready"}, Heard());
    EXPECT_EQ(0, BundleCache::get_Bundles()->get_Count());

    LogCapture log;
    EXPECT_EQ(nullptr, AssetReference::New(Text("levels"), Text("note"))->Load<ZozezEngine::TextAsset>());
    EXPECT_TRUE(log.Contains("BundleCache: bundle 'levels' is not in the build's list")) << log.Text();
}

// While the cache is at work, a load into the level scene, a cutscene or an own-scene
// level waits before it announces its state; other scenes go on at once.
TEST_F(BundleCacheTest, LevelsCutscenesAndOwnSceneLevelsWaitForTheCacheOtherScenesDoNot)
{
    BundleCache::started = true; // downloading, not ready
    LevelSet* group = AddGroup(10);
    m_Flow->SelectGroup(group);
    struct Case
    {
        const char* what;
        std::function<void()> load;
        int32_t state;
        bool waits;
    };
    const Case cases[] = {
        {"a level", [&] { m_Flow->LoadLevel(1); }, 4, true},
        {"a cutscene", [&] { m_Flow->LoadCutscene(m_Flow->levels->Get(2), Text("Story")); }, 5, true},
        {"an own-scene level",
         [&]
         {
             group->ownScene = true;
             m_Flow->LoadLevelEntry(m_Flow->levels->Get(3));
             group->ownScene = false;
         },
         7, true},
        {"a named scene", [] { GameFlow::LoadNamedScene(Text("Forest"), 0); }, 3, false},
        {"the start scene", [] { GameFlow::LoadSceneOfState1(0); }, 1, false},
    };
    LogCapture log; // the scenes are not in the build
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bool& waiting = FieldOf<bool>(m_Screen, "waitingForBundles");
        waiting = false;
        m_Flow->pendingState = 0;
        c.load();
        RunGameFrame(0.02);
        EXPECT_EQ(c.waits, waiting);
        EXPECT_EQ(c.waits ? 0 : c.state, m_Flow->pendingState);
        m_Screen->StopAllCoroutines();
    }
}

TEST_F(BundleCacheTest, OnlyListedBundlesWhoseDigestMatchesLoadAndLevelsWaitForThem)
{
    const std::vector<uint8_t> archive = MakeBundleArchive("CAB-levels");
    std::vector<uint8_t> tampered = archive;
    tampered.back() ^= 0x5A;
    HttpTestServer server;
    server.Route("/levels", [&](const HttpTestRequest&, HttpTestResponse& response) { response.body = archive; });
    server.Route("/extras", [&](const HttpTestRequest&, HttpTestResponse& response) { response.body = tampered; });
    const std::string digest = DigestOf(archive);
    const std::string list = "levels " + digest + " " + server.Url("/levels") + "\n" + "extras " + digest + " " +
                             server.Url("/extras") + "\n" + "broken 1234 " + server.Url("/levels") + "\n";

    LogCapture log;
    BundleCache::BeginWithList(Text(list.c_str()));
    EXPECT_FALSE(BundleCache::get_IsReady());
    EXPECT_TRUE(log.Contains("BundleCache: list line for 'broken' needs a SHA-256 digest and a URL; skipped"))
        << log.Text();

    // A level load waits for the cache before it announces the state.
    m_Flow->SelectGroup(AddGroup(3));
    m_Flow->LoadLevel(1);
    RunGameFrame(0.02);
    EXPECT_TRUE(FieldOf<bool>(m_Screen, "waitingForBundles"));
    RunUntilReady();
    ASSERT_TRUE(BundleCache::get_IsReady()) << server.RequestCount() << " requests";
    EXPECT_EQ(std::vector<std::string>{"bundles ready"}, Heard()) << "once";
    RunGameFrame(0.02);
    EXPECT_FALSE(FieldOf<bool>(m_Screen, "waitingForBundles"));
    EXPECT_EQ(4, m_Flow->pendingState) << "announced after the wait";

    EXPECT_EQ(2, BundleCache::get_Bundles()->get_Count());
    EXPECT_TRUE(
        log.Contains("BundleCache: bundle 'extras' refused: its SHA-256 digest does not match the build's list"))
        << log.Text();
    auto* note = AssetReference::New(Text("levels"), Text("note"))->Load<ZozezEngine::TextAsset>();
    ASSERT_NE(nullptr, note);
    EXPECT_EQ("remember", Managed::ToUtf8(note->get_text()));
    log.Clear();
    EXPECT_EQ(nullptr, AssetReference::New(Text("extras"), Text("note"))->Load<ZozezEngine::TextAsset>())
        << "a refused bundle stays unloaded";
    EXPECT_EQ(nullptr, AssetReference::New(Text("levels"), Text(""))->Load<ZozezEngine::TextAsset>());
    EXPECT_EQ("", log.Text()) << "listed bundles and empty paths log nothing";

    // The engine's load of a loaded bundle fails with a null reference (here: no type): the
    // cache's load failure gives the default; a failure of another type goes on.
    EXPECT_EQ(nullptr, BundleCache::Load(Text("levels"), Text("note"), nullptr));
    BundleCache::loadFailureType = ZozezEngine::TypeOf<System::ArgumentException>();
    EXPECT_THROW(BundleCache::Load(Text("levels"), Text("note"), nullptr), Managed::ManagedException);
}
} // namespace BundleCases
} // namespace GameFlowTests

// The game's cloud glue against the SDK and the cloud stand-in: the start-up with its
// login after Initialized, the player's cloud options with TLS checked against the test
// authority, the protected data file reader, the remote data file's download with the shipped
// copy as its fallback, remote progress values through the storage service, and the title's
// channel screen over the channel's view.

#include "tests/game/GameTestPlayer.h"
#include "tests/game/cloud/CloudGlueRun.h"
#include "tests/game/cloud/CloudGlueStandIn.h"

#include "Runtime/Audio/AudioManager.h"
#include "platform/soundkit/SoundSystem.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Utilities/Argv.h"
#include "game/cloud/CloudDelegates.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "Runtime/Serialize/ResourceManager.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "game/cloud/DataCatalog.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/cloud/PurchaseManager.h"
#include "game/cloud/RemoteDataFile.h"
#include "game/flow/GameProgress.h"
#include "game/flow/ProgressKeys.h"
#include "game/hud/GameTime.h"
#include "game/hud/SharedEvents.h"
#include "game/meshes/widgets/WidgetState.h"
#include "game/screens/DeveloperOverlay.h"
#include "game/screens/CloudScreenNames.h"
#include "game/screens/MainMenu.h"
#include "game/screens/VideoChannelScreen.h"
#include "platform/runtime/NumberText.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/XmlDataStore.h"
#include "game/services/GameSettings.h"
#include "game/cloud/RemoteValueRequest.h"
#include "game/services/TextTable.h"
#include "platform/foundation/SyncRequest.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Delegate.h"
#include "platform/runtime/Strings.h"
#include "Basalt/source/lang/Event.h"
#include "source/talmor/core/Cloud.h"
#include "source/talmor/core/CloudRegistry.h"
#include "source/talmor/storage/Wallet.h"
#include "tests/game/cloud/ForgetCloudStartUp.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/source/talmor/core/CloudStandIn.h"
#include "tests/support/ChannelFrontPage.h"
#include "tests/support/ChannelTestService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SilentTestService.h"
#include "tests/support/StoreTestService.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/AnalyticsRecords.h"

#include <cctype>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace CloudTests
{
ZZ_MANAGED_NAMESPACE("CloudTests");
namespace fs = std::filesystem;
using String = System::String;

std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

std::string Show(String* text)
{
    return text != nullptr ? Managed::ToUtf8(text) : "<null>";
}

// Receives the callbacks as "<kind> <values>".
class CloudReceiver : public System::Object
{
    ZZ_CLASS(CloudReceiver, System::Object);

public:
    void OnText(String* text) { Heard().push_back("text " + Show(text)); }
    ZZ_METHOD(OnText);
    void OnInt(int32_t value) { Heard().push_back("int " + std::to_string(value)); }
    ZZ_METHOD(OnInt);
    void OnReady(bool ready) { Heard().push_back(ready ? "initialized True" : "initialized False"); }
    ZZ_METHOD(OnReady);
    void OnLogin() { Heard().push_back("login"); }
    ZZ_METHOD(OnLogin);
    void OnLoginFailed(int32_t code, String* message) { Heard().push_back("login failed " + std::to_string(code) + " " + Show(message)); }
    ZZ_METHOD(OnLoginFailed);
    void OnOffline(String* reason) { Heard().push_back("offline " + Show(reason)); }
    ZZ_METHOD(OnOffline);
    void OnReward(String* placement, int32_t result, String* text)
    {
        Heard().push_back("reward " + Show(placement) + " " + std::to_string(result) + " " + Show(text));
    }
    ZZ_METHOD(OnReward);
    // StateChanged's reports of the services' blocking state (the ads' reports are not heard).
    void OnServicesState(String* name, int32_t holds)
    {
        if (Show(name) == CloudNames::kServicesBlockingState)
            Heard().push_back("blocking " + std::to_string(holds));
    }
    ZZ_METHOD(OnServicesState);
    void OnValue(String* key, String* value) { Heard().push_back("value " + Show(key) + "=" + Show(value)); }
    ZZ_METHOD(OnValue);
    void OnError(String* key, int32_t code) { Heard().push_back("error " + Show(key) + " " + std::to_string(code)); }
    ZZ_METHOD(OnError);
    void OnStored(String* key) { Heard().push_back("stored " + Show(key)); }
    ZZ_METHOD(OnStored);
    // A resolver for the storage's worker: counts and keeps the second value.
    static inline std::atomic<int> s_Resolved{0};
    String* KeepTheirs(String*, String*, String* second)
    {
        ++s_Resolved;
        return second;
    }
    ZZ_METHOD(KeepTheirs);
    void OnFloat(float value) { Heard().push_back("float " + Managed::FormatSingle(value)); }
    ZZ_METHOD(OnFloat);
    void OnBool(bool value) { Heard().push_back(value ? "bool True" : "bool False"); }
    ZZ_METHOD(OnBool);
    void OnRestored() { Heard().push_back("restored"); }
    ZZ_METHOD(OnRestored);
    void OnCatalog() { Heard().push_back("catalog loaded"); }
    ZZ_METHOD(OnCatalog);
    void OnObject(System::Object* value) { Heard().push_back(value != nullptr ? "object set" : "object null"); }
    ZZ_METHOD(OnObject);
    bool Accept(String* productId)
    {
        Heard().push_back("asked " + Show(productId));
        return true;
    }
    ZZ_METHOD(Accept);
    bool Refuse(String* productId)
    {
        Heard().push_back("refused " + Show(productId));
        return false;
    }
    ZZ_METHOD(Refuse);
    void OnProducts(PurchaseEvents::ProductList* products)
    {
        std::string line = "products";
        for (int32_t i = 0; i < products->get_Count(); ++i)
        {
            // Id, name and price text as the store gave them, kind and client data.
            PurchaseProduct* product = products->get_Item(i);
            line += " " + Show(product->Id) + "(" + Show(product->TextA) + "," + Show(product->TextB) + "," +
                    std::to_string(product->Kind);
            product->Data->ForEach([&line](System::String* key, System::String* value)
                                   { line += "," + Show(key) + "=" + Show(value); });
            line += ")";
        }
        Heard().push_back(line);
    }
    ZZ_METHOD(OnProducts);
};

void RegisterCloudTestScripts(Managed::Image* image)
{
    Managed::RegisterClass<CloudReceiver>(image);
}

std::string s_Bundle;
std::string s_Documents;
std::string Bundle()
{
    return s_Bundle;
}
std::string Documents()
{
    return s_Documents;
}

String* Str(const std::string& text)
{
    return Managed::NewString(text.c_str(), text.size());
}

std::string EmptyFolder(const char* tag)
{
    const std::string folder = MakeTestTempDir(tag);
    for (const auto& entry : fs::directory_iterator(folder))
        fs::remove_all(entry.path());
    return folder;
}

using StandIn = CloudGlueStandIn;

const bool kProgramEndInstalled = CloudGlueRun::InstallProgramEnd();

class CloudTest : public GameTest
{
protected:
    void SetUp() override
    {
        StartGameTestPlayer(&RegisterCloudTestScripts);
        s_Bundle = EmptyFolder("cloud-bundle");
        s_Documents = EmptyFolder("cloud-documents");
        ApplicationFolderQueries queries;
        queries.bundlePath = &Bundle;
        queries.documentsPath = &Documents;
        RegisterApplicationFolderQueries(queries);
        m_StandIn.Start();
        ForgetCloudStartUp();
        CloudServices::s_Settings = CloudGlueRun::SameClients(StandIn::kClientId, StandIn::kSecret);
        Heard().clear();
        m_Receiver = Managed::New<CloudReceiver>();
    }

    void TearDown() override
    {
        // As when the player quits: the process may end next, and the SDK's background save
        // (which a pause starts on its workers) must not race its exit.
        CloudServices::quitting = true;
        GameTest::TearDown();
        ForgetCloudStartUp();
        SetupArgv(0, nullptr);
        m_StandIn.Stop();
        Foundation::GetURLSettings().extraCAFile.clear();
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }


    template <class D> D* Callback(const char* method, int arguments)
    {
        return static_cast<D*>(Managed::CreateDelegate(
            Managed::ClassOf<D>(), m_Receiver, Managed::FindMethod(Managed::ClassOf<CloudReceiver>(), method, arguments, 0)));
    }

    static bool RunUntil(const std::function<bool()>& done) { return CloudGlueRun::RunUntil(done); }

    // The player's command line: the options after the program name.
    void CommandLine(std::vector<std::string> options) { m_CommandLine.Set(std::move(options)); }

    // The services object, with the events the tests hear combined in before its awake.
    CloudServices* MakeServices()
    {
        CloudServices::Initialized = static_cast<CloudInitializedEvent*>(
            Managed::CombineDelegates(CloudServices::Initialized, Callback<CloudInitializedEvent>("OnReady", 1)));
        CloudServices::LoginSucceeded = static_cast<CloudServicesEvent*>(
            Managed::CombineDelegates(CloudServices::LoginSucceeded, Callback<CloudServicesEvent>("OnLogin", 0)));
        CloudServices::LoginFailed = static_cast<CloudLoginFailedEvent*>(Managed::CombineDelegates(
            CloudServices::LoginFailed, Callback<CloudLoginFailedEvent>("OnLoginFailed", 2)));
        CloudServices::add_WentOffline(Callback<CloudServicesReasonEvent>("OnOffline", 1));
        return Make("cloud services")->AddComponent<CloudServices>();
    }

    static std::string Protected(const std::string& text)
    {
        System::ByteArray* bytes = Reader()->Protect(Str(text));
        return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->Length()));
    }

    static EncryptedFileReader* Reader()
    {
        return EncryptedFileReader::New(DataCipher::GetPassword(CipherPassword::RemoteData));
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }

    // The configuration's shipped copy: <bundle>/Data/Raw (the streaming assets), the prefix, the name.
    static std::string ShippedFile()
    {
        return s_Bundle + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kConfigAssetName;
    }

    static void WriteShipped(const std::string& text) { WriteFile(ShippedFile(), Protected(text)); }

    RemoteDataFile* NewConfigFile()
    {
        RemoteDataFile* file = RemoteDataFile::New(Str(CloudNames::kConfigAssetName),
                                                   DataCipher::GetPassword(CipherPassword::RemoteData));
        file->loadedCallback = Callback<RemoteDataLoadedCallback>("OnText", 1);
        return file;
    }

    static std::vector<std::string> TakeHeard()
    {
        std::vector<std::string> heard;
        heard.swap(Heard());
        return heard;
    }

    static bool HeardLine(const std::string& line)
    {
        for (const std::string& heard : Heard())
            if (heard == line)
                return true;
        return false;
    }

    CloudReceiver* m_Receiver = nullptr;
    StandIn m_StandIn;
    CloudGlueRun::CommandLine m_CommandLine;
};

TEST_F(CloudTest, TheReaderGivesTheTextOfGoodFilesOnlyAndRaisesOnCiphertextThatDoesNotDecrypt)
{
    const std::string good = Protected("{\"a\": {\"k\": \"v\"}}");
    const std::string garbage = std::string(20, '\0') + "seventeen bytes!!";
    const std::string goodDigestOverGarbage =
        [&]
        {
            System::ByteArray* rest = Managed::NewByteArray(garbage.data() + 20, garbage.size() - 20);
            System::ByteArray* digest = DataCipher::ComputeHash(rest);
            return std::string(reinterpret_cast<const char*>(digest->Data()), 20) + garbage.substr(20);
        }();
    struct Case
    {
        const char* what;
        const char* bytes;
        std::string content;
        std::string text;
        const char* raises;
    };
    std::string altered = good;
    altered[25] ^= 0x01;
    std::string alteredDigest = good;
    alteredDigest[3] ^= 0x40;
    const Case cases[] = {
        {"good", nullptr, good, "{\"a\": {\"k\": \"v\"}}", nullptr},
        {"one byte after the digest changed", nullptr, altered, "", nullptr},
        {"the digest changed", nullptr, alteredDigest, "", nullptr},
        {"shorter than a digest", nullptr, good.substr(0, 19), "", nullptr},
        {"only the digest", nullptr, good.substr(0, 20), "", nullptr},
        {"a good digest over ciphertext that does not decrypt", nullptr, goodDigestOverGarbage, "",
         "System.Security.Cryptography.CryptographicException"},
    };
    const std::string path = s_Documents + "/data.bin";
    for (const Case& c : cases)
    {
        WriteFile(path, c.content);
        String* text = nullptr;
        const std::string raised = RaisedBy([&] { text = Reader()->ReadText(Str(path)); });
        if (c.raises != nullptr)
            EXPECT_EQ(0u, raised.find(c.raises)) << c.what << ": " << raised;
        else
            EXPECT_EQ(c.text, Show(text)) << c.what << ": " << raised;
    }
    EXPECT_EQ("", Show(Reader()->ReadText(Str(s_Documents + "/missing.bin"))));
    WriteFile(path, good);
    EXPECT_EQ("{\"a\": {\"k\": \"v\"}}",
              Show(EncryptedTextFile::New(DataCipher::GetPassword(CipherPassword::RemoteData))->ReadText(Str(path))))
        << "the second reader class reads the same form";

    // A file of 2 GB (sparse) is refused before it is read.
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    ASSERT_EQ(0, ::truncate(path.c_str(), 2147483648LL));
    EXPECT_EQ(0u, RaisedBy([&] { Reader()->ReadText(Str(path)); }).find("System.OverflowException"));
    fs::remove(path);
}

// The asset service's answers: a failure reads the shipped copy only when it names this file
// or carries the fallback code and message; a downloaded copy that does not read gives way to
// the shipped copy, and a shipped copy that does not read delivers nothing.
TEST_F(CloudTest, AFailureNamingTheFileOrABadDownloadReadsTheShippedCopy)
{
    WriteShipped("shipped text");
    RemoteDataFile* file = RemoteDataFile::NewIdle(Str(CloudNames::kConfigAssetName),
                                                   DataCipher::GetPassword(CipherPassword::RemoteData));
    file->loadedCallback = Callback<RemoteDataLoadedCallback>("OnText", 1);
    const auto names = [](std::initializer_list<const char*> list)
    {
        Bml::StringList* made = Bml::StringList::New();
        for (const char* name : list)
            made->Add(Str(name));
        return made;
    };
    const auto loaded = [&](const std::string& path)
    {
        Bml::StringDict* made = Bml::StringDict::New();
        made->set_Item(Str(CloudNames::kConfigAssetName), Str(path));
        file->OnAssetsLoaded(made);
    };

    file->OnAssetsFailed(nullptr, names({"another file"}), 5, Str("no such asset"));
    file->OnAssetsFailed(nullptr, names({}), CloudNames::kFallbackCode, Str("another message"));
    EXPECT_TRUE(TakeHeard().empty()) << "neither names this file nor is the fallback";
    file->OnAssetsFailed(nullptr, names({"another file", CloudNames::kConfigAssetName}), 5, Str("no such asset"));
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard());

    const std::string downloaded = s_Documents + "/download.bin";
    std::string altered = Protected("downloaded text");
    altered[30] ^= 0x01;
    WriteFile(downloaded, altered);
    loaded(downloaded);
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard()) << "the digest fails: the shipped copy";
    WriteFile(downloaded, Protected("downloaded text"));
    loaded(downloaded);
    EXPECT_EQ(std::vector<std::string>{"text downloaded text"}, TakeHeard());
    EXPECT_TRUE(file->get_IsReady());

    // A good digest over ciphertext that does not decrypt: the cipher's error reaches the
    // caller, and neither this copy nor the shipped one is delivered.
    {
        const std::string garbage = "seventeen bytes!!";
        System::ByteArray* digest = DataCipher::ComputeHash(Managed::NewByteArray(garbage.data(), garbage.size()));
        WriteFile(downloaded, std::string(reinterpret_cast<const char*>(digest->Data()), 20) + garbage);
        EXPECT_EQ(0u, RaisedBy([&] { loaded(downloaded); }).find("System.Security.Cryptography.CryptographicException"));
        EXPECT_TRUE(TakeHeard().empty());
    }

    // A failing copy inside the streaming-assets folder is taken for the shipped one.
    LogCapture log;
    const std::string besideShipped = ShippedFile() + ".other";
    WriteFile(besideShipped, "not a protected file");
    loaded(besideShipped);
    EXPECT_TRUE(TakeHeard().empty()) << "no fallback from inside the streaming-assets folder";
    EXPECT_EQ(1, log.Count("could not be read")) << log.Text();
    fs::remove(besideShipped);

    fs::remove(ShippedFile());
    fs::remove(downloaded);
    loaded(downloaded);
    EXPECT_TRUE(TakeHeard().empty()) << "the shipped copy fails too: nothing, and no endless fallback";
    EXPECT_EQ(2, log.Count("could not be read")) << log.Text();

    // Every request starts unready; this one delivers nothing and stays so.
    ASSERT_TRUE(file->get_IsReady());
    file->Request(true);
    EXPECT_FALSE(file->get_IsReady());
    EXPECT_TRUE(TakeHeard().empty());
}

TEST_F(CloudTest, WithoutAnAddressTheStartUpCompletesTheLoginFailsAndTheShippedCopyIsRead)
{
    // Before the start-up: not ready, and the class initialiser's empty test device name.
    EXPECT_FALSE(CloudServices::get_IsReady());
    ASSERT_NE(nullptr, CloudServices::get_TestDeviceName());
    EXPECT_EQ("", Managed::ToUtf8(CloudServices::get_TestDeviceName()));

    WriteShipped("shipped text");
    CommandLine({"-batchmode"});
    MakeServices();
    EXPECT_EQ(std::vector<std::string>{"initialized True"}, TakeHeard()) << "raised once, inside the awake";
    EXPECT_TRUE(CloudServices::get_IsReady());
    EXPECT_EQ(CloudServices::kStateLoggingIn, CloudServices::get_State()) << "the login follows Initialized";
    ASSERT_NE(nullptr, CloudServices::get_Ads());
    ASSERT_NE(nullptr, CloudServices::get_Assets());
    ASSERT_NE(nullptr, CloudServices::get_Storage());
    EXPECT_EQ(nullptr, CloudServices::get_Payment()) << "only the purchases ask for payment";
    EXPECT_EQ(nullptr, CloudServices::get_TestDevice());

    RemoteDataFile* file = NewConfigFile();
    EXPECT_TRUE(file->waiting);
    // A second one collected while it waits leaves the login events: it reads nothing.
    RemoteDataFile* collected = NewConfigFile();
    ASSERT_TRUE(collected->waiting);
    RemoteDataFile::ZzFinalize(collected);
    EXPECT_FALSE(collected->waiting);
    ASSERT_TRUE(RunUntil([] { return HeardLine("text shipped text"); }));
    EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
    ASSERT_EQ(3u, Heard().size()) << "one text, for the file still waiting";
    EXPECT_EQ(0u, Heard()[0].find("login failed -1 HTTP Exception: ")) << Heard()[0];
    EXPECT_EQ(0u, Heard()[2].find(std::string("offline ") + CloudNames::kLoginFailedReason)) << Heard()[2];
    TakeHeard();
    EXPECT_EQ(0u, m_StandIn.service->Server().Requests().size()) << "nothing reaches any service";

    // Made after the failed login: the shipped copy through the pump, never in the constructor.
    RemoteDataFile* late = NewConfigFile();
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(late->waiting) << "it still waits for a later login";
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard());
    late->Close();
    EXPECT_FALSE(late->waiting);

    // A remote value without a server address: the error callback, the default for progress.
    GameProgress::GetInt(Str("coins"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1));
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"int 9"}, TakeHeard());
}

// Between two tests the fixture waits for the login that the first one's services left
// unanswered: the answer comes to the class's own handlers, and would reach the second one's
// services as the failure of their login.
TEST_F(CloudTest, ALoginOneTestLeftUnansweredIsNotHeardByTheNext)
{
    CommandLine({});
    MakeServices();
    ASSERT_TRUE(CloudServices::loginInFlight) << "no address: the failure comes through the pump";
    TearDown();
    SetUp();

    m_StandIn.SignInAccount();
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    MakeServices();
    ASSERT_TRUE(RunUntil([] { return !CloudServices::loginInFlight; }));
    EXPECT_EQ((std::vector<std::string>{"initialized True", "login"}), TakeHeard());
    EXPECT_EQ(CloudServices::kStateOnline, CloudServices::get_State());
}

// A server that accepts the login and never answers: the start-up and the frames go on (the
// SDK waits on its own threads), the level's view goes offline once the player's clock has
// waited kLoginPatienceSeconds, a login asked again is waited for anew, and the server's late
// answer reaches the game as the login's failure without a second offline report.
TEST_F(CloudTest, AServerThatNeverAnswersTheLoginLetsTheLevelPlayOfflineWhileTheLoginGoesOn)
{
    auto silent = std::make_unique<SilentTestService>();
    CommandLine({"-cloud", silent->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    // Heard first: the placements' registry, combined in by the awake, needs a progress store.
    CloudServices::add_StateChanged(Callback<CloudAdStateEvent>("OnServicesState", 2));
    MakeServices();
    EXPECT_EQ(std::vector<std::string>{"initialized True"}, TakeHeard());
    ASSERT_TRUE(RunUntil([&] { return silent->Held() > 0; })) << "the login reached the server";
    EXPECT_EQ(CloudServices::kStateLoggingIn, CloudServices::get_State());
    const std::string offline =
        std::string("offline ") + CloudNames::kLoginFailedReason + CloudNames::kLoginUnansweredMessage;
    const auto waitOut = []
    {
        for (int second = 0; second <= static_cast<int>(CloudNames::kLoginPatienceSeconds) &&
                             CloudServices::get_State() == CloudServices::kStateLoggingIn;
             ++second)
            RunGameFrame(1.0);
    };
    waitOut();
    EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
    const std::vector<std::string> givenUp{offline, "blocking 0"};
    EXPECT_EQ(givenUp, TakeHeard()) << "the level's view only, not LoginFailed";

    CloudServices::Login();
    EXPECT_EQ(CloudServices::kStateLoggingIn, CloudServices::get_State());
    EXPECT_TRUE(TakeHeard().empty()) << "entering the blocking state is not reported";
    waitOut();
    EXPECT_EQ(givenUp, TakeHeard());

    silent.reset();
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    const std::vector<std::string> late = TakeHeard();
    ASSERT_EQ(1u, late.size()) << late.front();
    EXPECT_EQ(0u, late[0].find("login failed ")) << late[0];
    EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
}

// Every login is asked of the SDK, also while an earlier one is unanswered: each is answered.
TEST_F(CloudTest, ALoginAskedWhileAnotherIsUnansweredIsAskedOfTheSdkToo)
{
    m_StandIn.SignInAccount();
    m_StandIn.service->DelayLogins(400);
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    MakeServices();
    ASSERT_EQ(CloudServices::kStateLoggingIn, CloudServices::get_State());
    CloudServices::Login();
    const auto logins = [] { return std::count(Heard().begin(), Heard().end(), std::string("login")); };
    EXPECT_TRUE(RunUntil([&] { return logins() == 2; })) << "one answer per login";
    EXPECT_EQ(CloudServices::kStateOnline, CloudServices::get_State());
}

TEST_F(CloudTest, ASecondServicesObjectDestroysItselfAndLeavesTheFirstWorking)
{
    CommandLine({});
    MakeServices();
    Bml::ServiceManager* manager = CloudServices::get_ServiceManager();
    TakeHeard();
    ZozezEngine::GameObject* second = Make("second cloud services");
    second->AddComponent<CloudServices>();
    RunGameFrame();
    EXPECT_TRUE(ZozezEngine::IsNull(second)) << "the duplicate destroyed its object";
    EXPECT_TRUE(CloudServices::get_IsReady());
    EXPECT_EQ(manager, CloudServices::get_ServiceManager()) << "nothing was set up again";
    EXPECT_NE(nullptr, CloudServices::LoginFailed) << "the duplicate's destroy left the events alone";
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(0u, Heard()[0].find("login failed ")) << "the first one's subscribers still hear the SDK";

    // The registered one's destroy drops every subscriber (without the SDK's pause, as at
    // the player's quit: its background save would race this process's exit).
    CloudServices::quitting = true;
    ZozezEngine::Object::DestroyImmediate(CloudServices::instance->get_gameObject(), false);
    EXPECT_FALSE(CloudServices::get_IsReady());
    EXPECT_EQ(nullptr, CloudServices::LoginFailed);
    EXPECT_EQ(nullptr, CloudServices::s_WentOffline);
}

TEST_F(CloudTest, TheVideoChannelOpensAtTheGroupAndItsResultComesThroughChannelLoaded)
{
    m_StandIn.SignInAccount();
    ChannelTestService channelService(*m_StandIn.service);
    // The group is the channel's third one, switched on.
    channelService.SetConfig({{"channel.ruffle.groupId", "episode-one"}, {"channel.ruffle.enabled", "1"}});
    channelService.SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[],"categories":[]})");
    ChannelFrontPage front(channelService.FrontUrl());
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    LogCapture log;
    CloudServices::LoadChannel(Str("early"));
    EXPECT_TRUE(log.Contains("the video channel opens after the start-up")) << log.Text();

    MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("login"); }));
    Bml::Channel* channel = CloudServices::get_Channel();
    ASSERT_NE(nullptr, channel);
    CloudServices::add_ChannelLoaded(Callback<CloudChannelLoadedEvent>("OnInt", 1));
    CloudChannelLoadedEvent* removed = Callback<CloudChannelLoadedEvent>("OnText", 1);
    CloudServices::add_ChannelLoaded(removed);
    CloudServices::remove_ChannelLoaded(removed);
    TakeHeard();
    const auto results = []
    {
        std::vector<std::string> lines;
        for (const std::string& line : TakeHeard())
            if (line.rfind("int ", 0) == 0 || line.rfind("text ", 0) == 0)
                lines.push_back(line);
        return lines;
    };

    // The front end loads at the group; the signed-in session's token reaches the page in
    // its start-up object, not in the address.
    CloudServices::LoadChannel(Str("episode-one"));
    ASSERT_TRUE(RunUntil([&front] { return front.Loaded(); }));
    const std::string address = front.Page()->URL();
    const std::string group = "&groupId=episode-one";
    ASSERT_GE(address.size(), group.size());
    EXPECT_EQ(group, address.substr(address.size() - group.size())) << address;
    ASSERT_TRUE(front.Ready());
    ASSERT_TRUE(RunUntil([] { return HeardLine("int 0"); }));
    EXPECT_EQ(std::vector<std::string>{"int 0"}, results()) << "once, and not to the removed handler";
    EXPECT_TRUE(front.Sent("Talmor.Front.Channel.API.v2.openDefaultView({\"groupId\":\"episode-one\"})"));
    const std::string start = "Talmor.Front.Channel.API.v2.onInitialized({\"accessToken\":\"";
    std::string token;
    for (const std::string& script : front.Scripts())
        if (const size_t at = script.find(start); at != std::string::npos)
            token = script.substr(at + start.size(), script.find('"', at + start.size()) - at - start.size());
    ASSERT_FALSE(token.empty()) << "a signed-in session's token";
    EXPECT_EQ(std::string::npos, address.find(token));
    EXPECT_TRUE(channel->IsChannelViewOpen());
    ASSERT_TRUE(front.Close());
    ASSERT_TRUE(RunUntil([channel] { return !channel->IsChannelViewOpen(); }));
    EXPECT_EQ(std::vector<std::string>{"int 4"}, results());

    // A video of the group is asked for in the group, with the same token; the stand-in
    // does not know it, so the load fails (3).
    Bml::Channel_Params* params = Bml::Channel_Params::New();
    params->set_GroupId(Str("episode-one"));
    params->set_VideoId(Str("v1"));
    CloudServices::LoadChannelWith(params);
    ASSERT_TRUE(RunUntil([] { return HeardLine("int 3"); }));
    EXPECT_EQ(std::vector<std::string>{"int 3"}, results());
    std::vector<std::string> asked;
    for (const ChannelCall& call : channelService.Calls())
        if (call.path == "episode-one/videos/v1")
            asked.push_back(call.token);
    EXPECT_EQ(std::vector<std::string>{token}, asked);
    EXPECT_FALSE(channel->IsChannelViewOpen());

    // Shutdown drops the channel's subscribers with the other events'.
    CloudServices::Shutdown();
    EXPECT_EQ(nullptr, CloudServices::ChannelLoaded);
    EXPECT_EQ(channel, CloudServices::get_Channel()) << "the services stay";
}

// The title's channel button against the stand-in: the screen opens the channel's view and
// waits; once the view shows, the game pauses, the screen's button is held and neither its
// close nor the back key ends it; when the player leaves the view the game resumes and the
// screen closes.
TEST_F(CloudTest, TheTitlesChannelScreenPausesWhileTheChannelShowsAndClosesWhenItsViewCloses)
{
    m_StandIn.SignInAccount();
    ChannelTestService channelService(*m_StandIn.service);
    channelService.SetConfig({});
    channelService.SetAnswer("/channel/1.2/content/videos", 200, R"({"content":[],"categories":[]})");
    ChannelFrontPage front(channelService.FrontUrl());
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("login"); }));
    Bml::Channel* channel = CloudServices::get_Channel();
    ASSERT_NE(nullptr, channel);

    ZozezEngine::GameObject* holder = Make("video channel");
    holder->SetActive(false);
    auto* screen = holder->AddComponent<VideoChannelScreen>();
    screen->waitingObject = Make("waiting");
    screen->readyObject = Make("ready");
    screen->button = Make("close")->AddComponent<WidgetState>();
    ZozezEngine::GameObject* title = Make("menu");
    title->SetActive(false);
    auto* menu = title->AddComponent<MainMenu>();
    menu->videoChannelHolder = holder;
    GameTime::set_IsPaused(false);

    // The placement's name reaches the channel as the view's entry point (the SDK reports it
    // with the page visit).
    ListeningAnalytics visits;
    menu->OpenVideoChannelPlacement();
    EXPECT_TRUE(holder->get_activeSelf());
    EXPECT_TRUE(screen->resumeOnClose);
    EXPECT_TRUE(screen->waitingObject->get_activeSelf());
    EXPECT_FALSE(screen->readyObject->get_activeSelf());
    ASSERT_TRUE(RunUntil([&front] { return front.Loaded(); }));
    ASSERT_TRUE(front.Ready());
    ASSERT_TRUE(RunUntil([screen] { return screen->viewOpen; }));
    ASSERT_TRUE(RunUntil([&visits] { return !visits.Values("Reel_page_visited", "entry_point").empty(); }));
    EXPECT_EQ(std::vector<std::string>{CloudScreenNames::kChannelPlacement}, visits.Values("Reel_page_visited", "entry_point"));
    EXPECT_TRUE(channel->IsChannelViewOpen());
    EXPECT_TRUE(GameTime::get_IsPaused());
    EXPECT_TRUE(screen->button->activationSuppressed);
    screen->Close();
    SharedEvents::RaiseFirst(27);
    EXPECT_TRUE(holder->get_activeSelf()) << "the showing view keeps the screen";
    EXPECT_TRUE(channel->IsChannelViewOpen());

    ASSERT_TRUE(front.Close());
    ASSERT_TRUE(RunUntil([holder] { return !holder->get_activeSelf(); }));
    EXPECT_FALSE(GameTime::get_IsPaused());
    EXPECT_FALSE(screen->viewOpen);
    EXPECT_FALSE(screen->button->activationSuppressed);
    EXPECT_TRUE(RunUntil([channel] { return !channel->IsChannelViewOpen(); }));

    // Back while the channel still loads (no state reported yet) closes the screen, and the
    // screen closes the loading view.
    menu->OpenVideoChannel();
    ASSERT_TRUE(RunUntil([channel] { return channel->IsChannelViewOpen(); }));
    EXPECT_FALSE(screen->viewOpen);
    SharedEvents::RaiseFirst(27);
    EXPECT_FALSE(holder->get_activeSelf());
    EXPECT_FALSE(channel->IsChannelViewOpen()) << "the loading view is closed with the screen";
}

TEST_F(CloudTest, WithTheStandInTheSessionLogsInAndTheCopyAndValuesComeFromTheServices)
{
    const std::string accountId = m_StandIn.SignInAccount();
    WriteShipped("shipped text");
    m_StandIn.service->PutAssetFile(CloudNames::kConfigAssetName, CloudAssetFile{Protected("downloaded text"), "", "", -1});
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    MakeServices();
    RemoteDataFile* file = NewConfigFile();
    ASSERT_TRUE(RunUntil([] { return HeardLine("text downloaded text"); }));
    EXPECT_EQ((std::vector<std::string>{"initialized True", "login", "text downloaded text"}), TakeHeard());
    EXPECT_TRUE(file->get_IsReady());
    EXPECT_EQ(CloudServices::kStateOnline, CloudServices::get_State());
    EXPECT_TRUE(CloudServices::get_Identity()->IsLoggedIn());
    EXPECT_EQ(1u, m_StandIn.RequestsTo(std::string("/session/1/apps/") + StandIn::kClientId + "/sessions"));
    EXPECT_EQ(1u, m_StandIn.service->AssetDownloads(CloudNames::kConfigAssetName));
    EXPECT_EQ(CloudTestService::AuthorityFile(), Foundation::GetSyncTrustedAuthorities());

    // A request for the local copy reads the shipped one inside the call and asks the asset
    // service nothing.
    const size_t assetRequests = m_StandIn.service->RequestCount("assets");
    file->Request(true);
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard());
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    RunUntil([&] { return std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(assetRequests, m_StandIn.service->RequestCount("assets"));
    EXPECT_TRUE(Heard().empty());
}

// Pumps the services' update alone (no frame) until a callback is heard: the storage's
// answers must come from the SDK's pump itself.
bool PumpUntilHeard(CloudServices* services)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Heard().empty())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        services->Update();
    }
    return true;
}

TEST_F(CloudTest, RemoteValuesGoThroughTheStorageServiceAndAnswerFromTheSdkPump)
{
    const std::string accountId = m_StandIn.SignInAccount();
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});

    // Before the start-up: nothing is asked and no callback comes.
    RemoteValueRequest::Store(Str("early"), Str("1"), Callback<Bml::ServiceStorage_SetSuccessCallback>("OnStored", 1),
                              Callback<Bml::ServiceStorage_SetErrorCallback>("OnError", 2), nullptr);
    RemoteValueRequest::Fetch(Str("early"), Callback<StorageValueHandler>("OnValue", 2),
                              Callback<StorageErrorHandler>("OnError", 2));
    EXPECT_EQ(nullptr, RemoteValueRequest::storage);

    CloudServices* services = MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("login"); }));
    TakeHeard();
    bool found = true;
    m_StandIn.service->State(accountId, "[my]/[client]/early", &found);
    EXPECT_FALSE(found) << "the early store was dropped";
    EXPECT_EQ(nullptr, RemoteValueRequest::storage) << "found by the first request, not by the start-up";

    // The first request after the start-up finds the service; its answer comes inside the
    // SDK's pump, not in the call.
    RemoteValueRequest::Store(Str("coins"), Str("5"), Callback<Bml::ServiceStorage_SetSuccessCallback>("OnStored", 1),
                              Callback<Bml::ServiceStorage_SetErrorCallback>("OnError", 2), nullptr);
    EXPECT_EQ(CloudServices::get_Storage(), RemoteValueRequest::storage);
    EXPECT_TRUE(Heard().empty());
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"stored coins"}, TakeHeard());
    EXPECT_EQ("SDKv2", m_StandIn.service->State(accountId, "[my]/[client]/coins").encoding) << "the default upload mode";

    RemoteValueRequest::Fetch(Str("coins"), Callback<StorageValueHandler>("OnValue", 2),
                              Callback<StorageErrorHandler>("OnError", 2));
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"value coins=5"}, TakeHeard());
    RemoteValueRequest::Fetch(Str("absent"), Callback<StorageValueHandler>("OnValue", 2),
                              Callback<StorageErrorHandler>("OnError", 2));
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"error absent 2"}, TakeHeard()) << "the SDK's code for a 404";

    // Without callbacks the request still goes out, and its answer is dropped.
    const size_t before = m_StandIn.service->Server().Requests().size();
    RemoteValueRequest::Fetch(Str("coins"), nullptr, nullptr);
    ASSERT_TRUE(RunUntil([&] { return m_StandIn.service->Server().Requests().size() > before; }));
    RunGameFrame();
    EXPECT_TRUE(Heard().empty());

    // A conflict: without a resolver the first value the SDK passes (the one offered) is kept,
    // with one the resolver's answer; a failure with no error callback is swallowed.
    const auto readBack = [&](const char* key) {
        RemoteValueRequest::Fetch(Str(key), Callback<StorageValueHandler>("OnValue", 2),
                                  Callback<StorageErrorHandler>("OnError", 2));
        return PumpUntilHeard(services) ? TakeHeard() : std::vector<std::string>{"no answer"};
    };
    m_StandIn.service->PutState(accountId, "[my]/[client]/save", "theirs", "SDKv1");
    RemoteValueRequest::Store(Str("save"), Str("mine"), Callback<Bml::ServiceStorage_SetSuccessCallback>("OnStored", 1),
                              nullptr, nullptr);
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"stored save"}, TakeHeard());
    EXPECT_EQ(std::vector<std::string>{"value save=mine"}, readBack("save"));
    m_StandIn.service->PutState(accountId, "[my]/[client]/save", "theirs", "SDKv1");
    CloudReceiver::s_Resolved = 0;
    RemoteValueRequest::Store(Str("save"), Str("mine"), Callback<Bml::ServiceStorage_SetSuccessCallback>("OnStored", 1),
                              nullptr, Callback<Bml::ServiceStorage_ConflictCallback>("KeepTheirs", 3));
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"stored save"}, TakeHeard());
    EXPECT_EQ(1, CloudReceiver::s_Resolved.load());
    EXPECT_EQ(std::vector<std::string>{"value save=theirs"}, readBack("save"));

    // The progress store's remote form: writes as texts, reads parsed per family with the
    // default when absent or unreadable, a remote delete as the marker value.
    GameProgress::SetInt(Str("i"), 7, ProgressTarget::Remote);
    GameProgress::SetFloat(Str("f"), 0.25F, ProgressTarget::Remote);
    GameProgress::SetBool(Str("b"), true, ProgressTarget::Remote);
    GameProgress::SetString(Str("s"), Str("text"), ProgressTarget::Remote);
    GameProgress::DeleteKey(Str("gone"), ProgressTarget::Remote);
    for (const char* key : {"i", "f", "b", "s", "gone"})
        EXPECT_TRUE(RunUntil([&] {
            bool stored = false;
            m_StandIn.service->State(accountId, std::string("[my]/[client]/") + key, &stored);
            return stored;
        })) << key;
    m_StandIn.service->PutState(accountId, "[my]/[client]/bad", "12a", "SDKv1");
    m_StandIn.service->PutState(accountId, "[my]/[client]/on", " TRUE ", "SDKv1");
    struct Read
    {
        std::function<void()> ask;
        const char* heard;
    };
    const Read reads[] = {
        {[&] { GameProgress::GetInt(Str("i"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1)); }, "int 7"},
        {[&] { GameProgress::GetInt(Str("bad"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1)); }, "int 0"},
        {[&] { GameProgress::GetInt(Str("absent"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1)); }, "int 9"},
        {[&] { GameProgress::GetFloat(Str("f"), 1.0F, ProgressTarget::Remote, Callback<ProgressFloatCallback>("OnFloat", 1)); }, "float 0.25"},
        {[&] { GameProgress::GetBool(Str("b"), false, ProgressTarget::Remote, Callback<ProgressBoolCallback>("OnBool", 1)); }, "bool True"},
        {[&] { GameProgress::GetBool(Str("on"), false, ProgressTarget::Remote, Callback<ProgressBoolCallback>("OnBool", 1)); }, "bool True"},
        {[&] { GameProgress::GetString(Str("s"), Str("d"), ProgressTarget::Remote, Callback<ProgressTextCallback>("OnText", 1)); }, "text text"},
        {[&] { GameProgress::HasKey(Str("gone"), ProgressTarget::Remote, Callback<ProgressBoolCallback>("OnBool", 1)); }, "bool False"},
        {[&] { GameProgress::HasKey(Str("s"), ProgressTarget::Remote, Callback<ProgressBoolCallback>("OnBool", 1)); }, "bool True"},
    };
    for (const Read& read : reads)
    {
        read.ask();
        EXPECT_TRUE(Heard().empty()) << read.heard << ": nothing is answered inside the call";
        ASSERT_TRUE(PumpUntilHeard(services)) << read.heard;
        EXPECT_EQ(std::vector<std::string>{read.heard}, TakeHeard());
    }

    // The flag word's places: a bool goes to the local store alone when bit 0 is set and is sent
    // whatever bit 1 holds when it is not; an int goes to every place whose bit is set.
    GameProgress::store = XmlDataStore::New(Str(EmptyFolder("routing") + "/progress.xml"), true,
                                            DataCipher::GetPassword(CipherPassword::Progress));
    struct Write
    {
        std::function<void()> write;
        const char* key;
        bool local, remote;
    };
    const int32_t both = ProgressTarget::Local | ProgressTarget::Remote;
    const Write writes[] = {
        {[&] { GameProgress::SetBool(Str("bool0"), true, 0); }, "bool0", false, true},
        {[&] { GameProgress::SetBool(Str("bool3"), true, both); }, "bool3", true, false},
        {[&] { GameProgress::SetInt(Str("int0"), 5, 0); }, "int0", false, false},
        {[&] { GameProgress::SetInt(Str("int3"), 5, both); }, "int3", true, true},
    };
    for (const Write& w : writes)
        w.write();
    // Both values sent arrive; half a second more lets one sent by mistake arrive too.
    const auto storedRemotely = [&](const char* key) {
        bool stored = false;
        m_StandIn.service->State(accountId, std::string("[my]/[client]/") + key, &stored);
        return stored;
    };
    ASSERT_TRUE(RunUntil([&] { return storedRemotely("bool0") && storedRemotely("int3"); }));
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    RunUntil([&] { return std::chrono::steady_clock::now() > settled; });
    for (const Write& w : writes)
    {
        EXPECT_EQ(w.remote, storedRemotely(w.key)) << w.key << " remotely";
        EXPECT_EQ(w.local, GameProgress::store->HasKey(Str(w.key))) << w.key << " locally";
    }

    // Reading with both bits is a local read, answered inside the call; a remote int read
    // answers 0 at once and a remote bool read its default.
    EXPECT_TRUE(GameProgress::GetBool(Str("bool3"), false, both, Callback<ProgressBoolCallback>("OnBool", 1)));
    EXPECT_EQ(std::vector<std::string>{"bool True"}, TakeHeard());
    EXPECT_FALSE(GameProgress::GetBool(Str("bool0"), false, both, nullptr)) << "not stored locally";
    EXPECT_EQ(0, GameProgress::GetInt(Str("int3"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1)));
    EXPECT_TRUE(Heard().empty());
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"int 5"}, TakeHeard());
    EXPECT_FALSE(GameProgress::GetBool(Str("bool0"), false, ProgressTarget::Remote, Callback<ProgressBoolCallback>("OnBool", 1)));
    EXPECT_TRUE(Heard().empty());
    ASSERT_TRUE(PumpUntilHeard(services));
    EXPECT_EQ(std::vector<std::string>{"bool True"}, TakeHeard()) << "the default at once, the stored value later";

    // A remote read without a callback answers at once (an int 0, a bool its default) and
    // asks the service nothing.
    const size_t asked = m_StandIn.service->Server().Requests().size();
    EXPECT_EQ(0, GameProgress::GetInt(Str("int3"), 9, ProgressTarget::Remote, nullptr));
    EXPECT_TRUE(GameProgress::GetBool(Str("bool0"), true, ProgressTarget::Remote, nullptr));
    EXPECT_FALSE(GameProgress::GetBool(Str("bool3"), false, 0, nullptr))
        << "neither bit: the default, not the local true";
    const auto quiet = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    RunUntil([&] { return std::chrono::steady_clock::now() > quiet; });
    EXPECT_EQ(asked, m_StandIn.service->Server().Requests().size());
    EXPECT_TRUE(Heard().empty());
    GameProgress::store = nullptr;
}

// The developer overlay's storage test: the flag goes to the storage service, is read back
// through it (again while the write has not landed) and is deleted there.
TEST_F(CloudTest, TheDeveloperStorageTestStoresReadsBackAndDeletesItsFlagRemotely)
{
    const std::string accountId = m_StandIn.SignInAccount();
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
    CloudServices* services = MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("login"); }));
    TakeHeard();
    auto* overlay = Make("developer overlay")->AddComponent<DeveloperOverlay>();

    overlay->RunStorageTest();
    EXPECT_EQ(DeveloperOverlay::kStorageWaiting, overlay->storageState) << "nothing is answered inside the call";
    ASSERT_TRUE(RunUntil([overlay] { return overlay->storageState != DeveloperOverlay::kStorageWaiting; }));
    EXPECT_EQ(DeveloperOverlay::kStoragePassed, overlay->storageState);
    EXPECT_EQ("Storage test: passed", Managed::ToUtf8(overlay->status));

    // The remote delete lands as the marker, which the store's remote key test reads as absent.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> answer;
    while (answer != std::vector<std::string>{"bool False"} && std::chrono::steady_clock::now() < deadline)
    {
        GameProgress::HasKey(Str(DeveloperOverlay::kStorageTestKey), ProgressTarget::Remote,
                             Callback<ProgressBoolCallback>("OnBool", 1));
        ASSERT_TRUE(PumpUntilHeard(services));
        answer = TakeHeard();
    }
    EXPECT_EQ(std::vector<std::string>{"bool False"}, answer);
}

TEST_F(CloudTest, AnAuthorityThatDidNotSignTheStandInFailsTheLogin)
{
    m_StandIn.SignInAccount();
    WriteShipped("shipped text");
    CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", "/etc/ssl/certs/ca-certificates.crt"});
    MakeServices();
    NewConfigFile();
    ASSERT_TRUE(RunUntil([] { return HeardLine("text shipped text"); }));
    EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
    EXPECT_FALSE(HeardLine("login"));
    EXPECT_EQ(0u, m_StandIn.RequestsTo(std::string("/session/1/apps/") + StandIn::kClientId + "/sessions"))
        << "no request is answered over an untrusted connection";
}

// The settings pick one of six client identifiers and secrets: the row by the build's text
// option A (0), else the distribution flag (1), else 2; the column A when the selection key is
// one of the configured keys (case counts). Only the picked cell holds the identifier and
// secret the stand-in knows, so the session logs in exactly when both are taken from it.
TEST_F(CloudTest, TheClientParametersFollowTheSettingsRowAndColumn)
{
    m_StandIn.SignInAccount();
    ZozezEngine::GameObject* holder = Make("settings");
    GameSettings* game = holder->AddComponent<GameSettings>();
    game->settings = Managed::New<GameSettingsRecord>();
    struct Case
    {
        const char* key;
        const char* textA;
        bool flagH;
        int32_t cell; // of 1A, 1B, 2A, 2B, 3A, 3B
    };
    const Case cases[] = {
        {"alpha", GameSettings::kTextOptionAValue, true, 0}, {"beta", nullptr, true, 2}, {"Alpha", nullptr, true, 3},
        {nullptr, nullptr, false, 5},                        {"beta", "other", false, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << Show(c.key != nullptr ? Str(c.key) : nullptr) << " cell " << c.cell);
        auto* settings = Managed::New<CloudServicesSettings>();
        settings->clientIds = Managed::Array<String*>::New(6);
        settings->clientSecrets = Managed::Array<String*>::New(6);
        for (int32_t i = 0; i < 6; ++i)
        {
            settings->clientIds->Data()[i] = Str(i == c.cell ? StandIn::kClientId : "unknown-client");
            settings->clientSecrets->Data()[i] = Str(i == c.cell ? StandIn::kSecret : "unknown-secret");
        }
        settings->selectionKeys = Managed::Array<String*>::New(2);
        settings->selectionKeys->Data()[0] = Str("alpha");
        settings->selectionKeys->Data()[1] = Str("beta");
        CloudServices::s_Settings = settings;
        game->settings->textOptionD = c.key != nullptr ? Str(c.key) : nullptr;
        game->settings->textOptionA = c.textA != nullptr ? Str(c.textA) : nullptr;
        game->settings->flagH = c.flagH;
        TakeHeard();
        s_Documents = EmptyFolder("cloud-documents");
        CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile()});
        MakeServices();
        EXPECT_TRUE(RunUntil([] { return HeardLine("login"); })) << ::testing::PrintToString(Heard());
        CloudServices::quitting = true;
        ZozezEngine::Object::DestroyImmediate(CloudServices::instance->get_gameObject(), false);
        ForgetCloudStartUp();
    }
}

// The channel asks for its sounds by name: a load keeps the clip found under the prefix
// (the newer one for a name loaded twice), a play sounds it once, an unload forgets it, and
// a play or unload of a name never loaded changes nothing.
TEST_F(CloudTest, ChannelSoundsAreLoadedUnderThePrefixReplacedByNameAndDropped)
{
    CommandLine({});
    MakeServices();
    ASSERT_TRUE(CloudServices::get_IsReady());
    ASSERT_TRUE(ZozezEngine::IsAlive(CloudServices::audioSource)) << "the channel's sound emitter";
    EXPECT_EQ(CloudServices::audioSource, CloudServices::instance->get_gameObject()->GetComponent<ZozezEngine::AudioSource>());
    const auto provide = [](const char* name, ZozezEngine::AudioClip* clip)
    {
        std::string path = std::string(CloudNames::kChannelSoundPrefix) + name;
        for (char& c : path)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        GetResourceManager()->AddResource(path, clip->GetInstanceID());
    };
    const auto held = [](const char* name)
    {
        ZozezEngine::AudioClip* clip = nullptr;
        return CloudServices::channelSounds->TryGetValue(Str(name), clip) ? clip : nullptr;
    };
    ZozezEngine::AudioClip* first = MakeSilentClip("first", 0.5);
    ZozezEngine::AudioClip* second = MakeSilentClip("second", 0.5);
    provide("tap", first);
    CloudServices::OnChannelAudioAction(0, Str("/any/file/path"), Str("tap"));
    EXPECT_EQ(first, held("tap"));
    // The first clip goes, so the name now finds the second.
    ZozezEngine::Object::DestroyImmediate(first);
    provide("tap", second);
    CloudServices::OnChannelAudioAction(0, nullptr, Str("tap"));
    EXPECT_EQ(second, held("tap")) << "a second load of the name keeps the newer clip";
    CloudServices::OnChannelAudioAction(0, nullptr, Str("nothing here"));
    EXPECT_EQ(1, CloudServices::channelSounds->get_Count()) << "nothing loads, nothing is kept";

    // A play sounds the held clip once on the emitter; a name never loaded sounds nothing.
    SoundKit::SoundSystem* sound = GetAudioManager().GetSoundSystem();
    ASSERT_NE(nullptr, sound);
    const auto playing = [sound] { return sound->Lock()->GetPlayingCount(); };
    ASSERT_EQ(0U, playing()) << "nothing sounds yet";
    for (int32_t action : {1, 2, 7})
        CloudServices::OnChannelAudioAction(action, nullptr, Str("never loaded"));
    EXPECT_EQ(0U, playing());
    CloudServices::OnChannelAudioAction(1, nullptr, Str("tap"));
    EXPECT_EQ(1U, playing());
    CloudServices::OnChannelAudioAction(7, nullptr, Str("tap"));
    EXPECT_EQ(second, held("tap")) << "playing and unknown actions keep the clip";
    CloudServices::OnChannelAudioAction(2, nullptr, Str("tap"));
    EXPECT_EQ(0, CloudServices::channelSounds->get_Count());
    // The start-up's login (there is no address) fails here, not in the next case's session.
    EXPECT_TRUE(RunUntil([] { return CloudServices::get_State() == CloudServices::kStateOffline; }));
}

// With the settings' test-device flag the start-up makes the test device and reads the SDK's
// name for it; without the flag there is neither (the start-up case above).
TEST_F(CloudTest, TheTestDeviceFlagMakesTheTestDeviceAndReadsItsName)
{
    GameSettings* game = Make("settings")->AddComponent<GameSettings>();
    game->settings = Managed::New<GameSettingsRecord>();
    game->settings->flagC = true;
    CommandLine({});
    MakeServices();
    ASSERT_TRUE(CloudServices::get_IsReady());
    EXPECT_NE(nullptr, CloudServices::get_TestDevice());
    const std::string name = Managed::ToUtf8(CloudServices::get_TestDeviceName());
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(Managed::ToUtf8(Bml::TestDevice::GetDeviceName()), name);
    EXPECT_TRUE(RunUntil([] { return CloudServices::get_State() == CloudServices::kStateOffline; }));
}

TEST_F(CloudTest, ThePauseMessagePausesAndResumesTheSdk)
{
    CommandLine({});
    MakeServices();
    ASSERT_TRUE(CloudServices::get_IsReady());
    std::vector<std::string> heard;
    auto paused = lang::event::listen(bml::Cloud::backgroundEvent, [&] { heard.push_back("pause"); });
    auto resumed = lang::event::listen(bml::Cloud::foregroundEvent, [&] { heard.push_back("resume"); });
    CloudServices::instance->OnApplicationPause(true);
    EXPECT_EQ(std::vector<std::string>{"pause"}, heard);
    CloudServices::instance->OnApplicationPause(false);
    EXPECT_EQ((std::vector<std::string>{"pause", "resume"}), heard);
    EXPECT_TRUE(RunUntil([] { return CloudServices::get_State() == CloudServices::kStateOffline; }));

    // Shutdown pauses the SDK and drops the subscribers of all six events; ready and the
    // services stay.
    CloudServices::add_StateChanged(Callback<CloudAdStateEvent>("OnServicesState", 2));
    CloudServices::add_RewardReceived(Callback<CloudAdRewardEvent>("OnReward", 3));
    CloudServices::add_ChannelLoaded(Callback<CloudChannelLoadedEvent>("OnInt", 1));
    ASSERT_NE(nullptr, CloudServices::Initialized);
    ASSERT_NE(nullptr, CloudServices::LoginSucceeded);
    ASSERT_NE(nullptr, CloudServices::LoginFailed);
    heard.clear();
    CloudServices::Shutdown();
    EXPECT_EQ(std::vector<std::string>{"pause"}, heard);
    const System::MulticastDelegate* events[] = {CloudServices::Initialized,    CloudServices::LoginSucceeded,
                                                 CloudServices::LoginFailed,    CloudServices::StateChanged,
                                                 CloudServices::RewardReceived, CloudServices::ChannelLoaded};
    for (const System::MulticastDelegate* event : events)
        EXPECT_EQ(nullptr, event);
    TakeHeard();
    CloudServices::OnAdReward(Str("placement"), 1, Str("text"));
    CloudServices::OnChannelLoaded(0);
    EXPECT_TRUE(Heard().empty()) << "no subscriber is left to hear the callbacks";
    EXPECT_TRUE(CloudServices::get_IsReady());
    EXPECT_NE(nullptr, CloudServices::get_Ads());
}

TEST_F(CloudTest, BeforeTheStartUpPaymentAnswersItsCodeAndALoginFailsAtOnce)
{
    EXPECT_EQ(-101, CloudServices::InitializePayment(Str("provider"), Str("{}"), nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, CloudServices::get_Payment());
    EXPECT_FALSE(CloudServices::OpenVideoChannel(Str("title"))) << "no channel before the start-up";
    CloudServices::Login(); // nobody listens: nothing
    EXPECT_TRUE(Heard().empty());
    CloudServices::LoginFailed = Callback<CloudLoginFailedEvent>("OnLoginFailed", 2);
    CloudServices::Login();
    EXPECT_EQ(std::vector<std::string>{std::string("login failed -1 ") + CloudNames::kNoIdentityMessage}, TakeHeard());
}

TEST_F(CloudTest, DictionariesConvertBothWaysAndNullStaysNull)
{
    EXPECT_EQ(nullptr, CloudServices::ToStringDict(nullptr));
    EXPECT_EQ(nullptr, CloudServices::ToDictionary(nullptr));
    auto* values = CloudServices::TextDictionary::New();
    values->set_Item(Str("b"), Str("2"));
    values->set_Item(Str("a"), Str("1"));
    CloudServices::TextDictionary* back = CloudServices::ToDictionary(CloudServices::ToStringDict(values));
    ASSERT_EQ(2, back->get_Count());
    EXPECT_EQ("1", Show(back->get_Item(Str("a"))));
    EXPECT_EQ("2", Show(back->get_Item(Str("b"))));
    EXPECT_EQ(0, CloudServices::ToStringDict(CloudServices::TextDictionary::New())->get_Count());
}

TEST_F(CloudTest, WithoutCloudServicesPurchasesAreUnavailableAndFailWithTheirMessages)
{
    PurchaseManager* purchases = PurchaseManager::New();
    purchases->AvailabilityChanged = Callback<PurchaseBoolEvent>("OnBool", 1);
    purchases->RequestFailed = Callback<PurchaseTextEvent>("OnText", 1);
    purchases->RestoreSucceeded = Callback<PurchaseEvent>("OnRestored", 0);
    purchases->RedeemFinished = Callback<PurchaseIntEvent>("OnInt", 1);
    purchases->RewardCodeVerified = Callback<PurchaseBoolEvent>("OnBool", 1);
    purchases->Initialize();
    purchases->Initialize();
    EXPECT_EQ(std::vector<std::string>{"bool False"}, TakeHeard()) << "one report per change";
    EXPECT_FALSE(purchases->initializing);

    EXPECT_TRUE(purchases->FetchWallet()) << "no payment service: the fetch cannot start";
    EXPECT_FALSE(purchases->walletPending) << "a fetch that never started is not in flight";
    purchases->Buy(Str("coins"));
    EXPECT_EQ(std::vector<std::string>{std::string("text ") + CloudNames::kPurchaseFailedMessage}, TakeHeard());
    EXPECT_EQ(CloudNames::kNoCloudServices, purchases->Restore());
    EXPECT_EQ(0, purchases->GetProviderStatus());
    EXPECT_EQ(nullptr, PurchaseManager::GetProviderName());
    EXPECT_FALSE(PurchaseManager::IsProviderFlagSet());

    // The SDK's answers as they arrive from the pump. A restore whose sweep cannot come fails.
    purchases->RestoreFailed = Callback<PurchaseTextEvent>("OnText", 1);
    purchases->OnRestored(Str(""));
    EXPECT_EQ(std::vector<std::string>{std::string("text ") + CloudNames::kRestoreFailedMessage}, TakeHeard());
    // With a fetch in flight the success is told at once, and one more sweep follows that fetch;
    // the fetch's failure then is the wallet's, not the restore's.
    purchases->walletPending = true;
    purchases->OnRestored(Str(""));
    EXPECT_EQ(std::vector<std::string>{"restored"}, TakeHeard());
    EXPECT_TRUE(purchases->walletStale);
    purchases->OnWalletFailed(-1, Str("down"));
    EXPECT_EQ(std::vector<std::string>{"text down"}, TakeHeard());
    struct Redeemed
    {
        int code;
        const char* heard;
    };
    for (const Redeemed& r : {Redeemed{-33, "int 0"}, Redeemed{-34, "int 0"}, Redeemed{-31, "int 2"}})
    {
        purchases->OnRedeemFailed(r.code, Str("refused"));
        EXPECT_EQ(std::vector<std::string>{r.heard}, TakeHeard()) << r.code;
    }
    purchases->OnVerified(Str("coins"));
    purchases->OnVerifyFailed(-1, Str("no"));
    EXPECT_EQ((std::vector<std::string>{"bool True", "bool False"}), TakeHeard());
    purchases->OnBuyFailed(-5, nullptr);
    EXPECT_EQ(std::vector<std::string>{std::string("text ") + CloudNames::kPurchaseFailedMessage}, TakeHeard());
}

// The inactive provider: its operations raise nothing, its queries answer false or 0, it does
// not follow the logins, and its own query answers null at once.
TEST_F(CloudTest, TheInactiveProviderDoesNothingAndAnswersItsQueryWithNullAtOnce)
{
    auto* provider = Managed::New<PurchaseEvents>();
    provider->AvailabilityChanged = Callback<PurchaseBoolEvent>("OnBool", 1);
    provider->RequestFailed = Callback<PurchaseTextEvent>("OnText", 1);
    provider->RestoreSucceeded = Callback<PurchaseEvent>("OnRestored", 0);
    provider->RedeemFinished = Callback<PurchaseIntEvent>("OnInt", 1);
    provider->RewardCodeVerified = Callback<PurchaseBoolEvent>("OnBool", 1);
    provider->Initialize();
    provider->SubscribeLogin();
    EXPECT_EQ(nullptr, CloudServices::LoginSucceeded);
    EXPECT_FALSE(provider->FetchWallet());
    provider->RequestProducts(nullptr);
    provider->Buy(Str("coins"));
    EXPECT_EQ(0, provider->Restore());
    EXPECT_EQ(0, provider->Redeem(Str("CODE")));
    EXPECT_EQ(0, provider->VerifyRewardCode(Str("CODE")));
    EXPECT_EQ(0, provider->GetProviderStatus());
    EXPECT_TRUE(TakeHeard().empty());
    provider->Query(Str("value"), Callback<PurchaseResultCallback>("OnObject", 1));
    EXPECT_EQ(std::vector<std::string>{"object null"}, TakeHeard());
}

// The payment service's answers to the start-up settle availability; every successful login
// runs the start-up again, until the manager unsubscribes.
TEST_F(CloudTest, TheStartUpsAnswersSettleAvailabilityAndEachLoginStartsAgain)
{
    PurchaseManager* purchases = PurchaseManager::New();
    purchases->AvailabilityChanged = Callback<PurchaseBoolEvent>("OnBool", 1);
    purchases->initializing = true;
    purchases->OnStartFailed(-1, Str("no store"));
    EXPECT_FALSE(purchases->initializing);
    EXPECT_EQ(std::vector<std::string>{"bool False"}, TakeHeard());

    // Started while a fetch is in flight: available at once, no second fetch (without a payment
    // service one would fail and clear the flag).
    purchases->initializing = true;
    purchases->walletPending = true;
    purchases->OnStarted(Str(""));
    EXPECT_FALSE(purchases->initializing);
    EXPECT_TRUE(purchases->walletPending);
    EXPECT_EQ(std::vector<std::string>{"bool True"}, TakeHeard());
    // Started with no fetch in flight: available only when the fetch starts.
    purchases->walletPending = false;
    purchases->OnStarted(Str(""));
    EXPECT_EQ(std::vector<std::string>{"bool False"}, TakeHeard());

    purchases->SubscribeLogin();
    purchases->walletPending = true;
    purchases->OnStarted(Str(""));
    purchases->walletPending = false;
    EXPECT_EQ(std::vector<std::string>{"bool True"}, TakeHeard());
    CloudDelegates::Raise(CloudServices::LoginSucceeded, nullptr);
    EXPECT_EQ(std::vector<std::string>{"bool False"}, TakeHeard()) << "the start-up ran again and found no services";
    purchases->walletPending = true;
    purchases->OnStarted(Str(""));
    purchases->walletPending = false;
    TakeHeard();
    purchases->UnsubscribeLogin();
    CloudDelegates::Raise(CloudServices::LoginSucceeded, nullptr);
    EXPECT_TRUE(TakeHeard().empty()) << "unsubscribed";
    EXPECT_TRUE(purchases->available);
}

TEST_F(CloudTest, APurchaseFinishedDuringAFetchAsksForAnotherAndTheFailedLoginReportsUnavailable)
{
    CommandLine({});
    MakeServices();
    PurchaseManager* purchases = PurchaseManager::New();
    purchases->AvailabilityChanged = Callback<PurchaseBoolEvent>("OnBool", 1);
    purchases->SubscribeLogin();
    TakeHeard();
    // A fetch in flight: the purchase's voucher needs one more sweep after it.
    purchases->walletPending = true;
    purchases->OnBought(nullptr);
    EXPECT_TRUE(purchases->walletStale);
    purchases->OnWalletFailed(-1, Str("down"));
    EXPECT_FALSE(purchases->walletPending);
    EXPECT_FALSE(purchases->walletStale) << "a failed fetch waits for the next trigger";

    ASSERT_TRUE(RunUntil([] { return HeardLine("bool False"); })) << "the failed login reports unavailable";
    purchases->UnsubscribeLogin();
}

namespace
{
// The catalog's entry of that key, or null.
DataEntry* EntryOf(DataCatalog* catalog, const char* key)
{
    DataEntry* entry = nullptr;
    return catalog->entries->TryGetValue(Str(key), entry) ? entry : nullptr;
}
} // namespace

TEST_F(CloudTest, TheCatalogKeepsTheFirstEntryOfAKeyAndAnswersEmptyForWhatItLacks)
{
    EXPECT_EQ(-1, StreamingAssetData::GetInt(Str("coins"))) << "no catalog";
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    EXPECT_FALSE(catalog->get_IsLoaded());
    EXPECT_EQ(-1, catalog->GetValue(Str("coins"))) << "empty before any load";
    EXPECT_EQ(-1, StreamingAssetData::GetInt(Str("coins"))) << "before the data arrived";
    ASSERT_TRUE(catalog->Parse(Str(R"({"entries": [
        {"key": "coins", "text": "Coins", "value": "12", "kind": "Reward", "details": {"small": "3", "odd": "x"}},
        {"key": "coins", "text": "Second", "value": "99", "kind": "Offer"},
        {"key": "odd", "text": 5, "value": "1.5", "kind": "Nothing"},
        "not an object",
        {"text": "no key"}]})")));
    EXPECT_TRUE(catalog->get_IsLoaded());
    EXPECT_EQ(2, catalog->entries->get_Count());
    DataEntry* coins = EntryOf(catalog, "coins");
    ASSERT_NE(nullptr, coins);
    EXPECT_EQ("Coins", Show(coins->Text)) << "the first entry of a key wins";
    EXPECT_EQ(12, coins->Value);
    EXPECT_EQ(1, coins->Kind);
    EXPECT_EQ(3, catalog->GetDetailValue(Str("coins"), Str("small")));
    EXPECT_EQ(-1, catalog->GetDetailValue(Str("coins"), Str("odd")));
    EXPECT_EQ(-1, catalog->GetDetailValue(Str("coins"), Str("absent")));
    EXPECT_EQ("DataEntry coins, Coins, Reward, 12", Show(coins->ToString()));
    DataEntry* odd = EntryOf(catalog, "odd");
    ASSERT_NE(nullptr, odd);
    EXPECT_EQ(0, odd->Kind) << "an undefined kind name";
    EXPECT_EQ(-1, odd->Value) << "not a decimal integer";
    EXPECT_EQ("", Show(odd->Text));
    EXPECT_EQ(nullptr, odd->Details);
    EXPECT_EQ(-1, catalog->GetValue(Str("missing")));
    EXPECT_EQ(nullptr, catalog->GetDetails(Str("missing")));
    EXPECT_EQ(12, StreamingAssetData::GetInt(Str("coins"))) << "the screens read the catalog's value";
    EXPECT_EQ(-1, StreamingAssetData::GetInt(Str("missing")));
    std::string dump;
    DataCatalog::DumpDetails(coins->Details, 1, dump);
    EXPECT_NE(std::string::npos, dump.find("   small: 3\n")) << dump;
    // Nested objects and the object items of lists go one level deeper; other items print
    // nothing but their line break.
    dump.clear();
    DataCatalog::DumpDetails(Json::DecodeTable(Str(R"({"a": "1", "nest": {"b": "2"}, "list": [{"c": "3"}, "x"]})")),
                             0, dump);
    EXPECT_EQ("a: 1\nnest: \n   b: 2\nlist: \n   c: 3\n\n\n", dump);

    // The dictionary form writes kind and value as text, and reads back as the same entry.
    JsonTable* written = coins->ToDictionary();
    System::Object* kind = nullptr;
    ASSERT_TRUE(written->TryGetValue(Str(CloudNames::kCatalogKind), kind));
    EXPECT_EQ("Reward", Show(Managed::As<System::String>(kind)));
    DataEntry* back = DataEntry::FromJson(written);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ("DataEntry coins, Coins, Reward, 12", Show(back->ToString()));
    EXPECT_EQ(coins->Details, back->Details);

    for (const char* text : {"[]", "{\"other\": []}", "{\"entries\": {}}", "not json"})
    {
        EXPECT_FALSE(catalog->Parse(Str(text))) << text;
        EXPECT_FALSE(catalog->get_IsLoaded()) << text;
        EXPECT_EQ(0, catalog->entries->get_Count()) << text;
    }
    EXPECT_EQ("c", Show(DataCatalog::KeyFromText(Str("a.b.c")))) << "after the last separator";
    EXPECT_EQ("abc", Show(DataCatalog::KeyFromText(Str("abc"))));
    EXPECT_EQ(nullptr, DataCatalog::KeyFromText(Str("")));
}

// Text ids name entries by the end of their text in the text table; the details pairs are
// the members the details enumeration names ("Coins"), with decimal integer texts.
TEST_F(CloudTest, TheCatalogFindsEntriesByTextIdAfterTheLastSeparatorAndPairsOnlyNamedDetails)
{
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    ASSERT_TRUE(catalog->Parse(Str(R"({"entries": [
        {"key": "coins", "text": "Coins", "value": "12", "kind": "Reward",
         "details": {"amount": "3", "Coins": "50", "Parts": {"Coins": "7"}, "coins": "8"}},
        {"key": "bad", "text": "Bad", "value": "1", "kind": "Offer", "details": {"Coins": "many"}},
        {"key": "plain", "text": "Plain", "value": "4", "kind": "None"},
        {"key": "", "text": "Empty key", "value": "5", "kind": "None"}]})")));
    TextTable::LoadText(Str("1 shop.coins\n2 a.b.coins\n3 coins\n4 coins.\n5 x.missing\n6 shop.plain\n7 shop.bad"));
    struct Case
    {
        int32_t id;
        const char* text;
        int32_t value;
        bool details;
    } cases[] = {
        {1, "Coins", 12, true},     // after the separator
        {2, "Coins", 12, true},     // after the last of several
        {3, "Coins", 12, true},     // no separator: the whole text
        {4, "Empty key", 5, false}, // a separator at the end names the empty key
        {5, "", -1, false},         // no such entry
        {6, "Plain", 4, false},     // an entry without details
        {9, "", -1, false},         // an id without a text names nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.text, Show(catalog->GetText(c.id)));
        EXPECT_EQ(c.value, catalog->GetValue(c.id));
        EXPECT_EQ(c.details, catalog->GetDetails(c.id) != nullptr);
    }

    DataCatalog::DetailPairs* pairs = catalog->GetDetailPairs(1);
    ASSERT_NE(nullptr, pairs);
    ASSERT_EQ(1, pairs->Length()) << "amount, a nested object and another case are not named";
    EXPECT_EQ(0, pairs->Data()[0].get_Key());
    EXPECT_EQ(50, pairs->Data()[0].get_Value());
    for (int32_t id : {5, 6, 7, 9})
    {
        DataCatalog::DetailPairs* none = catalog->GetDetailPairs(id);
        ASSERT_NE(nullptr, none) << id;
        EXPECT_EQ(0, none->Length()) << id;
    }
    TextTable::Reset();
}

// The catalog follows both login outcomes while it exists, and neither after it is gone.
TEST_F(CloudTest, TheCatalogHearsBothLoginEventsUntilItIsDestroyed)
{
    ASSERT_EQ(nullptr, CloudServices::LoginSucceeded);
    ASSERT_EQ(nullptr, CloudServices::LoginFailed);
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    EXPECT_NE(nullptr, CloudServices::LoginSucceeded);
    EXPECT_NE(nullptr, CloudServices::LoginFailed);
    ZozezEngine::Object::DestroyImmediate(catalog->get_gameObject());
    EXPECT_EQ(nullptr, CloudServices::LoginSucceeded);
    EXPECT_EQ(nullptr, CloudServices::LoginFailed);
}

TEST_F(CloudTest, TheCatalogLoadsItsShippedCopyAfterAFailedLoginAndNeverFallsBackToItself)
{
    const std::string shipped = s_Bundle + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kCatalogAssetName;
    WriteFile(shipped, Protected(R"({"entries": [{"key": "k", "text": "shipped", "value": "1", "kind": "None"}]})"));
    CommandLine({});
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    DataCatalog::add_Loaded(Callback<CloudServicesEvent>("OnCatalog", 0));
    MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("catalog loaded"); }));
    ASSERT_NE(nullptr, EntryOf(catalog, "k"));
    EXPECT_EQ("shipped", Show(EntryOf(catalog, "k")->Text));
    TakeHeard();

    // An unreadable shipped copy leaves the catalog empty, once, without a loop.
    WriteFile(shipped, "too short");
    catalog->LoadLocalCopy(-1, Str("offline"));
    EXPECT_FALSE(catalog->get_IsLoaded());
    EXPECT_EQ(0, catalog->entries->get_Count());
    EXPECT_TRUE(Heard().empty()) << "Loaded is not raised";
    DataCatalog::remove_Loaded(Callback<CloudServicesEvent>("OnCatalog", 0));
    DataCatalog::Loaded = nullptr;
}

TEST_F(CloudTest, TheCatalogDownloadsItsFileAfterTheLoginThroughTheAssetsService)
{
    m_StandIn.SignInAccount();
    WriteFile(s_Bundle + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kCatalogAssetName,
              Protected(R"({"entries": [{"key": "k", "text": "shipped"}]})"));
    m_StandIn.service->PutAssetFile(CloudNames::kCatalogAssetName,
                                    CloudAssetFile{Protected(R"({"entries": [{"key": "k", "text": "downloaded"}]})"), "", "", -1});
    CommandLine({"-cloud", m_StandIn.service->BaseAddress()});
    DataCatalog* catalog = Make("catalog")->AddComponent<DataCatalog>();
    DataCatalog::add_Loaded(Callback<CloudServicesEvent>("OnCatalog", 0));
    MakeServices();
    ASSERT_TRUE(RunUntil([] { return HeardLine("catalog loaded"); }));
    ASSERT_NE(nullptr, EntryOf(catalog, "k"));
    EXPECT_EQ("downloaded", Show(EntryOf(catalog, "k")->Text));
    EXPECT_EQ(1u, m_StandIn.service->AssetDownloads(CloudNames::kCatalogAssetName));
    DataCatalog::Loaded = nullptr;
}

// The stand-in store sells "coins" (consumable); the account is signed in and the payment
// service has started with its first sweep done.
class PurchaseTest : public CloudTest
{
protected:
    void TearDown() override
    {
        GameProgress::store = nullptr;
        CloudTest::TearDown();
    }

    PurchaseManager* StartPurchases()
    {
        m_Store.AddProduct({{"coins", "Coins", "A bag of coins", 0.99, "en_US@currency=USD"}});
        m_StandIn.service->SetCatalog("iOSStore",
                                      R"([{"productId":"coins","productType":"CONSUMABLE","productToken":"tok-coins","clientData":{"bonus":"5"}}])");
        m_StandIn.service->SetReceiptVerifier([this](const std::vector<uint8_t>& receipt) { return m_Store.VerifyReceipt(receipt); });
        m_AccountId = m_StandIn.SignInAccount();
        for (const CloudVoucher& voucher : m_Vouchers)
            m_StandIn.service->AddVoucher(m_AccountId, voucher);
        CommandLine({"-cloud", m_StandIn.service->BaseAddress(), "-cloud-ca", CloudTestService::AuthorityFile(), "-store",
                     m_Store.BaseURL()});
        return LogInAndStart();
    }

    // The run ends: the services go; the next run logs in again with the stored token.
    void EndRun()
    {
        CloudServices::quitting = true;
        ZozezEngine::Object::DestroyImmediate(CloudServices::instance->get_gameObject(), false);
        ForgetCloudStartUp();
        CloudServices::s_Settings = CloudGlueRun::SameClients(StandIn::kClientId, StandIn::kSecret);
    }

    // The services' start-up, the login and the purchases' start, as at a run's start.
    PurchaseManager* LogInAndStart()
    {
        MakeServices();
        EXPECT_TRUE(RunUntil([] { return HeardLine("login"); })) << ::testing::PrintToString(Heard());
        TakeHeard();

        PurchaseManager* purchases = PurchaseManager::New();
        purchases->AvailabilityChanged = Callback<PurchaseBoolEvent>("OnBool", 1);
        purchases->VoucherDelivered = Callback<PurchaseTextEvent>("OnText", 1);
        purchases->RequestFailed = Callback<PurchaseTextEvent>("OnText", 1);
        purchases->ProductsReceived = Callback<PurchaseProductsEvent>("OnProducts", 1);
        purchases->VoucherFilter = Callback<PurchaseVoucherFilter>("Accept", 1);
        purchases->Initialize();
        EXPECT_TRUE(RunUntil([] { return HeardLine("bool True"); })) << ::testing::PrintToString(Heard());
        EXPECT_NE(nullptr, CloudServices::get_Payment());
        EXPECT_TRUE(RunUntil([purchases] { return !purchases->walletPending; }));
        return purchases;
    }

    // Starts a sweep and runs until it and the consumptions it started have answered.
    static void Sweep(PurchaseManager* purchases)
    {
        ASSERT_FALSE(purchases->FetchWallet());
        ASSERT_TRUE(RunUntil([purchases] { return !purchases->walletPending && purchases->consuming->get_Count() == 0; }));
    }

    size_t VouchersOf(const std::string& productId) const
    {
        size_t count = 0;
        for (const CloudVoucher& voucher : m_StandIn.service->Vouchers(m_AccountId))
            count += voucher.productId == productId ? 1 : 0;
        return count;
    }

    StoreTestService m_Store;
    std::vector<CloudVoucher> m_Vouchers;
    std::string m_AccountId;
};

TEST_F(PurchaseTest, AConsumableBoughtThroughTheStandInStoreIsConsumedAndDeliveredOnce)
{
    PurchaseManager* purchases = StartPurchases();
    // Available: the provider's own status (1, ready), not the payment object's flag word.
    Bml::ServicePayment* payment = CloudServices::get_Payment();
    ASSERT_NE(1, payment->GetFlags()) << "the two answers must differ for the check to tell them apart";
    EXPECT_EQ(1, purchases->GetProviderStatus());
    EXPECT_EQ((payment->GetFlags() & 2) != 0, PurchaseManager::IsProviderFlagSet());
    purchases->RequestProducts(nullptr);
    ASSERT_TRUE(HeardLine("products coins(Coins,$0.99,1,bonus=5)")) << ::testing::PrintToString(Heard());
    TakeHeard();

    // The consumption takes a while: a sweep meanwhile neither consumes nor delivers again.
    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.delayMilliseconds = 400});
    purchases->Buy(Str("coins"));
    ASSERT_TRUE(RunUntil([] { return HeardLine("asked coins"); })) << ::testing::PrintToString(Heard());
    ASSERT_EQ(1, purchases->consuming->get_Count()) << "consumption in flight";
    EXPECT_EQ(std::vector<std::string>{"asked coins"}, TakeHeard()) << "nothing delivered before the consumption";
    purchases->OnWallet(Str(""));
    EXPECT_EQ(std::vector<std::string>{"asked coins"}, TakeHeard());
    EXPECT_EQ(1, purchases->consuming->get_Count());
    ASSERT_TRUE(RunUntil([] { return HeardLine("text coins"); })) << ::testing::PrintToString(Heard());
    EXPECT_EQ(std::vector<std::string>{"text coins"}, TakeHeard()) << "delivered once its consumption succeeded";
    EXPECT_EQ(1u, m_StandIn.service->Count("/wallet/3.0/consume")) << "asked to consume once";
    EXPECT_EQ(1u, m_StandIn.service->Consumed().size());
    EXPECT_EQ(0u, VouchersOf("coins")) << "consumed from the wallet";

    // The next sweep finds nothing to deliver.
    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{});
    Sweep(purchases);
    EXPECT_TRUE(TakeHeard().empty());
    EXPECT_EQ(1u, m_StandIn.service->Consumed().size());

    purchases->Buy(Str("unknown"));
    EXPECT_EQ(std::vector<std::string>{std::string("text ") + CloudNames::kPurchaseFailedMessage}, TakeHeard());

    // A restore: its success is told once the wallet fetch is on its way; the consumed
    // purchase is not delivered again.
    purchases->RestoreSucceeded = Callback<PurchaseEvent>("OnRestored", 0);
    purchases->RestoreFailed = Callback<PurchaseTextEvent>("OnText", 1);
    ASSERT_EQ(0, purchases->Restore());
    ASSERT_TRUE(RunUntil([] { return HeardLine("restored") || HeardLine(std::string("text ") + CloudNames::kRestoreFailedMessage); }))
        << ::testing::PrintToString(Heard());
    RunUntil([purchases] { return !purchases->walletPending && purchases->consuming->get_Count() == 0; });
    EXPECT_EQ(std::vector<std::string>{"restored"}, TakeHeard());
}

TEST_F(PurchaseTest, AConsumptionARunLeftUnconfirmedIsDeliveredOnceAfterTheRestart)
{
    const std::string progress = EmptyFolder("purchase-progress") + "/progress.xml";
    const auto openProgress = [&progress] {
        GameProgress::store = XmlDataStore::New(Str(progress), true, DataCipher::GetPassword(CipherPassword::Progress));
        GameProgress::store->Load();
    };
    openProgress();
    m_Vouchers = {CloudVoucher{"v-gems", "gems", true, "purchase", ""}};
    // The answer never comes back whole: the SDK keeps the consumption for its next start
    // and would send it again 30 s later; the run ends before that.
    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.status = 500});
    PurchaseManager* first = StartPurchases();
    ASSERT_TRUE(RunUntil([this] { return m_StandIn.service->Count("/wallet/3.0/consume") == 1; }));
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    RunUntil([settled] { return std::chrono::steady_clock::now() > settled; });
    EXPECT_EQ(1, first->consuming->get_Count());
    EXPECT_EQ((std::vector<std::string>{"bool True", "asked gems"}), TakeHeard()) << "nothing delivered";
    EXPECT_TRUE(m_StandIn.service->Consumed().empty());

    // The run ends; the next one reads the progress store again, and the SDK sends the
    // consumption again at its start without telling the game.
    first->VoucherDelivered = nullptr;
    EndRun();
    openProgress();
    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{});
    PurchaseManager* second = LogInAndStart();
    // The record came back from the progress store (and may already have been delivered).
    ASSERT_EQ(1, second->recovered->get_Count() + static_cast<int>(HeardLine("text gems")));
    ASSERT_TRUE(RunUntil([] { return HeardLine("text gems"); })) << ::testing::PrintToString(Heard());
    ASSERT_TRUE(RunUntil([this] { return !m_StandIn.service->Consumed().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"v-gems"}, m_StandIn.service->Consumed());
    EXPECT_EQ(0u, VouchersOf("gems"));
    EXPECT_EQ(0, second->recovered->get_Count());

    // Delivered once: neither a later sweep nor a third run gives it again.
    Sweep(second);
    TakeHeard();
    EndRun();
    openProgress();
    PurchaseManager* third = LogInAndStart();
    EXPECT_EQ(0, third->recovered->get_Count());
    Sweep(third);
    std::vector<std::string> heard = TakeHeard();
    EXPECT_EQ(heard.end(), std::find(heard.begin(), heard.end(), "text gems")) << ::testing::PrintToString(heard);
}

TEST_F(PurchaseTest, AFailedConsumptionDeliversNothingAndALaterSweepConsumesAgain)
{
    m_Vouchers = {CloudVoucher{"v-gems", "gems", true, "purchase", ""}, CloudVoucher{"v-pack", "pack", false, "purchase", ""}};
    // Refused at once, so the SDK does not send it again on its own.
    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{.status = 404});
    PurchaseManager* purchases = StartPurchases();
    RunUntil([purchases] { return purchases->consuming->get_Count() == 0; });
    EXPECT_EQ((std::vector<std::string>{"bool True", "asked gems", "asked pack", "text pack"}), TakeHeard())
        << "the non-consumable is delivered, the consumable is not";
    EXPECT_EQ(1u, VouchersOf("gems")) << "still in the wallet";
    EXPECT_TRUE(m_StandIn.service->Consumed().empty());

    // Still refused: the next sweep tries again and delivers nothing.
    Sweep(purchases);
    EXPECT_EQ((std::vector<std::string>{"asked gems", "asked pack", "text pack"}), TakeHeard());
    EXPECT_EQ(2u, m_StandIn.service->Count("/wallet/3.0/consume"));

    m_StandIn.service->SetSwitch("/wallet/3.0/consume", CloudEndpointSwitch{});
    Sweep(purchases);
    EXPECT_EQ((std::vector<std::string>{"asked gems", "asked pack", "text pack", "text gems"}), TakeHeard());
    EXPECT_EQ(std::vector<std::string>{"v-gems"}, m_StandIn.service->Consumed());
    EXPECT_EQ(0u, VouchersOf("gems"));
    EXPECT_EQ(1u, VouchersOf("pack")) << "a non-consumable stays";

    Sweep(purchases);
    EXPECT_EQ((std::vector<std::string>{"asked pack", "text pack"}), TakeHeard()) << "gems delivered once";
}

// The start-up asks for the payment provider that the settings' third text option names, and
// for the store's own without settings.
TEST_F(PurchaseTest, TheStartUpAsksForTheProviderTheSettingsName)
{
    PurchaseManager* purchases = StartPurchases();
    EXPECT_EQ("iOSStore", Show(PurchaseManager::GetProviderName()));
    GameSettings* game = Make("settings")->AddComponent<GameSettings>();
    game->settings = Managed::New<GameSettingsRecord>();
    game->settings->textOptionC = Str("Simulator");
    purchases->Initialize();
    ASSERT_NE(nullptr, CloudServices::get_Payment());
    EXPECT_EQ("Simulator", Show(PurchaseManager::GetProviderName()));
    GameSettings::instance = nullptr;
}

// A voucher the game refuses stays in the wallet unconsumed and undelivered; a product request
// without a subscriber only starts a wallet fetch.
TEST_F(PurchaseTest, ARefusedVoucherStaysAndAProductRequestNobodyHearsOnlyFetchesTheWallet)
{
    PurchaseManager* purchases = StartPurchases();
    TakeHeard();
    m_StandIn.service->AddVoucher(m_AccountId, CloudVoucher{"v-gems", "gems", true, "purchase", ""});
    purchases->VoucherFilter = Callback<PurchaseVoucherFilter>("Refuse", 1);
    Sweep(purchases);
    EXPECT_EQ(std::vector<std::string>{"refused gems"}, TakeHeard()) << "asked, then neither consumed nor delivered";
    EXPECT_EQ(0u, m_StandIn.service->Count("/wallet/3.0/consume"));
    EXPECT_EQ(1u, VouchersOf("gems"));

    purchases->ProductsReceived = nullptr;
    purchases->RequestProducts(nullptr);
    EXPECT_TRUE(purchases->walletPending) << "the wallet fetch started";
    EXPECT_EQ(0, purchases->products->get_Count()) << "no product list without a subscriber";
    ASSERT_TRUE(RunUntil([purchases] { return !purchases->walletPending; }));
    EXPECT_EQ(std::vector<std::string>{"refused gems"}, TakeHeard()) << "only the sweep";
}

TEST_F(PurchaseTest, WithoutAVoucherFilterASweepDeliversNothingAndTheVoucherWaitsForOne)
{
    PurchaseManager* purchases = StartPurchases();
    TakeHeard();
    m_StandIn.service->AddVoucher(m_AccountId, CloudVoucher{"v-gems", "gems", true, "purchase", ""});
    PurchaseVoucherFilter* filter = purchases->VoucherFilter;
    purchases->VoucherFilter = nullptr;
    {
        LogCapture log;
        Sweep(purchases);
        EXPECT_EQ(1, log.Count("PurchaseManager: no VoucherFilter is set; the wallet's vouchers wait for one."))
            << log.Text();
    }
    EXPECT_TRUE(TakeHeard().empty()) << "nothing delivered";
    EXPECT_EQ(0u, m_StandIn.service->Count("/wallet/3.0/consume")) << "nothing consumed";
    EXPECT_EQ(1u, VouchersOf("gems"));

    // With a filter the next sweep delivers it, once.
    purchases->VoucherFilter = filter;
    Sweep(purchases);
    EXPECT_EQ((std::vector<std::string>{"asked gems", "text gems"}), TakeHeard());
    EXPECT_EQ(std::vector<std::string>{"v-gems"}, m_StandIn.service->Consumed());
    Sweep(purchases);
    EXPECT_TRUE(TakeHeard().empty()) << "delivered once";
}

// A redeemed code whose voucher the wallet already holds is finished at once; one whose voucher
// is not there yet waits for the wallet fetch it starts, whose sweep delivers it.
TEST_F(PurchaseTest, ARedeemedVoucherInTheWalletFinishesAtOnceAndAnotherComesThroughTheSweep)
{
    m_Vouchers = {CloudVoucher{"v-pack", "pack", false, "purchase", ""}};
    PurchaseManager* purchases = StartPurchases();
    purchases->RedeemFinished = Callback<PurchaseIntEvent>("OnInt", 1);
    TakeHeard();

    purchases->OnRedeemed(Str("CODE1"), Str("v-pack"));
    EXPECT_EQ(std::vector<std::string>{"int 1"}, TakeHeard());
    EXPECT_FALSE(purchases->walletPending) << "no fetch for a voucher already there";

    m_StandIn.service->AddVoucher(m_AccountId, CloudVoucher{"v-gift", "gift", false, "purchase", ""});
    purchases->OnRedeemed(Str("CODE2"), Str("v-gift"));
    EXPECT_TRUE(purchases->walletPending) << "the fetch that brings the voucher started";
    ASSERT_TRUE(RunUntil([purchases] { return !purchases->walletPending; }));
    EXPECT_EQ((std::vector<std::string>{"asked pack", "text pack", "asked gift", "text gift"}), TakeHeard())
        << "delivered by the sweep, with no redemption result of its own";
}

// Codes through the payment service: a good reward code verifies and an unknown one fails; a
// redeemed code's voucher comes through the sweep that the redemption starts, and the same
// code again finishes as used up.
TEST_F(PurchaseTest, CodesAreVerifiedAndRedeemedThroughThePaymentService)
{
    m_StandIn.service->AddCode("GOOD", "gift");
    PurchaseManager* purchases = StartPurchases();
    purchases->RedeemFinished = Callback<PurchaseIntEvent>("OnInt", 1);
    purchases->RewardCodeVerified = Callback<PurchaseBoolEvent>("OnBool", 1);
    TakeHeard();

    ASSERT_EQ(0, purchases->VerifyRewardCode(Str("GOOD")));
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"bool True"}, TakeHeard());
    ASSERT_EQ(0, purchases->VerifyRewardCode(Str("NONE")));
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"bool False"}, TakeHeard());

    ASSERT_EQ(0, purchases->Redeem(Str("GOOD")));
    ASSERT_TRUE(RunUntil([] { return HeardLine("text gift"); })) << ::testing::PrintToString(Heard());
    ASSERT_TRUE(RunUntil([purchases] { return !purchases->walletPending; }));
    EXPECT_EQ((std::vector<std::string>{"asked gift", "text gift"}), TakeHeard())
        << "the voucher arrives through the sweep";
    ASSERT_EQ(0, purchases->Redeem(Str("GOOD")));
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"int 0"}, TakeHeard()) << "used up";
}

} // namespace CloudTests

// The interim cloud client against the stand-in service: the protected data file reader,
// the remote data file's download with the shipped copy as its fallback, the asset
// service's callbacks, remote progress values through the storage service, and every call
// failing at once without an address.

#include "tests/game/GameTestPlayer.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "game/cloud/CloudClient.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/EncryptedFileReader.h"
#include "game/cloud/RemoteDataFile.h"
#include "game/flow/GameProgress.h"
#include "game/services/RemoteValueRequest.h"
#include "platform/foundation/URLSettings.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/CloudTestService.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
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
    void OnBool(bool value) { Heard().push_back(value ? "bool True" : "bool False"); }
    ZZ_METHOD(OnBool);
    void OnLoad(Bml::StringDict* paths)
    {
        std::string line = "load";
        Bml::StringList* keys = paths->get_Keys();
        for (int32_t i = 0; i < keys->get_Count(); ++i)
        {
            std::ifstream in(Managed::ToUtf8(paths->get_Item(keys->get_Item(i))), std::ios::binary);
            line += " " + Show(keys->get_Item(i)) + "=" +
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        Heard().push_back(line);
    }
    ZZ_METHOD(OnLoad);
    void OnError(Bml::StringList* names, int32_t error, String*)
    {
        std::string line = "error " + std::to_string(error);
        for (int32_t i = 0; i < names->get_Count(); ++i)
            line += " " + Show(names->get_Item(i));
        Heard().push_back(line);
    }
    ZZ_METHOD(OnError);
    void OnProgress(String* name, float progress)
    {
        Heard().push_back("progress " + Show(name) + " " + std::to_string(static_cast<int>(progress * 100)));
    }
    ZZ_METHOD(OnProgress);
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
        Foundation::GetURLSettings().extraCAFile = CloudTestService::AuthorityFile();
        CloudServices::Reset();
        Heard().clear();
        m_Receiver = Managed::New<CloudReceiver>();
    }

    void TearDown() override
    {
        GameTest::TearDown();
        CloudServices::Reset();
        RemoteStorage::SetFactory(nullptr);
        Foundation::GetURLSettings().extraCAFile.clear();
        RegisterApplicationFolderQueries(ApplicationFolderQueries());
    }

    template <class D> D* Callback(const char* method, int arguments)
    {
        return static_cast<D*>(Managed::CreateDelegate(
            Managed::ClassOf<D>(), m_Receiver, Managed::FindMethod(Managed::ClassOf<CloudReceiver>(), method, arguments, 0)));
    }

    // Frames until done() holds; false after 20 s of real time.
    static bool RunUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            RunGameFrame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The services object against the address ("" for none); frames are left to the test.
    void MakeServices(const std::string& base)
    {
        Cloud::ClientOptions options;
        options.baseURL = base;
        options.assetFolder = s_Documents + CloudNames::kAssetCacheFolder;
        CloudServices::ConfigureClient(options);
        Make("cloud services")->AddComponent<CloudServices>();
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

    static void WriteShipped(const std::string& text)
    {
        WriteFile(s_Bundle + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kConfigAssetName, Protected(text));
    }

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

    CloudReceiver* m_Receiver = nullptr;
    CloudTestService m_Service;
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

    // A file of 2 GB (sparse) is refused before it is read.
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc);
    }
    ASSERT_EQ(0, ::truncate(path.c_str(), 2147483648LL));
    EXPECT_EQ(0u, RaisedBy([&] { Reader()->ReadText(Str(path)); }).find("System.OverflowException"));
    fs::remove(path);
}

TEST_F(CloudTest, AFileMadeBeforeTheLoginDownloadsItsCopyOnceTheIdentityLogsIn)
{
    WriteShipped("{\"Config\": {\"Source\": \"shipped\"}}");
    m_Service.SetAsset(CloudNames::kConfigAssetName, Protected("{\"Config\": {\"Source\": \"downloaded\"}}"));
    MakeServices(m_Service.BaseURL());
    RemoteDataFile* file = NewConfigFile();
    EXPECT_TRUE(file->waiting) << "the services have not started";
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"text {\"Config\": {\"Source\": \"downloaded\"}}"}, TakeHeard());
    EXPECT_TRUE(file->get_IsReady());
    EXPECT_FALSE(file->waiting);
    EXPECT_EQ(CloudServices::kStateOnline, CloudServices::get_State());
    EXPECT_TRUE(CloudServices::get_Identity()->isLoggedIn());
    EXPECT_EQ(1u, m_Service.RequestCount("login"));
    EXPECT_EQ(1u, m_Service.RequestCount("assets"));
    EXPECT_EQ(0u, m_Service.UnauthorisedCount()) << "every call after the login carries the token";

    // A file made after the login asks at once.
    NewConfigFile();
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(2u, m_Service.RequestCount("assets"));
}

TEST_F(CloudTest, DownloadsThatDoNotReadWellGiveWayToTheShippedCopy)
{
    WriteShipped("shipped text");
    MakeServices(m_Service.BaseURL());
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    const std::string good = Protected("downloaded text");
    std::string altered = good;
    altered[good.size() - 1] ^= 0x20;
    const std::string garbage = "sixteen garbage!";
    System::ByteArray* digest = DataCipher::ComputeHash(Managed::NewByteArray(garbage.data(), garbage.size()));
    const std::string undecryptable = std::string(reinterpret_cast<const char*>(digest->Data()), 20) + garbage;
    struct Case
    {
        const char* what;
        bool served;
        std::string asset;
        bool warns;
    };
    const Case cases[] = {
        {"one byte changed after offset 20", true, altered, false},
        {"a good digest over ciphertext that does not decrypt", true, undecryptable, true},
        {"no such asset on the service", false, std::string(), false},
    };
    for (const Case& c : cases)
    {
        if (c.served)
            m_Service.SetAsset(CloudNames::kConfigAssetName, c.asset);
        else
            m_Service.RemoveAsset(CloudNames::kConfigAssetName);
        LogCapture log;
        NewConfigFile();
        ASSERT_TRUE(RunUntil([] { return !Heard().empty(); })) << c.what;
        EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard()) << c.what;
        EXPECT_EQ(c.warns ? 1 : 0, log.Count("does not decrypt")) << c.what << "\n" << log.Text();
    }
    EXPECT_EQ(3u, m_Service.RequestCount("assets"));

    // The shipped copy failing too delivers nothing, with one warning.
    fs::remove(s_Bundle + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kConfigAssetName);
    LogCapture log;
    RemoteDataFile* file = NewConfigFile();
    ASSERT_TRUE(RunUntil([&log] { return log.Contains("the shipped copy"); }));
    for (int i = 0; i < 5; ++i)
        RunGameFrame();
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(file->get_IsReady());
    EXPECT_EQ(1, log.Count("the shipped copy")) << log.Text();
    EXPECT_EQ(4u, m_Service.RequestCount("assets"));
}

TEST_F(CloudTest, TheLocalCopyNeedsNoServiceAndFailuresForOtherNamesDeliverNothing)
{
    WriteShipped("shipped text");
    MakeServices(m_Service.BaseURL());
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    RemoteDataFile* file = NewConfigFile();
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    TakeHeard();
    const size_t asked = m_Service.RequestCount("assets");

    file->Request(true);
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard());
    Bml::StringList* others = Bml::StringList::New();
    others->Add(Str("OtherFile"));
    file->OnAssetsFailed(others, 5, Str("failed"));
    file->OnAssetsFailed(nullptr, 5, Str(CloudNames::kFallbackMessage));
    file->OnAssetsFailed(nullptr, CloudNames::kFallbackCode, Str("another message"));
    for (int i = 0; i < 5; ++i)
        RunGameFrame();
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(asked, m_Service.RequestCount("assets")) << "the local copy never asks the service";
}

TEST_F(CloudTest, AnAssetLoadReportsEachNameAndThenTheLoadedAndTheFailedOnes)
{
    m_Service.SetAsset("Levels.bin", "level bytes");
    MakeServices(m_Service.BaseURL());
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    Bml::StringList* names = Bml::StringList::New();
    for (const char* name : {"Levels.bin", "Absent", "../outside"})
        names->Add(Str(name));
    CloudServices::get_Assets()->Load(names, Callback<Bml::AssetsLoadCallback>("OnLoad", 1),
                                      Callback<Bml::AssetsErrorCallback>("OnError", 3),
                                      Callback<Bml::AssetsProgressCallback>("OnProgress", 2));
    EXPECT_TRUE(Heard().empty()) << "nothing is answered inside the request";
    ASSERT_TRUE(RunUntil([] { return Heard().size() >= 5; }));
    std::vector<std::string> heard = TakeHeard();
    ASSERT_EQ(5u, heard.size());
    std::vector<std::string> progress(heard.begin(), heard.begin() + 3);
    std::sort(progress.begin(), progress.end());
    EXPECT_EQ((std::vector<std::string>{"progress ../outside 100", "progress Absent 100", "progress Levels.bin 100"}),
              progress);
    EXPECT_EQ("load Levels.bin=level bytes", heard[3]);
    EXPECT_EQ(0u, heard[4].find("error ")) << heard[4];
    EXPECT_NE(std::string::npos, heard[4].find(" Absent")) << heard[4];
    EXPECT_NE(std::string::npos, heard[4].find(" ../outside")) << heard[4];
    EXPECT_FALSE(fs::exists(fs::path(s_Documents) / "outside"));
    EXPECT_EQ(0u, RaisedBy([] { CloudServices::get_Assets()->Load(nullptr, nullptr, nullptr, nullptr); })
                      .find("System.ArgumentNullException"));
}

TEST_F(CloudTest, RemoteProgressValuesArriveLaterParsedOrAsTheDefault)
{
    m_Service.SetValue("coins", "17");
    m_Service.SetValue("bad", "12a");
    m_Service.SetValue("flag", " true ");
    m_Service.SetValue("yes", "yes");
    MakeServices(m_Service.BaseURL());
    ASSERT_TRUE(RunUntil([] { return CloudServices::get_IsReady(); }));
    constexpr int32_t kRemote = ProgressTarget::Remote;
    EXPECT_EQ(0, GameProgress::GetInt(Str("coins"), 9, kRemote, Callback<ProgressIntCallback>("OnInt", 1)));
    GameProgress::GetInt(Str("bad"), 9, kRemote, Callback<ProgressIntCallback>("OnInt", 1));
    GameProgress::GetInt(Str("never stored"), 9, kRemote, Callback<ProgressIntCallback>("OnInt", 1));
    EXPECT_FALSE(GameProgress::GetBool(Str("flag"), false, kRemote, Callback<ProgressBoolCallback>("OnBool", 1)));
    GameProgress::GetBool(Str("yes"), true, kRemote, Callback<ProgressBoolCallback>("OnBool", 1));
    GameProgress::GetBool(Str("never stored"), true, kRemote, Callback<ProgressBoolCallback>("OnBool", 1));
    EXPECT_TRUE(Heard().empty()) << "nothing is answered inside the call";
    ASSERT_TRUE(RunUntil([] { return Heard().size() >= 6; }));
    std::vector<std::string> heard = TakeHeard();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ((std::vector<std::string>{"bool False", "bool True", "bool True", "int 0", "int 17", "int 9"}), heard);

    GameProgress::SetBool(Str("stored flag"), true, kRemote);
    GameProgress::SetInt(Str("stored number"), -4, kRemote);
    ASSERT_TRUE(RunUntil([this] { return m_Service.Value("stored number") == "-4"; }));
    ASSERT_TRUE(RunUntil([this] { return m_Service.Value("stored flag") == "True"; }));
    EXPECT_EQ(0u, m_Service.UnauthorisedCount());
}

TEST_F(CloudTest, WithoutAnAddressEveryCallFailsAtOnceAndTheShippedCopyIsRead)
{
    WriteShipped("shipped text");
    MakeServices("");
    RemoteDataFile* file = NewConfigFile();
    EXPECT_TRUE(file->waiting);
    RunGameFrame();
    EXPECT_EQ(CloudServices::kStateOffline, CloudServices::get_State());
    EXPECT_TRUE(CloudServices::get_IsReady());
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard()) << "offline: the shipped copy at once";
    EXPECT_FALSE(file->waiting);

    NewConfigFile();
    EXPECT_TRUE(Heard().empty()) << "nothing inside the constructor";
    RunGameFrame();
    EXPECT_EQ(std::vector<std::string>{"text shipped text"}, TakeHeard()) << "made after the services went offline";

    GameProgress::GetInt(Str("coins"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1));
    Bml::StringList* names = Bml::StringList::New();
    names->Add(Str("Levels.bin"));
    CloudServices::get_Assets()->Load(names, Callback<Bml::AssetsLoadCallback>("OnLoad", 1),
                                      Callback<Bml::AssetsErrorCallback>("OnError", 3), nullptr);
    RunGameFrame();
    RunGameFrame();
    std::vector<std::string> heard = TakeHeard();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ((std::vector<std::string>{"error " + std::to_string(CloudNames::kErrorNoService) + " Levels.bin", "int 9"}),
              heard);
    EXPECT_EQ(0u, m_Service.RequestCount()) << "nothing reaches any service";
}
TEST_F(CloudTest, AFileAddressServesAssetsAndValuesFromFilesAndStoresNothing)
{
    WriteShipped("shipped text");
    const std::string folder = EmptyFolder("cloud-file-service");
    WriteFile(folder + "/assets/v1/" + CloudNames::kConfigAssetName, Protected("file text"));
    WriteFile(folder + "/storage/v1/coins", "23");
    MakeServices("file://" + folder);
    RemoteDataFile* file = NewConfigFile();
    ASSERT_TRUE(RunUntil([] { return !Heard().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"text file text"}, TakeHeard());
    EXPECT_TRUE(file->get_IsReady());

    GameProgress::GetInt(Str("coins"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1));
    GameProgress::GetInt(Str("absent"), 9, ProgressTarget::Remote, Callback<ProgressIntCallback>("OnInt", 1));
    GameProgress::SetInt(Str("written"), 5, ProgressTarget::Remote);
    ASSERT_TRUE(RunUntil([] { return Heard().size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"int 23", "int 9"}), TakeHeard());
    for (int i = 0; i < 3; ++i)
        RunGameFrame();
    EXPECT_FALSE(fs::exists(folder + "/storage/v1/written"));
}
} // namespace CloudTests

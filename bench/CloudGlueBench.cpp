// The game's cloud glue: a player frame with the cloud services' update (SDK pump, empty
// queue) against the same frame with the services object disabled; a 100 KB data catalog
// loaded through DataCatalog (protected file read, digest, decryption, JSON, entries) against
// reading and parsing the same file directly.

#include "bench/support/BenchSupport.h"
#include "tests/game/GameTestPlayer.h"

#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Platform/PlatformFolders.h"
#include "Runtime/Utilities/Argv.h"
#include "game/cloud/CloudNames.h"
#include "game/cloud/CloudServices.h"
#include "game/cloud/DataCatalog.h"
#include "game/savedata/DataCipher.h"
#include "game/savedata/Json.h"
#include "platform/runtime/Strings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

std::string& Bundle()
{
    static std::string folder;
    return folder;
}

// The player with its folders in a scratch place and the cloud services started without an
// address, their failed login delivered: the queue stays empty from then on.
CloudServices* StartServices()
{
    static CloudServices* services = nullptr;
    if (services != nullptr)
        return services;
    StartGameTestPlayer(nullptr);
    const fs::path folder = fs::temp_directory_path() / "zozez-cloud-glue-bench";
    fs::remove_all(folder);
    fs::create_directories(folder / "docs");
    fs::create_directories(folder / "caches");
    Bundle() = (folder / "bundle").string();
    SetDocumentsPathOverride((folder / "docs").string());
    SetCachesPathOverride((folder / "caches").string());
    ApplicationFolderQueries queries;
    queries.bundlePath = [] { return Bundle(); };
    RegisterApplicationFolderQueries(queries);
    SetupArgv(0, nullptr);
    services = ZozezEngine::GameObject::New("cloud services")->AddComponent<CloudServices>();
    for (int i = 0; i < 200 && CloudServices::get_State() == CloudServices::kStateLoggingIn; ++i)
        RunGameFrame(kFrame);
    return services;
}

void BM_CloudServicesFrame(benchmark::State& state)
{
    CloudServices* services = StartServices();
    TimeSideBySide(
        state,
        [&]
        {
            services->set_enabled(true);
            RunGameFrame(kFrame);
        },
        [&]
        {
            services->set_enabled(false);
            RunGameFrame(kFrame);
        });
    services->set_enabled(true);
}
BENCHMARK(BM_CloudServicesFrame)->Unit(benchmark::kMicrosecond);

// A protected catalog of about 100 KB at the shipped copy's place.
std::string WriteCatalog(System::String* password)
{
    std::string text = "{\"entries\": [";
    for (int i = 0; text.size() < 100 * 1024; ++i)
        text += std::string(i == 0 ? "" : ", ") + "{\"key\": \"entry" + std::to_string(i) + "\", \"text\": \"Entry " +
                std::to_string(i) + "\", \"value\": \"" + std::to_string(i * 3) +
                "\", \"kind\": \"Reward\", \"details\": {\"small\": \"" + std::to_string(i % 7) + "\"}}";
    text += "]}";
    const std::string path = Bundle() + "/Data/Raw/" + CloudNames::kStreamingPrefix + CloudNames::kCatalogAssetName;
    fs::create_directories(fs::path(path).parent_path());
    System::ByteArray* bytes = EncryptedFileReader::New(password)->Protect(Managed::NewString(text.c_str()));
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes->Data()), bytes->Length());
    return path;
}

void BM_DataCatalogLoad(benchmark::State& state)
{
    StartServices();
    System::String* password = DataCipher::GetPassword(CipherPassword::RemoteData);
    System::String* path = Managed::NewString(WriteCatalog(password).c_str());
    static DataCatalog* catalog = nullptr;
    if (catalog == nullptr)
        catalog = ZozezEngine::GameObject::New("catalog")->AddComponent<DataCatalog>();
    static EncryptedFileReader* reader = nullptr;
    reader = EncryptedFileReader::New(password);
    TimeSideBySide(
        state, [&] { catalog->LoadLocalCopy(0, nullptr); },
        [&] { benchmark::DoNotOptimize(Json::Decode(reader->ReadText(path))); });
    if (!catalog->get_IsLoaded())
        state.SkipWithError("the catalog did not load");
}
BENCHMARK(BM_DataCatalogLoad)->Unit(benchmark::kMicrosecond);
} // namespace



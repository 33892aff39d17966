// The game's key-value store against single file calls on the same bytes, at 100, 1,000
// and 10,000 keys, plain and encrypted: a save (document, cipher and digest, the flushed
// temporary file, the backup copy and the renames) against one write of the file's bytes,
// and a load (read, digest check, decryption, parse into a fresh map) against one read.

#include "bench/support/BenchSupport.h"
#include "game/savedata/SaveDataAssembly.h"
#include "game/savedata/XmlDataStore.h"
#include "platform/runtime/Files.h"
#include "platform/runtime/Heap.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The runtime, and a collected heap: each case starts from the same heap state, whatever
// the cases before it left behind (their garbage made a case's collections, and so its
// ratio, depend on the order).
void EnsureRuntime()
{
    static bool ready = false;
    if (!ready)
    {
        Managed::Initialize("AOT Root Domain");
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
        ready = true;
    }
    Managed::Collect();
}

std::string BenchFolder()
{
    const std::string folder = (std::filesystem::temp_directory_path() / "zozez-savedata-bench").string();
    std::filesystem::create_directories(folder);
    return folder;
}

// A store of the given size with every kind of value.
XmlDataStore* FilledStore(const std::string& path, bool encrypted, int keys)
{
    XmlDataStore* store = XmlDataStore::New(Managed::NewString(path.c_str()), encrypted, Managed::NewString("bench"));
    for (int i = 0; i < keys; ++i)
    {
        System::String* key = Managed::NewString(("level " + std::to_string(i) + " record").c_str());
        switch (i % 4)
        {
            case 0: store->SetInt(key, i * 37); break;
            case 1: store->SetFloat(key, static_cast<float>(i) * 0.37F); break;
            case 2: store->SetBool(key, i % 3 == 0); break;
            default: store->SetString(key, Managed::NewString("contraption of many parts")); break;
        }
    }
    return store;
}

void BM_StoreSave(benchmark::State& state)
{
    EnsureRuntime();
    const bool encrypted = state.range(1) != 0;
    const std::string path = BenchFolder() + "/save.xml";
    XmlDataStore* store = FilledStore(path, encrypted, static_cast<int>(state.range(0)));
    store->Save();
    System::ByteArray* bytes = System::IO::File::ReadAllBytes(Managed::NewString(path.c_str()));
    System::String* plainPath = Managed::NewString((BenchFolder() + "/plain-write.bin").c_str());
    TimeSideBySide(
        state, [&]() { benchmark::DoNotOptimize(store->Save()); },
        [&]() { System::IO::File::WriteAllBytes(plainPath, bytes); });
    state.SetBytesProcessed(state.iterations() * bytes->Length());
}
BENCHMARK(BM_StoreSave)->ArgsProduct({{100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_StoreLoad(benchmark::State& state)
{
    EnsureRuntime();
    const bool encrypted = state.range(1) != 0;
    const std::string path = BenchFolder() + "/load.xml";
    FilledStore(path, encrypted, static_cast<int>(state.range(0)))->Save();
    System::String* file = Managed::NewString(path.c_str());
    XmlDataStore* store = XmlDataStore::New(file, encrypted, Managed::NewString("bench"));
    int64_t bytes = 0;
    TimeSideBySide(
        state,
        [&]()
        {
            store->Load();
            benchmark::DoNotOptimize(store->get_Count());
        },
        [&]() { bytes = System::IO::File::ReadAllBytes(file)->Length(); });
    if (store->get_Count() != state.range(0))
        state.SkipWithError("the store did not load whole");
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_StoreLoad)->ArgsProduct({{100, 1000, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
} // namespace

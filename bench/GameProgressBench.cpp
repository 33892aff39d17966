// The persistent progress's typed access against the bare store it wraps: 1,000 keys
// written and read back through GameProgress (target check, store call, callback test;
// `family:1` through a composed-key family, which builds its key on each call) against the
// same XmlDataStore calls with keys made beforehand. Counter `ratio` = progress time /
// store time.

#include "bench/support/BenchSupport.h"
#include "game/flow/GameProgress.h"
#include "game/savedata/SaveDataAssembly.h"
#include "platform/runtime/Managed.h"
#include "platform/runtime/Strings.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int kKeys = 1000;

void EnsureRuntime()
{
    static bool ready = false;
    if (!ready)
    {
        Managed::Initialize("AOT Root Domain");
        RegisterSaveDataClasses(Managed::CreateImage("Assembly-CSharp.dll"));
        ready = true;
    }
}

void BM_ProgressReadWrite(benchmark::State& state)
{
    EnsureRuntime();
    const bool family = state.range(0) != 0;
    GameProgress::store =
        XmlDataStore::New(Managed::NewString("/nonexistent/progress.dat"), true, Managed::NewString("bench"));
    XmlDataStore* bare =
        XmlDataStore::New(Managed::NewString("/nonexistent/bare.dat"), true, Managed::NewString("bench"));
    // Managed arrays keep the texts where the collector sees them.
    auto* names = Managed::Array<System::String*>::New(kKeys);
    auto* bareKeys = Managed::Array<System::String*>::New(kKeys);
    for (int i = 0; i < kKeys; ++i)
    {
        names->Data()[i] = Managed::NewString(("Level" + std::to_string(i)).c_str());
        bareKeys->Data()[i] = Managed::NewString(("State:Level" + std::to_string(i)).c_str());
    }
    int64_t sum = 0;
    TimeSideBySide(
        state,
        [&]()
        {
            for (int i = 0; i < kKeys; ++i)
            {
                if (family)
                    GameProgress::SetNamedState(names->Data()[i], i);
                else
                    GameProgress::SetInt(names->Data()[i], i, ProgressTarget::Local);
            }
            for (int i = 0; i < kKeys; ++i)
                sum += family ? GameProgress::GetNamedState(names->Data()[i])
                              : GameProgress::GetInt(names->Data()[i], 0, ProgressTarget::Local, nullptr);
        },
        [&]()
        {
            for (int i = 0; i < kKeys; ++i)
                bare->SetInt(bareKeys->Data()[i], i);
            for (int i = 0; i < kKeys; ++i)
                sum += bare->GetInt(bareKeys->Data()[i], 0);
        });
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kKeys * 2);
    GameProgress::store = nullptr;
}
BENCHMARK(BM_ProgressReadWrite)->ArgName("family")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

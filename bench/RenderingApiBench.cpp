// The managed mesh and material API against the engine or a raw copy in the same run:
// Mesh.vertices set and read back with 10,000 vertices against memcpy of the same bytes in
// and out; Material.SetFloat by property name (identifier lookup plus internal call), by
// property identifier, and Material::SetFloat called natively.

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingTermination.h"
#include "Runtime/Mono/ScriptingWrapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/PropertyNames.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "tools/DataBuilder/DefaultDataFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;
constexpr int32_t kVertices = 10000;
// Each clock interval covers this many calls, so the cost of reading the clock is spread over
// 1,000 of them. The per-call counters divide by it again.
constexpr int kSetFloatRounds = 1000;

const char* const kLevelShader = R"(Shader "Bench/Level" {
  Properties { _Level ("Level", Float) = 0 }
  SubShader { Pass { } }
})";

// Runs inside call_once. The engine and its scripting are started before the manager is fetched,
// and the engine assembly is named before AwakeFromLoad runs.
void StartOnce()
{
    StartDataBuilderEngineWithScripting();
    MonoManager& manager = GetMonoManager();
    manager.SetAssemblyNames({kEngineAssemblyFileName});
    manager.AwakeFromLoad(kAwakeLoadedFromDisk);
    SetForwardScriptExceptions(false);
}

// Google Benchmark may enter a benchmark function several times while it settles on an iteration
// count, so both functions call this and only the first call does the start.
void Start()
{
    static std::once_flag once;
    std::call_once(once, &StartOnce);
}

double Seconds(Clock::time_point begin)
{
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

void BM_MeshVerticesSetAndGet(benchmark::State& state)
{
    Start();
    ZozezEngine::Mesh* mesh = ZozezEngine::Mesh::New();
    auto* vertices = Managed::Array<ZozezEngine::Vector3>::New(kVertices);
    // The components repeat with different periods, so neighbouring vertices differ: vertex 15 is
    // (15, 1, 2).
    for (int32_t i = 0; i < kVertices; ++i)
        (*vertices)[i] = ZozezEngine::Vector3(float(i), float(i % 7), float(i % 13));
    // Both copy targets are allocated before the loop, so the memcpy time holds no allocation.
    std::vector<uint8_t> stored(size_t(kVertices) * sizeof(ZozezEngine::Vector3));
    std::vector<uint8_t> readBack(stored.size());
    double apiSeconds = 0.0;
    double copySeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        mesh->set_vertices(vertices);
        // The returned array is handed to DoNotOptimize so that the read back counts as used.
        benchmark::DoNotOptimize(mesh->get_vertices());
        apiSeconds += Seconds(begin);
        begin = Clock::now();
        std::memcpy(stored.data(), vertices->Data(), stored.size());
        // Makes the compiler treat the bytes in stored as observed, so it cannot fold the two
        // copies into one straight from the managed array.
        benchmark::ClobberMemory();
        std::memcpy(readBack.data(), stored.data(), stored.size());
        benchmark::DoNotOptimize(readBack.data());
        copySeconds += Seconds(begin);
    }
    state.counters["vertices"] = kVertices;
    // Seconds are summed over all iterations and then averaged: 0.02 s over 1,000 iterations gives
    // 20 microseconds.
    state.counters["api_us_per_round_trip"] = apiSeconds * 1e6 / double(state.iterations());
    state.counters["memcpy_us_per_round_trip"] = copySeconds * 1e6 / double(state.iterations());
    state.counters["ratio"] = apiSeconds / copySeconds;
    ZozezEngine::Object::DestroyImmediate(mesh);
}
BENCHMARK(BM_MeshVerticesSetAndGet);

void BM_MaterialSetFloat(benchmark::State& state)
{
    Start();
    auto* shader = static_cast<::Shader*>(Produce(::Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    shader->Reset();
    shader->SetScript(kLevelShader);
    auto* managedShader = static_cast<ZozezEngine::Shader*>(ScriptingWrapperFor(shader));
    ZozezEngine::Material* material = ZozezEngine::Material::New(managedShader);
    // The native object behind the managed wrapper, so all three loops write to the same material.
    // Neither cast is checked at run time: the wrapper has to hold a Material.
    auto* native = static_cast<::Material*>(static_cast<Object*>(material->m_CachedPtr));
    System::String* name = Managed::NewString("_Level");
    // Looked up once, outside the timers. The second and third loops reuse the number, while the
    // first passes the string on every call and so pays for the lookup each time.
    const int32_t id = ZozezEngine::Shader::PropertyToID(name);
    double byNameSeconds = 0.0;
    double byIDSeconds = 0.0;
    double nativeSeconds = 0.0;
    for (auto _ : state)
    {
        Clock::time_point begin = Clock::now();
        for (int i = 0; i < kSetFloatRounds; ++i)
            material->SetFloat(name, float(i));
        byNameSeconds += Seconds(begin);
        begin = Clock::now();
        for (int i = 0; i < kSetFloatRounds; ++i)
            material->SetFloat(id, float(i));
        byIDSeconds += Seconds(begin);
        begin = Clock::now();
        for (int i = 0; i < kSetFloatRounds; ++i)
            native->SetFloat(id, float(i));
        nativeSeconds += Seconds(begin);
        // Reads the last value written, 999, after the third interval has closed, so the read is
        // not timed.
        benchmark::DoNotOptimize(native->GetFloat(id));
    }
    // Calls made by each of the three loops, which is why one divisor serves all three averages.
    const double calls = double(state.iterations()) * kSetFloatRounds;
    state.counters["by_name_ns"] = byNameSeconds * 1e9 / calls;
    state.counters["by_id_ns"] = byIDSeconds * 1e9 / calls;
    state.counters["native_ns"] = nativeSeconds * 1e9 / calls;
    state.counters["ratio_name"] = byNameSeconds / nativeSeconds;
    state.counters["ratio_id"] = byIDSeconds / nativeSeconds;
    // The material goes first, while the shader it was made from still exists.
    ZozezEngine::Object::DestroyImmediate(material);
    ZozezEngine::Object::DestroyImmediate(managedShader);
}
BENCHMARK(BM_MaterialSetFloat);
} // namespace

// Serialized-file throughput on a file of 10^4 mixed objects, against a plain memcpy of the
// same bytes in the same run. BM_WriteFile: every object through its write transfer and the
// file laid out by the writer. BM_ReadFile: the file opened from memory by the persistent
// manager and every object produced and read (objects destroyed between rounds, outside the
// timing). Counters: "engine_MBps", "memcpy_MBps" and "ratio" = engine rate / memcpy rate.

#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileFormat.h"
#include "Runtime/Serialize/Writer/SerializedFileWriter.h"
#include "tests/Runtime/Serialize/Fixtures/SerializeFixtures.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

namespace
{
using BenchClock = std::chrono::steady_clock;
constexpr int kObjectCount = 10000;

struct BenchFile
{
    std::vector<Object*> objects;
    std::vector<uint8_t> bytes;
};

BenchFile& SharedFile()
{
    static BenchFile file = [] {
        StartSerializeTestEngine();
        BenchFile made;
        made.objects = MakeMixedObjects(kObjectCount, 1);
        SerializedFileWriter writer("bench.assets");
        for (int i = 0; i < kObjectCount; ++i)
            writer.AddObject(*made.objects[i], i + 1);
        writer.WriteToBytes(made.bytes);
        return made;
    }();
    return file;
}

void ReportRates(benchmark::State& state, size_t bytes, BenchClock::duration engine, BenchClock::duration baseline)
{
    const double megabytes = static_cast<double>(bytes) * static_cast<double>(state.iterations()) / 1e6;
    const double engineSeconds = std::chrono::duration<double>(engine).count();
    const double baselineSeconds = std::chrono::duration<double>(baseline).count();
    state.counters["engine_MBps"] = megabytes / engineSeconds;
    state.counters["memcpy_MBps"] = megabytes / baselineSeconds;
    state.counters["ratio"] = baselineSeconds / engineSeconds;
}

void BM_WriteFile(benchmark::State& state)
{
    BenchFile& file = SharedFile();
    std::vector<uint8_t> out;
    std::vector<uint8_t> copy(file.bytes.size());
    BenchClock::duration engine{}, baseline{};
    for (auto _ : state)
    {
        const BenchClock::time_point t0 = BenchClock::now();
        SerializedFileWriter writer("bench.assets");
        for (int i = 0; i < kObjectCount; ++i)
            writer.AddObject(*file.objects[i], i + 1);
        writer.WriteToBytes(out);
        benchmark::DoNotOptimize(out.data());
        const BenchClock::time_point t1 = BenchClock::now();
        std::memcpy(copy.data(), file.bytes.data(), file.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const BenchClock::time_point t2 = BenchClock::now();
        engine += t1 - t0;
        baseline += t2 - t1;
    }
    ReportRates(state, file.bytes.size(), engine, baseline);
}

void BM_ReadFile(benchmark::State& state)
{
    BenchFile& file = SharedFile();
    const uint32_t blockSize = SerializedFileFormat::kMemoryBlockSize;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<uint8_t*> table;
    for (size_t at = 0; at < file.bytes.size(); at += blockSize)
    {
        blocks.emplace_back(blockSize, 0);
        std::memcpy(blocks.back().data(), file.bytes.data() + at, std::min<size_t>(blockSize, file.bytes.size() - at));
        table.push_back(blocks.back().data());
    }
    std::vector<uint8_t> copy(file.bytes.size());
    PersistentManager& manager = *GetPersistentManager();
    BenchClock::duration engine{}, baseline{};
    int round = 0;
    for (auto _ : state)
    {
        // Each round reads a fresh file name, so every object is produced and read again.
        const std::string path = "read" + std::to_string(round++) + ".assets";
        std::vector<Object*> loaded;
        loaded.reserve(kObjectCount);
        const BenchClock::time_point t0 = BenchClock::now();
        manager.LoadMemoryFile(path, table.data(), 0, static_cast<uint32_t>(file.bytes.size()));
        for (int i = 1; i <= kObjectCount; ++i)
            loaded.push_back(PPtrToObject(manager.InstanceIDForPathAndLocalID(path, i)));
        const BenchClock::time_point t1 = BenchClock::now();
        std::memcpy(copy.data(), file.bytes.data(), file.bytes.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
        const BenchClock::time_point t2 = BenchClock::now();
        engine += t1 - t0;
        baseline += t2 - t1;
        state.PauseTiming();
        for (auto it = loaded.rbegin(); it != loaded.rend(); ++it)
            if (*it)
                Object::UnregisterObject(*it);
        manager.UnloadMemoryFile(path);
        state.ResumeTiming();
    }
    ReportRates(state, file.bytes.size(), engine, baseline);
}
} // namespace

BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

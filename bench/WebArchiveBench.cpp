// A 16 MB LZMA web archive streamed through the reader in 4 KB chunks (queue blocks, the
// worker's decoding in 256 KB pieces, the body kept in 100 KB blocks), against decoding
// the same LZMA body in one call into one buffer. Counters `stream_MBps`, `one_call_MBps`
// and `ratio` = stream time / one-call time.
#include "Runtime/Files/WebArchiveStream.h"
#include "platform/lzma/LzmaDecoder.h"
#include "tests/support/WebArchiveBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
using BenchClock = std::chrono::steady_clock;
// Upper size of the test body. The archived file is made 64 bytes smaller (line of `data` below),
// and the rates use the real size of the built body.
constexpr size_t kBodySize = 16u << 20;
constexpr size_t kChunk = 4096;

struct Fixture
{
    std::vector<uint8_t> archive;
    std::vector<uint8_t> body;
    uint32_t headerSize = 0;
};

const Fixture& GetFixture()
{
    // Built once, on the first call. The benchmark asks for it before its loop, so neither the
    // making nor the compressing of 16 MB is timed.
    static const Fixture fixture = []
    {
        Fixture f;
        std::vector<uint8_t> data(kBodySize - 64);
        uint32_t state = 1;
        for (size_t i = 0; i < data.size(); ++i)
        {
            // The generator moves on once per 16 bytes, so the data is runs of 16 equal bytes with
            // values 0 to 63, which LZMA can shrink. From state 1 the first step gives 1015568748,
            // whose top byte is 60, so the first 16 bytes are 60.
            if (i % 16 == 0)
                state = state * 1664525u + 1013904223u;
            data[i] = static_cast<uint8_t>((state >> 24) & 0x3F);
        }
        f.body = BuildWebArchiveBody({{"CAB-big", data}});
        f.archive = BuildWebArchiveFromBody(f.body, WebArchiveLayout{.compressed = true});
        f.headerSize = WebArchiveHeaderSize(f.archive);
        return f;
    }();
    return fixture;
}

void BM_StreamedArchiveAgainstOneCallDecode(benchmark::State& state)
{
    const Fixture& f = GetFixture();
    std::vector<uint8_t> output(f.body.size());
    double streamSeconds = 0.0;
    double oneCallSeconds = 0.0;
    for (auto _ : state)
    {
        auto start = BenchClock::now();
        auto* reader = new WebArchiveStream(nullptr, 0, 0);
        for (size_t offset = 0; offset < f.archive.size(); offset += kChunk)
            reader->AppendData(f.archive.data() + offset, std::min(kChunk, f.archive.size() - offset), false);
        // The end of the data is a call of its own, with no bytes and the last flag set. It has to
        // come before the wait, and the wait before the error check.
        reader->AppendData(nullptr, 0, true);
        reader->WaitForCompletion();
        // SkipWithError does not leave the loop body, so the reader is still released and the
        // one-call half still runs.
        if (reader->IsFailed())
            state.SkipWithError(reader->GetError().c_str());
        reader->Release();
        streamSeconds += std::chrono::duration<double>(BenchClock::now() - start).count();

        start = BenchClock::now();
        const uint8_t* coded = f.archive.data() + f.headerSize;
        LzmaDecoder decoder;
        decoder.Allocate(coded, f.body.size());
        decoder.Init();
        // In: the room in the output. Out: the bytes decoded, compared with the body size below.
        size_t produced = output.size();
        // Decode starts 13 bytes into the coded data, while Allocate gets its start, so the same
        // 13 come off the input length.
        size_t consumed = f.archive.size() - f.headerSize - 13;
        decoder.Decode(output.data(), &produced, coded + 13, &consumed, true, nullptr);
        benchmark::DoNotOptimize(output.data());
        oneCallSeconds += std::chrono::duration<double>(BenchClock::now() - start).count();
        if (produced != f.body.size())
            state.SkipWithError("one-call decode came short");
    }
    // Both time sums cover the whole run, so the size is multiplied by the iterations: 16 MB over
    // 3 iterations is 48 MB, and 2 s of streaming would give 24 MB/s.
    const double megabytes = static_cast<double>(f.body.size()) / (1 << 20) * static_cast<double>(state.iterations());
    state.counters["stream_MBps"] = megabytes / streamSeconds;
    state.counters["one_call_MBps"] = megabytes / oneCallSeconds;
    state.counters["ratio"] = streamSeconds / oneCallSeconds;
}
BENCHMARK(BM_StreamedArchiveAgainstOneCallDecode)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace

// Rendering a 1024x1024 procedural output through the kit against filling the same
// buffer directly with the same pattern; counter "ratio" = kit time / direct time.

#include "bench/support/BenchSupport.h"
#include "platform/substance/Substance.h"
#include "platform/substance/SubstanceAssembly.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace substance;

namespace
{
// Builds a one-node checker graph, links it into a binary and opens a render handle on that
// binary, all before any timing. TimeSideBySide is then given two lambdas, one rendering through
// the handle and one filling a second buffer by hand. The two buffers are compared afterwards, so
// a ratio counts only if both sides drew the same picture.
constexpr int kSize = 1024;

void BM_CheckerOutput1024(benchmark::State& state)
{
    Graph graph;
    graph.name = "checker";
    graph.inputs = {{.identifier = 1, .type = 3, .name = "a", .defaults = {1, 0, 0, 1}},
                    {.identifier = 2, .type = 3, .name = "b", .defaults = {0, 0, 1, 1}},
                    {.identifier = 3, .type = 4, .name = "cells", .defaults = {16, 0, 0, 0}}};
    // The params refer to the inputs by identifier: 1 and 2 are the two colours, 3 the number of
    // cells per side. Output 10 is the one the channel layout below reads.
    graph.outputs = {{.identifier = 10, .generator = Generator::Checker, .params = {1, 2, 3, 0}}};
    const std::vector<uint8_t> assembly = WriteAssembly({{graph}});

    LinkerContext* linkerContext = nullptr;
    LinkerHandle* linker = nullptr;
    RuntimeContext* context = nullptr;
    RuntimeHandle* handle = nullptr;
    substanceLinkerContextInit(&linkerContext, kLinkerVersion, kLinkerTarget);
    substanceLinkerHandleInit(&linker, linkerContext);
    substanceLinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size());
    ChannelDescription layout;
    for (uint32_t c = 0; c < 4; ++c)
        layout.entries[c] = {10, c, 0.0f, 1.0f};
    // Filled in by substanceLinkerHandleCreateOutput; selecting and rendering both use the number
    // it returns.
    uint32_t output = 0;
    substanceLinkerHandleCreateOutput(linker, &output, kFormatRaw8, 1, 2, &layout);
    substanceLinkerHandleSelectOutputs(linker, kSelectAdd, output);
    const uint8_t* binary = nullptr;
    size_t size = 0;
    substanceLinkerHandleLink(linker, &binary, &size);
    substanceContextInit(&context);
    if (substanceHandleInit(&handle, context, binary, size, nullptr) != kOk)
    {
        state.SkipWithError("link failed");
        return;
    }

    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    std::vector<uint8_t> direct(pixels.size());
    TimeSideBySide(
        state, [&] { substanceHandleRender(handle, output, kSize, kSize, pixels.data()); },
        [&]
        {
            // 1024 / 16 = 64 pixels, matching the default of "cells". Pixel (70, 10) lies in cell
            // (1, 0), an odd sum, so it is blue; (70, 70) lies in (1, 1), an even sum, so it is
            // red.
            const int cell = kSize / 16;
            for (int y = 0; y < kSize; ++y)
                for (int x = 0; x < kSize; ++x)
                {
                    uint8_t* p = &direct[(size_t(y) * kSize + size_t(x)) * 4];
                    const bool first = ((x / cell + y / cell) & 1) == 0;
                    p[0] = first ? 255 : 0;
                    p[1] = 0;
                    p[2] = first ? 0 : 255;
                    p[3] = 255;
                }
            benchmark::DoNotOptimize(direct.data());
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * kSize * kSize);
    // Compares all 4,194,304 bytes, so a single differing channel value marks the run as an error.
    if (pixels != direct)
        state.SkipWithError("kit and direct fill differ");

    // Released in reverse: each handle before its context, and the linker that supplied `binary`
    // after the handle made from it.
    substanceHandleRelease(handle);
    substanceContextRelease(context);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
}
BENCHMARK(BM_CheckerOutput1024)->Unit(benchmark::kMillisecond);
} // namespace

// ShaderLang parse time of a large shader text (about 1 MB: many passes, each with vertex and
// fragment programs of several sub-programs) against counting the text's lines in the same
// round, the least any reader of those bytes does. Counter "ratio" = parse time / line-count time.
#include "Runtime/Shaders/ShaderLang/ParserShader.h"
#include "Runtime/Shaders/ShaderLang/ShaderErrors.h"
#include "Runtime/Shaders/ShaderLang/ShaderLangParser.h"
#include "tests/Runtime/Shaders/ShaderLang/ShaderTextFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>

namespace
{
size_t CountLines(const std::string& text)
{
    size_t lines = 1;
    const char* p = text.data();
    const char* const end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr)
    {
        ++lines;
        ++p;
    }
    return lines;
}

void BM_ParseLargeShaderVersusLineCount(benchmark::State& state)
{
    ShaderLangTest::ScopedNameRegistries registries;
    const std::string text = ShaderLangTest::MakeLargeShaderText(static_cast<size_t>(state.range(0)));
    using Clock = std::chrono::steady_clock;
    Clock::duration parseTime{}, countTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        ShaderErrors errors;
        auto shader = ShaderLang::ParseShaderText(text.data(), text.size(), ShaderLangTest::kApiGLES, errors);
        benchmark::DoNotOptimize(shader.get());
        if (shader == nullptr || errors.HasErrors())
        {
            state.SkipWithError("the benchmark shader did not parse");
            return;
        }
        shader.reset();
        const Clock::time_point t1 = Clock::now();
        size_t lines = 0;
        for (int repeat = 0; repeat < 10; ++repeat)
            lines += CountLines(text);
        benchmark::DoNotOptimize(lines);
        const Clock::time_point t2 = Clock::now();
        parseTime += t1 - t0;
        countTime += (t2 - t1) / 10;
    }
    const double parseNs = std::chrono::duration<double, std::nano>(parseTime).count();
    const double countNs = std::chrono::duration<double, std::nano>(countTime).count();
    const double rounds = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["parse_us"] = parseNs / rounds / 1000.0;
    state.counters["linecount_us"] = countNs / rounds / 1000.0;
    state.counters["ratio"] = countNs > 0.0 ? parseNs / countNs : 0.0;
}
BENCHMARK(BM_ParseLargeShaderVersusLineCount)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
} // namespace

// Text layout in characters per second, against a raw loop that sums the same text's
// advances from a prepared table, in the same run. Two fonts: a static font of
// printable ASCII, and DejaVu Sans as a dynamic font whose glyphs are already cached
// in an in-memory atlas. Counters: engine_chars_per_s, baseline_chars_per_s and
// ratio = layout time / baseline time. The interface's text generation (a box, an anchor,
// the pivot frame; with best fit its size search) is measured against the text layout
// called directly for the same text and box: ui_chars_per_s, layout_chars_per_s, ratio.

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontGlyphAtlas.h"
#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/TextHooks.h"
#include "Runtime/Text/TextLayout.h"
#include "tests/support/ClassStartup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Ties the dynamic font to the atlas: MakeDynamicBenchFont stores this id in the font, and the
// hook set in StartTextEngineOnce maps it back to s_BenchAtlas. Any other id resolves to null.
constexpr int32_t kBenchTextureID = 42;
// Namespace storage keeps the atlas alive for the whole run, because the hook hands out its
// address. The dynamic fonts of both benchmark functions carry the same id and so share this one
// object.
MemoryGlyphAtlas s_BenchAtlas;

void StartTextEngineOnce()
{
    // Google Benchmark may call a benchmark function several times while it settles on an
    // iteration count, and both functions here call this one, so the flag keeps class registration
    // to a single pass.
    static bool started = false;
    if (started)
        return;
    started = true;
    StartBaseClasses();
    // The text classes are registered before StartRegisteredClasses runs, and fonts are produced
    // only after this function has returned.
    RegisterTextClasses();
    StartRegisteredClasses();
    GetTextHooks().resolveGlyphAtlas = [](int32_t id) -> FontGlyphAtlas* {
        return id == kBenchTextureID ? &s_BenchAtlas : nullptr;
    };
}

Font* MakeStaticBenchFont()
{
    auto* font = static_cast<Font*>(Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetFontSize(16);
    font->SetLineSpacingValue(19.0F);
    // Covers codes 32 to 126, which is 95 glyphs. The tab in the bench text (code 9) gets no entry
    // here.
    for (uint16_t code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        // Widths cycle through 6 to 10: 'A' is 65, 65 % 5 is 0, so it is 6 wide, and 'B' is 7
        // wide.
        info.width = float(6 + code % 5);
        info.vert = Rectf(0.0F, 12.0F, info.width, -15.0F);
        info.uv = Rectf(float(code) / 128.0F, 0.5F, 0.01F, -0.1F);
        font->GetCharacterRects().push_back(info);
    }
    // Runs after the loop, when the list of glyph rectangles is complete.
    font->CacheRects();
    // Both pairs occur in the bench text, in "AV" and "To", so layout meets kerned pairs as well
    // as unkerned ones.
    font->GetKerningValues()[{'A', 'V'}] = -1.0F;
    font->GetKerningValues()[{'T', 'o'}] = -1.0F;
    return font;
}

Font* MakeDynamicBenchFont()
{
    auto* font = static_cast<Font*>(Produce(Font::kClassID, 0, kMemFont, kCreateObjectDefault));
    font->Reset();
    font->SetConvertCase(Font::kDynamicConvertCase);
    font->SetFontSize(16);
    font->SetLineSpacingValue(19.0F);
    font->SetTextureID(kBenchTextureID);
    std::ifstream file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // istreambuf_iterator reads raw bytes; an istream_iterator would skip whitespace characters
    // and corrupt the font data.
    font->SetFontData(std::vector<char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    // Comes last, so that the font wakes with its size, texture id and file data already set.
    font->AwakeFromLoad(kAwakeCreatedFromCode);
    return font;
}

std::vector<uint16_t> BenchText()
{
    const std::string sentence = "The quick brown fox jumps over the lazy dog. AV To\tWater 0123456789, said Zoe! ";
    std::string text;
    // Whole sentences are appended until the length reaches 4000. One sentence is 79 characters,
    // so 50 copies give 3950 and the 51st ends the loop at 4029. All of it is ASCII, so each char
    // widens to exactly one UTF-16 unit.
    while (text.size() < 4000)
        text += sentence;
    return std::vector<uint16_t>(text.begin(), text.end());
}

void BM_TextLayout(benchmark::State& state)
{
    StartTextEngineOnce();
    // Function statics, so repeated calls of the benchmark reuse the same two fonts and their
    // setup stays out of the timed loop.
    static Font* staticFont = MakeStaticBenchFont();
    static Font* dynamicFont = MakeDynamicBenchFont();
    Font* font = state.range(0) == 0 ? staticFont : dynamicFont;
    const std::vector<uint16_t> units = BenchText();
    const UTF16String text(units.data(), int32_t(units.size()));

    // The baseline's table: each character's advance, read the way layout reads it.
    float advances[65536] = {};
    // The table has an entry for each possible uint16_t, so no code can index past its end.
    // Repeated characters just store the same slot again.
    for (uint16_t code : units)
        advances[code] = font->GetCharacterWidth(code, 0, 0);

    TextLayoutSettings settings;
    // Lines are limited to 400 units in width, while the height is so large that it does not limit
    // this text.
    settings.extents = Vector2f(400.0F, 1.0e9F);
    settings.pixelCorrect = true;
    std::vector<UIVertex> vertices;
    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{};
    Clock::duration baselineTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        {
            // The inner scope ends before t1 is taken, so constructing and destroying the layout
            // both count as layout time. The vertex vector lives outside the loop, so capacity it
            // has gained can serve later iterations.
            TextLayout layout(text, font, settings, vertices);
            layout.Prepare();
            layout.Generate();
            benchmark::DoNotOptimize(layout.GetTotalHeight());
        }
        const Clock::time_point t1 = Clock::now();
        float pen = 0.0F;
        for (uint16_t code : units)
        {
            pen += advances[code];
            // Forces the running sum to exist after every character. Without it the compiler could
            // drop the loop, as pen is not used afterwards.
            benchmark::DoNotOptimize(pen);
        }
        const Clock::time_point t2 = Clock::now();
        // t1 closes the layout interval and opens the baseline one, so the two intervals meet
        // without a gap.
        engineTime += t1 - t0;
        baselineTime += t2 - t1;
    }
    const double characters = double(units.size()) * double(state.iterations());
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    const double baselineSeconds = std::chrono::duration<double>(baselineTime).count();
    state.counters["engine_chars_per_s"] = characters / engineSeconds;
    state.counters["baseline_chars_per_s"] = characters / baselineSeconds;
    state.counters["ratio"] = engineSeconds / baselineSeconds;
}
BENCHMARK(BM_TextLayout)->Arg(0)->Arg(1)->ArgName("dynamic");

void BM_UITextGeneration(benchmark::State& state)
{
    StartTextEngineOnce();
    // A separate object from the dynamic font in BM_TextLayout, though built in the same way.
    static Font* dynamicFont = MakeDynamicBenchFont();
    const bool bestFit = state.range(0) != 0;
    const std::vector<uint16_t> units = BenchText();
    // Narrowing each unit to a char gives valid UTF-8 only because the bench text is pure ASCII.
    // Non-ASCII text would need a real conversion here.
    const std::string utf8(units.begin(), units.end());
    const UTF16String text(utf8.c_str());

    TextGenerationRequest request;
    request.fontSize = 16;
    request.extents = Vector2f(400.0F, 4000.0F);
    request.pivot = Vector2f(0.5F, 0.5F);
    request.anchor = 4;
    request.bestFit = bestFit;
    request.minSize = 10;
    request.maxSize = 20;
    TextLayoutSettings settings;
    // The direct layout stays at size 16 even when best fit is on. In that case the ratio compares
    // a search between sizes 10 and 20 with one layout at a fixed size.
    settings.fontSize = 16;
    settings.extents = Vector2f(400.0001F, 4000.0001F);
    settings.alignment = kTextAlignCenter;
    settings.pixelCorrect = true;
    TextGenerator generator;
    std::vector<UIVertex> vertices;
    using Clock = std::chrono::steady_clock;
    Clock::duration uiTime{};
    Clock::duration layoutTime{};
    for (auto _ : state)
    {
        const Clock::time_point t0 = Clock::now();
        // One generator serves all iterations, so whatever it keeps between calls is part of what
        // is measured.
        generator.Populate(utf8.c_str(), dynamicFont, request);
        benchmark::DoNotOptimize(generator.vertexCount);
        const Clock::time_point t1 = Clock::now();
        {
            TextLayout layout(text, dynamicFont, settings, vertices);
            layout.Prepare();
            layout.Generate();
            benchmark::DoNotOptimize(layout.GetTotalHeight());
        }
        const Clock::time_point t2 = Clock::now();
        uiTime += t1 - t0;
        layoutTime += t2 - t1;
    }
    const double characters = double(units.size()) * double(state.iterations());
    const double uiSeconds = std::chrono::duration<double>(uiTime).count();
    const double layoutSeconds = std::chrono::duration<double>(layoutTime).count();
    state.counters["ui_chars_per_s"] = characters / uiSeconds;
    state.counters["layout_chars_per_s"] = characters / layoutSeconds;
    state.counters["ratio"] = uiSeconds / layoutSeconds;
    // Holds the value left by the last Populate, not an average over the iterations.
    state.counters["size_used"] = double(generator.fontSizeUsedForBestFit);
}
BENCHMARK(BM_UITextGeneration)->Arg(0)->Arg(1)->ArgName("bestFit");
} // namespace

// The channel's content and state, each against the plain work underneath: a 500-video group
// with cue points parsed into records against a JSON parse of the same text, and the model
// with 1,000 watched videos saved to text against writing the same bytes.

#include "external/Reels/source/channel/ChannelModel.h"
#include "external/Reels/source/channel/ContentJson.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

// Builds the same text on each call, so both parse benchmarks read identical input. The arguments
// follow the placeholders in order: video 8 gets a leading comma, id v8 and category c/1, since 8
// % 7 is 1. snprintf cuts off whatever exceeds the buffer, so a longer template needs a larger one
// or the JSON breaks.
std::string groupText()
{
    std::string text = R"({"content":[)";
    for (int i = 0; i < 500; ++i)
    {
        char video[1024];
        std::snprintf(video, sizeof video,
                      R"(%s{"id":"v%d","contentUrl":"https://media/v%d.mp4","title":"Video %d","length":60000,)"
                      R"("categories":["c/%d"],"cuePoints":[{"name":"m","type":"midroll","milliseconds":30000},)"
                      R"({"name":"p","type":"promotion","milliseconds":10000,"metadata":{"name":"banner",)"
                      R"("durationMillis":5000,"scaleFactor":{"normal":{"width":0.5,"height":0}},)"
                      R"("images":[{"id":"high-res","url":"https://img/%d.png"}]}}]})",
                      i ? "," : "", i, i, i, i % 7, i);
        text += video;
    }
    return text + "]}";
}

void BM_GroupParsedIntoRecords(benchmark::State& state)
{
    const std::string text = groupText();
    const bool promotions = true;
    for (auto _ : state)
    {
        // A new object per pass puts the whole parse inside the measurement, as in the plain
        // benchmark; the difference between the two is the cost of building records. Summing the
        // cue points gives the compiler a result it cannot discard.
        util::JSON group;
        group.parse(text);
        size_t cues = 0;
        for (const util::JSON& video : group.getArray("content"))
            cues += channel::parseVideoInfo("reelstv", video, promotions, 2048, 1536).cuePoints.size();
        benchmark::DoNotOptimize(cues);
    }
}
BENCHMARK(BM_GroupParsedIntoRecords);

void BM_GroupPlainJsonParse(benchmark::State& state)
{
    const std::string text = groupText();
    for (auto _ : state)
    {
        util::JSON group;
        group.parse(text);
        benchmark::DoNotOptimize(group.getArray("content").size());
    }
}
BENCHMARK(BM_GroupPlainJsonParse);

lang::Ptr<channel::ChannelModel> watchedModel()
{
    lang::Ptr<channel::ChannelModel> model(new channel::ChannelModel(""));
    bool first = false;
    // Odd numbers go to one channel and even ones to the other, 500 each. The ids differ
    // throughout, so no mark repeats an earlier one.
    for (int i = 0; i < 1000; ++i)
        model->markVideoWatched(i % 2 ? "reelstv" : "games", "video" + std::to_string(i), first);
    return model;
}

// Both saving benchmarks overwrite this same file, so they face the same disk and directory.
std::string scratchFile() { return (std::filesystem::temp_directory_path() / "channel_bench.data").string(); }

void writeFile(const std::string& bytes)
{
    // Truncating keeps the file from growing between passes, and binary mode writes the bytes
    // unchanged. The stream closes when the function returns, so flushing and closing count as
    // part of the measured write.
    std::ofstream out(scratchFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void BM_ModelSaved(benchmark::State& state)
{
    auto model = watchedModel();
    // Serialisation happens inside the loop here, while the baseline does it once beforehand; the
    // gap between the two is the cost of toString.
    for (auto _ : state)
        writeFile(model->toString());
}
BENCHMARK(BM_ModelSaved);

void BM_SameBytesWritten(benchmark::State& state)
{
    const std::string bytes = watchedModel()->toString();
    for (auto _ : state)
        writeFile(bytes);
}
BENCHMARK(BM_SameBytesWritten);

} // namespace

// The video player's cue-point check, as the position clock runs it every 0.1 seconds:
// 100 pending points, none of them due, against a scan of the same times kept sorted that
// stops at the first point not yet due.

#include "Basalt/source/pf/VideoPlayer.h"
#include "bench/support/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace
{
// The player's own check without a presenter: the six presenter calls do nothing.
class SilentImpl : public pf::VideoPlayerImplBase
{
public:
    SilentImpl() : VideoPlayerImplBase(nullptr) {}
    bool playVideo(const std::string&, bool, float) override { return true; }
    void show() override {}
    void hide() override {}
    void close() override {}
    void pause() override {}
    void resume() override {}
};

void BM_CuePointCheck(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<pf::VideoPlayerListener::CuePoint> points;
    std::vector<float> sorted;
    for (int i = 0; i < count; ++i)
    {
        // Out of order, as callers hand them over.
        const float time = 10.0f + static_cast<float>((i * 37) % count);
        points.push_back({"cue" + std::to_string(i), "chapter", time});
        sorted.push_back(time);
    }
    std::sort(sorted.begin(), sorted.end());
    lang::Ptr<SilentImpl> impl(new SilentImpl);
    impl->setCuePoints(points);
    float position = 0.0f;
    size_t due = 0;
    TimeSideBySide(
        state,
        [&]
        {
            position = position < 9.0f ? position + 0.1f : 0.0f;
            impl->updatePosition(position);
        },
        [&]
        {
            size_t i = 0;
            while (i < sorted.size() && sorted[i] <= position)
                ++i;
            due += i;
            benchmark::DoNotOptimize(due);
        });
    if (impl->cuePoints.size() != points.size())
        state.SkipWithError("a cue point fired");
}
BENCHMARK(BM_CuePointCheck)->Arg(100);
} // namespace

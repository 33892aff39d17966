// The sound recipes' generators: a clip lasts its recipe's length, one-shots fade in and
// out, a hum loop joins without a jump, a burst dies away and a sweep rises.

#include "tools/SoundSynth/SoundSynthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using SoundSynthesis::Recipe;

namespace
{
double Rms(const std::vector<int16_t>& s, size_t begin, size_t end)
{
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(end - begin));
}

// Upward zero crossings in [begin, end).
int Crossings(const std::vector<int16_t>& s, size_t begin, size_t end)
{
    int count = 0;
    for (size_t i = begin + 1; i < end; ++i)
        count += s[i - 1] < 0 && s[i] >= 0 ? 1 : 0;
    return count;
}

Recipe Make(Recipe::Kind kind, double seconds)
{
    Recipe recipe;
    recipe.kind = kind;
    recipe.seconds = seconds;
    recipe.peak = 0.8;
    return recipe;
}
} // namespace

TEST(SoundSynthesisTest, EveryKindLastsItsLengthAndOneShotsFadeAtBothEnds)
{
    for (Recipe::Kind kind : {Recipe::Kind::Tone, Recipe::Kind::Sweep, Recipe::Kind::Burst, Recipe::Kind::Hum})
    {
        const Recipe recipe = Make(kind, 0.4);
        const std::vector<int16_t> samples = SoundSynthesis::Render(recipe);
        ASSERT_EQ(size_t(0.4 * 22050), samples.size()) << int(kind);
        EXPECT_GT(Rms(samples, 0, samples.size()), 1000.0) << int(kind);
        if (kind == Recipe::Kind::Hum)
            continue;
        EXPECT_EQ(0, samples.front()) << int(kind);
        EXPECT_EQ(0, samples.back()) << int(kind);
    }
}

TEST(SoundSynthesisTest, AHumJoinsItsEndToItsStartAndKeepsItsPitch)
{
    Recipe recipe = Make(Recipe::Kind::Hum, 1.0);
    recipe.frequency = 55.3;
    const std::vector<int16_t> samples = SoundSynthesis::Render(recipe);
    // The step from the last sample to the first is no larger than a step inside.
    int largest = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(int(samples[i]) - int(samples[i - 1])));
    EXPECT_LE(std::abs(int(samples.front()) - int(samples.back())), largest);
    // Counted round the loop: the crossing at the join is the cycle's start.
    const int wrap = samples.back() < 0 && samples.front() >= 0 ? 1 : 0;
    EXPECT_EQ(55, Crossings(samples, 0, samples.size()) + wrap) << "whole cycles, the nearest to the frequency";
}

TEST(SoundSynthesisTest, ABurstDiesAwayAndASweepRises)
{
    const std::vector<int16_t> burst = SoundSynthesis::Render(Make(Recipe::Kind::Burst, 0.5));
    const size_t tenth = burst.size() / 10;
    EXPECT_LT(Rms(burst, burst.size() - tenth, burst.size()), Rms(burst, tenth, 2 * tenth) / 20.0);

    Recipe sweep = Make(Recipe::Kind::Sweep, 1.0);
    sweep.frequency = 200.0;
    sweep.to = 800.0;
    const std::vector<int16_t> rising = SoundSynthesis::Render(sweep);
    const size_t quarter = rising.size() / 4;
    const int first = Crossings(rising, 0, quarter);
    const int last = Crossings(rising, rising.size() - quarter, rising.size());
    EXPECT_NEAR(first, 0.25 * 200.0 * std::pow(4.0, 0.125), 6.0) << "about 238 Hz over the first quarter";
    EXPECT_NEAR(last, 0.25 * 800.0 / std::pow(4.0, 0.125), 12.0) << "about 673 Hz over the last";
}

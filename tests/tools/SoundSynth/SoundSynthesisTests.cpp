// The sound recipes' generators: a clip lasts its recipe's length, one-shots fade in and
// out, a hum loop joins without a jump, a burst dies away, a sweep rises, a chime rises
// softly and rings out, and notes sound one after another at their pitches.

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
    for (Recipe::Kind kind : {Recipe::Kind::Tone, Recipe::Kind::Sweep, Recipe::Kind::Burst, Recipe::Kind::Hum,
                              Recipe::Kind::Chime, Recipe::Kind::Notes})
    {
        Recipe recipe = Make(kind, 0.4);
        recipe.notes = {440.0, 660.0};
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

TEST(SoundSynthesisTest, AChimeRisesSoftlyAndRingsOut)
{
    Recipe chime = Make(Recipe::Kind::Chime, 1.0);
    chime.attack = 0.02;
    chime.decay = 0.2;
    const std::vector<int16_t> samples = SoundSynthesis::Render(chime);
    const size_t ms = 22050 / 1000;
    // Louder at the end of its rise than in its first milliseconds, then dying away.
    EXPECT_LT(Rms(samples, 0, 3 * ms), Rms(samples, 20 * ms, 30 * ms) / 3.0);
    EXPECT_LT(Rms(samples, 600 * ms, 700 * ms), Rms(samples, 20 * ms, 120 * ms) / 10.0);
    EXPECT_NEAR(Crossings(samples, 20 * ms, 220 * ms), 0.2 * 440.0, 4.0) << "the fundamental leads";
}

TEST(SoundSynthesisTest, NotesSoundOneAfterAnotherAtTheirPitches)
{
    Recipe run = Make(Recipe::Kind::Notes, 0.9);
    run.notes = {400.0, 800.0};
    run.step = 0.4;
    run.decay = 0.05;
    const std::vector<int16_t> samples = SoundSynthesis::Render(run);
    const size_t ms = 22050 / 1000;
    // Each note rings out before the next is struck.
    EXPECT_LT(Rms(samples, 380 * ms, 400 * ms), Rms(samples, 410 * ms, 430 * ms) / 10.0);
    EXPECT_NEAR(Crossings(samples, 5 * ms, 105 * ms), 40.0, 3.0);
    EXPECT_NEAR(Crossings(samples, 405 * ms, 505 * ms), 80.0, 3.0);
}

// The height-profile methods and the surface generator: the worked noise, midpoint, peak and
// normalisation cases, the preset records, generating, smoothing and texturing a surface's
// nodes inside the area, repeatable runs from one seed, and the language-dependent swap.

#include "tests/game/meshes/ground/GroundTestSupport.h"

#include "game/core/EventDispatcher.h"
#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/HeightProfiles.h"
#include "game/meshes/ground/LanguageVariantSwap.h"
#include "game/meshes/ground/MidpointProfile.h"
#include "game/meshes/ground/OctaveNoise.h"
#include "game/meshes/ground/PeakProfile.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "game/meshes/ground/SurfaceGenerator.h"
#include "game/savedata/Localization.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Random.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"
#include "tests/managed/engine/RaisedBy.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace SurfaceGeneratorTests
{
using ZozezEngine::GameObject;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;

using Points = HeightProfiles::PointList;

// Builds a managed array of exactly the listed length, so a test can write its heights inline and
// hand them to the profile methods.
Managed::Array<float>* Floats(std::initializer_list<float> values)
{
    auto* array = Managed::Array<float>::New(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->begin());
    return array;
}

// Copies the managed heights into a standard vector, which gives whole-array comparison and
// readable failure output.
std::vector<float> Values(Managed::Array<float>* array)
{
    return std::vector<float>(array->begin(), array->end());
}

Points* PointsOf(std::initializer_list<Vector2> points)
{
    Points* list = Points::New();
    for (const Vector2& p : points)
        list->Add(p);
    return list;
}

// Shared base of the tests here. Every test starts from the same random seed, so the draws made by
// one test do not shift the values seen by the next; tests that compare two runs seed again
// themselves.
class SurfaceGeneratorTest : public GameTest
{
protected:
    void SetUp() override
    {
        GroundTests::StartGroundPlayer();
        ZozezEngine::Random::set_seed(1234);
    }

    // A surface with the generator beside it; edge textures as many as asked.
    SurfaceGenerator* MakeGenerator(const std::vector<Vector2>& nodes, int textures = 1)
    {
        // The surface's own texture list is cleared first, so that it ends up with exactly the
        // requested number. The surface goes on the object before the generator, which reaches it
        // through GetSurface.
        GroundSurface* surface = Make("Ground")->AddComponent<GroundSurface>();
        surface->textures->Clear();
        for (int i = 0; i < textures; ++i)
            surface->textures->Add(SurfaceTexture::New(nullptr));
        for (const Vector2& p : nodes)
            surface->nodes->Add(SurfaceNode::New(p));
        return surface->get_gameObject()->AddComponent<SurfaceGenerator>();
    }

    // Returns a copy of the positions, so a list taken before a second Generate still holds the
    // earlier result.
    static std::vector<Vector2> Nodes(SurfaceGenerator* generator) { return generator->GetSurface()->NodePositions(); }
};

// Passes settings below the allowed minimum, then overwrites the random samples with 0 and 1 so
// that the interpolation can be checked without depending on any draw.
TEST_F(SurfaceGeneratorTest, NoiseCorrectsBadSettingsAndInterpolatesByCosine)
{
    LogCapture log;
    // Three of the four arguments get corrected: octave count 0 becomes 1, amplitude 0 becomes 0.1
    // and sample count 1 becomes 2. That makes the three log lines counted below; the persistence
    // of 0.5 is accepted.
    OctaveNoise* noise = OctaveNoise::New(0, 0.0F, 1, 0.5F);
    ASSERT_EQ(1, noise->octaveCount);
    NoiseOctave* octave = (*noise->octaves)[0];
    EXPECT_EQ(2, octave->sampleCount);
    EXPECT_FLOAT_EQ(0.1F, octave->amplitude) << "amplitude 0 becomes 0.1";
    EXPECT_EQ(3, log.Count("OctaveNoise:")) << "one diagnostic line per correction";

    OctaveNoise* fixed = OctaveNoise::New(0, 1.0F, 1, 0.5F);
    NoiseOctave* one = (*fixed->octaves)[0];
    EXPECT_FLOAT_EQ(1.0F, one->amplitude);
    (*one->samples)[0] = 0.0F;
    (*one->samples)[1] = 1.0F;
    // With samples 0 and 1 the result is (1 - cos(pi t)) / 2: 0.5 at the middle and about 0.146 at
    // a quarter, where a straight line would give 0.25.
    EXPECT_FLOAT_EQ(0.5F, fixed->Evaluate(0.5F));
    EXPECT_NEAR((1.0F - std::cos(0.25F * 3.14159274F)) * 0.5F, fixed->Evaluate(0.25F), 1e-6F);

    OctaveNoise* three = OctaveNoise::New(3, 1.0F, 5, 0.5F);
    // The third octave has 5 x 2 x 2 = 20 samples and an amplitude of 1 x 0.5 x 0.5 = 0.25, which
    // is also the upper limit of its samples after Regenerate.
    EXPECT_EQ(20, (*three->octaves)[2]->sampleCount);
    EXPECT_FLOAT_EQ(0.25F, (*three->octaves)[2]->amplitude);
    three->Regenerate();
    for (float s : *(*three->octaves)[2]->samples)
        EXPECT_TRUE(s >= 0.0F && s <= 0.25F) << s;

    // The two interpolations offered beside the noise.
    EXPECT_NEAR(1.0F + 2.0F * (1.0F - std::cos(0.25F * 3.14159274F)) * 0.5F, OctaveNoise::Cosine(1, 3, 0.25F), 1e-6F);
    // The curve runs from the second argument at t = 0 to the third at t = 1; the first and last
    // are the outer neighbours. The values fit 4t^3 - 5t^2 - t + 2, so t = 0.5 gives 0.5 - 1.25 -
    // 0.5 + 2 = 0.75.
    const struct
    {
        float t, value;
    } cubic[] = {{0.0F, 2.0F}, {0.5F, 0.75F}, {1.0F, 0.0F}};
    for (const auto& c : cubic)
        EXPECT_FLOAT_EQ(c.value, OctaveNoise::Cubic(1, 2, 0, 3, c.t)) << c.t;
}

// The width sizes the noise and the peaks: the noise's first octave takes RoundToInt(frequency
// x W) + 1 samples (at least 2) and is normalised, the peak profile RoundToInt(density x W)
// peaks (at least 2) and is read back as it is; halves round to the even neighbour. Each
// method is seen against the same seeded draws spent on the sizes worked out here.
TEST_F(SurfaceGeneratorTest, TheWidthSizesTheNoiseSamplesAndThePeakCount)
{
    const Rect rect(-50, -10, 100, 20);
    constexpr int32_t kLength = 41;
    // Spreads the 41 heights evenly over 0 to 1, both ends included: index 0 is at 0, index 20 at
    // 0.5 and index 40 at 1.
    const auto position = [](int32_t i) { return float(i) / float(kLength - 1); };
    const struct
    {
        float perUnit;
        // The rounded product of the frequency and the width 100: 0.025 gives 2.5 and so 2, 0.045
        // gives 4.5 and so 4. The lower limit of two is left out here and applied where the size
        // is used.
        int32_t size;
    } cases[] = {{0.05F, 5}, {0.025F, 2}, {0.045F, 4}, {0.0F, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.perUnit);
        ZozezEngine::Random::set_seed(11);
        // Sizes 5, 2, 4 and 0 ask for 6, 3, 5 and 2 samples; the last would be 1 without the
        // limit.
        OctaveNoise* noise = OctaveNoise::New(2, 1.0F, std::max(c.size + 1, 2), 0.5F);
        noise->Regenerate();
        auto* expected = Managed::Array<float>::New(kLength);
        for (int32_t i = 0; i < kLength; ++i)
            (*expected)[i] = noise->Evaluate(position(i));
        HeightProfiles::Normalize(expected);
        auto* values = Managed::Array<float>::New(kLength);
        // Seeded again right before the measured call. The comparison is exact, so both sides have
        // to spend the same draws in the same order.
        ZozezEngine::Random::set_seed(11);
        HeightProfiles::Noise(NoiseSettings::New(nullptr, 2, c.perUnit, 0.5F), values, rect);
        EXPECT_EQ(Values(expected), Values(values)) << "noise of " << c.size + 1 << " samples";

        ZozezEngine::Random::set_seed(11);
        // The list is built from the bare size, even 0, since BuildPeakList raises small counts to
        // two itself. Unlike the noise above, the expected heights are not normalised.
        PeakProfile* profile = PeakProfile::New(HeightProfiles::BuildPeakList(c.size, 0.7F, false, rect, nullptr),
                                                PeakProfile::kEased, 0.4F);
        for (int32_t i = 0; i < kLength; ++i)
            (*expected)[i] = profile->Evaluate(position(i));
        ZozezEngine::Random::set_seed(11);
        HeightProfiles::Peaks(PeakSettings::New(nullptr, PeakProfile::kEased, c.perUnit, 0.7F, 0.4F, false), values,
                              rect, nullptr);
        EXPECT_EQ(Values(expected), Values(values)) << "a profile of " << std::max(c.size, 2) << " peaks";
    }
}

// Checks the midpoint method from three sides: which coarse step a cell size leads to, the raw
// profile before any normalising, and the finished heights with and without user peaks.
TEST_F(SurfaceGeneratorTest, MidpointFillsAPowerOfTwoArrayFromItsCoarseStep)
{
    // The coarse step for 201 heights over a width of 100, seen where a user peak at 37.5 % of
    // the width is pinned: the multiple of the step nearest to index 75. A second user peak at
    // the right end leaves no room for a random one.
    const struct
    {
        // A cell size of 0.025 over the width 100 gives 2.5 cells, so 201 / 2.5 = 80.4 samples per
        // cell. 0.001 would ask for 2010 samples and 10 for 0.2, which is why both get clamped.
        float cellSize;
        int32_t pinnedAt;
        const char* why;
    } steps[] = {
        {0.025F, 64, "RoundToInt(201 / 2.5) = 80 -> step 64"},
        {0.001F, 0, "clamped to the array: step 256"},
        {10.0F, 75, "clamped to one sample: step 1"},
    };
    for (const auto& c : steps)
    {
        SCOPED_TRACE(c.why);
        auto* pinned = Managed::Array<float>::New(201);
        // The peak at x -12.5, y -10 maps to 37.5 / 100 = 0.375 across and 40 / 100 = 0.4 up.
        // Index 0.375 x 200 = 75 then moves to the nearest multiple of the step: 64 for 64, 0 for
        // 256, 75 for 1. The height 0.4 is looked for at exactly one of the probed indexes.
        HeightProfiles::Midpoint(MidpointSettings::New(nullptr, c.cellSize, 0.5F, true), pinned,
                                 Rect(-50, -50, 100, 100), PointsOf({{-12.5F, -10}, {50, 20}}));
        // 128 for a step of 128, 76 for one of 2.
        for (int32_t index : {0, 64, 75, 76, 128})
            EXPECT_EQ(index == c.pinnedAt, std::fabs((*pinned)[index] - 0.4F) < 1e-6F) << index;
    }

    MidpointProfile* profile = MidpointProfile::New(201, 64, 0.082F, nullptr);
    // 201 heights do not fit 128 + 1, so the array grows to the next power of two plus one, 257.
    // Halving the steps from 64 then lands on whole indexes all the way down.
    ASSERT_EQ(257, profile->heights->m_Length);
    profile->Generate();
    // -1 marks an entry that has not been filled; none may be left after Generate.
    for (int32_t i = 0; i < 257; ++i)
        ASSERT_NE(-1.0F, (*profile->heights)[i]) << "every entry is filled: " << i;
    // The coarse points at 0, 64, 128, 192 and 256 are drawn from 0.05 to 0.95, which leaves a
    // margin at both ends.
    for (int32_t k = 0; k < 257; k += 64)
        EXPECT_TRUE((*profile->heights)[k] >= 0.05F && (*profile->heights)[k] <= 0.95F) << k;

    auto* values = Managed::Array<float>::New(201);
    MidpointSettings* plain = MidpointSettings::New(nullptr, 0.025F, 0.5F, false);
    HeightProfiles::Midpoint(plain, values, Rect(-50, -50, 100, 100), nullptr);
    // Without user peaks the 201 heights handed back are stretched to span exactly 0 to 1.
    EXPECT_FLOAT_EQ(0.0F, *std::min_element(values->begin(), values->end()));
    EXPECT_FLOAT_EQ(1.0F, *std::max_element(values->begin(), values->end()));

    // With peaks: the user peak pins its coarse point and nothing is normalised.
    MidpointSettings* pinned = MidpointSettings::New(nullptr, 0.025F, 0.5F, true);
    // The array still holds the normalised heights of the run before and is overwritten. The
    // peak's index 100 is 1.5625 steps of 64, which rounds to 2 and so to 128; its height is (-10
    // + 50) / 100 = 0.4.
    HeightProfiles::Midpoint(pinned, values, Rect(-50, -50, 100, 100), PointsOf({{0, -10}}));
    EXPECT_FLOAT_EQ(0.4F, (*values)[128]) << "x 0.5 of 200 -> index 128 (two steps of 64)";
    for (float v : *values)
        EXPECT_TRUE(v >= 0.0F && v <= 1.0F);
}

// Five heights from a coarse step of 4, worked by hand from one seeded run of random values:
// the coarse points, then the midpoints of each level with an amplitude that starts at
// decay x 0.9 and shrinks by the decay per level (roughness clamped to 0...1).
TEST_F(SurfaceGeneratorTest, MidpointDisplacementShrinksItsAmplitudeByTheRoughnessDecay)
{
    const struct
    {
        float roughness;
        // The decays fit 2^-(2 - 1.5 x roughness): 0.25 for 0, 2^-1.25 for 0.5 and 2^-0.5 for 1.
        // Roughness 2 is clamped and shares the value of 1.
        float decay;
    } cases[] = {{0.0F, 0.25F}, {1.0F, std::sqrt(0.5F)}, {2.0F, std::sqrt(0.5F)}, {0.5F, std::pow(2.0F, -1.25F)}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.roughness);
        ZozezEngine::Random::set_seed(5);
        float r[5];
        // Five draws, one per height: the coarse ends 0 and 4 take the first two, the middle the
        // third, and indexes 1 and 3 the last two. Another order of filling would give other
        // heights.
        for (float& value : r)
            value = ZozezEngine::Random::get_value();
        std::vector<float> expected(5);
        expected[0] = r[0] * 0.9F + 0.050000012F;
        expected[4] = r[1] * 0.9F + 0.050000012F;
        // For roughness 0 this is 0.25 x 0.9 = 0.225, so the middle moves by at most 0.1125 either
        // way. The next level is multiplied by the decay again, which leaves 0.05625.
        const float amplitude = c.decay * 0.9F;
        expected[2] = (expected[0] + expected[4]) * 0.5F + (r[2] - 0.5F) * amplitude;
        expected[1] = (expected[0] + expected[2]) * 0.5F + (r[3] - 0.5F) * amplitude * c.decay;
        expected[3] = (expected[2] + expected[4]) * 0.5F + (r[4] - 0.5F) * amplitude * c.decay;

        MidpointProfile* profile = MidpointProfile::New(5, 4, c.roughness, nullptr);
        // The seed is set after the profile is constructed, so that the first value Generate draws
        // is r[0].
        ZozezEngine::Random::set_seed(5);
        profile->Generate();
        ASSERT_EQ(5, profile->heights->m_Length);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_NEAR(expected[size_t(i)], (*profile->heights)[i], 1e-5F) << i;
    }
}

// Covers how a peak list is filled: user peaks come first, mapped into 0 to 1 of the rectangle,
// and random points make up the rest of the count. Random heights are scaled so that the tallest
// reaches 1, unless a user peak already does.
TEST_F(SurfaceGeneratorTest, PeakListsMapUserPeaksAndScaleRandomHeights)
{
    const Rect rect(-50, -25, 100, 50);
    Points* two = HeightProfiles::BuildPeakList(1, 1.0F, false, rect, nullptr);
    ASSERT_EQ(2, two->get_Count()) << "count 1 still gives two points";
    EXPECT_FLOAT_EQ(1.0F, std::max(two->get_Item(0).y, two->get_Item(1).y)) << "random heights reach 1";

    // With a chance of 0 every random height stays 0, and no scaling can lift the list to 1.
    Points* flat = HeightProfiles::BuildPeakList(3, 0.0F, false, rect, nullptr);
    ASSERT_EQ(3, flat->get_Count());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(0.0F, flat->get_Item(i).y) << "no chance: height 0";

    // The random point draws its chance, its height and its x in that order.
    ZozezEngine::Random::set_seed(21);
    // The first draw decides whether the point gets a height at all. Its value is dropped here,
    // since a chance of 1 is used below, but it has to be spent to keep the next two in step.
    ZozezEngine::Random::get_value();
    const float height = ZozezEngine::Random::get_value();
    const float x = ZozezEngine::Random::get_value();
    // A height of exactly 1 would look the same scaled or unscaled and make the last check of this
    // group say nothing.
    ASSERT_LT(height, 1.0F);
    ZozezEngine::Random::set_seed(21);
    // Two user peaks out of three leave one random point. In the rectangle from -50, -25 with size
    // 100 by 50, (0, 25) maps to (0.5, 1) and (25, 0) to (0.75, 0.5).
    Points* user = HeightProfiles::BuildPeakList(3, 1.0F, true, rect, PointsOf({{0, 25}, {25, 0}}));
    ASSERT_EQ(3, user->get_Count());
    EXPECT_EQ(Vector2(0.5F, 1.0F), user->get_Item(0));
    EXPECT_EQ(Vector2(0.75F, 0.5F), user->get_Item(1));
    EXPECT_EQ(Vector2(x, height), user->get_Item(2)) << "a user peak at the top keeps random heights unscaled";

    // Below the top the user peaks stay as they are and only the random heights reach 1.
    Points* low = HeightProfiles::BuildPeakList(3, 1.0F, true, rect, PointsOf({{0, 0}}));
    ASSERT_EQ(3, low->get_Count());
    EXPECT_EQ(Vector2(0.5F, 0.5F), low->get_Item(0));
    EXPECT_FLOAT_EQ(1.0F, std::max(low->get_Item(1).y, low->get_Item(2).y));
}

// A profile puts one valley before the first peak, one between each two neighbours and one after
// the last. Evaluate then climbs and falls between them in a way set by the mode.
TEST_F(SurfaceGeneratorTest, PeakProfilesGradeValleysByGapAndReadBackByMode)
{
    // One peak in the middle gives gaps of equal width on both sides, so both end valleys drop to
    // 0 and the linear mode draws a plain triangle.
    PeakProfile* triangle = PeakProfile::New(PointsOf({{0.5F, 1.0F}}), PeakProfile::kLinear, 0.0F);
    EXPECT_EQ(Vector2(0, 0), triangle->valleys->get_Item(0));
    EXPECT_EQ(Vector2(1, 0), triangle->valleys->get_Item(1));
    const float at[] = {0.0F, 0.25F, 0.5F, 0.75F, 1.0F};
    const float expected[] = {0.0F, 0.5F, 1.0F, 0.5F, 0.0F};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(expected[i], triangle->Evaluate(at[i])) << at[i];

    // Gaps 0.2 | 0.2 | 0.6: the widest reaches 0, the narrow ones stay near their lower peak.
    PeakProfile* graded = PeakProfile::New(PointsOf({{0.4F, 0.6F}, {0.2F, 1.0F}}), PeakProfile::kEased, 0.3F);
    EXPECT_EQ(0.2F, graded->peaks->get_Item(0).x) << "sorted by x";
    // A valley's depth grows with its gap relative to the widest one, 0.6. The first has gap 0.2
    // beside a peak of height 1: 1 - 0.2 / 0.6 = 2/3.
    EXPECT_NEAR(1.0F - 0.2F / 0.6F, graded->valleys->get_Item(0).y, 1e-6F);
    // The inner valley lies at x 0.3, only 0.1 from either peak, and hangs from the lower one: 0.6
    // x (1 - 0.1 / 0.6) = 0.5.
    EXPECT_NEAR((0.6F - 0.1F) / 0.6F * 0.6F, graded->valleys->get_Item(1).y, 1e-6F);
    EXPECT_NEAR(0.0F, graded->valleys->get_Item(2).y, 1e-6F);

    struct Case
    {
        int32_t mode;
        float shape, t, value;
    };
    // Between the valley (0, 2/3) and the peak (0.2, 1).
    const float v = 1.0F - 0.2F / 0.6F;
    // At t = 0.1 the point is halfway up. The plateau mode with shape 0 squares that: 2/3 + 0.25 x
    // 1/3 = 0.75. With shape 1 the progress doubles and is held at the peak. The unknown mode 7
    // reads 0.
    const Case cases[] = {
        {PeakProfile::kEased, 0.3F, 0.0F, v},
        {PeakProfile::kEased, 0.3F, 0.2F, 1.0F},
        {PeakProfile::kPlateau, 0.0F, 0.1F, v + 0.25F * (1.0F - v)},
        {PeakProfile::kPlateau, 1.0F, 0.1F, 1.0F}, // u = 2 > 1: on the plateau
        {7, 0.0F, 0.1F, 0.0F},
    };
    for (const Case& c : cases)
    {
        // Mode and shape are changed on the finished profile and take effect at the next Evaluate.
        // The valleys keep the heights they got at construction, so v holds for all the cases.
        graded->mode = c.mode;
        graded->shape = c.shape;
        EXPECT_NEAR(c.value, graded->Evaluate(c.t), 1e-5F) << "mode " << c.mode << " at " << c.t;
    }
}

// In the linear mode the shape lowers every valley up to one half and past it lifts only the
// inner valleys towards their lower peak; a point left of an inner valley climbs back to the
// peak before it.
TEST_F(SurfaceGeneratorTest, LinearPeakValleysFollowTheShape)
{
    // Unshaped depths: ends 2/3 and 0, the inner valley at 0.3 halfway between 0.5 and its lower peak 0.6.
    struct Case
    {
        float shape;
        float first, inner, last;
        float leftOfInner, rightOfInner; // at t 0.25 and 0.35
    };
    // Shape 0.5 leaves the depths alone. 0.25 halves them: 2/3 becomes 1/3 and 0.5 becomes 0.25.
    // 0.75 lifts the inner valley half of the way from 0.5 to 0.6, giving 0.55, and 1 lifts it all
    // the way.
    const Case cases[] = {
        {0.5F, 2.0F / 3.0F, 0.5F, 0.0F, 0.75F, 0.55F},
        {0.25F, 1.0F / 3.0F, 0.25F, 0.0F, 0.625F, 0.425F},
        {0.75F, 2.0F / 3.0F, 0.55F, 0.0F, 0.775F, 0.575F},
        {1.0F, 2.0F / 3.0F, 0.6F, 0.0F, 0.8F, 0.6F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.shape);
        PeakProfile* profile = PeakProfile::New(PointsOf({{0.4F, 0.6F}, {0.2F, 1.0F}}), PeakProfile::kLinear, c.shape);
        ASSERT_EQ(3, profile->valleys->get_Count());
        EXPECT_NEAR(c.first, profile->valleys->get_Item(0).y, 1e-5F);
        EXPECT_NEAR(c.inner, profile->valleys->get_Item(1).y, 1e-5F);
        EXPECT_NEAR(c.last, profile->valleys->get_Item(2).y, 1e-5F);
        // t = 0.25 is midway between the peak (0.2, 1) and the inner valley at 0.3, so it reads (1
        // + inner) / 2: 0.75 for an inner valley of 0.5.
        EXPECT_NEAR(c.leftOfInner, profile->Evaluate(0.25F), 1e-5F);
        // t = 0.35 is midway between the inner valley and the peak (0.4, 0.6): (0.5 + 0.6) / 2 =
        // 0.55 in the first case.
        EXPECT_NEAR(c.rightOfInner, profile->Evaluate(0.35F), 1e-5F);
        // Halfway from the peak (0.4, 0.6) to the last valley (1, 0). That valley is 0 for every
        // shape, so the value is always 0.3.
        EXPECT_NEAR(0.3F, profile->Evaluate(0.7F), 1e-5F) << "past the last peak: down to the last valley";
    }
}

TEST_F(SurfaceGeneratorTest, NormalisingAndTheWalkKeepTheirRanges)
{
    // Equal heights have a range of 0 and cannot be divided by it; they are left as they are.
    Managed::Array<float>* constant = Floats({0.5F, 0.5F, 0.5F});
    HeightProfiles::Normalize(constant);
    EXPECT_EQ((std::vector<float>{0.5F, 0.5F, 0.5F}), Values(constant));
    // Lowest 2 and range 2, so 3 becomes (3 - 2) / 2 = 0.5.
    Managed::Array<float>* spread = Floats({2.0F, 4.0F, 3.0F});
    HeightProfiles::Normalize(spread);
    EXPECT_EQ((std::vector<float>{0.0F, 1.0F, 0.5F}), Values(spread));

    auto* values = Managed::Array<float>::New(201);
    // Flatness 2 leaves a band of width 0, so no step can leave the start height 0.5, and
    // normalising keeps the constant line.
    HeightProfiles::Walk(WalkSettings::New(nullptr, 39.0F, 0.269F, 2.0F), values, Rect(-50, -50, 100, 100));
    for (float v : *values)
        ASSERT_EQ(0.5F, v) << "flatness 2 is a flat line";
    HeightProfiles::Walk(WalkSettings::New(nullptr, 56.0F, 0.5F, 0.855F), values, Rect(-50, -50, 100, 100));
    EXPECT_FLOAT_EQ(0.0F, *std::min_element(values->begin(), values->end()));
    EXPECT_FLOAT_EQ(1.0F, *std::max_element(values->begin(), values->end()));
}

// The walk's steps worked by hand from one seeded run of random values: five points over a
// width of 4, so t steps by 0.25. A period of 0.5 puts t = 0.25 and 0.75 mid-segment (no
// turn there); a turn of 400 degrees wraps past 180 and hits the 80 degree limit; the band
// of flatness 1 (0.5 t) holds the steep steps back and straightens the angle.
TEST_F(SurfaceGeneratorTest, TheWalkTurnsAtSegmentBordersWithinItsLimitsAndBand)
{
    struct Case
    {
        const char* name;
        float turn;
        float segmentFrequency;
        float flatness;
    };
    const Case cases[] = {
        {"turns only at borders, wrapped and limited", 400.0F, 0.5F, 1.0F},
        {"every step a border, wide band", 50.0F, 1.0F, 0.0F},
        {"narrow band", 120.0F, 1.0F, 1.8F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Rect rect(-2, -2, 4, 4);
        ZozezEngine::Random::set_seed(11);
        // One draw for each of the four steps, also for steps that cannot turn; the start point at
        // 0.5 uses none.
        std::vector<float> random(4);
        for (float& r : random)
            r = ZozezEngine::Random::get_value();
        std::vector<float> expected{0.5F};
        // Length of a segment in t, at most the whole width. Over a width of 4, frequency 0.5
        // gives 1 / 2 = 0.5 and frequency 1 gives 0.25, which makes every step a border.
        const float period = std::min(1.0F, 1.0F / (c.segmentFrequency * 4.0F));
        float y = 0.5F;
        float lo = 0.5F;
        float hi = 0.5F;
        float angle = 0.0F;
        for (int i = 1; i <= 4; ++i)
        {
            const float t = static_cast<float>(i) / 4.0F;
            const float m = std::fmod(t, period);
            // Strength of the turn: 1 on a segment border and 0 at mid-segment, falling off
            // steeply through the tenth power. With period 0.5, t = 0.25 gives 1 - 2 x 0.25 / 0.5
            // = 0, while t = 0.5 gives 1.
            const float spike = std::pow(1.0F - 2.0F * std::min(m, period - m) / period, 10.0F);
            // A draw of 0.5 does not turn, 0 and 1 turn the full amount down or up. The turn is
            // added to the angle kept from the previous step.
            float a = angle + 1.0F * spike * c.turn * (2.0F * random[size_t(i - 1)] - 1.0F);
            // Wrapping comes before the limit, so a large turn can change sign: with turn 400, a
            // draw of 0.8 gives 240, which wraps to -120 and is then held at -80.
            while (a >= 180.0F)
                a -= 360.0F;
            while (a < -180.0F)
                a += 360.0F;
            a = std::max(-80.0F, std::min(80.0F, a));
            // The band widens with the distance walked. At t = 0.5 it is 0.25 for flatness 1 and
            // 0.05 for flatness 1.8.
            const float band = 0.5F * (2.0F - c.flatness) * t;
            // A step covers a quarter of the width, so the rise is the slope divided by 4; at 45
            // degrees that is 0.25.
            const float target = y + std::tan(a * 3.14159265F / 180.0F) / 4.0F;
            // Keeps the distance between the lowest and the highest point so far within the band:
            // a target too far below the highest stops at hi - band, one too far above the lowest
            // at lo + band.
            float next = target < hi - band ? hi - band : (target > lo + band ? lo + band : target);
            // A step that the band held back sets the angle to 0, so the next one starts level;
            // otherwise the limited angle is carried on.
            angle = next == target ? a : 0.0F;
            lo = std::min(lo, next);
            hi = std::max(hi, next);
            expected.push_back(next);
            y = next;
        }
        const auto [low, high] = std::minmax_element(expected.begin(), expected.end());
        // Copied out before the loop below, which rewrites the very elements these iterators point
        // to.
        const float min = *low;
        const float range = *high - min;
        ASSERT_GT(range, 0.0F);
        for (float& v : expected)
            v = (v - min) / range;

        auto* values = Managed::Array<float>::New(5);
        // The same seed as for the hand-worked draws, set again since those have used up the
        // sequence.
        ZozezEngine::Random::set_seed(11);
        HeightProfiles::Walk(WalkSettings::New(nullptr, c.turn, c.segmentFrequency, c.flatness), values, rect);
        const std::vector<float> got = Values(values);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(expected[i], got[i], 1e-4F) << "point " << i;
    }
}

// Covers how presets are handed out: as tables by kind, as a default object of their own, by
// copying into existing settings and by applying to a generator.
TEST_F(SurfaceGeneratorTest, PresetsCopyValuesNotNamesAndRefuseOtherKinds)
{
    Managed::Array<GeneratorPreset*>* noise = GeneratorPresetTable::GetPresets(GeneratorPresetTable::kNoise);
    ASSERT_EQ(3, noise->m_Length);
    // A number that is none of the four kinds gives null and no error.
    EXPECT_EQ(nullptr, GeneratorPresetTable::GetPresets(4));
    auto* first = Managed::Cast<NoiseSettings>((*noise)[0]);
    EXPECT_EQ(3, first->octaves);
    EXPECT_EQ(2, GeneratorPresetTable::GetPresets(GeneratorPresetTable::kWalk)->m_Length);

    // The default carries the first preset's frequency but is a separate, unnamed object, so
    // changing it leaves the table alone.
    auto* fallback = Managed::Cast<NoiseSettings>(GeneratorPresetTable::GetDefault(GeneratorPresetTable::kNoise));
    EXPECT_NE(first, fallback);
    EXPECT_EQ(nullptr, fallback->name);
    EXPECT_EQ(0.02F, fallback->frequency);

    auto* peaks =
        Managed::Cast<PeakSettings>(GeneratorPresetTable::GetPresets(GeneratorPresetTable::kPeaks)->Data()[1]);
    // Every field starts different from the preset, so each value checked below can only have come
    // from the copy; the name has to survive it.
    PeakSettings* target = PeakSettings::New("Mine", 0, 0.0F, 0.0F, 0.0F, true);
    target->CopyFrom(peaks);
    EXPECT_TRUE(Managed::StringEqualsUtf8(target->name, "Mine"));
    EXPECT_EQ(2, target->mode);
    EXPECT_EQ(0.664F, target->randomHeightChance);
    EXPECT_FALSE(target->usePeaks);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // raised text begins with the exception's name.
    EXPECT_EQ(0U, RaisedBy([&] { target->CopyFrom(first); }).rfind("System.InvalidCastException", 0));

    SurfaceGenerator* generator = MakeGenerator({});
    // Applying a preset goes the other way round: it fills the generator's own settings of that
    // kind, here the second walk preset with flatness 2.
    Managed::Cast<WalkSettings>(GeneratorPresetTable::GetPresets(GeneratorPresetTable::kWalk)->Data()[1])
        ->ApplyTo(generator);
    EXPECT_EQ(2.0F, generator->walk->flatness);
}

// Every preset of the four kinds with its values; equal letters are one shared name, and the
// table has eight names in all.
TEST_F(SurfaceGeneratorTest, ThePresetTableHoldsEachKindsValuesUnderEightNames)
{
    using Table = GeneratorPresetTable;
    const auto preset = [](int32_t kind, int32_t i) { return (*Table::GetPresets(kind))[i]; };
    ASSERT_EQ(3, Table::GetPresets(Table::kNoise)->m_Length);
    ASSERT_EQ(3, Table::GetPresets(Table::kMidpoint)->m_Length);
    ASSERT_EQ(3, Table::GetPresets(Table::kPeaks)->m_Length);
    ASSERT_EQ(2, Table::GetPresets(Table::kWalk)->m_Length);

    const struct
    {
        int32_t octaves;
        float frequency, persistence;
    } noise[] = {{3, 0.02F, 0.3F}, {11, 0.001F, 0.51F}, {2, 0.117F, 0.155F}};
    const struct
    {
        float cellSize, roughness;
    } midpoint[] = {{0.025F, 0.082F}, {0.001F, 0.709F}, {0.084F, 0.327F}};
    const struct
    {
        int32_t mode;
        float density, randomHeightChance;
    } peaks[] = {{1, 0.025F, 0.755F}, {2, 0.012F, 0.664F}, {1, 0.037F, 0.237F}};
    const struct
    {
        float turn, segmentFrequency, flatness;
    } walk[] = {{56.0F, 0.5F, 0.855F}, {39.0F, 0.269F, 2.0F}};
    // The three kinds with three presets share one loop; the walk has only two and gets its own
    // below.
    for (int32_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        auto* n = Managed::Cast<NoiseSettings>(preset(Table::kNoise, i));
        EXPECT_EQ(noise[i].octaves, n->octaves);
        EXPECT_EQ(noise[i].frequency, n->frequency);
        EXPECT_EQ(noise[i].persistence, n->persistence);
        auto* m = Managed::Cast<MidpointSettings>(preset(Table::kMidpoint, i));
        EXPECT_EQ(midpoint[i].cellSize, m->cellSize);
        EXPECT_EQ(midpoint[i].roughness, m->roughness);
        EXPECT_FALSE(m->usePeaks);
        auto* p = Managed::Cast<PeakSettings>(preset(Table::kPeaks, i));
        EXPECT_EQ(peaks[i].mode, p->mode);
        EXPECT_EQ(peaks[i].density, p->density);
        EXPECT_EQ(peaks[i].randomHeightChance, p->randomHeightChance);
        EXPECT_EQ(0.21F, p->shape);
        EXPECT_FALSE(p->usePeaks);
    }
    for (int32_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        auto* w = Managed::Cast<WalkSettings>(preset(Table::kWalk, i));
        EXPECT_EQ(walk[i].turn, w->turn);
        EXPECT_EQ(walk[i].segmentFrequency, w->segmentFrequency);
        EXPECT_EQ(walk[i].flatness, w->flatness);
    }

    // The letters are labels local to this test and stand for equality only, not for the names
    // themselves. A is shared by the first noise, peak and walk presets, and B by the second noise
    // and midpoint presets.
    const struct
    {
        int32_t kind, index;
        char letter;
    } names[] = {{Table::kNoise, 0, 'A'},    {Table::kNoise, 1, 'B'},    {Table::kNoise, 2, 'C'},
                 {Table::kMidpoint, 0, 'D'}, {Table::kMidpoint, 1, 'B'}, {Table::kMidpoint, 2, 'E'},
                 {Table::kPeaks, 0, 'A'},    {Table::kPeaks, 1, 'F'},    {Table::kPeaks, 2, 'G'},
                 {Table::kWalk, 0, 'A'},     {Table::kWalk, 1, 'H'}};
    // Compares all 11 x 11 pairs, so that both a name wrongly shared and a shared name wrongly
    // split are noticed.
    for (const auto& a : names)
        for (const auto& b : names)
        {
            System::String* first = preset(a.kind, a.index)->name;
            System::String* second = preset(b.kind, b.index)->name;
            ASSERT_NE(nullptr, first);
            ASSERT_NE(nullptr, second);
            EXPECT_EQ(a.letter == b.letter, Managed::StringEquals(first, second))
                << a.kind << "/" << a.index << " against " << b.kind << "/" << b.index;
        }
}

// A turned area: its corners, bounds and a flat profile follow the turn about its centre;
// validation keeps the size positive and user peaks inside; the point count rounds halves to
// the even neighbour.
TEST_F(SurfaceGeneratorTest, ATurnedAreaMapsItsCornersAndProfileAndValidationKeepsItsPeaksInside)
{
    // The two starting nodes only give the surface a curve; Generate replaces them.
    SurfaceGenerator* generator = MakeGenerator({{5, 5}, {6, 6}});
    generator->areaCenter = Vector2(10, 5);
    generator->areaSize = Vector2(4, 2);
    generator->areaAngle = 90.0F;
    Managed::Array<Vector2>* corners = generator->AreaCorners();
    ASSERT_EQ(4, corners->m_Length);
    // The order is lower left, upper left, upper right, lower right before the turn. The first
    // corner is (-2, -1) from the centre; 90 degrees turn it into (1, -2), which lands on (11, 3).
    const Vector2 expected[] = {{11, 3}, {9, 3}, {9, 7}, {11, 7}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(expected[i].x, (*corners)[i].x, 1e-5F) << "corner " << i;
        EXPECT_NEAR(expected[i].y, (*corners)[i].y, 1e-5F) << "corner " << i;
    }
    // After the quarter turn width and height have changed places: the 4 by 2 area covers 2 by 4.
    const ZozezEngine::Rect bounds = generator->AreaBounds();
    EXPECT_NEAR(9.0F, bounds.x, 1e-5F);
    EXPECT_NEAR(3.0F, bounds.y, 1e-5F);
    EXPECT_NEAR(2.0F, bounds.width, 1e-5F);
    EXPECT_NEAR(4.0F, bounds.height, 1e-5F);

    // A width of 4 at spacing 1 gives five points. With no weights set the profile is flat through
    // the centre, so after the turn it stands upright at x 10 from y 3 to 7.
    generator->pointSpacing = 1.0F;
    generator->Generate();
    const std::vector<Vector2> nodes = Nodes(generator);
    ASSERT_EQ(5U, nodes.size());
    for (size_t j = 0; j < nodes.size(); ++j)
    {
        EXPECT_NEAR(10.0F, nodes[j].x, 1e-5F) << j;
        EXPECT_NEAR(3.0F + static_cast<float>(j), nodes[j].y, 1e-5F) << j;
    }

    struct Rounding
    {
        float width;
        int32_t points;
    };
    // The count is the rounded number of steps plus one: 2.5 rounds to 2 and gives 3, 3.5 rounds
    // to 4 and gives 5, 3.4 rounds to 3 and gives 4.
    for (const Rounding r : {Rounding{2.5F, 3}, Rounding{3.5F, 5}, Rounding{3.4F, 4}})
    {
        generator->areaSize = Vector2(r.width, 2);
        EXPECT_EQ(r.points, generator->PointCount()) << r.width;
    }

    // Zero and negative sizes are raised to 1.4e-45, the smallest positive float.
    generator->areaSize = Vector2(0, -3);
    generator->Validate();
    EXPECT_EQ(Vector2(1.4e-45F, 1.4e-45F), generator->areaSize);
    // The size has to be restored before the peaks are checked, as they are clamped to it.
    generator->areaSize = Vector2(4, 2);
    // User peaks are stored relative to the area's centre. Half the size is (2, 1), so (5, -9) is
    // pulled to (2, -1), while (0, 0) stays where it is.
    generator->userPeaks->Add(GeneratorPoint::New(Vector2(5, -9)));
    generator->userPeaks->Add(GeneratorPoint::New(Vector2(0, 0)));
    generator->Validate();
    EXPECT_EQ(Vector2(2, -1), generator->userPeaks->get_Item(0)->position);
    EXPECT_EQ(Vector2(0, 0), generator->userPeaks->get_Item(1)->position);
}

// Runs a fresh generator first with every method switched off, then with the noise alone.
TEST_F(SurfaceGeneratorTest, DefaultsWriteALineAtMidHeightAndNoiseSpansTheArea)
{
    SurfaceGenerator* generator = MakeGenerator({{5, 5}, {6, 6}});
    // The default area is 100 wide and its points lie 0.5 apart: 200 steps plus one.
    EXPECT_EQ(201, generator->PointCount());
    generator->Generate();
    std::vector<Vector2> nodes = Nodes(generator);
    ASSERT_EQ(201U, nodes.size()) << "the whole curve is replaced";
    EXPECT_EQ(Vector2(0, 50), nodes.front());
    EXPECT_EQ(Vector2(100, 50), nodes.back());
    for (size_t i = 0; i < nodes.size(); ++i)
        ASSERT_EQ(Vector2(float(i) * 0.5F, 50.0F), nodes[i]);
    // Writing the whole curve leaves it open.
    EXPECT_FALSE(generator->GetSurface()->closed);

    (*generator->weights)[0] = 1.0F;
    generator->Generate();
    nodes = Nodes(generator);
    const auto [low, high] =
        std::minmax_element(nodes.begin(), nodes.end(), [](Vector2 a, Vector2 b) { return a.y < b.y; });
    // The normalised noise reaches both 0 and 1, so the nodes touch the bottom and the top of the
    // area.
    EXPECT_NEAR(0.0F, low->y, 1e-4F);
    EXPECT_NEAR(100.0F, high->y, 1e-4F);
}

TEST_F(SurfaceGeneratorTest, OneSeedGivesTheSameNodesEveryRun)
{
    SurfaceGenerator* generator = MakeGenerator({});
    // With all methods mixed in, each one's use of the random sequence counts towards the result.
    for (float& w : *generator->weights)
        w = 1.0F;
    generator->areaAngle = 10.0F;
    ZozezEngine::Random::set_seed(42);
    generator->Generate();
    const std::vector<Vector2> first = Nodes(generator);
    // The run with another seed shows that the nodes do depend on the sequence; otherwise the
    // match below would prove little.
    ZozezEngine::Random::set_seed(43);
    generator->Generate();
    EXPECT_NE(first, Nodes(generator));
    ZozezEngine::Random::set_seed(42);
    generator->Generate();
    EXPECT_EQ(first, Nodes(generator));
}

TEST_F(SurfaceGeneratorTest, PartialGenerationInsertsBeforeACurveRightOfTheArea)
{
    // Both nodes lie right of the area, which ends at x 100. The 201 new points go in front of
    // them, making 203.
    SurfaceGenerator* generator = MakeGenerator({{150, 10}, {200, 10}});
    generator->replaceWholeCurve = false;
    generator->Generate();
    const std::vector<Vector2> nodes = Nodes(generator);
    ASSERT_EQ(203U, nodes.size());
    EXPECT_EQ(Vector2(0, 50), nodes[0]);
    EXPECT_EQ(Vector2(100, 50), nodes[200]);
    EXPECT_EQ(Vector2(150, 10), nodes[201]);

    // A curve through the area: only the nodes inside are replaced.
    SurfaceGenerator* through = MakeGenerator({{-20, 40}, {30, 40}, {60, 40}, {130, 40}});
    // Nodes 1 and 2, at x 30 and 60, lie inside and give way to the profile: 4 - 2 + 201 = 203.
    through->replaceWholeCurve = false;
    int32_t first = 0, last = 0;
    through->NodesInArea(first, last);
    EXPECT_EQ(1, first);
    EXPECT_EQ(2, last);
    through->Generate();
    const std::vector<Vector2> replaced = Nodes(through);
    ASSERT_EQ(203U, replaced.size());
    EXPECT_EQ(Vector2(-20, 40), replaced.front());
    EXPECT_EQ(Vector2(130, 40), replaced.back());

    // One segment straight across the area: the profile goes in between its two nodes.
    SurfaceGenerator* across = MakeGenerator({{-20, 40}, {130, 40}});
    // No node lies inside, so nothing is removed and 2 + 201 nodes remain.
    across->replaceWholeCurve = false;
    across->Generate();
    const std::vector<Vector2> inserted = Nodes(across);
    ASSERT_EQ(203U, inserted.size());
    EXPECT_EQ(Vector2(-20, 40), inserted.front());
    EXPECT_EQ(Vector2(0, 50), inserted[1]);
    EXPECT_EQ(Vector2(130, 40), inserted.back());

    // A curve left of the area whose last node is nearer the area's start than its first node
    // is to the area's end: the points go after it.
    SurfaceGenerator* left = MakeGenerator({{-100, 10}, {-50, 10}});
    // The last node at x -50 is 50 away from the area's start, the first at -100 is 200 away from
    // its end.
    left->replaceWholeCurve = false;
    left->Generate();
    const std::vector<Vector2> appended = Nodes(left);
    ASSERT_EQ(203U, appended.size());
    EXPECT_EQ(Vector2(-100, 10), appended[0]);
    EXPECT_EQ(Vector2(-50, 10), appended[1]);
    EXPECT_EQ(Vector2(0, 50), appended[2]);
    EXPECT_EQ(Vector2(100, 50), appended.back());
}

// A midpoint or peak profile on the user peaks is mixed in as it stands: the mix is not
// normalised again, so the user peak at mid-height stays there.
TEST_F(SurfaceGeneratorTest, AProfileOnTheUserPeaksIsNotNormalisedAgainInTheMix)
{
    const Rect rect(-50, -50, 100, 100);
    // The number is the method's place in the weights array: 1 for midpoint, 2 for peaks.
    for (const int32_t method : {1, 2})
    {
        SCOPED_TRACE(method == 1 ? "midpoint" : "peaks");
        SurfaceGenerator* generator = MakeGenerator({});
        generator->midpoint->usePeaks = true;
        generator->peaks->usePeaks = true;
        // Linear mode, shape 0 and no chance of random heights flatten everything but the user
        // peak. The highest value is then 0.5, which another normalising would lift to 1.
        generator->peaks->mode = PeakProfile::kLinear;
        generator->peaks->shape = 0.0F;
        generator->peaks->randomHeightChance = 0.0F;
        // The centre of the area, which maps to 0.5 across and 0.5 up.
        generator->userPeaks->Add(GeneratorPoint::New(Vector2(0, 0)));
        (*generator->weights)[method] = 1.0F;
        const int32_t count = generator->PointCount();

        auto* expected = Managed::Array<float>::New(count);
        ZozezEngine::Random::set_seed(3);
        if (method == 1)
            HeightProfiles::Midpoint(generator->midpoint, expected, rect, PointsOf({{0, 0}}));
        else
            HeightProfiles::Peaks(generator->peaks, expected, rect, PointsOf({{0, 0}}));
        const auto [low, high] = std::minmax_element(expected->begin(), expected->end());
        // If the profile already spanned 0 to 1, normalising it again would change nothing and the
        // comparison could not fail.
        ASSERT_FALSE(*low == 0.0F && *high == 1.0F) << "a profile that normalising would leave as it is";

        // Same seed as for the expected heights, since the random parts have to match point by
        // point.
        ZozezEngine::Random::set_seed(3);
        generator->Generate();
        const std::vector<Vector2> nodes = Nodes(generator);
        // Profile heights run from 0 to 1 and the default area from y 0 to 100, hence the factor
        // 100 in the comparison.
        ASSERT_EQ(static_cast<size_t>(count), nodes.size());
        for (int32_t j = 0; j < count; ++j)
            ASSERT_NEAR((*expected)[j] * 100.0F, nodes[static_cast<size_t>(j)].y, 1e-3F) << j;
        // The midpoint pins the peak to its coarse point 128 (steps of 64), the peaks read it at 100.
        EXPECT_NEAR(50.0F, nodes[method == 1 ? 128U : 100U].y, 1e-3F) << "the user peak";
    }
}

// An area narrower than half a point spacing generates nothing; a profile that would take the
// surface past its node limit leaves the nodes as they were, yet the surface is rebuilt.
TEST_F(SurfaceGeneratorTest, ANarrowAreaGeneratesNothingAndTooManyPointsLeaveTheNodesButRebuild)
{
    const std::vector<Vector2> curve = {{10, 20}, {90, 30}};
    // Follows the chain from the surface to its fill mesh and returns null at the first missing
    // link. IsAlive is asked because a pointer to an engine object can outlast the object.
    const auto fillMesh = [](SurfaceGenerator* generator) -> ZozezEngine::Mesh* {
        GameObject* child = generator->GetSurface()->get_ColliderBuilder()->get_FillObject();
        auto* filter = child != nullptr ? child->GetComponent<ZozezEngine::MeshFilter>() : nullptr;
        return ZozezEngine::IsAlive(filter) && ZozezEngine::IsAlive(filter->get_sharedMesh()) ? filter->get_sharedMesh()
                                                                                              : nullptr;
    };

    SurfaceGenerator* narrow = MakeGenerator(curve);
    // 0.2 wide at a spacing of 0.5 is 0.4 steps, which rounds to none.
    narrow->areaSize = Vector2(0.2F, 100);
    // Generating would open the curve, so the closed flag shows whether anything ran at all.
    narrow->GetSurface()->closed = true;
    narrow->Generate();
    EXPECT_EQ(curve, Nodes(narrow));
    EXPECT_TRUE(narrow->GetSurface()->closed) << "nothing happened";

    SurfaceGenerator* dense = MakeGenerator(curve);
    // 100 / 0.01 asks for about 10000 points; the next line confirms that this is past the limit.
    dense->pointSpacing = 0.01F;
    ASSERT_GT(dense->PointCount(), SurfaceDefaults::maxNodeCount);
    // There must be no fill mesh yet, or the one found afterwards would not prove a rebuild.
    ASSERT_EQ(nullptr, fillMesh(dense));
    dense->Generate();
    EXPECT_EQ(curve, Nodes(dense));
    ZozezEngine::Mesh* fill = fillMesh(dense);
    ASSERT_NE(nullptr, fill) << "rebuilt all the same";
    EXPECT_LT(0, fill->get_vertexCount());
}

TEST_F(SurfaceGeneratorTest, NoPointsEmptyTheWholeCurveOrTheAreaAndLeaveACurveBesideIt)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2> nodes;
        bool replaceWhole;
        // The nodes expected to remain, not a side.
        std::vector<Vector2> left;
    };
    const std::vector<Case> cases = {
        {"whole curve", {{-20, 40}, {30, 40}, {130, 40}}, true, {}},
        {"through the area", {{-20, 40}, {30, 40}, {60, 40}, {130, 40}}, false, {{-20, 40}, {130, 40}}},
        // Which end to join is read from the points: nothing to join.
        {"beside the area", {{150, 10}, {200, 10}}, false, {{150, 10}, {200, 10}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SurfaceGenerator* generator = MakeGenerator(c.nodes);
        // Called directly with an empty array, as Generate picks its own number of points.
        generator->ApplyToCurve(Managed::Array<Vector2>::New(0), c.replaceWhole);
        EXPECT_EQ(c.left, Nodes(generator));
    }
}

// The range starts at node 0 when that node lies inside the area, and ends at the last node
// when it does; otherwise at the first and last segments that cross the area's border.
TEST_F(SurfaceGeneratorTest, TheAreasNodeRangeTakesAnEndNodeInsideTheArea)
{
    // The area is the default one from x 0 to 100. In the first case x 130 is outside, so the
    // range ends at node 1; in the second x -20 is outside, so it starts there.
    const struct
    {
        const char* name;
        std::vector<Vector2> nodes;
        int32_t first;
        int32_t last;
    } cases[] = {
        {"starts inside", {{10, 50}, {50, 50}, {130, 50}}, 0, 1},
        {"ends inside", {{-20, 50}, {50, 50}, {90, 50}}, 1, 2},
        {"wholly inside", {{10, 50}, {90, 50}}, 0, 1},
        {"beside", {{150, 10}, {200, 10}}, SurfaceGenerator::kNoNode, SurfaceGenerator::kNoNode},
    };
    for (const auto& c : cases)
    {
        int32_t first = 0;
        int32_t last = 0;
        MakeGenerator(c.nodes)->NodesInArea(first, last);
        EXPECT_EQ(c.first, first) << c.name;
        EXPECT_EQ(c.last, last) << c.name;
    }
}

TEST_F(SurfaceGeneratorTest, SmoothingMovesInnerNodesOnly)
{
    // The neighbours of the middle node average 50, and one pass brings 51 halfway towards that,
    // to 50.5. The end nodes have a neighbour on one side only and stay.
    SurfaceGenerator* generator = MakeGenerator({{10, 50}, {50, 51}, {90, 50}});
    generator->smoothPasses = 1;
    generator->Smooth();
    EXPECT_EQ((std::vector<Vector2>{{10, 50}, {50, 50.5F}, {90, 50}}), Nodes(generator));
    generator->smoothPasses = 0;
    generator->Smooth();
    EXPECT_EQ(Vector2(50, 50.5F), Nodes(generator)[1]) << "no passes: unchanged";
}

TEST_F(SurfaceGeneratorTest, TexturesFollowHeightAndSteepSlopes)
{
    // Three textures, so texture indexes 0 to 2 are valid and three heights are needed.
    SurfaceGenerator* generator = MakeGenerator({{10, 30}, {50, 80}, {90, 60}, {95, 30}}, 3);
    auto* heights = SurfaceGenerator::HeightList::New();
    // The heights are not in ascending order, so a texture's index cannot stand in for its place
    // by height.
    for (float h : {1.0F, 0.0F, 2.0F})
        heights->Add(h);
    generator->textureHeights = heights;
    // No segment here is vertical, so at 90 degrees the slope rule stays out of the first check.
    generator->slopeAngle = 90.0F;
    generator->TextureByHeight();
    GroundSurface* surface = generator->GetSurface();
    const int32_t expected[] = {0, 2, 2, 0};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], surface->NodeAt(i)->textureIndex) << "node " << i;

    // Steep on both sides: the slope texture.
    SurfaceGenerator* steep = MakeGenerator({{10, 30}, {30, 60}, {50, 90}}, 3);
    steep->textureHeights = heights;
    steep->slopeAngle = 30.0F;
    steep->slopeTextureIndex = 1;
    steep->TextureByHeight();
    EXPECT_EQ(1, steep->GetSurface()->NodeAt(1)->textureIndex);
    EXPECT_EQ(0, steep->GetSurface()->NodeAt(0)->textureIndex) << "end nodes keep the height texture";
    // Steep downhill on both sides counts the same; uphill then downhill (a crest) does not.
    const struct
    {
        const char* name;
        std::vector<Vector2> nodes;
        int32_t middle;
    } slopes[] = {
        {"downhill", {{10, 90}, {30, 60}, {50, 30}}, 1},
        {"crest", {{10, 30}, {30, 60}, {50, 30}}, 2},
    };
    for (const auto& c : slopes)
    {
        // The middle node is at y 60 in both cases. The crest leaves it with the height texture 2,
        // while the downhill run gives it the slope texture 1.
        SurfaceGenerator* shaped = MakeGenerator(c.nodes, 3);
        shaped->textureHeights = heights;
        shaped->slopeAngle = 30.0F;
        shaped->slopeTextureIndex = 1;
        shaped->TextureByHeight();
        EXPECT_EQ(c.middle, shaped->GetSurface()->NodeAt(1)->textureIndex) << c.name;
    }

    // A height per texture is required.
    steep->textureHeights->RemoveAt(2);
    // The node held the slope texture 1. Set to 0 first, it would show any write by a call that
    // has to do nothing with two heights for three textures.
    steep->GetSurface()->NodeAt(1)->textureIndex = 0;
    steep->TextureByHeight();
    EXPECT_EQ(0, steep->GetSurface()->NodeAt(1)->textureIndex);
}

// Adds what the language swap works on: a localization to read the code from, two templates and a
// placed object carrying the name the swap looks for.
class LanguageVariantSwapTest : public SurfaceGeneratorTest
{
protected:
    void SetUp() override
    {
        SurfaceGeneratorTest::SetUp();
        GameObject* holder = Make("localization");
        // Switched off before the component is added, so that the localization stays inactive and
        // the test alone sets the instance and the language.
        holder->SetActive(false);
        m_Localization = holder->AddComponent<Localization>();
        Singleton<Localization>::instance = m_Localization;
        m_Localization->languageCode = Managed::NewString("en");
        // The two templates differ in their collider type, by which a clone can be traced back to
        // its template.
        m_Default = Template("Default Form");
        m_Default->AddComponent<ZozezEngine::BoxCollider>();
        m_Variant = Template("Variant Form");
        m_Variant->AddComponent<ZozezEngine::SphereCollider>();
        m_Parent = Make("Holder");
        GameObject* target = Make(LanguageVariantSwap::kObjectName);
        // Parent, position and rotation are all set apart from the defaults, since the replacement
        // has to take over each of them.
        target->get_transform()->set_parent(m_Parent->get_transform());
        target->get_transform()->set_position(ZozezEngine::Vector3(2, 3, 0));
        target->get_transform()->set_rotation(ZozezEngine::Quaternion::Euler(0.0F, 0.0F, 30.0F));
    }

    // Templates stand far from the target, so a clone that kept its template's position would be
    // noticed.
    GameObject* Template(const char* name)
    {
        GameObject* object = Make(name);
        object->get_transform()->set_position(ZozezEngine::Vector3(-50, 0, 0));
        return object;
    }

    LanguageVariantSwap* MakeSwap()
    {
        GameObject* object = Make("Swap");
        // Kept off while the templates are assigned. The swap applies the current language as soon
        // as it is switched on and needs both of them by then.
        object->SetActive(false);
        auto* swap = object->AddComponent<LanguageVariantSwap>();
        swap->variantPrefab = m_Variant;
        swap->defaultPrefab = m_Default;
        object->SetActive(true);
        return swap;
    }

    // Sets the stored code before raising the event, so that anyone who reads either sees the new
    // language. The frame afterwards lets replaced objects actually go away.
    void ChangeLanguage(const char* code)
    {
        m_Localization->languageCode = Managed::NewString(code);
        Localization::RaiseLanguageChanged(Managed::NewString(code));
        RunGameFrame();
    }

    // Looks the object up by name each time, because a swap puts a new object in its place and
    // earlier pointers then refer to a destroyed one.
    GameObject* Current() { return GameObject::Find(Managed::NewString(LanguageVariantSwap::kObjectName)); }
    // The variant template carries a sphere collider, the default one a box.
    static bool IsVariant(GameObject* object)
    {
        return ZozezEngine::IsAlive(object->GetComponent<ZozezEngine::SphereCollider>());
    }
    static bool IsDefault(GameObject* object)
    {
        return ZozezEngine::IsAlive(object->GetComponent<ZozezEngine::BoxCollider>());
    }

    void TearDown() override
    {
        // Clones are not the fixture's own objects.
        if (GameObject* object = Current())
            ZozezEngine::Object::DestroyImmediate(object);
        SurfaceGeneratorTest::TearDown();
    }

    Localization* m_Localization = nullptr;
    GameObject* m_Default = nullptr;
    GameObject* m_Variant = nullptr;
    GameObject* m_Parent = nullptr;
};

// Follows one object through its languages: unaffected at first, replaced on entering the variant
// language, replaced again on leaving it, then left alone between ordinary languages.
TEST_F(LanguageVariantSwapTest, TheVariantFollowsItsLanguageAndTheDefaultReturnsOnce)
{
    // Held on to so that its end can be checked after the swap.
    GameObject* original = Current();
    ASSERT_TRUE(ZozezEngine::IsAlive(original));
    LanguageVariantSwap* swap = MakeSwap();
    RunGameFrame();
    EXPECT_EQ(original, Current()) << "another language: nothing replaced";
    EXPECT_FALSE(swap->variantActive);

    ChangeLanguage(LanguageVariantSwap::kVariantLanguage);
    GameObject* variant = Current();
    ASSERT_TRUE(ZozezEngine::IsAlive(variant));
    EXPECT_TRUE(IsVariant(variant));
    EXPECT_FALSE(ZozezEngine::IsAlive(original)) << "destroyed at the end of the frame";
    EXPECT_TRUE(swap->variantActive);
    EXPECT_EQ(m_Parent->get_transform(), variant->get_transform()->get_parent());
    EXPECT_EQ(ZozezEngine::Vector3(2, 3, 0), variant->get_transform()->get_position());
    EXPECT_NEAR(30.0F, variant->get_transform()->get_eulerAngles().z, 1e-3F) << "turned as the object it replaced";

    ChangeLanguage("fr");
    GameObject* back = Current();
    ASSERT_TRUE(ZozezEngine::IsAlive(back));
    EXPECT_TRUE(IsDefault(back));
    EXPECT_FALSE(ZozezEngine::IsAlive(variant));
    EXPECT_FALSE(swap->variantActive);
    // A second ordinary language in a row: with the variant flag already cleared there is nothing
    // left to undo.
    ChangeLanguage("it");
    EXPECT_EQ(back, Current()) << "leaving the language replaces the object only once";
}

TEST_F(LanguageVariantSwapTest, StartingInTheSpecialLanguageSwapsAtOnce)
{
    m_Localization->languageCode = Managed::NewString(LanguageVariantSwap::kVariantLanguage);
    GameObject* original = Current();
    LanguageVariantSwap* swap = MakeSwap();
    // Checked before any frame has run: switching the swap on was enough. The replaced object,
    // however, is only checked once the frame is over.
    EXPECT_TRUE(swap->variantActive);
    RunGameFrame();
    EXPECT_FALSE(ZozezEngine::IsAlive(original));
    ASSERT_TRUE(ZozezEngine::IsAlive(Current()));
    EXPECT_TRUE(IsVariant(Current()));

    // Entering the special language again replaces the variant as well.
    GameObject* first = Current();
    ChangeLanguage(LanguageVariantSwap::kVariantLanguage);
    EXPECT_FALSE(ZozezEngine::IsAlive(first));
    EXPECT_TRUE(IsVariant(Current()));

    // The engine's reset message forgets the variant: leaving the language then swaps nothing.
    swap->SendMessage(Managed::NewString("Reset"), ZozezEngine::SendMessageOptions::RequireReceiver);
    EXPECT_FALSE(swap->variantActive);
    GameObject* variant = Current();
    // The variant object is still in the scene, but the cleared flag makes this change look like
    // one between two ordinary languages.
    ChangeLanguage("fr");
    EXPECT_EQ(variant, Current());
}

// A switched-off swap no longer hears the language changes; switched on again it applies the
// current language at once. Each change it hears logs two lines with the code.
TEST_F(LanguageVariantSwapTest, OnlyAnActiveSwapFollowsTheLanguageAndLogsEachChange)
{
    LanguageVariantSwap* swap = MakeSwap();
    GameObject* original = Current();
    swap->set_enabled(false);
    {
        // The inner scope ends this capture before the next one starts, so the two counts stay
        // apart.
        LogCapture log;
        ChangeLanguage(LanguageVariantSwap::kVariantLanguage);
        EXPECT_EQ(0, log.Count(LanguageVariantSwap::kDiagnosticPrefix));
    }
    EXPECT_EQ(original, Current()) << "not heard while off";
    EXPECT_FALSE(swap->variantActive);

    // Capturing starts before the swap is switched on, as the lines expected below come from that
    // moment.
    LogCapture log;
    swap->set_enabled(true);
    EXPECT_TRUE(swap->variantActive) << "the current language applied on enable";
    RunGameFrame();
    EXPECT_TRUE(IsVariant(Current()));
    int lines = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        if (entry.text.find(LanguageVariantSwap::kDiagnosticPrefix) != std::string::npos)
        {
            // Only lines with the swap's prefix count, and each of them has to name the language
            // code.
            ++lines;
            EXPECT_NE(std::string::npos, entry.text.find(LanguageVariantSwap::kVariantLanguage)) << entry.text;
        }
    EXPECT_EQ(2, lines);

    // Destroyed, it hears nothing more.
    ZozezEngine::Object::DestroyImmediate(swap);
    // Only the swap component was destroyed; the variant it put in place stays and must outlive
    // the next change.
    GameObject* variant = Current();
    ChangeLanguage("fr");
    EXPECT_EQ(variant, Current());
}

// The flag changes only together with an actual replacement, so it keeps its value when either the
// template or the object to replace is missing.
TEST_F(LanguageVariantSwapTest, ASwapWithNothingToReplaceKeepsTheState)
{
    LanguageVariantSwap* swap = MakeSwap();
    // No variant template: entering the language swaps nothing, still no variant.
    swap->variantPrefab = nullptr;
    ChangeLanguage(LanguageVariantSwap::kVariantLanguage);
    EXPECT_FALSE(swap->variantActive);
    // In place, then the object gone: leaving the language still counts the variant in place.
    swap->variantPrefab = m_Variant;
    // The same language is announced again, and with the template back in place the swap now goes
    // through.
    ChangeLanguage(LanguageVariantSwap::kVariantLanguage);
    ASSERT_TRUE(swap->variantActive);
    // Removed at once, so the change to "fr" finds no object under the name. TearDown allows for
    // that too.
    ZozezEngine::Object::DestroyImmediate(Current());
    ChangeLanguage("fr");
    EXPECT_TRUE(swap->variantActive);
}
} // namespace SurfaceGeneratorTests

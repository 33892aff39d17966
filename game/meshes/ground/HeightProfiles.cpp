/*
 * Fills a caller-sized height array with one of four generators, each of which reads the array
 * length as its sample count. Noise, Midpoint and Peaks build a profile object, then sample it;
 * Walk computes its heights in place, each from the one before. Midpoint and Peaks both take their
 * peaks from BuildPeakList, which turns area coordinates into fractions of the rectangle. The
 * random draws share one global sequence, so adding, dropping or reordering a draw changes
 * everything generated after it.
 */
#include "game/meshes/ground/HeightProfiles.h"

#include "game/meshes/ground/MidpointProfile.h"
#include "game/meshes/ground/OctaveNoise.h"
#include "game/meshes/ground/PeakProfile.h"
#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"

#include <algorithm>
#include <cmath>

using ZozezEngine::Mathf;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;

namespace
{
float RandomValue()
{
    return ZozezEngine::Random::get_value();
}

// Spreads indices over 0 .. 1 with both ends included: five samples give 0, 0.25, 0.5, 0.75 and 1.
// A single sample sits at 0.
float Position(int32_t i, int32_t count)
{
    return count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0F;
}

// The midpoint array's coarse step for L heights over width W.
int32_t MidpointStep(int32_t count, float cellSize, float width)
{
    const int32_t span = Mathf::NextPowerOfTwo(count - 1 > 0 ? count - 1 : 1);
    const float cells = static_cast<float>(count) / (cellSize * width);
    // No finite cell count: one coarse cell over the whole array.
    if (!std::isfinite(cells) || cells >= static_cast<float>(span))
        return span;
    // MidpointProfile halves the step down to 1, so it has to be a power of two. 65 heights with
    // cell size 0.5 over width 16 give 65 / 8 = 8.125, hence step 8.
    return Mathf::Clamp(Mathf::ClosestPowerOfTwo(Mathf::RoundToInt(cells)), 1, span);
}
} // namespace

void HeightProfiles::Normalize(Managed::Array<float>* values)
{
    if (values->m_Length == 0)
        return;
    const auto [low, high] = std::minmax_element(values->begin(), values->end());
    // The minimum and range are copied out before the loop because low and high point into the
    // array being rewritten. Heights 2, 3, 4 become 0, 0.5, 1.
    const float min = *low;
    const float range = *high - min;
    if (range <= SurfaceDefaults::emptyRange)
        return;
    for (float& v : *values)
        v = (v - min) / range;
}

HeightProfiles::PointList* HeightProfiles::BuildPeakList(int32_t count, float randomHeightChance, bool useUserPeaks,
                                                         Rect rect, PointList* userPeaks)
{
    const int32_t n = std::max(count, 2);
    PointList* list = PointList::New();
    bool rescale = true;
    int32_t firstRandom = 0;
    if (useUserPeaks && userPeaks != nullptr)
    {
        for (int32_t i = 0; i < userPeaks->get_Count(); ++i)
        {
            const Vector2 p = userPeaks->get_Item(i);
            // Area x 15 in a rectangle starting at 10 and 20 wide maps to 0.25.
            const Vector2 mapped((p.x - rect.get_xMin()) / rect.width, (p.y - rect.get_yMin()) / rect.height);
            if (Mathf::Approximately(mapped.y, 1.0F))
                rescale = false;
            list->Add(mapped);
        }
        // Points before this index are the user's and keep their exact heights; only later ones
        // are rescaled.
        firstRandom = list->get_Count();
    }
    // User peaks count towards n, so a list that already has n of them gets no random point.
    while (list->get_Count() < n)
    {
        float y = 0.0F;
        if (RandomValue() <= randomHeightChance)
            y = RandomValue();
        const float x = RandomValue();
        list->Add(Vector2(x, y));
    }
    if (!rescale)
        return list;
    float maxY = 0.0F;
    for (int32_t i = firstRandom; i < list->get_Count(); ++i)
        maxY = i == firstRandom ? list->get_Item(i).y : std::max(maxY, list->get_Item(i).y);
    // Skipped when no random point was added or all of them lie at 0, which would divide by zero.
    // Otherwise random heights 0.2 and 0.4 become 0.5 and 1.
    if (maxY > SurfaceDefaults::emptyRange)
    {
        for (int32_t i = firstRandom; i < list->get_Count(); ++i)
        {
            const Vector2 p = list->get_Item(i);
            list->set_Item(i, Vector2(p.x, p.y / maxY));
        }
    }
    return list;
}

void HeightProfiles::Noise(NoiseSettings* settings, Managed::Array<float>* values, Rect rect)
{
    // One more sample than segments: frequency 0.5 over width 20 gives 10 segments and 11 samples
    // in the first octave.
    const int32_t samples = std::max(Mathf::RoundToInt(settings->frequency * rect.width) + 1, 2);
    OctaveNoise* noise = OctaveNoise::New(settings->octaves, 1.0F, samples, settings->persistence);
    noise->Regenerate();
    const int32_t count = values->m_Length;
    for (int32_t i = 0; i < count; ++i)
        (*values)[i] = noise->Evaluate(Position(i, count));
    Normalize(values);
}

void HeightProfiles::Midpoint(MidpointSettings* settings, Managed::Array<float>* values, Rect rect,
                              PointList* userPeaks)
{
    const int32_t count = values->m_Length;
    const int32_t userCount = userPeaks != nullptr ? userPeaks->get_Count() : 0;
    // The target count is the user's own, so random points only fill the list up to two, and
    // chance 0 leaves them practically always at height 0.
    PointList* peaks = settings->usePeaks ? BuildPeakList(userCount, 0.0F, true, rect, userPeaks) : nullptr;
    MidpointProfile* profile =
        MidpointProfile::New(count, MidpointStep(count, settings->cellSize, rect.width), settings->roughness, peaks);
    profile->Generate();
    // The profile may hold more heights than asked for; only the first count are read. Pinned
    // results are clamped rather than stretched, so that user peaks keep their heights.
    for (int32_t i = 0; i < count; ++i)
        (*values)[i] = settings->usePeaks ? Mathf::Clamp01((*profile->heights)[i]) : (*profile->heights)[i];
    if (!settings->usePeaks)
        Normalize(values);
}

void HeightProfiles::Peaks(PeakSettings* settings, Managed::Array<float>* values, Rect rect, PointList* userPeaks)
{
    // Density 0.2 over width 30 asks for 6 peaks; two user peaks then leave four random ones.
    const int32_t count = Mathf::RoundToInt(settings->density * rect.width);
    PointList* peaks = BuildPeakList(count, settings->randomHeightChance, settings->usePeaks, rect, userPeaks);
    PeakProfile* profile = PeakProfile::New(peaks, settings->mode, settings->shape);
    const int32_t length = values->m_Length;
    for (int32_t i = 0; i < length; ++i)
        (*values)[i] = profile->Evaluate(Position(i, length));
}

void HeightProfiles::Walk(WalkSettings* settings, Managed::Array<float>* values, Rect rect)
{
    const int32_t count = values->m_Length;
    if (count == 0)
        return;
    // Distance between turning points as a fraction of the width, capped at the whole width:
    // frequency 0.25 over width 20 gives 0.2.
    const float period = Mathf::Clamp01(1.0F / (settings->segmentFrequency * rect.width));
    const float dx = count > 1 ? rect.width / static_cast<float>(count - 1) : 0.0F;
    const float steps = static_cast<float>(count > 1 ? count - 1 : 1);
    (*values)[0] = 0.5F;
    float y = 0.5F;
    float lo = 0.5F;
    float hi = 0.5F;
    float angle = 0.0F;
    for (int32_t i = 1; i < count; ++i)
    {
        const float t = Position(i, count);
        const float m = std::fmod(t, period);
        const float d = std::min(m, period - m);
        // The spike is 1 at a multiple of the period and 0 midway between two. The tenth power
        // confines turning to the neighbourhood of those points: a quarter period away it is
        // 0.5^10, about 0.001.
        const float spike = Mathf::Pow(1.0F - 2.0F * d / period, 10.0F);
        const float change = dx * spike * settings->turn * (2.0F * RandomValue() - 1.0F);
        // Wraps the angle into -180 .. 180 before the clamp to 80 degrees either way, which keeps
        // the tangent below about 5.7.
        float a = Mathf::Repeat(angle + change + 180.0F, 360.0F) - 180.0F;
        a = Mathf::Clamp(a, -80.0F, 80.0F);
        const float band = 0.5F * (SurfaceDefaults::walkRangeBase - settings->flatness) * t;
        const float target = y + Mathf::Tan(a * Mathf::Deg2Rad) / steps;
        // Holds the new height within band of both the highest and lowest so far; the band widens
        // with t. A step that hits the limit resets the angle, so the walk goes on level from
        // there.
        const float next = Mathf::Clamp(target, hi - band, lo + band);
        angle = next == target ? a : 0.0F;
        lo = std::min(lo, next);
        hi = std::max(hi, next);
        (*values)[i] = next;
        y = next;
    }
    Normalize(values);
}

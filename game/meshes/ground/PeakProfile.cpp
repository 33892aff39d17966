/*
 * Turns a set of peaks into a continuous height curve by placing a valley on either side of each.
 * New does the sorting and valley placement once; Evaluate then finds the valley and peak around a
 * position and blends between them by mode. There is always one valley more than peaks, and valley
 * i lies left of peak i, which Evaluate's indexing relies on.
 */
#include "game/meshes/ground/PeakProfile.h"

#include "game/meshes/ground/SurfaceDefaults.h"
#include "managed/engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <vector>

using ZozezEngine::Mathf;
using ZozezEngine::Vector2;

PeakProfile* PeakProfile::New(PointList* peaks, int32_t mode, float shape)
{
    if (peaks == nullptr || peaks->get_Count() == 0)
        Managed::RaiseStandard(Managed::StandardException::Argument, "PeakProfile: no peaks");
    std::vector<Vector2> sorted;
    for (int32_t i = 0; i < peaks->get_Count(); ++i)
        sorted.push_back(peaks->get_Item(i));
    // Evaluate scans for the first peak beyond t, so order matters. Sorting a copy leaves the
    // caller's list as it was.
    std::stable_sort(sorted.begin(), sorted.end(), [](Vector2 a, Vector2 b) { return a.x < b.x; });

    auto* profile = Managed::New<PeakProfile>();
    profile->peaks = PointList::New();
    for (const Vector2& p : sorted)
        profile->peaks->Add(p);
    profile->mode = mode;
    profile->shape = shape;

    // Until graded below, y holds the negated distance to the nearest peak, so g ends up marking
    // the widest gap.
    std::vector<Vector2> valleys;
    valleys.emplace_back(0.0F, -sorted.front().x);
    for (size_t i = 1; i < sorted.size(); ++i)
        valleys.emplace_back((sorted[i - 1].x + sorted[i].x) * 0.5F, -std::fabs(sorted[i].x - sorted[i - 1].x) * 0.5F);
    valleys.emplace_back(1.0F, -(1.0F - sorted.back().x));
    float g = valleys.front().y;
    for (const Vector2& v : valleys)
        g = std::min(g, v.y);

    profile->valleys = PointList::New();
    const size_t last = valleys.size() - 1;
    for (size_t i = 0; i < valleys.size(); ++i)
    {
        const bool inner = i != 0 && i != last;
        const float neighbourHeight =
            i == 0 ? sorted.front().y : (i == last ? sorted.back().y : std::min(sorted[i - 1].y, sorted[i].y));
        // With every gap empty there is no width to grade by: the valley stays at the floor.
        float depth = -g > 0.0F ? (valleys[i].y - g) / -g * neighbourHeight : 0.0F;
        if (mode == kLinear)
        {
            // Shape 0.25 halves every valley; 0.75 lifts inner ones half way to the lower
            // neighbouring peak.
            if (shape <= 0.5F)
                depth = depth * (shape * 2.0F);
            else if (inner)
                depth = Mathf::Lerp(depth, std::min(sorted[i - 1].y, sorted[i].y), (shape - 0.5F) * 2.0F);
        }
        profile->valleys->Add(Vector2(valleys[i].x, depth));
    }
    return profile;
}

float PeakProfile::Evaluate(float t)
{
    const int32_t count = peaks->get_Count();
    Vector2 valley = valleys->get_Item(count);
    Vector2 peak = peaks->get_Item(count - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        if (t < peaks->get_Item(i).x)
        {
            valley = valleys->get_Item(i);
            // Left of the valley the slope belongs to the previous peak. With peaks at 0.2 and 0.6
            // and a valley at 0.4, t 0.3 takes the first peak and f is 0.5.
            peak = t >= valley.x || i == 0 ? peaks->get_Item(i) : peaks->get_Item(i - 1);
            break;
        }
    }
    float f = (t - valley.x) / (peak.x - valley.x);
    // A peak at the very end shares its x with the end valley, giving 0 / 0; the valley height is
    // used.
    if (std::isnan(f))
        f = 0.0F;
    switch (mode)
    {
    case kLinear:
        return Mathf::Lerp(valley.y, peak.y, f);
    case kEased:
    {
        const float e = Mathf::Lerp(SurfaceDefaults::peakEaseMin, SurfaceDefaults::peakEaseMax, shape);
        // w runs from 0 to pi, so the sine makes an S-curve from valley to peak, skewed by the
        // exponent.
        const float w = (1.0F - Mathf::Pow(1.0F - f, e)) * Mathf::PI;
        return valley.y + (peak.y - valley.y) * 0.5F * (1.0F + Mathf::Sin(w - Mathf::PI / 2.0F));
    }
    case kPlateau:
    {
        // Above shape 0, u passes 1 before the peak and the top is flat from there.
        const float u = f * Mathf::Lerp(1.0F, SurfaceDefaults::peakPlateauMax, shape);
        return u <= 1.0F ? u * u * (peak.y - valley.y) + valley.y : peak.y;
    }
    default:
        return 0.0F;
    }
}

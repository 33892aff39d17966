/*
 * Uses a rotated rectangle over a ground surface as the working area for its curve. Generation
 * mixes up to four height methods into one profile, lays its points along the rectangle and
 * splices them into the node list. Smoothing and texturing change the nodes already there, after
 * converting them to area space, where y runs along the rectangle's own height. These two and a
 * partial splice share one search for the node range inside the rectangle. Generating, smoothing
 * and texturing end with a rebuild of the surface's textures and meshes.
 */
#include "game/meshes/ground/SurfaceGenerator.h"

#include "game/meshes/ground/GroundSurface.h"
#include "game/meshes/ground/HeightProfiles.h"
#include "game/meshes/ground/SurfaceGeometry.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using ZozezEngine::Mathf;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;

namespace
{
Vector2 Rotate(Vector2 p, float degrees)
{
    const float radians = degrees * Mathf::Deg2Rad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return Vector2(p.x * c - p.y * s, p.x * s + p.y * c);
}

float SquaredDistance(Vector2 a, Vector2 b)
{
    const Vector2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// A texture index with its upper height, scaled so that the highest one is 1.
struct HeightEntry
{
    int32_t index;
    float height;
};
} // namespace

GeneratorPoint* GeneratorPoint::New(Vector2 position)
{
    auto* point = Managed::New<GeneratorPoint>();
    point->position = position;
    return point;
}

void SurfaceGenerator::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    replaceWholeCurve = SurfaceDefaults::generatorReplaceWholeCurve;
    pointSpacing = SurfaceDefaults::generatorPointSpacing;
    areaCenter = Vector2(SurfaceDefaults::generatorAreaCenterX, SurfaceDefaults::generatorAreaCenterY);
    areaSize = Vector2(SurfaceDefaults::generatorAreaWidth, SurfaceDefaults::generatorAreaHeight);
    areaAngle = SurfaceDefaults::generatorAreaAngle;
    noise = Managed::Cast<NoiseSettings>(GeneratorPresetTable::GetDefault(GeneratorPresetTable::kNoise));
    peaks = Managed::Cast<PeakSettings>(GeneratorPresetTable::GetDefault(GeneratorPresetTable::kPeaks));
    midpoint = Managed::Cast<MidpointSettings>(GeneratorPresetTable::GetDefault(GeneratorPresetTable::kMidpoint));
    walk = Managed::Cast<WalkSettings>(GeneratorPresetTable::GetDefault(GeneratorPresetTable::kWalk));
    userPeaks = PointList::New();
    weights = Managed::Array<float>::New(kMethodCount);
    smoothPasses = 0;
    slopeTextureIndex = 0;
    slopeAngle = 0.0F;
    textureHeights = nullptr;
}

GroundSurface* SurfaceGenerator::GetSurface()
{
    // The cached pointer is looked up again once its component is no longer alive. Callers get a
    // live surface or a plain null, so a null test is enough for them.
    if (!ZozezEngine::IsAlive(surface))
        surface = GetComponent<GroundSurface>();
    return ZozezEngine::IsAlive(surface) ? surface : nullptr;
}

GroundSurface* SurfaceGenerator::RequireSurface()
{
    GroundSurface* found = GetSurface();
    if (found == nullptr)
        ZozezEngine::Debug::LogWarning(Managed::NewString("SurfaceGenerator: no GroundSurface on this object"));
    return found;
}

int32_t SurfaceGenerator::PointCount()
{
    return Mathf::RoundToInt(areaSize.x / pointSpacing) + 1;
}

Vector2 SurfaceGenerator::ToSurface(Vector2 area)
{
    return Rotate(area, areaAngle) + areaCenter;
}

Vector2 SurfaceGenerator::ToArea(Vector2 point)
{
    // Reverse order of ToSurface: the centre comes off first, then the rotation is undone.
    // Swapping the two would rotate the centre offset as well.
    return Rotate(point - areaCenter, -areaAngle);
}

Rect SurfaceGenerator::LocalRect()
{
    return Rect(-areaSize.x / 2.0F, -areaSize.y / 2.0F, areaSize.x, areaSize.y);
}

Managed::Array<Vector2>* SurfaceGenerator::AreaCorners()
{
    const float w = areaSize.x / 2.0F;
    const float h = areaSize.y / 2.0F;
    auto* corners = Managed::Array<Vector2>::New(4);
    (*corners)[0] = ToSurface(Vector2(-w, -h));
    (*corners)[1] = ToSurface(Vector2(-w, h));
    (*corners)[2] = ToSurface(Vector2(w, h));
    (*corners)[3] = ToSurface(Vector2(w, -h));
    return corners;
}

Rect SurfaceGenerator::AreaBounds()
{
    Managed::Array<Vector2>* corners = AreaCorners();
    Vector2 low = (*corners)[0];
    Vector2 high = low;
    for (const Vector2& c : *corners)
    {
        low = Vector2(std::min(low.x, c.x), std::min(low.y, c.y));
        high = Vector2(std::max(high.x, c.x), std::max(high.y, c.y));
    }
    return Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

void SurfaceGenerator::Validate()
{
    // The size is corrected before LocalRect reads it, so the peaks are clamped to the final
    // rectangle.
    areaSize =
        Vector2(std::max(areaSize.x, SurfaceDefaults::emptyRange), std::max(areaSize.y, SurfaceDefaults::emptyRange));
    if (userPeaks == nullptr)
        return;
    const Rect local = LocalRect();
    for (int32_t i = 0; i < userPeaks->get_Count(); ++i)
    {
        GeneratorPoint* point = userPeaks->get_Item(i);
        if (point != nullptr)
            point->position =
                Vector2(Mathf::Clamp(point->position.x, local.get_xMin(), local.get_xMin() + local.width),
                        Mathf::Clamp(point->position.y, local.get_yMin(), local.get_yMin() + local.height));
    }
}

void SurfaceGenerator::NodesInArea(int32_t& first, int32_t& last)
{
    first = kNoNode;
    last = kNoNode;
    GroundSurface* target = GetSurface();
    if (target == nullptr)
        return;
    const std::vector<Vector2> nodes = target->NodePositions();
    const int32_t n = static_cast<int32_t>(nodes.size());
    if (n == 0)
        return;
    Managed::Array<Vector2>* corners = AreaCorners();
    const Vector2* polygon = corners->Data();
    // first is the far node of the first crossing segment, last the near node of the last one.
    // When a single segment from node 3 to node 4 passes through with no node inside, this gives
    // first = 4 and last = 3: an empty range that marks where to insert.
    for (int32_t i = 1; i < n && first == kNoNode; ++i)
        if (SurfaceGeometry::SegmentCrossesPolygon(nodes[size_t(i - 1)], nodes[size_t(i)], polygon, 4))
            first = i;
    // A curve that starts inside first crosses the border on its way out. With nodes 0 to 2 inside
    // and 3 outside the search gave 3, so first is put back to 0; the curve's end is handled the
    // same way below.
    if (SurfaceGeometry::PointInConvexPolygon(nodes[0], polygon, 4))
        first = 0;
    for (int32_t d = n - 2; d >= 0 && last == kNoNode; --d)
        if (SurfaceGeometry::SegmentCrossesPolygon(nodes[size_t(d)], nodes[size_t(d + 1)], polygon, 4))
            last = d;
    if (SurfaceGeometry::PointInConvexPolygon(nodes[size_t(n - 1)], polygon, 4))
        last = n - 1;
}

void SurfaceGenerator::ApplyToCurve(Managed::Array<Vector2>* points, bool replaceWhole)
{
    GroundSurface* target = RequireSurface();
    if (target == nullptr || points == nullptr)
        return;
    const int32_t n = target->Nodes()->get_Count();
    if (!replaceWhole && n > 0)
    {
        int32_t first = kNoNode;
        int32_t last = kNoNode;
        NodesInArea(first, last);
        // The curve misses the area, so the points join whichever end is closer, with a tie going
        // to the last node. The range is empty either way: (0, -1) in front or (n, n - 1) behind.
        // kNoNode is -2 and so stays distinct from that -1.
        if (first == kNoNode)
        {
            // Which end to join needs the new points' ends.
            if (points->m_Length == 0)
                return;
            const Vector2 startNode = target->NodeAt(0)->position;
            const Vector2 endNode = target->NodeAt(n - 1)->position;
            const bool before =
                SquaredDistance(startNode, (*points)[points->m_Length - 1]) < SquaredDistance(endNode, (*points)[0]);
            first = before ? 0 : n;
            last = first - 1;
        }
        target->ReplaceNodes(points, first, last);
        return;
    }
    target->ReplaceNodes(points, 0, n - 1);
}

void SurfaceGenerator::RebuildSurface(bool nodesChanged)
{
    // Callers have already found the surface, so it is not tested again. A change of texture
    // indices alone skips the node clean-up and the bounds.
    GroundSurface* target = GetSurface();
    if (nodesChanged)
    {
        target->SanitizeNodes();
        target->FitBounds();
    }
    target->RebuildTextures();
    target->RebuildMeshes();
}

void SurfaceGenerator::Generate()
{
    GroundSurface* target = RequireSurface();
    if (target == nullptr)
        return;
    const int32_t n = Mathf::RoundToInt(areaSize.x / pointSpacing);
    if (n <= 0)
        return;
    const int32_t count = n + 1;
    auto* heights = Managed::Array<float>::New(count);
    // 0.5 is the neutral height: a method adds only its deviation from it, scaled by its share of
    // the weights. Weights 1 and 3 with values 0.9 and 0.3 give 0.5 + 0.4 * 0.25 - 0.2 * 0.75 =
    // 0.45. When the weights sum to 0 nothing is added.
    std::fill(heights->begin(), heights->end(), 0.5F);
    float sum = 0.0F;
    for (int32_t k = 0; k < kMethodCount; ++k)
        sum += k < weights->m_Length ? (*weights)[k] : 0.0F;
    bool normaliseAll = true;
    const Rect rect = LocalRect();
    HeightProfiles::PointList* peakPositions = HeightProfiles::PointList::New();
    for (int32_t i = 0; userPeaks != nullptr && i < userPeaks->get_Count(); ++i)
        if (GeneratorPoint* point = userPeaks->get_Item(i))
            peakPositions->Add(point->position);
    auto* scratch = Managed::Array<float>::New(count);
    for (int32_t k = 0; k < kMethodCount && k < weights->m_Length; ++k)
    {
        const float weight = (*weights)[k];
        if (sum == 0.0F || weight == 0.0F)
            continue;
        switch (k)
        {
        case 0:
            HeightProfiles::Noise(noise, scratch, rect);
            break;
        case 1:
            HeightProfiles::Midpoint(midpoint, scratch, rect, peakPositions);
            // A contributing method that uses the user's peaks turns off the final Normalize for
            // the whole mix. Methods with weight 0 never get here and so have no say.
            normaliseAll = normaliseAll && !midpoint->usePeaks;
            break;
        case 2:
            HeightProfiles::Peaks(peaks, scratch, rect, peakPositions);
            normaliseAll = normaliseAll && !peaks->usePeaks;
            break;
        default:
            HeightProfiles::Walk(walk, scratch, rect);
            break;
        }
        for (int32_t j = 0; j < count; ++j)
            (*heights)[j] += ((*scratch)[j] - 0.5F) * weight / sum;
    }
    if (normaliseAll)
        HeightProfiles::Normalize(heights);

    Managed::Array<Vector2>* corners = AreaCorners();
    const Vector2 c0 = (*corners)[0];
    const Vector2 c1 = (*corners)[1];
    const Vector2 c3 = (*corners)[3];
    auto* points = Managed::Array<Vector2>::New(count);
    // Corner 0 to 3 is the bottom edge and 0 to 1 the left side, so height 0 lies on the bottom
    // and 1 on the top. With n = 4, j = 2 and height 0.5 the point is the area's centre.
    for (int32_t j = 0; j <= n; ++j)
        (*points)[j] = c0 + (c3 - c0) * (static_cast<float>(j) / static_cast<float>(n)) + (c1 - c0) * (*heights)[j];
    ApplyToCurve(points, replaceWholeCurve);
    target->closed = false;
    RebuildSurface(true);
}

void SurfaceGenerator::Smooth()
{
    GroundSurface* target = RequireSurface();
    if (target == nullptr)
        return;
    int32_t first = kNoNode;
    int32_t last = kNoNode;
    NodesInArea(first, last);
    if (first == kNoNode || last - first < 1)
        return;
    const int32_t k = last - first;
    std::vector<Vector2> area(size_t(k + 1));
    std::vector<float> h(size_t(k + 1));
    for (int32_t r = 0; r <= k; ++r)
    {
        area[size_t(r)] = ToArea(target->NodeAt(first + r)->position);
        h[size_t(r)] = area[size_t(r)].y;
    }
    std::vector<float> tmp(h);
    for (int32_t pass = 0; pass < smoothPasses; ++pass)
    {
        // Weights of 1/4, 1/2, 1/4: heights 0, 4, 0 turn the middle into 2. The end nodes stay
        // fixed, so the stretch still joins the rest of the curve. Results go to tmp first,
        // otherwise a node would be averaged with a neighbour already changed in this pass.
        for (int32_t r = 1; r < k; ++r)
            tmp[size_t(r)] = ((h[size_t(r - 1)] + h[size_t(r + 1)]) * 0.5F + h[size_t(r)]) * 0.5F;
        for (int32_t r = 1; r < k; ++r)
            h[size_t(r)] = tmp[size_t(r)];
    }
    for (int32_t r = 0; r <= k; ++r)
        target->NodeAt(first + r)->position = ToSurface(Vector2(area[size_t(r)].x, h[size_t(r)]));
    RebuildSurface(true);
}

void SurfaceGenerator::TextureByHeight()
{
    GroundSurface* target = RequireSurface();
    if (target == nullptr || textureHeights == nullptr ||
        textureHeights->get_Count() != target->Textures()->get_Count())
        return;
    float largest = -std::numeric_limits<float>::max();
    for (int32_t i = 0; i < textureHeights->get_Count(); ++i)
        largest = std::max(largest, textureHeights->get_Item(i));
    if (largest <= 0.0F)
        return;
    std::vector<HeightEntry> entries;
    // Heights 2, 0 and 4 become entry 0 at 0.5 and entry 2 at 1; a height of 0 or less takes its
    // texture out of the choice. The stable sort lets the lower index win between equal heights.
    for (int32_t i = 0; i < textureHeights->get_Count(); ++i)
        if (textureHeights->get_Item(i) > 0.0F)
            entries.push_back(HeightEntry{i, textureHeights->get_Item(i) / largest});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const HeightEntry& a, const HeightEntry& b) { return a.height < b.height; });

    int32_t first = kNoNode;
    int32_t last = kNoNode;
    NodesInArea(first, last);
    if (first == kNoNode || last < first)
        return;
    const float height = areaSize.y;
    for (int32_t j = first; j <= last; ++j)
    {
        SurfaceNode* node = target->NodeAt(j);
        const Vector2 a = ToArea(node->position);
        const float hn = (a.y + height / 2.0F) / height;
        // The lowest band that reaches up to the node wins: with bands at 0.5 and 1, a node at 0.6
        // takes the second. A node above the highest band keeps its texture.
        for (const HeightEntry& entry : entries)
        {
            if (entry.height >= hn)
            {
                node->textureIndex = entry.index;
                break;
            }
        }
        if (j > first && j < last)
        {
            const Vector2 before = a - ToArea(target->NodeAt(j - 1)->position);
            const Vector2 after = ToArea(target->NodeAt(j + 1)->position) - a;
            const float a1 = std::atan2(before.y, before.x) * Mathf::Rad2Deg;
            const float a2 = std::atan2(after.y, after.x) * Mathf::Rad2Deg;
            // Overrides the height choice when both adjoining segments are steep in the same
            // direction. At a slope angle of 30, segments of 40 and 35 degrees qualify; 40 and 20,
            // or a crest of 40 and -40, do not. Angles are measured against the area's base, not
            // the surface's x axis.
            if ((a1 >= slopeAngle && a2 >= slopeAngle) || (a1 <= -slopeAngle && a2 <= -slopeAngle))
                node->textureIndex = slopeTextureIndex;
        }
    }
    RebuildSurface(false);
}

void SurfaceGenerator::RequiredComponents(ZozezEngine::RequireComponent* attribute)
{
    ZozezEngine::RequireComponent::Init<GroundSurface>(attribute);
}

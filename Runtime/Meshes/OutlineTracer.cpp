/*
 * Turns the alpha channel of an image into simplified polygon outlines. Trace marks the solid
 * pixels in a mask, grows the mask by the extrusion, follows its pixel edges into closed loops,
 * drops unwanted holes, and simplifies and rounds what is left. Points are pixel corners, from 0
 * to width and 0 to height. Loops keep solid on their left, so outer boundaries have positive area
 * and holes negative, and both the hole filter and the automatic tolerance rely on that sign. No
 * state outlives a call; everything passes through locals and the result.
 */
#include "Runtime/Meshes/OutlineTracer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Automatic tolerance: this much of a pixel per unit of net area over the square root
// of the point count, times the caller's factor.
constexpr float kAutomaticToleranceScale = 0.000406901F;

// Alpha is the fourth byte in memory, and copying the bytes keeps that true on any byte order. The
// comparison is strict: tolerance 0 makes alpha 1 solid, and tolerance 255 leaves nothing solid.
std::vector<uint8_t> BuildMask(const uint32_t* pixels, int width, int height, uint8_t alphaTolerance)
{
    std::vector<uint8_t> mask(size_t(width) * size_t(height));
    for (size_t i = 0; i < mask.size(); ++i)
    {
        uint8_t rgba[4];
        std::memcpy(rgba, &pixels[i], 4);
        mask[i] = rgba[3] > alphaTolerance ? 1 : 0;
    }
    return mask;
}

// Grows the solid area by city-block distance, found in two sweeps over the image. A lone pixel
// away from the border with extrusion 1 becomes a plus of five pixels; growth stops at the image
// border.
void Extrude(std::vector<uint8_t>& mask, int width, int height, uint32_t extrusion)
{
    if (extrusion == 0)
        return;
    // Half the range serves as infinity, so adding 1 in the sweeps cannot wrap to a small
    // distance.
    const uint32_t far = std::numeric_limits<uint32_t>::max() / 2;
    std::vector<uint32_t> distance(mask.size());
    for (size_t i = 0; i < mask.size(); ++i)
        distance[i] = mask[i] != 0 ? 0 : far;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t& d = distance[size_t(y) * size_t(width) + size_t(x)];
            if (x > 0)
                d = std::min(d, distance[size_t(y) * size_t(width) + size_t(x - 1)] + 1);
            if (y > 0)
                d = std::min(d, distance[size_t(y - 1) * size_t(width) + size_t(x)] + 1);
        }
    // The first sweep carries distances only towards higher x and y. This one runs backwards over
    // its results to bring in the other two directions.
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            uint32_t& d = distance[size_t(y) * size_t(width) + size_t(x)];
            if (x + 1 < width)
                d = std::min(d, distance[size_t(y) * size_t(width) + size_t(x + 1)] + 1);
            if (y + 1 < height)
                d = std::min(d, distance[size_t(y + 1) * size_t(width) + size_t(x)] + 1);
        }
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = distance[i] <= extrusion ? 1 : 0;
}

// Shoelace formula: the square (0,0), (1,0), (1,1), (0,1) sums to 2 and gives 1, and the reverse
// order gives -1. The sum is kept in double to limit rounding on large paths.
float SignedArea(const std::vector<Vector2f>& path)
{
    double sum = 0.0;
    for (size_t i = 0; i < path.size(); ++i)
    {
        const Vector2f& a = path[i];
        const Vector2f& b = path[(i + 1) % path.size()];
        sum += double(a.x) * b.y - double(b.x) * a.y;
    }
    return float(sum * 0.5);
}

// Follows the pixel edges with solid on the left into closed loops of corner points.
std::vector<std::vector<Vector2f>> TraceContours(const std::vector<uint8_t>& mask, int width, int height)
{
    // Pixels outside the image count as empty, which closes outlines along the border and keeps
    // neighbour lookups in bounds.
    auto solid = [&](int x, int y)
    { return x >= 0 && y >= 0 && x < width && y < height && mask[size_t(y) * size_t(width) + size_t(x)] != 0; };
    const int cornersX = width + 1;
    // Outgoing edges per corner: direction 0 right, 1 up, 2 left, 3 down.
    std::vector<uint8_t> out(size_t(cornersX) * size_t(height + 1), 0);
    auto corner = [&](int x, int y) { return size_t(y) * size_t(cornersX) + size_t(x); };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            if (!solid(x, y))
                continue;
            // Only sides facing an empty pixel become edges, directed counterclockwise with y up.
            // A lone pixel at (0,0) leaves (0,0) rightwards, (1,0) upwards, (1,1) leftwards and
            // (0,1) downwards.
            if (!solid(x, y - 1))
                out[corner(x, y)] |= 1u << 0;
            if (!solid(x + 1, y))
                out[corner(x + 1, y)] |= 1u << 1;
            if (!solid(x, y + 1))
                out[corner(x + 1, y + 1)] |= 1u << 2;
            if (!solid(x - 1, y))
                out[corner(x, y + 1)] |= 1u << 3;
        }
    static constexpr int kDx[4] = {1, 0, -1, 0};
    static constexpr int kDy[4] = {0, 1, 0, -1};
    std::vector<uint8_t> used(out.size(), 0);
    // The edge that follows one arriving in direction `previous` at a corner: turn left at
    // a corner shared by two diagonal pixels (keeping them apart), else the one edge there.
    auto nextDirection = [&](size_t at, int previous)
    {
        // Tries left, straight, then right. With pixels (0,0) and (1,1) solid, a walk going up
        // into corner (1,1) finds edges left and right; it takes left and stays on pixel (0,0),
        // giving two loops.
        const int order[3] = {(previous + 1) & 3, previous, (previous + 3) & 3};
        for (int candidate : order)
            if ((out[at] & (1u << candidate)) != 0)
                return candidate;
        return -1;
    };
    std::vector<std::vector<Vector2f>> loops;
    for (int y = 0; y <= height; ++y)
        for (int x = 0; x <= width; ++x)
            for (int firstDir = 0; firstDir < 4; ++firstDir)
            {
                const size_t start = corner(x, y);
                // Use is recorded per direction, not per corner, since a corner between diagonal
                // pixels has two outgoing edges that belong to separate visits.
                if ((out[start] & (1u << firstDir)) == 0 || (used[start] & (1u << firstDir)) != 0)
                    continue;
                std::vector<Vector2f> loop;
                int cx = x, cy = y, dir = firstDir, previous = -1;
                for (;;)
                {
                    const size_t at = corner(cx, cy);
                    used[at] = uint8_t(used[at] | (1u << dir));
                    // A point is stored only where the direction changes, so a straight run of any
                    // length adds just its first corner.
                    if (dir != previous)
                        loop.emplace_back(float(cx), float(cy));
                    cx += kDx[dir];
                    cy += kDy[dir];
                    previous = dir;
                    const size_t next = corner(cx, cy);
                    dir = nextDirection(next, previous);
                    if (dir < 0 || (next == start && dir == firstDir) || (used[next] & (1u << dir)) != 0)
                        break;
                }
                // The start is no corner when the loop arrives going the way it left.
                if (previous == firstDir && !loop.empty())
                    loop.erase(loop.begin());
                if (loop.size() >= 3)
                    loops.push_back(std::move(loop));
            }
    return loops;
}

// The clamp measures to the nearer end when the projection falls outside the segment, and a
// segment of zero length gives the distance to a.
float PointSegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    const float length = Dot(ab, ab);
    float t = length > 0.0F ? Dot(p - a, ab) / length : 0.0F;
    t = std::clamp(t, 0.0F, 1.0F);
    const Vector2f closest = a + ab * t;
    const Vector2f d = p - closest;
    return std::sqrt(Dot(d, d));
}

// Douglas-Peucker step: marks the point farthest from the chord if it exceeds the tolerance, then
// treats both parts alike. The caller keeps the end points. Between (0,0) and (10,0), the point
// (5,1) is dropped at tolerance 1 and kept at 0.9. An index last equal to path.size() means point
// 0 again.
void SimplifyRange(const std::vector<Vector2f>& path, size_t first, size_t last, float tolerance,
                   std::vector<uint8_t>& keep)
{
    if (last <= first + 1)
        return;
    float worst = -1.0F;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i)
    {
        const float d = PointSegmentDistance(path[i], path[first], path[last % path.size()]);
        if (d > worst)
            worst = d, index = i;
    }
    if (worst > tolerance)
    {
        keep[index] = 1;
        SimplifyRange(path, first, index, tolerance, keep);
        SimplifyRange(path, index, last, tolerance, keep);
    }
}
} // namespace

void SimplifyClosedPath(std::vector<Vector2f>& path, float tolerance)
{
    // The negated comparison also turns away a NaN tolerance.
    if (path.size() <= 3 || !(tolerance > 0.0F))
        return;
    // Split the loop at the point farthest from point 0 and simplify both halves.
    size_t far = 0;
    float best = -1.0F;
    for (size_t i = 1; i < path.size(); ++i)
    {
        const Vector2f d = path[i] - path[0];
        const float sq = Dot(d, d);
        if (sq > best)
            best = sq, far = i;
    }
    std::vector<uint8_t> keep(path.size(), 0);
    keep[0] = keep[far] = 1;
    SimplifyRange(path, 0, far, tolerance, keep);
    SimplifyRange(path, far, path.size(), tolerance, keep);
    std::vector<Vector2f> result;
    for (size_t i = 0; i < path.size(); ++i)
        if (keep[i] != 0)
            result.push_back(path[i]);
    // A result of fewer than three points is no polygon, so the path then stays unsimplified. A
    // unit square at tolerance 1 would shrink to two opposite corners and therefore keeps all
    // four.
    if (result.size() >= 3)
        path.swap(result);
}

void OutlineTracer::Trace(OutlineTraceResult& result, const uint32_t* pixels, int width, int height, float tolerance,
                          uint8_t alphaTolerance, bool holeDetection, uint32_t extrusion, float factor, int mode)
{
    (void)mode;
    // The result is reset before the input is checked, so null pixels or an empty size yield no
    // paths rather than old ones.
    result = OutlineTraceResult();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    std::vector<uint8_t> mask = BuildMask(pixels, width, height, alphaTolerance);
    Extrude(mask, width, height, extrusion);
    std::vector<std::vector<Vector2f>> loops = TraceContours(mask, width, height);

    const float quarterArea = float(width) * float(height) / 4.0F;
    std::vector<std::vector<Vector2f>> kept;
    std::vector<float> areas;
    double netArea = 0.0;
    size_t pointCount = 0;
    for (std::vector<Vector2f>& loop : loops)
    {
        const float area = SignedArea(loop);
        const bool hole = area < 0.0F;
        // A negative tolerance asks for the automatic one, and in that mode holes below a quarter
        // of the image are dropped too: in a 64 by 64 image, those under 1024 square pixels.
        if (hole && (!holeDetection || (tolerance < 0.0F && -area < quarterArea)))
            continue;
        netArea += area;
        pointCount += loop.size();
        areas.push_back(area);
        kept.push_back(std::move(loop));
    }
    // The value depends on the totals over all kept loops, hence the separate simplification loop
    // below. A solid 100 by 100 square has area 10000 and 4 points, which at factor 1 gives about
    // 2.03 pixels. The lower bound of 1 avoids dividing by zero when nothing was kept.
    if (tolerance < 0.0F)
        tolerance =
            float(factor * kAutomaticToleranceScale * netArea / std::sqrt(double(std::max<size_t>(pointCount, 1))));
    for (std::vector<Vector2f>& path : kept)
    {
        SimplifyClosedPath(path, tolerance);
        for (Vector2f& p : path)
            p = Vector2f(std::floor(p.x + 0.5F), std::floor(p.y + 0.5F));
    }
    result.paths = std::move(kept);
    // Areas match paths by index and are those of the traced loops, measured before
    // simplification.
    result.areas = std::move(areas);
}

// An index out of range leaves out empty instead of keeping its earlier contents.
void OutlineTracer::GetPath(std::vector<Vector2f>& out, const OutlineTraceResult& result, int index)
{
    out.clear();
    if (index >= 0 && size_t(index) < result.paths.size())
        out = result.paths[size_t(index)];
}

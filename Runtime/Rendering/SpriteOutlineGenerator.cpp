/*
 * Turns the alpha channel of an image into simplified polygon outlines and triangulates them.
 * Generate marks solid pixels on a lattice of pixel corners, peels off one closed contour at a
 * time, reduces each to straight runs, offsets it, and then simplifies it bottom-up or top-down
 * before rounding. Solid contours run counter-clockwise and holes clockwise, so the solid lies on
 * the left of every edge; normals, offsets and the simplification tests depend on that.
 * TessellateOutlines is a separate step that takes finished outlines and builds an indexed
 * triangle list.
 */
#include "Runtime/Rendering/SpriteOutlineGenerator.h"

#include "platform/box2d/PolygonTessellator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace
{
// The eight lattice neighbours, counter-clockwise from east (y up the rows).
constexpr int kStepX[8] = {1, 1, 0, -1, -1, -1, 0, 1};
// Directions are indices modulo 8: adding 4 gives the opposite one, and a difference of 1 or 7
// means neighbouring directions.
constexpr int kStepY[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr float kAutomaticAmountScale = 0.00040690103F;

float Cross(const Vector2f& a, const Vector2f& b)
{
    // Positive when b points to the left of a, zero when the two are parallel.
    return a.x * b.y - a.y * b.x;
}

Vector2f Position(const OutlineVertex& v)
{
    return Vector2f(v.x, v.y);
}

// The normal on the right of an edge (away from the solid for both outline kinds), zero for
// an edge shorter than 1e-5.
Vector2f EdgeNormal(const Vector2f& a, const Vector2f& b)
{
    const Vector2f d = b - a;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    return length > 1e-5F ? Vector2f(d.y / length, -d.x / length) : Vector2f(0.0F, 0.0F);
}

Vector2f Normalized(const Vector2f& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0F ? Vector2f(v.x / length, v.y / length) : Vector2f(0.0F, 0.0F);
}

Vector2f VertexNormal(const std::vector<OutlineVertex>& v, size_t i)
{
    // Adds the unit normals of the two edges meeting here, so long edges weigh no more than short
    // ones. At the lower left corner of a counter-clockwise square the result is (-0.707, -0.707).
    // At a spike that turns straight back the two cancel and the result is zero, so such a vertex
    // is not offset.
    const size_t n = v.size();
    const Vector2f p = Position(v[(i + n - 1) % n]);
    const Vector2f c = Position(v[i]);
    const Vector2f q = Position(v[(i + 1) % n]);
    return Normalized(EdgeNormal(p, c) + EdgeNormal(c, q));
}

float SegmentDistance(const Vector2f& p, const Vector2f& a, const Vector2f& b)
{
    const Vector2f ab = b - a;
    // This is the squared length, which is what the projection onto the segment has to be divided
    // by. A segment of zero length gives t = 0 and so the distance to a.
    const float length = ab.x * ab.x + ab.y * ab.y;
    float t = length > 0.0F ? ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length : 0.0F;
    t = std::clamp(t, 0.0F, 1.0F);
    const Vector2f d = p - (a + ab * t);
    return std::sqrt(d.x * d.x + d.y * d.y);
}

// A proper crossing of two segments: both parameters within [0, 1], parallel ones ignored.
bool SegmentsCross(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d)
{
    const Vector2f r = b - a;
    const Vector2f s = d - c;
    const float denominator = Cross(r, s);
    if (std::fabs(denominator) < 1e-5F)
        return false;
    // t is the position along a-b and u the one along c-d. Both ranges include their ends, so
    // segments that merely touch count as crossing.
    const float t = Cross(c - a, s) / denominator;
    const float u = Cross(c - a, r) / denominator;
    return t >= 0.0F && t <= 1.0F && u >= 0.0F && u <= 1.0F;
}

// The solid pixels (alpha above the tolerance, grown by the extrusion) as the corners they
// cover on the (w + 1) x (h + 1) lattice.
OutlineMask BuildLattice(const uint8_t* pixels, int width, int height, uint8_t alphaTolerance, int extrude)
{
    std::vector<int> distance(size_t(width) * size_t(height));
    // Half of the largest int, so that the sweeps can add 1 without overflow.
    const int far = std::numeric_limits<int>::max() / 2;
    for (size_t i = 0; i < distance.size(); ++i)
        distance[i] = pixels[i * 4 + 3] > alphaTolerance ? 0 : far;
    if (extrude > 0)
    {
        auto at = [&](int x, int y) -> int& { return distance[size_t(y) * size_t(width) + size_t(x)]; };
        // Two sweeps give each pixel its distance to the nearest solid pixel in horizontal and
        // vertical steps: the first carries distances right and up the rows, the second back. An
        // extrusion of 1 turns a lone pixel into a plus of five. Growth stops at the image border.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (x > 0)
                    at(x, y) = std::min(at(x, y), at(x - 1, y) + 1);
                if (y > 0)
                    at(x, y) = std::min(at(x, y), at(x, y - 1) + 1);
            }
        for (int y = height - 1; y >= 0; --y)
            for (int x = width - 1; x >= 0; --x)
            {
                if (x + 1 < width)
                    at(x, y) = std::min(at(x, y), at(x + 1, y) + 1);
                if (y + 1 < height)
                    at(x, y) = std::min(at(x, y), at(x, y + 1) + 1);
            }
    }
    OutlineMask lattice(width + 1, height + 1);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (distance[size_t(y) * size_t(width) + size_t(x)] <= std::max(extrude, 0))
            {
                // One pixel sets four lattice points, so a contour measures real pixel area: a
                // lone pixel gives a unit square. The extra row and column of the lattice hold the
                // far corners of the last pixels.
                lattice.Set(x, y, true);
                lattice.Set(x + 1, y, true);
                lattice.Set(x, y + 1, true);
                lattice.Set(x + 1, y + 1, true);
            }
    return lattice;
}

struct LatticePoint
{
    int x, y;
};

// Moore-neighbour boundary following from the start, keeping the region on the left; the
// shoelace area of the steps.
std::vector<LatticePoint> FollowBoundary(const OutlineMask& mask, int startX, int startY, float& outArea)
{
    // The start must be the point FindFirst returns. It is the leftmost point of the lowest row in
    // use, so nothing lies below it or directly to its left, and setting out as if heading east
    // keeps the region on the left.
    std::vector<LatticePoint> points{{startX, startY}};
    outArea = 0.0F;
    int x = startX, y = startY;
    int direction = 0;
    // An upper bound on the steps that guarantees the loop ends even if the walk never comes back
    // to its start.
    const size_t limit = size_t(mask.GetWidth()) * size_t(mask.GetHeight()) * 4 + 8;
    for (size_t step = 0; step < limit; ++step)
    {
        int next = -1;
        for (int k = 0; k < 8 && next < 0; ++k)
        {
            // The scan begins one step counter-clockwise of the direction just come from, so the
            // rightmost possible turn wins. After moving east it tries south-west first and west
            // last, which lets the walk turn back at the end of a strip one point wide.
            const int d = (direction + 5 + k) & 7;
            if (mask.Get(x + kStepX[d], y + kStepY[d]))
                next = d;
        }
        if (next < 0)
            break;
        const int nx = x + kStepX[next], ny = y + kStepY[next];
        // The sum is positive for a counter-clockwise loop. A unit square starting at the origin
        // adds 0, 0.5, 0.5 and 0, giving 1.
        outArea += 0.5F * float(x * ny - nx * y);
        x = nx;
        y = ny;
        direction = next;
        // The start is not stored a second time; users of the contour close it by wrapping the
        // index. An isolated point yields one entry and area 0.
        if (x == startX && y == startY)
            break;
        points.push_back({x, y});
    }
    return points;
}

// Flips every lattice point inside the closed contour (row by row between edge crossings),
// then clears the contour's own points.
void ToggleEnclosed(OutlineMask& mask, const std::vector<LatticePoint>& contour)
{
    int minY = contour[0].y, maxY = contour[0].y;
    for (const LatticePoint& p : contour)
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    std::vector<float> crossings;
    const size_t n = contour.size();
    for (int y = minY; y <= maxY; ++y)
    {
        crossings.clear();
        for (size_t i = 0; i < n; ++i)
        {
            const LatticePoint& a = contour[i];
            const LatticePoint& b = contour[(i + 1) % n];
            // Half-open in y, so a corner shared by two edges is counted once and horizontal edges
            // not at all. The crossings in a row therefore come in pairs, which the loop below
            // relies on.
            if ((a.y <= y && y < b.y) || (b.y <= y && y < a.y))
                crossings.push_back(float(a.x) + float(y - a.y) * float(b.x - a.x) / float(b.y - a.y));
        }
        std::sort(crossings.begin(), crossings.end());
        // Flipping instead of clearing is what exposes nested shapes: solid points inside the
        // contour vanish and the points of a hole become set, so the hole is found as a region
        // next. Flipping inside the hole in turn brings back any island within it.
        for (size_t i = 0; i + 1 < crossings.size(); i += 2)
            for (int x = int(std::ceil(crossings[i])); x <= int(std::floor(crossings[i + 1])); ++x)
                mask.Toggle(x, y);
    }
    // The contour's own points may or may not have been flipped above. Clearing them makes sure
    // FindFirst does not return this contour again.
    for (const LatticePoint& p : contour)
        mask.Set(p.x, p.y, false);
}

// Keeps the points of [first, last] (cyclic) that leave the digital straight line between
// the ends: the deviation from the chord above half the chord's larger side.
void KeepDeviatingPoints(const std::vector<LatticePoint>& points, size_t first, size_t last, std::vector<uint8_t>& keep)
{
    // Indices may run up to n, which wraps to the first point, so the last run can end where the
    // contour began.
    const size_t n = points.size();
    if (last <= first + 1)
        return;
    const LatticePoint& a = points[first % n];
    const LatticePoint& b = points[last % n];
    const float dx = float(b.x - a.x), dy = float(b.y - a.y);
    // The deviation below is a cross product, that is, distance times chord length. Comparing it
    // with half the larger side allows half a lattice step along the minor axis, the error of a
    // rasterised line. On the chord (0,0) to (4,2), the point (1,1) scores 2 against a threshold
    // of 2 and is dropped.
    const float threshold = 0.5F * std::max(std::fabs(dx), std::fabs(dy));
    float worst = -1.0F;
    size_t index = first;
    for (size_t i = first + 1; i < last; ++i)
    {
        const LatticePoint& p = points[i % n];
        const float deviation = std::fabs(dx * float(p.y - a.y) - dy * float(p.x - a.x));
        if (deviation > worst)
            worst = deviation, index = i;
    }
    if (worst > threshold)
    {
        // The worst point becomes a vertex and both halves are tested again with their own chords
        // and thresholds.
        keep[index % n] = 1;
        KeepDeviatingPoints(points, first, index, keep);
        KeepDeviatingPoints(points, index, last, keep);
    }
}

int Step(const LatticePoint& a, const LatticePoint& b)
{
    // Gives -1 for points that are not neighbours. Consecutive points from FollowBoundary always
    // are, including the last and the first, and reversing the order keeps that true.
    for (int d = 0; d < 8; ++d)
        if (b.x - a.x == kStepX[d] && b.y - a.y == kStepY[d])
            return d;
    return -1;
}

// The contour reduced to its straight runs: it breaks where a third direction shows up or
// the direction turns by more than one compass step.
std::vector<OutlineVertex> ReduceToRuns(const std::vector<LatticePoint>& points)
{
    const size_t n = points.size();
    std::vector<uint8_t> keep(n, 0);
    // Point 0 starts the first run and is always kept.
    std::vector<size_t> breaks{0};
    int first = -1, second = -1, previous = -1;
    for (size_t i = 0; i < n; ++i)
    {
        const int d = Step(points[i], points[(i + 1) % n]);
        // Taking the smaller of the two differences modulo 8 measures the turn either way round,
        // so going from direction 7 to 0 counts as one step.
        const bool sharpTurn = previous >= 0 && std::min((d - previous) & 7, (previous - d) & 7) > 1;
        if (first < 0)
            first = d;
        else if (!sharpTurn && (d == first || d == second))
        {
        }
        else if (!sharpTurn && second < 0 && std::min((d - first) & 7, (first - d) & 7) == 1)
            second = d;
        else
        {
            if (i != 0)
                breaks.push_back(i);
            first = d;
            second = -1;
        }
        previous = d;
    }
    for (size_t k = 0; k < breaks.size(); ++k)
    {
        const size_t begin = breaks[k];
        const size_t end = k + 1 < breaks.size() ? breaks[k + 1] : n;
        // Both ends of a run are kept, the end being the next run's beginning; only the points
        // between them have to prove their deviation.
        keep[begin] = 1;
        KeepDeviatingPoints(points, begin, end, keep);
    }
    std::vector<OutlineVertex> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i] != 0)
        {
            OutlineVertex v;
            v.x = float(points[i].x);
            v.y = float(points[i].y);
            out.push_back(v);
        }
    return out;
}

void ReverseOrder(std::vector<LatticePoint>& points)
{
    // The start stays in front and the rest is reversed, which flips the winding without moving
    // the first point.
    if (points.size() > 1)
        std::reverse(points.begin() + 1, points.end());
}

// --- Bottom-up simplification ---

void EvaluateVertex(std::vector<OutlineVertex>& v, size_t i)
{
    // Works out what removing this vertex would cost and how. A negative cost means it cannot be
    // removed.
    const size_t n = v.size();
    const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    OutlineVertex& c = v[i];
    const Vector2f normal = VertexNormal(v, i);
    c.normalX = normal.x;
    c.normalY = normal.y;
    const Vector2f p = Position(v[prev]), q = Position(v[next]), at = Position(c);
    // Positive when the vertex lies left of the chord between its neighbours, on the solid's side.
    // Dropping such a vertex only adds the triangle outside it, so convexity 1 marks the removals
    // that need no other change. A vertex on the right sticks out of the chord, and dropping it
    // alone would cut into the solid.
    const float cross = Cross(q - p, at - p);
    // A vertex exactly on the chord is put in one group or the other by the chord's direction, so
    // the result is the same on each run.
    const bool convex = cross > 0.0F || (cross == 0.0F && (p.y - q.y < 0.0F || (p.y == q.y && q.x - p.x < 0.0F)));
    c.convexity = convex ? 1 : -1;
    c.accumulatedCost = 0.0F;
    c.pushOut = 0.0F;
    if (convex)
    {
        // The cross product is twice the area of the triangle that removal fills in; a vertex on
        // the chord costs nothing.
        c.cost = cross >= 0.0F ? cross : -1.0F;
        return;
    }
    // Pushing both neighbours out along their normals until their chord passes the vertex.
    const Vector2f np = VertexNormal(v, prev), nq = VertexNormal(v, next);
    // Neighbours whose normals point apart or are parallel are turned down. The corners of a
    // square are such a case: the normals on either side of each corner are opposite, so none of
    // them is removed this way.
    if (np.x * nq.x + np.y * nq.y < 0.0F || std::fabs(Cross(np, nq)) < 1e-6F)
    {
        c.cost = -1.0F;
        return;
    }
    // Solves for the distance d at which the vertex lies on the line from p + np * d to q + nq *
    // d. Setting that cross product to zero gives qa * d * d + qb * d + qc = 0. When qa is nearly
    // zero the equation is linear and dividing by it is avoided.
    const Vector2f a = q - p, b = at - p, u = nq - np;
    const float qa = -Cross(u, np), qb = Cross(u, b) - Cross(a, np), qc = Cross(a, b);
    float d = -1.0F;
    if (std::fabs(qa) < 1e-9F)
        d = qb > 0.0F ? -qc / qb : -1.0F;
    else
    {
        const float discriminant = qb * qb - 4.0F * qa * qc;
        if (discriminant >= 0.0F)
        {
            const float root = std::sqrt(discriminant);
            const float r0 = (-qb - root) / (2.0F * qa), r1 = (-qb + root) / (2.0F * qa);
            const float low = std::min(r0, r1), high = std::max(r0, r1);
            // The smaller positive root is the least push that still covers the vertex. If neither
            // root is positive, the test below rejects the vertex, which also catches a NaN.
            d = low > 0.0F ? low : high;
        }
    }
    if (!(d > 0.0F))
    {
        c.cost = -1.0F;
        return;
    }
    c.pushOut = d;
    // The push distance times the chord length approximates the area of the strip added outside.
    c.cost = d * std::sqrt(a.x * a.x + a.y * a.y);
}

// Whether a new edge between two (possibly moved) vertices crosses an edge of the outline
// that shares no vertex with it; the edges around the removed span are left out.
bool NewEdgeCrosses(const std::vector<OutlineVertex>& v, const Vector2f& a, const Vector2f& b,
                    const std::vector<size_t>& replaced)
{
    const size_t n = v.size();
    for (size_t j = 0; j < n; ++j)
    {
        const size_t k = (j + 1) % n;
        // Indices in the list refer to the outline before anything is erased. Edges touching the
        // span have to be skipped because SegmentsCross counts a shared end point as a crossing.
        if (std::find(replaced.begin(), replaced.end(), j) != replaced.end() ||
            std::find(replaced.begin(), replaced.end(), k) != replaced.end())
            continue;
        if (SegmentsCross(a, b, Position(v[j]), Position(v[k])))
            return true;
    }
    return false;
}

bool TryRemove(std::vector<OutlineVertex>& v, size_t i, std::vector<int>& dirty)
{
    const size_t n = v.size();
    const size_t prev = (i + n - 1) % n, next = (i + 1) % n;
    const OutlineVertex removed = v[i];
    if (removed.convexity > 0)
    {
        if (NewEdgeCrosses(v, Position(v[prev]), Position(v[next]), {prev, i, next}))
            return false;
    }
    else
    {
        // Moving both neighbours changes three edges: before to p, p to q, and q to after. All are
        // tested before anything is written, so a refused removal leaves the outline as it was.
        const size_t before = (prev + n - 1) % n, after = (next + 1) % n;
        const float d = removed.pushOut;
        const Vector2f p = Position(v[prev]) + VertexNormal(v, prev) * d;
        const Vector2f q = Position(v[next]) + VertexNormal(v, next) * d;
        const std::vector<size_t> span{before, prev, i, next, after};
        if (NewEdgeCrosses(v, Position(v[before]), p, span) || NewEdgeCrosses(v, p, q, span) ||
            NewEdgeCrosses(v, q, Position(v[after]), span))
            return false;
        v[prev].x = p.x, v[prev].y = p.y;
        v[next].x = q.x, v[next].y = q.y;
    }
    v[prev].accumulatedCost += removed.cost;
    v[next].accumulatedCost += removed.cost;
    v.erase(v.begin() + std::ptrdiff_t(i));
    const size_t m = v.size();
    // Indices after the erase: the next vertex has moved into slot i. Removing i = 5 of 6 gives 4
    // and 0, and so does removing i = 0 from 6.
    const size_t newPrev = (i + m - 1) % m, newNext = i % m;
    dirty.push_back(int(newPrev));
    dirty.push_back(int(newNext));
    // Here the neighbours have moved too, which changes the costs of the vertices beyond them.
    if (removed.convexity < 0)
    {
        dirty.push_back(int((newPrev + m - 1) % m));
        dirty.push_back(int((newNext + 1) % m));
    }
    return true;
}

void SimplifyBottomUp(SpriteOutline& outline, size_t target)
{
    std::vector<OutlineVertex>& v = outline.vertices;
    outline.dirty.clear();
    for (size_t i = 0; i < v.size(); ++i)
        outline.dirty.push_back(int(i));
    std::vector<size_t> candidates;
    // Removes one vertex per round, the cheapest that causes no crossing, and then re-evaluates
    // only those TryRemove reported. It can stop above the target when no vertex is left that may
    // go.
    while (v.size() > target)
    {
        for (int index : outline.dirty)
            if (size_t(index) < v.size())
                EvaluateVertex(v, size_t(index));
        outline.dirty.clear();
        candidates.clear();
        for (size_t i = 0; i < v.size(); ++i)
            if (v[i].cost >= 0.0F)
                candidates.push_back(i);
        // A stable sort keeps equal costs in index order, so ties always resolve the same way.
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](size_t a, size_t b)
                         { return v[a].cost + v[a].accumulatedCost < v[b].cost + v[b].accumulatedCost; });
        bool removed = false;
        for (size_t i : candidates)
        {
            if (TryRemove(v, i, outline.dirty))
            {
                removed = true;
                break;
            }
            // A refused vertex stays out of later rounds until a removal nearby marks it for
            // evaluation again.
            v[i].cost = -1.0F;
        }
        if (!removed)
            break;
    }
}

// Sutherland-Hodgman against one axis-aligned bound: keep where sign * (coordinate - limit) >= 0.
void ClipAgainst(std::vector<OutlineVertex>& v, int axis, float limit, float sign)
{
    if (v.empty())
        return;
    std::vector<OutlineVertex> out;
    auto inside = [&](const OutlineVertex& p) { return sign * ((axis == 0 ? p.x : p.y) - limit) >= 0.0F; };
    for (size_t i = 0; i < v.size(); ++i)
    {
        const OutlineVertex& a = v[i];
        const OutlineVertex& b = v[(i + 1) % v.size()];
        const bool inA = inside(a), inB = inside(b);
        // The cut point goes in before b, which keeps the order around the loop. The division is
        // sound because a and b lie on different sides of the limit and so differ on this axis. If
        // every vertex is outside, the outline ends up empty.
        if (inA != inB)
        {
            const float ca = axis == 0 ? a.x : a.y, cb = axis == 0 ? b.x : b.y;
            const float t = (limit - ca) / (cb - ca);
            OutlineVertex cut = a;
            cut.x = a.x + (b.x - a.x) * t;
            cut.y = a.y + (b.y - a.y) * t;
            out.push_back(cut);
        }
        if (inB)
            out.push_back(b);
    }
    v.swap(out);
}

// --- Top-down simplification ---

struct Chain
{
    size_t first, last; // cyclic, last > first
    float distance;
    size_t farthest;
    // Orders chains so that the priority queue yields the one with the largest deviation first.
    bool operator<(const Chain& other) const { return distance < other.distance; }
};

bool MakeChain(const std::vector<OutlineVertex>& v, size_t first, size_t last, Chain& out)
{
    const size_t n = v.size();
    // Neighbouring ends have nothing between them to add, so no chain is made. Otherwise the
    // search starts from -1, and even a vertex lying on the chord is accepted as the farthest.
    if (last <= first + 1)
        return false;
    out = Chain{first, last, -1.0F, first};
    const Vector2f a = Position(v[first % n]), b = Position(v[last % n]);
    for (size_t i = first + 1; i < last; ++i)
    {
        const float d = SegmentDistance(Position(v[i % n]), a, b);
        if (d > out.distance)
            out.distance = d, out.farthest = i;
    }
    return true;
}

size_t Farthest(const std::vector<OutlineVertex>& v, size_t from)
{
    size_t best = from;
    float bestDistance = -1.0F;
    for (size_t i = 0; i < v.size(); ++i)
    {
        const float dx = v[i].x - v[from].x, dy = v[i].y - v[from].y;
        if (dx * dx + dy * dy > bestDistance)
            bestDistance = dx * dx + dy * dy, best = i;
    }
    return best;
}

void SimplifyTopDown(SpriteOutline& outline, size_t target)
{
    std::vector<OutlineVertex>& v = outline.vertices;
    const size_t n = v.size();
    // Two far-apart vertices anchor the split: the one farthest from vertex 0, and the one
    // farthest from that. They are equal only when all vertices coincide, and then the outline is
    // left alone.
    const size_t i0 = Farthest(v, 0);
    const size_t i1 = Farthest(v, i0);
    if (i0 == i1)
        return;
    std::vector<uint8_t> retained(n, 0);
    retained[i0] = retained[i1] = 1;
    const size_t low = std::min(i0, i1), high = std::max(i0, i1);
    std::priority_queue<Chain> heap;
    Chain chain;
    if (MakeChain(v, low, high, chain))
        heap.push(chain);
    // The second chain runs past the end of the array, from high to low + n; MakeChain wraps its
    // indices modulo n.
    if (MakeChain(v, high, low + n, chain))
        heap.push(chain);
    size_t added = 0;
    // The 2 stands for the anchors, so a target of 4 adds at most two more vertices. Each added
    // vertex splits its chain in two.
    while (added + 2 < target && !heap.empty())
    {
        const Chain top = heap.top();
        heap.pop();
        retained[top.farthest % n] = 1;
        ++added;
        if (MakeChain(v, top.first, top.farthest, chain))
            heap.push(chain);
        if (MakeChain(v, top.farthest, top.last, chain))
            heap.push(chain);
    }
    // Copying in index order keeps the winding. Vertices keep their positions here, unlike in the
    // bottom-up method.
    std::vector<OutlineVertex> kept;
    for (size_t i = 0; i < n; ++i)
        if (retained[i] != 0)
            kept.push_back(v[i]);
    v.swap(kept);
}

// Drops vertices within 1e-4 of the segment between their neighbours, around the loop.
std::vector<Vector2f> WithoutCollinearPoints(const std::vector<OutlineVertex>& vertices)
{
    std::vector<Vector2f> points;
    for (const OutlineVertex& v : vertices)
        points.push_back(Position(v));
    bool removed = true;
    // Repeated until a pass removes nothing, because dropping one point can put its neighbours in
    // line. At least three points remain.
    while (removed && points.size() > 3)
    {
        removed = false;
        for (size_t i = 0; i < points.size() && points.size() > 3; ++i)
        {
            const size_t n = points.size();
            if (SegmentDistance(points[i], points[(i + n - 1) % n], points[(i + 1) % n]) <= 1e-4F)
            {
                points.erase(points.begin() + std::ptrdiff_t(i));
                removed = true;
                // Tests the point that moved into this slot. At i = 0 the unsigned index wraps
                // round and the loop's increment brings it back to 0.
                --i;
            }
        }
    }
    return points;
}
} // namespace

OutlineMask::OutlineMask(int width, int height)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)),
      m_Bits((size_t(m_Width) * size_t(m_Height) + 31) / 32, 0u)
{
}

bool OutlineMask::Get(int x, int y) const
{
    // Points outside read as unset, so FollowBoundary can probe all eight neighbours at the border
    // without checks of its own.
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return false;
    const size_t i = size_t(y) * size_t(m_Width) + size_t(x);
    return (m_Bits[i / 32] >> (i % 32) & 1u) != 0;
}

void OutlineMask::Set(int x, int y, bool on)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    const size_t i = size_t(y) * size_t(m_Width) + size_t(x);
    if (on)
        m_Bits[i / 32] |= 1u << (i % 32);
    else
        m_Bits[i / 32] &= ~(1u << (i % 32));
}

void OutlineMask::Toggle(int x, int y)
{
    Set(x, y, !Get(x, y));
}

bool OutlineMask::FindFirst(int& outX, int& outY) const
{
    // Bits are stored row by row, so the first one found has the lowest y and, in that row, the
    // lowest x. FollowBoundary relies on this choice of start.
    for (size_t word = 0; word < m_Bits.size(); ++word)
        if (m_Bits[word] != 0)
        {
            size_t bit = 0;
            while ((m_Bits[word] >> bit & 1u) == 0)
                ++bit;
            const size_t i = word * 32 + bit;
            outX = int(i % size_t(m_Width));
            outY = int(i / size_t(m_Width));
            return true;
        }
    return false;
}

void SpriteOutlineGenerator::Generate(const uint8_t* pixels, int width, int height, float amount,
                                      uint8_t alphaTolerance, bool keepHoles, int extrude, float offset, int mode)
{
    m_Outlines.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    m_Solid = BuildLattice(pixels, width, height, alphaTolerance, extrude);
    // m_Remaining is used up by the loop, while m_Solid stays unchanged to tell solids from holes.
    m_Remaining = m_Solid;
    const bool automatic = amount < 0.0F;
    float netArea = 0.0F;
    int startX = 0, startY = 0;
    while (m_Remaining.FindFirst(startX, startY))
    {
        const char kind = m_Solid.Get(startX, startY) ? '+' : '-';
        float area = 0.0F;
        std::vector<LatticePoint> contour = FollowBoundary(m_Remaining, startX, startY, area);
        // Must come before any of the continue statements below; a skipped contour left in the
        // mask would be found again for ever.
        ToggleEnclosed(m_Remaining, contour);
        // A lone pixel has area 1 and is dropped, while a block of 2 x 2 pixels has 4 and stays.
        if (std::fabs(area) < 4.0F)
            continue;
        if ((kind == '+' && area < 0.0F) || (kind == '-' && area > 0.0F))
            ReverseOrder(contour);
        area = std::fabs(area);
        // In automatic mode a hole must cover at least a quarter of the image: 1024 for 64 x 64.
        if (kind == '-' && (!keepHoles || (automatic && area < float(width) * float(height) * 0.25F)))
            continue;
        netArea += kind == '+' ? area : -area;

        SpriteOutline outline;
        outline.imageWidth = width;
        outline.imageHeight = height;
        outline.kind = kind;
        outline.area = area;
        outline.vertices = ReduceToRuns(contour);
        std::vector<OutlineVertex>& v = outline.vertices;
        // All normals are computed before any vertex moves, because each depends on the positions
        // of its neighbours.
        for (size_t i = 0; i < v.size(); ++i)
        {
            const Vector2f normal = VertexNormal(v, i);
            v[i].normalX = normal.x;
            v[i].normalY = normal.y;
        }
        float minX = std::numeric_limits<float>::max(), minY = minX, maxX = -minX, maxY = -minX;
        for (OutlineVertex& vertex : v)
        {
            vertex.x += offset * vertex.normalX;
            vertex.y += offset * vertex.normalY;
            minX = std::min(minX, vertex.x), maxX = std::max(maxX, vertex.x);
            minY = std::min(minY, vertex.y), maxY = std::max(maxY, vertex.y);
        }
        // The box of the offset outline, cut to the image. It is taken before simplification and
        // later serves both the clipping below and GetBounds.
        outline.clipMinX = std::clamp(minX, 0.0F, float(width));
        outline.clipMaxX = std::clamp(maxX, 0.0F, float(width));
        outline.clipMinY = std::clamp(minY, 0.0F, float(height));
        outline.clipMaxY = std::clamp(maxY, 0.0F, float(height));
        outline.original = v;
        m_Outlines.push_back(std::move(outline));
    }

    if (automatic)
    {
        int triangles = 0;
        for (const SpriteOutline& outline : m_Outlines)
            triangles += outline.kind == '+' ? int(outline.vertices.size()) - 2 : 2;
        // The larger the area per triangle, the smaller the amount and the more vertices are kept.
        // A single solid outline of area 10000 with 50 vertices counts 48 triangles, about 208
        // each, which gives an amount near 0.915.
        amount =
            triangles > 0 ? std::clamp(1.0F - kAutomaticAmountScale * netArea / float(triangles), 0.0F, 1.0F) : 0.0F;
    }
    for (SpriteOutline& outline : m_Outlines)
    {
        const size_t count = outline.vertices.size();
        if (count >= 5)
        {
            // The amount is the share of vertices to remove: 40 vertices at 0.75 give a target of
            // 10. The minimums below keep an amount of 1 from reducing the outline to nothing.
            size_t target = size_t(float(count) * (1.0F - std::clamp(amount, 0.0F, 1.0F)));
            if (mode == 1)
            {
                SimplifyBottomUp(outline, std::max<size_t>(target, 5));
                // Bottom-up removal pushes vertices outwards, so a solid can grow past its box and
                // is cut back on all four sides.
                if (outline.kind == '+')
                {
                    ClipAgainst(outline.vertices, 0, outline.clipMinX, 1.0F);
                    ClipAgainst(outline.vertices, 0, outline.clipMaxX, -1.0F);
                    ClipAgainst(outline.vertices, 1, outline.clipMinY, 1.0F);
                    ClipAgainst(outline.vertices, 1, outline.clipMaxY, -1.0F);
                }
            }
            else
                SimplifyTopDown(outline, std::max<size_t>(target, 4));
        }
        for (OutlineVertex& vertex : outline.vertices)
        {
            // Rounding comes last so that simplification and clipping work on exact positions;
            // halves go up. The copy in original is not rounded.
            vertex.x = std::floor(vertex.x + 0.5F);
            vertex.y = std::floor(vertex.y + 0.5F);
        }
    }
}

bool SpriteOutlineGenerator::GetBounds(Rectf& out) const
{
    // Without outlines the output is left untouched.
    if (m_Outlines.empty())
        return false;
    float minX = m_Outlines[0].clipMinX, minY = m_Outlines[0].clipMinY;
    float maxX = m_Outlines[0].clipMaxX, maxY = m_Outlines[0].clipMaxY;
    for (const SpriteOutline& outline : m_Outlines)
    {
        minX = std::min(minX, outline.clipMinX), minY = std::min(minY, outline.clipMinY);
        maxX = std::max(maxX, outline.clipMaxX), maxY = std::max(maxY, outline.clipMaxY);
    }
    out = Rectf(minX, minY, maxX - minX, maxY - minY);
    return true;
}

bool TessellateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& outVertices,
                        std::vector<uint32_t>& outIndices)
{
    outVertices.clear();
    outIndices.clear();
    Box2D::PolygonTessellator tessellator;
    std::vector<Box2D::Vec2> contour;
    // All outlines go into one tessellator, so solids and holes are resolved together.
    for (const SpriteOutline& outline : outlines)
    {
        if (outline.vertices.empty())
            continue;
        contour.clear();
        for (const Vector2f& p : WithoutCollinearPoints(outline.vertices))
            contour.push_back(Box2D::Vec2{p.x, p.y});
        tessellator.AddContour(contour.data(), int(contour.size()));
    }
    // No contours counts as success with empty arrays, whereas a failed tessellation returns
    // false, also with empty arrays.
    if (tessellator.GetContourCount() == 0)
        return true;
    if (!tessellator.Tessellate(3, true))
        return false;
    for (int t = 0; t < tessellator.GetPolygonCount(); ++t)
    {
        Box2D::Vec2 corners[3];
        if (tessellator.GetPolygon(t, corners) != 3)
            continue;
        for (const Box2D::Vec2& c : corners)
        {
            // Corners within 1e-5 on both axes share one vertex. The search is linear, so the cost
            // grows with the number of triangles times the number of vertices.
            size_t index = 0;
            while (index < outVertices.size() &&
                   !(std::fabs(outVertices[index].x - c.x) <= 1e-5F && std::fabs(outVertices[index].y - c.y) <= 1e-5F))
                ++index;
            if (index == outVertices.size())
                outVertices.push_back(Vector2f(c.x, c.y));
            outIndices.push_back(uint32_t(index));
        }
    }
    // Rounded only after merging, so indices stay valid; two vertices that round to the same point
    // remain separate entries.
    for (Vector2f& v : outVertices)
        v = Vector2f(std::floor(v.x + 0.5F), std::floor(v.y + 0.5F));
    return true;
}

/*
 * Turns a surface's curve, boundary and strip widths into plain vertex, index, UV and colour
 * arrays. End nodes are first projected onto the boundary; BuildOutline joins those projections to
 * the nodes through the boundary corners, and that polygon is the input of both BuildColliderBand
 * and BuildFill. The edge strip takes a second path: ComputeEdgeOffsets makes one offset point per
 * node and collapses loops, and BuildEdgeStrip needs exactly that one-to-one list. The functions
 * share no state, so each result depends on its arguments alone; the grid used to find loops lives
 * only during one ComputeEdgeOffsets call.
 */
#include "game/meshes/ground/SurfaceShape.h"

#include "game/meshes/ground/PolygonTriangulator.h"
#include "game/meshes/ground/SurfaceGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <vector>

using ZozezEngine::Color;
using ZozezEngine::Rect;
using ZozezEngine::Vector2;
using ZozezEngine::Vector3;

namespace
{
Vector2 Minus(Vector2 a, Vector2 b)
{
    return Vector2(a.x - b.x, a.y - b.y);
}

Vector2 Plus(Vector2 a, Vector2 b)
{
    return Vector2(a.x + b.x, a.y + b.y);
}

Vector2 Times(Vector2 a, float s)
{
    return Vector2(a.x * s, a.y * s);
}

float SqrDistance(Vector2 a, Vector2 b)
{
    return Minus(a, b).get_sqrMagnitude();
}

// Axis-aligned bounds of one segment, used as a cheap rejection before the exact intersection
// test. They must never be tighter than what that test accepts, or a real crossing would be
// skipped.
struct SegmentBox
{
    float minX, minY, maxX, maxY;

    static SegmentBox Of(Vector2 a, Vector2 b)
    {
        // The slack also gives horizontal, vertical and zero-length segments a box with some area.
        // fmin and fmax ignore a single NaN, so a corner is NaN only when both ends are.
        const float slack = SurfaceGeometry::kAxisTolerance;
        return {std::fmin(a.x, b.x) - slack, std::fmin(a.y, b.y) - slack, std::fmax(a.x, b.x) + slack,
                std::fmax(a.y, b.y) + slack};
    }
    // False only when no point lies in both; NaN corners count as overlapping (the exact test decides).
    bool Overlaps(const SegmentBox& other) const
    {
        return !(other.minX > maxX || minX > other.maxX || other.minY > maxY || minY > other.maxY);
    }
};

// Segment indices by the cells of a uniform grid their boxes cover. A segment may be listed
// in more cells than its box covers now (boxes only shrink or move to a point that is added
// again), so a query returns a superset of the segments whose boxes overlap it; boxes that
// are not finite are listed for every query.
class SegmentGrid
{
public:
    explicit SegmentGrid(const std::vector<SegmentBox>& boxes)
        : m_Plain(boxes.size() < kSmallestIndexed), m_Stamps(m_Plain ? 0 : boxes.size(), 0)
    {
        // In plain mode no cells or stamps exist, so Add and Near must both return before touching
        // them.
        if (m_Plain)
            return;
        // Starting from inverted infinities means that without a finite box the maximum stays
        // below the minimum. Width and height then fall back to 1, and the infinite origin sends
        // any finite box added later to cell 0.
        float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        double extent = 0.0;
        size_t finite = 0;
        for (const SegmentBox& box : boxes)
        {
            if (!IsFinite(box))
                continue;
            minX = std::fmin(minX, box.minX);
            minY = std::fmin(minY, box.minY);
            maxX = std::fmax(maxX, box.maxX);
            maxY = std::fmax(maxY, box.maxY);
            // The longer side of each box is summed, so extent / finite is the average segment
            // size and becomes the first guess for the cell size.
            extent += std::fmax(box.maxX - box.minX, box.maxY - box.minY);
            ++finite;
        }
        const double width = maxX > minX ? static_cast<double>(maxX) - minX : 1.0;
        const double height = maxY > minY ? static_cast<double>(maxY) - minY : 1.0;
        // Cells about as wide as a segment's box, at most four per segment.
        double cell = finite > 0 && extent > 0.0 ? extent / static_cast<double>(finite) : std::fmax(width, height);
        const double most = 4.0 * static_cast<double>(std::max<size_t>(boxes.size(), 1));
        // Caps the memory when short segments are spread over a wide area. With 1000 boxes over
        // 100 x 100 units and a cell of 1, 10000 cells exceed the limit of 4000, so the cell grows
        // to sqrt(10000 / 4000), about 1.58, and each side rounds up to 64 cells.
        if ((width / cell) * (height / cell) > most)
            cell = std::sqrt(width * height / most);
        // At least one cell per axis keeps the index arithmetic valid, and the upper limit bounds
        // the column count of a long, thin area that passes the product test above.
        m_SideX = static_cast<int32_t>(std::clamp(std::ceil(width / cell), 1.0, 65536.0));
        m_SideY = static_cast<int32_t>(std::clamp(std::ceil(height / cell), 1.0, 65536.0));
        m_MinX = minX;
        m_MinY = minY;
        // Computed from the rounded side count, not from the cell size, so the cells divide the
        // width exactly and the far edge maps to the last column.
        m_InvCellX = static_cast<float>(m_SideX / width);
        m_InvCellY = static_cast<float>(m_SideY / height);
        m_Cells.resize(static_cast<size_t>(m_SideX) * static_cast<size_t>(m_SideY));
        for (size_t k = 0; k < boxes.size(); ++k)
            Add(static_cast<int32_t>(k), boxes[k]);
    }

    // Lists a segment under its current box without removing earlier listings. The caller must add
    // a segment again whenever its box may reach cells it was not listed in.
    void Add(int32_t segment, const SegmentBox& box)
    {
        if (m_Plain)
            return;
        if (!IsFinite(box))
        {
            // An infinite or NaN corner gives no usable cell range, so the segment is offered to
            // every query instead of being lost.
            m_Everywhere.push_back(segment);
            return;
        }
        int32_t x0, y0, x1, y1;
        CellRange(box, x0, y0, x1, y1);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_SideX) + static_cast<size_t>(x)].push_back(
                    segment);
    }

    // The segments first..last listed near the box, each once, in ascending order; all of
    // them for a box that is not finite.
    void Near(const SegmentBox& box, int32_t first, int32_t last, std::vector<int32_t>& out)
    {
        out.clear();
        if (m_Plain || !IsFinite(box))
        {
            // The whole range is returned without any box check, so callers have to test the boxes
            // themselves.
            for (int32_t u = first; u <= last; ++u)
                out.push_back(u);
            return;
        }
        // A new number for each query makes all older marks stale at once, which avoids clearing
        // m_Stamps. The marks start at 0 and the first query uses 1, so nothing counts as taken at
        // the beginning.
        ++m_Stamp;
        const auto take = [&](int32_t u)
        {
            // A segment spanning several cells, or added more than once, is met repeatedly; the
            // stamp lets only its first appearance through.
            if (u < first || u > last || m_Stamps[static_cast<size_t>(u)] == m_Stamp)
                return;
            m_Stamps[static_cast<size_t>(u)] = m_Stamp;
            out.push_back(u);
        };
        int32_t x0, y0, x1, y1;
        CellRange(box, x0, y0, x1, y1);
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                for (int32_t u :
                     m_Cells[static_cast<size_t>(y) * static_cast<size_t>(m_SideX) + static_cast<size_t>(x)])
                    take(u);
        for (int32_t u : m_Everywhere)
            take(u);
        // Cells are visited row by row, which says nothing about segment order. ComputeEdgeOffsets
        // stops at the first crossing it finds, so it would pick a different loop without this
        // sort.
        std::sort(out.begin(), out.end());
    }

private:
    // Fewer segments are all listed for every query: the grid would cost more than it saves.
    static constexpr size_t kSmallestIndexed = 256;

    static bool IsFinite(const SegmentBox& box)
    {
        return std::isfinite(box.minX) && std::isfinite(box.minY) && std::isfinite(box.maxX) && std::isfinite(box.maxY);
    }

    // Maps a coordinate to a cell index and pulls anything outside the grid into the border cell.
    // With 64 cells, a position of -2 gives 0, 10.7 gives 10 and 70 gives 63.
    static int32_t Cell(float value, float origin, float inverse, int32_t side)
    {
        const float at = (value - origin) * inverse;
        // Written as a negation so that NaN also ends in cell 0. Both limits are checked before
        // the cast because converting an out-of-range float to an integer is undefined.
        if (!(at > 0.0F))
            return 0;
        return at >= static_cast<float>(side - 1) ? side - 1 : static_cast<int32_t>(at);
    }

    // Both ends of the range are inclusive. Cell never decreases as its value grows, so two boxes
    // that overlap share at least one cell, even where they reach beyond the grid.
    void CellRange(const SegmentBox& box, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const
    {
        x0 = Cell(box.minX, m_MinX, m_InvCellX, m_SideX);
        y0 = Cell(box.minY, m_MinY, m_InvCellY, m_SideY);
        x1 = Cell(box.maxX, m_MinX, m_InvCellX, m_SideX);
        y1 = Cell(box.maxY, m_MinY, m_InvCellY, m_SideY);
    }

    // Has to stay declared before m_Stamps: members are initialised in declaration order and the
    // size of m_Stamps is chosen from this flag.
    bool m_Plain;
    int32_t m_SideX = 1;
    int32_t m_SideY = 1;
    float m_MinX = 0.0F;
    float m_MinY = 0.0F;
    float m_InvCellX = 1.0F;
    float m_InvCellY = 1.0F;
    // Row-major: cell (x, y) is at y * m_SideX + x.
    std::vector<std::vector<int32_t>> m_Cells;
    std::vector<int32_t> m_Everywhere;
    // For each segment, the number of the last query that returned it; empty in plain mode.
    std::vector<uint32_t> m_Stamps;
    uint32_t m_Stamp = 0;
};

// Where the strip starts or ends: on the line joining the end node to its boundary
// projection, at the strip's width from the curve.
Vector2 EndPointOffset(const SurfaceCurve& curve, Vector2 node, Vector2 projected, Vector2 direction, float width)
{
    if (projected == node)
        return projected; // the node is on the boundary: zero width there
    // A point on the strip's outer line, with the node taken as the origin. That line runs
    // parallel to the curve's end segment, and the ray from the node towards its projection is cut
    // where it meets the line.
    const Vector2 off = Times(SurfaceGeometry::RightNormal(direction), width);
    Vector2 hit;
    if (!SurfaceGeometry::RayHitsLine(Vector2(0.0F, 0.0F), Minus(projected, node), off, Plus(off, direction), hit))
        hit = Vector2(0.0F, 0.0F);
    Vector2 result = Plus(node, hit);
    // The hit can lie beyond the projection when the strip is wider than the gap to the boundary,
    // so it is brought back inside.
    SurfaceShape::Clamp(curve.boundary, result);
    return result;
}
} // namespace

// The first corner is repeated at the end so that side + 1 is a valid index for side 3 without
// wrapping.
std::array<Vector2, 5> SurfaceShape::GetCorners(const Rect& boundary)
{
    const float xMin = boundary.get_xMin();
    const float xMax = boundary.get_xMax();
    const float yMin = boundary.get_yMin();
    const float yMax = boundary.get_yMax();
    return {Vector2(xMax, yMin), Vector2(xMin, yMin), Vector2(xMin, yMax), Vector2(xMax, yMax), Vector2(xMax, yMin)};
}

// A NaN coordinate fails both comparisons and passes through unchanged.
void SurfaceShape::Clamp(const Rect& boundary, Vector2& point)
{
    const float xMin = boundary.get_xMin();
    const float xMax = boundary.get_xMax();
    const float yMin = boundary.get_yMin();
    const float yMax = boundary.get_yMax();
    point.x = point.x < xMin ? xMin : (point.x > xMax ? xMax : point.x);
    point.y = point.y < yMin ? yMin : (point.y > yMax ? yMax : point.y);
}

// Replaces one coordinate and keeps the other, so a point beyond the ends of a side stays beyond
// them. The point is taken by value, which lets ProjectToBoundary pass the same variable as input
// and result.
bool SurfaceShape::PointOnSide(const Rect& boundary, Vector2 point, int32_t side, Vector2& result)
{
    switch (static_cast<SurfaceSide>(side))
    {
    case SurfaceSide::kBottom:
        result = Vector2(point.x, boundary.get_yMin());
        return true;
    case SurfaceSide::kLeft:
        result = Vector2(boundary.get_xMin(), point.y);
        return true;
    case SurfaceSide::kTop:
        result = Vector2(point.x, boundary.get_yMax());
        return true;
    case SurfaceSide::kRight:
        result = Vector2(boundary.get_xMax(), point.y);
        return true;
    }
    result = Vector2(0.0F, 0.0F);
    return false;
}

void SurfaceShape::FitToNodes(Rect& boundary, const Vector2* nodes, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const Vector2 p = nodes[i];
        if (p.x < boundary.get_xMin())
            boundary.set_xMin(p.x);
        if (p.x > boundary.get_xMax())
            boundary.set_xMax(p.x);
        if (p.y < boundary.get_yMin())
            boundary.set_yMin(p.y);
        if (p.y > boundary.get_yMax())
            boundary.set_yMax(p.y);
    }
}

// Segment i joins nodes i and i + 1, so last is clamped to the final node index. With 5 nodes and
// last = 9, the segments up to 3 are tested. An empty range reports no crossing.
bool SurfaceShape::CrossesCurve(const SurfaceCurve& curve, int32_t first, int32_t last, Vector2 a, Vector2 b)
{
    if (first < 0)
        first = 0;
    if (last > curve.count - 1)
        last = curve.count - 1;
    for (int32_t i = first; i < last; ++i)
    {
        if (SurfaceGeometry::SegmentsIntersect(a, b, curve.nodes[i], curve.nodes[i + 1]))
            return true;
    }
    return false;
}

int32_t SurfaceShape::ProjectToBoundary(const SurfaceCurve& curve, Vector2& point, int32_t first, int32_t last)
{
    const Rect& r = curve.boundary;
    // Listed in the order of SurfaceSide, because the index of the chosen distance is returned as
    // the side number.
    const float distances[4] = {std::fabs(r.get_yMin() - point.y), std::fabs(r.get_xMin() - point.x),
                                std::fabs(r.get_yMax() - point.y), std::fabs(r.get_xMax() - point.x)};
    float best = FLT_MAX;
    int32_t side = -1;
    for (int32_t k = 0; k < 4; ++k)
    {
        // Sides that are not strictly nearer are skipped before the costlier crossing test. On a
        // tie the lower side number wins, and a NaN distance is never chosen.
        if (!(distances[k] < best))
            continue;
        Vector2 q;
        PointOnSide(r, point, k, q);
        if (!CrossesCurve(curve, first, last, point, q))
        {
            side = k;
            best = distances[k];
        }
    }
    if (side < 0)
    {
        // Every way out crosses the curve: the nearest side regardless.
        const float d0 = distances[0];
        const float d1 = distances[1];
        const float d2 = distances[2];
        const float d3 = distances[3];
        // Ties again go to the lower side number: distances 3, 1, 1, 4 fail the first two tests
        // and select side 1.
        if (d3 < std::fmin(d0, std::fmin(d1, d2)))
            side = 3;
        else if (d2 < std::fmin(d0, d1))
            side = 2;
        else if (d1 < d0)
            side = 1;
        else
            side = 0;
    }
    PointOnSide(r, point, side, point);
    return side;
}

// Segment 0 is left out because it starts at the very node being projected and so shares a point
// with every path out.
int32_t SurfaceShape::ProjectStart(const SurfaceCurve& curve, Vector2& point)
{
    return ProjectToBoundary(curve, point, 1, curve.count - 1);
}

// Stops before the last segment, which ends at the projected node. For a curve of two nodes the
// range is empty, and the nearest side is taken directly.
int32_t SurfaceShape::ProjectEnd(const SurfaceCurve& curve, Vector2& point)
{
    return ProjectToBoundary(curve, point, 0, curve.count - 2);
}

std::vector<Vector2> SurfaceShape::BuildOutline(const SurfaceCurve& curve)
{
    std::vector<Vector2> outline;
    const int32_t n = curve.count;
    if (n < 2 || curve.nodes == nullptr)
        return outline;
    // An open curve adds at most two projections and four corners.
    outline.reserve(static_cast<size_t>(n) + 6);
    if (!curve.closed)
    {
        const std::array<Vector2, 5> corners = GetCorners(curve.boundary);
        Vector2 start = curve.nodes[0];
        Vector2 end = curve.nodes[n - 1];
        const int32_t startSide = ProjectStart(curve, start);
        const int32_t endSide = ProjectEnd(curve, end);
        // An end node already on the boundary is its own projection; adding it here would repeat
        // it, since the nodes follow below.
        if (end != curve.nodes[n - 1])
            outline.push_back(end);
        const Vector2 c = corners[static_cast<size_t>(endSide) + 1];
        // Decides whether corners lie on the way from end to start, where c is the first corner
        // reached. On the bottom of a 0 to 10 square, end (2, 0) and start (8, 0) give 4 <= 64, so
        // the walk goes round all four corners. With the two swapped, 64 <= 4 fails and the
        // outline runs straight along the side.
        if (SqrDistance(end, c) <= SqrDistance(start, c) || endSide != startSide)
        {
            int32_t i = endSide;
            // The body runs before the test, so equal sides produce a full round instead of
            // nothing. From side 0 to side 2 it adds (xMin, yMin) and (xMin, yMax).
            do
            {
                outline.push_back(corners[static_cast<size_t>(i) + 1]);
                i = (i + 1) % 4;
            } while (i != startSide);
        }
        if (start != curve.nodes[0])
            outline.push_back(start);
    }
    outline.insert(outline.end(), curve.nodes, curve.nodes + n);
    // The polygon is implicitly closed, so a last point equal to the first would create a
    // zero-length edge in the collider and a duplicate vertex in the fill.
    if (outline.size() > 1 && outline.back() == outline.front())
        outline.pop_back();
    return outline;
}

SurfaceColliderMesh SurfaceShape::BuildColliderBand(const std::vector<Vector2>& outline, float depth)
{
    SurfaceColliderMesh mesh;
    const int32_t m = static_cast<int32_t>(outline.size());
    const int32_t vertexCount = 2 * m;
    mesh.vertices.reserve(static_cast<size_t>(vertexCount));
    mesh.triangles.reserve(static_cast<size_t>(6 * m));
    for (const Vector2& p : outline)
    {
        // Outline point u becomes vertex 2u at the negative z end and 2u + 1 at the positive one;
        // the index arithmetic below relies on this pairing.
        mesh.vertices.emplace_back(p.x, p.y, -depth * 0.5F);
        mesh.vertices.emplace_back(p.x, p.y, depth * 0.5F);
    }
    for (int32_t u = 0; u < m; ++u)
    {
        const int32_t a = 2 * u;
        const int32_t quad[6] = {a, a + 1, a + 2, a + 2, a + 1, a + 3};
        // The modulo joins the last quad to the first pair. With 4 points, u = 3 gives 6, 7, 8, 8,
        // 7, 9, which wraps to 6, 7, 0, 0, 7, 1. An empty outline never gets here, so there is no
        // division by zero.
        for (int32_t index : quad)
            mesh.triangles.push_back(index % vertexCount);
    }
    return mesh;
}

// uvScale is the distance covered by one unit of UV and must not be zero on either axis. With
// offset 2 and scale 4, x = 6 maps to 1.
Vector2 SurfaceShape::FillUv(Vector2 point, Vector2 uvScale, Vector2 uvOffset)
{
    return Vector2((point.x - uvOffset.x) / uvScale.x, (point.y - uvOffset.y) / uvScale.y);
}

SurfaceFillMesh SurfaceShape::BuildFill(const std::vector<Vector2>& outline, Vector2 uvScale, Vector2 uvOffset)
{
    SurfaceFillMesh mesh;
    std::vector<int32_t> triangles = TriangulatePolygon(outline.data(), static_cast<int32_t>(outline.size()));
    // Reading the list backwards reverses the winding of each triangle: 0, 1, 2, 2, 3, 0 becomes
    // 0, 3, 2, 2, 1, 0. The indices refer to outline positions, so the vertices below must keep
    // the outline's order.
    mesh.triangles.assign(triangles.rbegin(), triangles.rend());
    mesh.vertices.reserve(outline.size());
    mesh.normals.assign(outline.size(), Vector3(0.0F, 0.0F, -1.0F));
    mesh.uv.reserve(outline.size());
    for (const Vector2& p : outline)
    {
        mesh.vertices.emplace_back(p.x, p.y, 0.0F);
        mesh.uv.push_back(FillUv(p, uvScale, uvOffset));
    }
    return mesh;
}

// Reads nodes 0 and 1 without checking, so the caller must ensure that the curve has two nodes.
Vector2 SurfaceShape::StartOffset(const SurfaceCurve& curve, float width)
{
    Vector2 projected = curve.nodes[0];
    ProjectStart(curve, projected);
    return EndPointOffset(curve, curve.nodes[0], projected, Minus(curve.nodes[1], curve.nodes[0]), width);
}

Vector2 SurfaceShape::EndOffset(const SurfaceCurve& curve, float width)
{
    const int32_t n = curve.count;
    Vector2 projected = curve.nodes[n - 1];
    ProjectEnd(curve, projected);
    // The direction still follows the curve from the previous node to the last, which keeps the
    // offset on the same side as at the start.
    return EndPointOffset(curve, curve.nodes[n - 1], projected, Minus(curve.nodes[n - 1], curve.nodes[n - 2]), width);
}

Vector2 SurfaceShape::InnerOffset(const SurfaceCurve& curve, int32_t index, float width)
{
    const Vector2 m1 = SurfaceGeometry::RightNormal(Minus(curve.nodes[index], curve.nodes[index - 1]));
    const Vector2 m2 = SurfaceGeometry::RightNormal(Minus(curve.nodes[index + 1], curve.nodes[index]));
    // Not divided by the cosine of the half angle: sharp corners get a narrower strip.
    Vector2 result = Plus(curve.nodes[index], Times(Plus(m1, m2).get_normalized(), width));
    Clamp(curve.boundary, result);
    return result;
}

std::vector<Vector2> SurfaceShape::ComputeEdgeOffsets(const SurfaceCurve& curve, const float* widths)
{
    std::vector<Vector2> offsets;
    const int32_t n = curve.count;
    if (n < 2 || curve.nodes == nullptr || widths == nullptr)
        return offsets;
    offsets.reserve(static_cast<size_t>(n));
    offsets.push_back(StartOffset(curve, widths[0]));
    for (int32_t i = 1; i + 1 < n; ++i)
        offsets.push_back(InnerOffset(curve, i, widths[i]));
    offsets.push_back(EndOffset(curve, widths[n - 1]));

    // Where the offset line loops over itself (a dip narrower than the strip), the loop
    // collapses to the crossing point: segment l meets the first later segment u (past its
    // neighbour) that it crosses. The segments' boxes (widened by the axis tolerance, which
    // is at least what the exact test allows) are kept in a grid, so only segments near l
    // are tested, in their order.
    const int32_t count = static_cast<int32_t>(offsets.size());
    std::vector<SegmentBox> boxes(static_cast<size_t>(count - 1));
    for (int32_t k = 0; k + 1 < count; ++k)
        boxes[k] = SegmentBox::Of(offsets[k], offsets[k + 1]);
    SegmentGrid grid(boxes);
    std::vector<int32_t> candidates;
    for (int32_t l = 0; l + 1 < count; ++l)
    {
        // A closed curve's last segment meets its first at the shared start node: they are
        // neighbours, not a crossing.
        const int32_t lastU = curve.closed && l == 0 ? count - 3 : count - 2;
        // Segment l + 1 shares a point with l and is not a crossing, so the search needs a segment
        // at l + 2 or later.
        if (l + 2 > lastU)
            continue;
        grid.Near(boxes[l], l + 2, lastU, candidates);
        for (int32_t u : candidates)
        {
            Vector2 hit;
            if (!boxes[l].Overlaps(boxes[u]) ||
                !SurfaceGeometry::SegmentsIntersect(offsets[l], offsets[l + 1], offsets[u], offsets[u + 1], hit))
                continue;
            // Points are moved and not erased, because BuildEdgeStrip requires one offset per
            // node. For l = 2 and u = 5, offsets 3, 4 and 5 all become the crossing, and segments
            // 3 and 4 shrink to points.
            for (int32_t k = l + 1; k <= u; ++k)
                offsets[k] = hit;
            // Every segment touching a moved point gets a new box before later rounds compare
            // against it.
            for (int32_t k = l; k <= u; ++k)
                boxes[k] = SegmentBox::Of(offsets[k], offsets[k + 1]);
            // Segments l and u only shrank; the ones between are now points at the crossing.
            for (int32_t k = l + 1; k < u; ++k)
                grid.Add(k, boxes[k]);
            // The remaining candidates were collected for segment l before it was shortened, so
            // the search continues with the next l.
            break;
        }
    }
    return offsets;
}

SurfaceEdgeMesh SurfaceShape::BuildEdgeStrip(const SurfaceCurve& curve, const std::vector<Vector2>& offsets)
{
    SurfaceEdgeMesh mesh;
    const int32_t n = curve.count;
    // The offsets are indexed by node below, so a list of any other length yields an empty mesh.
    if (n < 2 || static_cast<int32_t>(offsets.size()) != n)
        return mesh;
    // Red falls from 1 on the curve to 0 on the offset line, so its interpolated value tells how
    // far across the strip a pixel lies.
    const Color onCurve(1.0F, 0.0F, 0.0F, 0.0F);
    const Color onOffset(0.0F, 0.0F, 0.0F, 0.0F);
    mesh.vertices.reserve(static_cast<size_t>(2 * n));
    mesh.uv.reserve(static_cast<size_t>(2 * n));
    mesh.colors.reserve(static_cast<size_t>(2 * n));
    mesh.triangles.reserve(static_cast<size_t>(6 * (n - 1)));
    mesh.vertices.emplace_back(curve.nodes[0].x, curve.nodes[0].y, 0.0F);
    mesh.vertices.emplace_back(offsets[0].x, offsets[0].y, 0.0F);
    mesh.uv.assign(2, Vector2(0.0F, 0.0F));
    mesh.colors.push_back(onCurve);
    mesh.colors.push_back(onOffset);
    float length = 0.0F;
    for (int32_t i = 1; i < n; ++i)
    {
        length += Minus(curve.nodes[i], curve.nodes[i - 1]).get_magnitude();
        // Slightly in front of the fill's plane.
        mesh.vertices.emplace_back(curve.nodes[i].x, curve.nodes[i].y, -0.01F);
        mesh.vertices.emplace_back(offsets[i].x, offsets[i].y, 0.0F);
        // Both vertices of a pair carry the distance along the curve and the node index. Nodes (0,
        // 0), (3, 4), (3, 10) give (0, 0), (5, 1) and (11, 2).
        const Vector2 uv(length, static_cast<float>(i));
        mesh.uv.push_back(uv);
        mesh.uv.push_back(uv);
        mesh.colors.push_back(onCurve);
        mesh.colors.push_back(onOffset);

        const int32_t a = 2 * i - 2; // previous curve vertex
        const int32_t b = 2 * i - 1; // previous offset vertex
        const int32_t c = 2 * i;     // this curve vertex
        const int32_t d = 2 * i + 1; // this offset vertex
        const auto xy = [&](int32_t v) { return Vector2(mesh.vertices[v].x, mesh.vertices[v].y); };
        // If the new offset point falls inside triangle a, c, b, the usual cut from b to c would
        // make the two triangles overlap; cutting from a to d keeps them apart.
        if (SurfaceGeometry::PointInTriangle(xy(d), xy(a), xy(c), xy(b)))
        {
            // The quad is concave at the new offset point: cut it along the other diagonal.
            const int32_t quad[6] = {a, d, b, a, c, d};
            mesh.triangles.insert(mesh.triangles.end(), quad, quad + 6);
        }
        else
        {
            const int32_t quad[6] = {a, c, b, b, c, d};
            mesh.triangles.insert(mesh.triangles.end(), quad, quad + 6);
        }
    }
    return mesh;
}

int32_t SurfaceShape::ControlTextureCount(int32_t textureCount)
{
    if (textureCount <= 0)
        return 0;
    // Adding 1 for a remainder avoids the overflow that textureCount + 3 could cause near the
    // integer limit. Five textures give 1 + 1 = 2.
    return textureCount / kTexturesPerControlTexture + (textureCount % kTexturesPerControlTexture != 0 ? 1 : 0);
}

int32_t SurfaceShape::ControlTextureWidth(int32_t nodeCount)
{
    if (nodeCount <= 0)
        return 1;
    int32_t width = 1;
    // 5 nodes give 8 and 8 nodes stay at 8. The limit stops the shift before it overflows, so
    // counts above 2^30 still return 2^30.
    while (width < nodeCount && width < (1 << 30))
        width <<= 1;
    return width;
}

std::vector<Color> SurfaceShape::ControlPixels(const int32_t* textureIndices, int32_t nodeCount, int32_t controlIndex)
{
    // The result holds one pixel per node and is not padded to ControlTextureWidth.
    std::vector<Color> pixels(nodeCount > 0 ? static_cast<size_t>(nodeCount) : 0U, Color(0.0F, 0.0F, 0.0F, 0.0F));
    for (int32_t j = 0; j < nodeCount; ++j)
    {
        const int32_t t = textureIndices[j];
        // Negative indices need their own test: -1 / 4 is 0 in C++, which would match control
        // texture 0 and then index channels with -1. Such nodes keep an all-zero pixel.
        if (t < 0 || t / kTexturesPerControlTexture != controlIndex)
            continue;
        // Texture 6 belongs to control texture 6 / 4 = 1 and sets channel 6 % 4 = 2, which is b.
        float* channels[4] = {&pixels[j].r, &pixels[j].g, &pixels[j].b, &pixels[j].a};
        *channels[t % kTexturesPerControlTexture] = 1.0F;
    }
    return pixels;
}

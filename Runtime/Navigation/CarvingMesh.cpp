/*
 * Cuts convex hulls out of a polygon mesh and rebuilds the links between neighbouring polygons.
 * Carve takes a polygon through ClipByHull, which finds the part inside a hull and tags its
 * corners, then SubtractHull, which uses the tags to triangulate what lies outside, then
 * MergeConvex, which joins triangles into larger convex pieces that go back into the mesh.
 * Positions are rounded to a grid of cellSize and pieces are welded through hash chains, so that
 * those which meet share vertex indices. Finalize must come last, because it renumbers the
 * vertices without rebuilding the chains.
 */
#include "Runtime/Navigation/CarvingMesh.h"

#include <cmath>
#include <cstring>

namespace
{
// Ends a hash chain and, in Finalize, marks an edge still without a second polygon, so no vertex
// or polygon may have this number.
constexpr uint16_t kNoCarvingIndex = 0xFFFF;
// Set in a tag whose low seven bits are a plane number: plane 3 gives 0x83, polygon vertex 3 gives
// 0x03. Both kinds of number must stay below 128.
constexpr uint8_t kPlaneTag = 0x80;

struct TaggedVertex
{
    CarvingVertex p;
    // Describes the edge that ends at this vertex: either the original polygon edge ending at that
    // index, or the hull plane the edge runs along.
    uint8_t tag;
};
using TaggedPolygon = NavTempVector<TaggedVertex>;
using Piece = CarvingPiece;

// Positive outside the hull, negative inside. It is a length only for a unit normal, which the
// comparison with cell in ClipByHull counts on.
float planeDistance(const float* plane, const CarvingVertex& p)
{
    return plane[0] * p.x + plane[1] * p.y + plane[2] * p.z + plane[3];
}

CarvingVertex mix(const CarvingVertex& a, const CarvingVertex& b, float t)
{
    // a * t + b * (1 - t)
    return {a.x * t + b.x * (1.0f - t), a.y * t + b.y * (1.0f - t), a.z * t + b.z * (1.0f - t)};
}

// Works on x and z alone, so height plays no part in the convexity tests of TryMerge.
float cross2D(const CarvingVertex& u, const CarvingVertex& w)
{
    return u.x * w.z - u.z * w.x;
}

CarvingVertex sub(const CarvingVertex& a, const CarvingVertex& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

bool nonDegenerate(const CarvingVertex& t0, const CarvingVertex& t1, const CarvingVertex& t2)
{
    const CarvingVertex e1 = sub(t1, t0), e2 = sub(t2, t0);
    const float cx = e1.y * e2.z - e1.z * e2.y;
    const float cy = e1.z * e2.x - e1.x * e2.z;
    const float cz = e1.x * e2.y - e1.y * e2.x;
    // The comparison is with exact zero, so a very thin triangle still passes. Height counts here,
    // unlike in cross2D.
    return cx * cx + cy * cy + cz * cz != 0.0f;
}

// The part of polygon inside the hull, with tags; empty when it lies outside a plane.
TaggedPolygon ClipByHull(const Piece& polygon, const CarvingHull& hull, float cell)
{
    TaggedPolygon current;
    for (size_t i = 0; i < polygon.size(); ++i)
        current.push_back({polygon[i], uint8_t(i)});
    const size_t planeCount = hull.size() / 4;
    NavTempVector<float> dist;
    for (size_t k = 0; k < planeCount; ++k)
    {
        const float* plane = &hull[k * 4];
        const size_t n = current.size();
        dist.resize(n);
        float dmin = 0.0f, dmax = 0.0f;
        for (size_t i = 0; i < n; ++i)
        {
            float d = planeDistance(plane, current[i].p);
            // A corner closer than one cell counts as lying on the plane, which avoids cutting off
            // slivers.
            if (std::fabs(d) < cell)
                d = 0.0f;
            dist[i] = d;
            if (i == 0 || d < dmin)
                dmin = d;
            if (i == 0 || d > dmax)
                dmax = d;
        }
        if (dmax < 0.0f)
            continue;
        // A polygon that merely touches the plane has dmin 0 and goes on, keeping its touching
        // corners. Past this test at least one corner survives the cut.
        if (dmin > 0.0f)
            return {};
        if (n == 1)
            continue;
        TaggedPolygon out;
        for (size_t i = 0; i < n; ++i)
        {
            const size_t j = i == 0 ? n - 1 : i - 1;
            const float b = dist[j], d = dist[i];
            if (b > 0.0f && d < 0.0f)
            {
                // With b = 3 and d = -1, t is 0.25: a quarter of the outer corner plus three
                // quarters of the inner one. Both crossing cases weight the outer corner, so an
                // edge walked in either direction gives the same point.
                const float t = -d / (b - d);
                out.push_back({mix(current[j].p, current[i].p, t), uint8_t(kPlaneTag | k)});
            }
            else if (b < 0.0f && d > 0.0f)
            {
                const float t = -b / (d - b);
                // The new corner still lies on the edge that ended at i, so it takes that tag
                // although vertex i itself is cut away.
                out.push_back({mix(current[i].p, current[j].p, t), current[i].tag});
            }
            // A corner on the plane that is reached from outside ends an edge running along the
            // plane, hence the plane tag.
            if (d <= 0.0f)
                out.push_back({current[i].p, (b > 0.0f && d == 0.0f) ? uint8_t(kPlaneTag | k) : current[i].tag});
        }
        current.swap(out);
    }
    return current;
}

// Triangles covering polygon outside the hull, given the part I inside it.
NavTempVector<Piece> SubtractHull(const Piece& P, const TaggedPolygon& I, const CarvingHull& hull,
                                const CarvingMesh& mesh)
{
    NavTempVector<Piece> tris;
    const int n = int(P.size());
    // Indexed by the vertex where an edge of P ends. Set if that edge borders I, and later once a
    // triangle stands on it, so that no edge is filled twice.
    NavTempVector<uint8_t> inside(size_t(n), 0);
    for (const TaggedVertex& v : I)
        if (v.tag < kPlaneTag && v.tag < n)
            inside[v.tag] = 1;
    auto emit = [&](const CarvingVertex& a, const CarvingVertex& b, const CarvingVertex& c, bool snapA, bool snapB) {
        // Tested before and after snapping, since rounding can flatten a thin triangle. Corner c
        // always comes from P and is already on the grid.
        if (!nonDegenerate(a, b, c))
            return false;
        const CarvingVertex sa = snapA ? mesh.Snap(a) : a;
        const CarvingVertex sb = snapB ? mesh.Snap(b) : b;
        if (!nonDegenerate(sa, sb, c))
            return false;
        tris.push_back({sa, sb, c});
        return true;
    };
    const int m = int(I.size());
    if (m == 1)
    {
        // The hull meets the polygon in a single point, so the triangles fan out around it; emit
        // drops those exactly in line with it.
        for (int j = 0; j < n; ++j)
            if (!inside[size_t(j)])
                emit(I[0].p, P[size_t(j)], P[size_t((j + 1) % n)], true, false);
        return tris;
    }
    // For each corner of I, the vertex of P joined to the edge ending there and to the edge
    // starting there; -1 if there is none. For a square with a smaller square cut from its middle,
    // the edges may get apexes 2, 0, 0, 1: four edge triangles, then corner fans of 2, 0, 1 and 1,
    // eight in all.
    NavTempVector<int> apexBefore(size_t(m), -1), apexAfter(size_t(m), -1);
    for (int i = 0; i < m; ++i)
    {
        const int prev = i == 0 ? m - 1 : i - 1;
        if (!(I[size_t(i)].tag & kPlaneTag) || n == 0)
            continue;
        const float* plane = &hull[size_t(I[size_t(i)].tag & ~kPlaneTag) * 4];
        int apex = -1;
        float best = 0.0f;
        for (int j = 0; j < n; ++j)
        {
            const float d = planeDistance(plane, P[size_t(j)]);
            // The farthest vertex outside the plane wins; on a tie, the lowest index.
            if (d > 0.0f && (apex < 0 || d > best))
            {
                best = d;
                apex = j;
            }
        }
        if (apex < 0)
            continue;
        apexBefore[size_t(i)] = apex;
        apexAfter[size_t(prev)] = apex;
        // The edge is taken backwards because the triangle lies on its other side, which keeps the
        // winding of P.
        emit(I[size_t(i)].p, I[size_t(prev)].p, P[size_t(apex)], true, true);
    }
    for (int i = 0; i < m; ++i)
    {
        const CarvingVertex& q = I[size_t(i)].p;
        const int before = apexBefore[size_t(i)], after = apexAfter[size_t(i)];
        // If both edges at q share an apex, their triangles already meet and leave no gap.
        if (before != -1 && before != after)
        {
            int j = before;
            for (;;)
            {
                const int next = (j + 1) % n;
                // Each step marks one more edge, so the walk ends after at most n steps even if it
                // never reaches the far apex.
                if (inside[size_t(next)] || !emit(q, P[size_t(j)], P[size_t(next)], true, false))
                    break;
                inside[size_t(next)] = 1;
                j = next;
                if (next == after)
                    break;
            }
        }
        // Fills from the other end what the forward walk could not reach, as when q lies on the
        // outline and has no apex before it. Edges already marked stop it at once.
        if (after != -1 && after != before)
        {
            int j = after;
            for (;;)
            {
                if (inside[size_t(j)])
                    break;
                const int prev = (j - 1 + n) % n;
                if (!emit(q, P[size_t(prev)], P[size_t(j)], true, false))
                    break;
                inside[size_t(j)] = 1;
                j = prev;
                if (prev == before)
                    break;
            }
        }
    }
    return tris;
}
} // namespace

bool TryMerge(const Piece& A, const Piece& B, Piece& merged)
{
    const int a = int(A.size()), b = int(B.size());
    // The two ends of the shared edge are counted once: two triangles give 3 + 3 - 2 = 4 corners.
    if (a <= 2 || b <= 2 || a + b - 2 > kMaxPolyVerts)
        return false;
    auto at = [](const Piece& p, int i) -> const CarvingVertex& {
        const int n = int(p.size());
        return p[size_t(((i % n) + n) % n)];
    };
    int ei = -1, ej = -1;
    // Polygons of equal winding run along a common edge in opposite directions, so A's i, i + 1
    // must match B's j, j - 1. Exact comparison works because the corners are on the grid.
    for (int i = 0; i < a && ei < 0; ++i)
        for (int j = 1; j <= b; ++j)
            if (at(A, i) == at(B, j % b) && at(A, i + 1) == at(B, j - 1))
            {
                ei = i;
                ej = j;
                break;
            }
    if (ei < 0)
        return false;
    // Next come the two corners where the outlines join, tested first because they are the ones a
    // merge can make concave.
    const int c = ej % b;
    if (!(cross2D(sub(at(B, c + 1), at(A, ei - 1)), sub(at(A, ei), at(A, ei - 1))) > 0.0f))
        return false;
    if (!(cross2D(sub(at(B, ej - 2), at(A, ei + 1)), sub(at(A, ei + 2), at(A, ei + 1))) > 0.0f))
        return false;
    Piece q;
    // A gives up its corner ei, which B supplies as c, and B gives up c - 1, which A supplies as
    // ei + 1.
    for (int k = 1; k < a; ++k)
        q.push_back(at(A, ei + k));
    for (int k = 0; k < b - 1; ++k)
        q.push_back(at(B, c + k));
    const int nq = int(q.size());
    for (int k = 0; k < nq; ++k)
    {
        const CarvingVertex& q0 = at(q, k - 2);
        const CarvingVertex& q1 = at(q, k - 1);
        const CarvingVertex& q2 = at(q, k);
        // An absolute limit on twice the corner's area, so straight corners and very small ones
        // both refuse the merge.
        if (!(cross2D(sub(q2, q0), sub(q1, q0)) > 0.01f))
            return false;
    }
    // The output is touched only on success.
    merged.swap(q);
    return true;
}

void MergeConvex(NavTempVector<Piece>& pieces)
{
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        Piece a = pieces[i];
        // Going downwards lets the erase leave the indices still to be visited unchanged. The
        // grown piece is not tried again on those already passed.
        for (size_t j = pieces.size() - 1; j > i; --j)
        {
            Piece merged;
            if (TryMerge(a, pieces[j], merged))
            {
                a.swap(merged);
                pieces.erase(pieces.begin() + std::ptrdiff_t(j));
            }
        }
        pieces[i] = a;
    }
}

CarvingMesh::CarvingMesh(float quantum)
    : buckets(kBuckets, kNoCarvingIndex), nextVertex(kMaxVertices, kNoCarvingIndex), cellSize(1.0f / float(std::trunc(1.0f / quantum)))
{
}

void CarvingMesh::Reserve(int vertexCount, int polygonCount)
{
    vertices.reserve(size_t(vertexCount));
    polygons.reserve(size_t(polygonCount));
    userValues.reserve(size_t(polygonCount));
}

CarvingVertex CarvingMesh::Snap(const CarvingVertex& p) const
{
    // Rounds to the nearest grid point: with a cell of 0.25, 0.4 becomes 0.25 * floor(2.1) = 0.5.
    return {cellSize * std::floor(p.x / cellSize + 0.5f), cellSize * std::floor(p.y / cellSize + 0.5f),
            cellSize * std::floor(p.z / cellSize + 0.5f)};
}

int CarvingMesh::Bucket(const CarvingVertex& s) const
{
    // Expects a snapped position. Rounding again recovers the whole cell number even if the
    // product was slightly off.
    const int32_t qx = int32_t(std::floor(s.x / cellSize + 0.5f));
    const int32_t qy = int32_t(std::floor(s.y / cellSize + 0.5f));
    const int32_t qz = int32_t(std::floor(s.z / cellSize + 0.5f));
    const uint32_t h = 835u * uint32_t(qx) - 1983u * uint32_t(qy) + 799u * uint32_t(qz);
    // The mask needs kBuckets to be a power of two; unsigned arithmetic makes negative cells wrap
    // harmlessly.
    return int(h & (kBuckets - 1));
}

int CarvingMesh::Append(const CarvingVertex& s)
{
    // Index 0xFFFF would read as the end of a chain.
    if (vertices.size() >= size_t(kNoCarvingIndex))
    {
        m_Overflow = true;
        return -1;
    }
    const int index = int(vertices.size());
    const int b = Bucket(s);
    // The new vertex becomes the head of its chain, so the old head must be saved first.
    nextVertex[size_t(index)] = buckets[size_t(b)];
    buckets[size_t(b)] = uint16_t(index);
    vertices.push_back(s);
    return index;
}

int CarvingMesh::AddVertexUnwelded(const float* p)
{
    // Keeps duplicates, so indices follow the order of the calls and a tile's own indices stay
    // usable in AddTilePolygon. The vertex is still chained, and WeldVertex can find it later.
    return Append(Snap({p[0], p[1], p[2]}));
}

int CarvingMesh::WeldVertex(const float* p)
{
    const CarvingVertex s = Snap({p[0], p[1], p[2]});
    // Equal snapped positions fall in the same bucket, so one chain is enough to search.
    for (uint16_t i = buckets[size_t(Bucket(s))]; i != kNoCarvingIndex; i = nextVertex[i])
        if (vertices[i] == s)
            return i;
    return Append(s);
}

void CarvingMesh::AddTilePolygon(const uint16_t* indices, int count, int userValue)
{
    CarvingPolygon poly{};
    for (int i = 0; i < count && i < kMaxPolyVerts; ++i)
        poly.vertices[i] = indices[i];
    poly.vertexCount = uint8_t(count);
    poly.status = 0;
    polygons.push_back(poly);
    userValues.push_back(userValue);
}

bool CarvingMesh::AddPolygon(const CarvingPiece& positions, uint8_t status, int userValue)
{
    CarvingPolygon poly{};
    const int count = int(positions.size()) < kMaxPolyVerts ? int(positions.size()) : kMaxPolyVerts;
    for (int i = 0; i < count; ++i)
    {
        // Three floats are read from here, so x, y and z must stay adjacent in CarvingVertex.
        const int v = WeldVertex(&positions[size_t(i)].x);
        // Out of vertices: the polygon is not added, though corners welded so far stay until
        // Finalize drops them.
        if (v < 0)
            return false;
        poly.vertices[i] = uint16_t(v);
    }
    poly.vertexCount = uint8_t(count);
    poly.status = status;
    polygons.push_back(poly);
    userValues.push_back(userValue);
    return true;
}

CarvingPiece CarvingMesh::PolygonVertices(int polygon) const
{
    const CarvingPolygon& p = polygons[size_t(polygon)];
    CarvingPiece out;
    for (int i = 0; i < p.vertexCount; ++i)
        out.push_back(vertices[p.vertices[i]]);
    return out;
}

bool CarvingMesh::Carve(const NavTempVector<CarvingHull>& hulls)
{
    bool result = false;
    for (const CarvingHull& hull : hulls)
    {
        // Pieces are appended past n, so this hull does not cut them again, but the next one does.
        const size_t n = polygons.size();
        size_t front = 0;
        for (size_t k = 0; k < n; ++k)
        {
            const Piece verts = PolygonVertices(int(k));
            const TaggedPolygon inside = ClipByHull(verts, hull, cellSize);
            if (inside.empty())
                continue;
            // Read now, because the slot may be overwritten below.
            const int u = userValues[k];
            NavTempVector<Piece> pieces = SubtractHull(verts, inside, hull, *this);
            MergeConvex(pieces);
            // Slots before front are dead. The first live polygon moves into the cut one's slot
            // and front advances, so one erase clears them all. If 1 and 3 of four polygons are
            // cut, slots 2 and 3 end up holding old 2 and old 0; order is not kept.
            if (k != front)
            {
                polygons[k] = polygons[front];
                userValues[k] = userValues[front];
            }
            ++front;
            for (const Piece& piece : pieces)
                if (!AddPolygon(piece, 1, u))
                    return result;
            // Also true when no pieces remain, since the polygon itself is gone.
            result = true;
        }
        polygons.erase(polygons.begin(), polygons.begin() + std::ptrdiff_t(front));
        userValues.erase(userValues.begin(), userValues.begin() + std::ptrdiff_t(front));
    }
    return result;
}

void CarvingMesh::Finalize()
{
    // Numbers vertices by first use and leaves out those that no polygon uses any more.
    NavTempVector<int> remap(vertices.size(), -1);
    NavTempVector<CarvingVertex> used;
    for (CarvingPolygon& p : polygons)
        for (int i = 0; i < p.vertexCount; ++i)
        {
            int& r = remap[p.vertices[i]];
            if (r < 0)
            {
                r = int(used.size());
                used.push_back(vertices[p.vertices[i]]);
            }
            p.vertices[i] = uint16_t(r);
        }
    vertices.swap(used);

    struct CarvingEdge
    {
        // v0 is the lower vertex; p0 and e0 are the polygon and side that run upwards along the
        // edge, p1 and e1 those that run back down.
        uint16_t v0, v1, p0, p1, e0, e1;
    };
    NavTempVector<CarvingEdge> edges;
    // Edges are listed under their lower vertex, so the second pass searches a short list.
    NavTempVector<int> firstEdge(vertices.size(), -1), nextEdge;
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        CarvingPolygon& poly = polygons[p];
        std::memset(poly.neighbours, 0, sizeof poly.neighbours);
        for (int e = 0; e < poly.vertexCount; ++e)
        {
            const uint16_t a = poly.vertices[e], b = poly.vertices[(e + 1) % poly.vertexCount];
            if (a < b)
            {
                edges.push_back({a, b, uint16_t(p), kNoCarvingIndex, uint16_t(e), kNoCarvingIndex});
                nextEdge.push_back(firstEdge[a]);
                firstEdge[a] = int(edges.size()) - 1;
            }
        }
    }
    for (size_t p = 0; p < polygons.size(); ++p)
    {
        const CarvingPolygon& poly = polygons[p];
        for (int e = 0; e < poly.vertexCount; ++e)
        {
            const uint16_t a = poly.vertices[e], b = poly.vertices[(e + 1) % poly.vertexCount];
            if (a <= b)
                continue;
            for (int k = firstEdge[b]; k >= 0; k = nextEdge[size_t(k)])
            {
                CarvingEdge& edge = edges[size_t(k)];
                // An edge takes one partner; a further polygon on it stays unlinked.
                if (edge.v1 == a && edge.p1 == kNoCarvingIndex)
                {
                    edge.p1 = uint16_t(p);
                    edge.e1 = uint16_t(e);
                    break;
                }
            }
        }
    }
    for (const CarvingEdge& edge : edges)
    {
        if (edge.p1 == kNoCarvingIndex)
            continue;
        // Stored plus one, as 0 means no neighbour. Triangles (0, 1, 2) and (2, 1, 3) share edge
        // 1-2: side 1 of the first gets 2, side 0 of the second gets 1.
        polygons[edge.p0].neighbours[edge.e0] = uint16_t(edge.p1 + 1);
        polygons[edge.p1].neighbours[edge.e1] = uint16_t(edge.p0 + 1);
    }
}

/*
 * Answers nearest-point, clipping, containment, overlap and height questions on caller-owned float
 * arrays, handing results back by return value or output parameter. The clip and the convex
 * containment test share one sign rule: navGeomPerp2D(edge, point - edge start) is at least 0 on
 * the inner side. Both therefore need the same winding, for example (0,0), (0,1), (1,1), (1,0) in
 * x and z. The crossing test and the separating-axis test accept either winding.
 */
#include "Runtime/Navigation/NavGeometry.h"

#include <cmath>

namespace
{
float navGeomDot3(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void navGeomSub3(float* o, const float* a, const float* b)
{
    o[0] = a[0] - b[0];
    o[1] = a[1] - b[1];
    o[2] = a[2] - b[2];
}
float navGeomPerp2D(const float* u, const float* v) { return u[2] * v[0] - u[0] * v[2]; }
float navGeomDot2D(const float* u, const float* v) { return u[0] * v[0] + u[2] * v[2]; }
} // namespace

float dtDist3(const float* a, const float* b) { return std::sqrt(dtDistSq3(a, b)); }

// Sorts p into the region of a corner, an edge or the face using dot products alone. The order
// matters: an edge test counts on its nearby corners having been ruled out, and the face case is
// what remains after all six tests.
void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c)
{
    float ab[3], ac[3], ap[3];
    navGeomSub3(ab, b, a);
    navGeomSub3(ac, c, a);
    navGeomSub3(ap, p, a);
    const float d1 = navGeomDot3(ab, ap), d2 = navGeomDot3(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f)
    {
        dtCopy3(out, a);
        return;
    }
    float bp[3];
    navGeomSub3(bp, p, b);
    const float d3 = navGeomDot3(ab, bp), d4 = navGeomDot3(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
    {
        dtCopy3(out, b);
        return;
    }
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
    {
        // d1 - d3 equals the squared length of ab, so v runs from 0 at a to 1 at b. With d1 = 3
        // and d3 = -1 the result lies 0.75 of the way along.
        const float v = d1 / (d1 - d3);
        for (int i = 0; i < 3; ++i)
            out[i] = a[i] + v * ab[i];
        return;
    }
    float cp[3];
    navGeomSub3(cp, p, c);
    const float d5 = navGeomDot3(ab, cp), d6 = navGeomDot3(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
    {
        dtCopy3(out, c);
        return;
    }
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
    {
        const float w = d2 / (d2 - d6);
        for (int i = 0; i < 3; ++i)
            out[i] = a[i] + w * ac[i];
        return;
    }
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
    {
        const float w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        for (int i = 0; i < 3; ++i)
            out[i] = b[i] + w * (c[i] - b[i]);
        return;
    }
    // va, vb and vc are proportional to the sub-triangle areas opposite a, b and c, so dividing by
    // their sum yields weights that add up to 1.
    const float denom = 1.0f / (va + vb + vc);
    const float v = vb * denom, w = vc * denom;
    for (int i = 0; i < 3; ++i)
        out[i] = a[i] + ab[i] * v + ac[i] * w;
}

bool clipSegmentByPolygon2D(const float* p0, const float* p1, const float* verts, int count, float& tmin,
                            float& tmax, int& segMin, int& segMax)
{
    tmin = 0.0f;
    tmax = 1.0f;
    // An index stays -1 when no edge tightens that end of the range, as when p0 or p1 itself lies
    // inside the polygon.
    segMin = -1;
    segMax = -1;
    float dir[3];
    navGeomSub3(dir, p1, p0);
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        float edge[3], diff[3];
        navGeomSub3(edge, &verts[i * 3], &verts[j * 3]);
        navGeomSub3(diff, p0, &verts[j * 3]);
        // A segment from x = -1 to 3 at z = 0.5 against the square (0,0), (0,1), (1,1), (1,0):
        // edge 0 gives n = -1, d = -4, so it enters at t = 0.25; edge 2 gives n = 2, d = 4, so it
        // leaves at t = 0.5.
        const float n = navGeomPerp2D(edge, diff);
        const float d = navGeomPerp2D(dir, edge);
        // A segment parallel to the edge is either wholly outside it or not limited by it; t would
        // come from a division by nearly zero.
        if (std::fabs(d) < 1e-8f)
        {
            if (n < 0.0f)
                return false;
            continue;
        }
        const float t = n / d;
        if (d < 0.0f)
        {
            if (t > tmin)
            {
                tmin = t;
                segMin = j;
                if (tmin > tmax)
                    return false;
            }
        }
        else if (t < tmax)
        {
            tmax = t;
            segMax = j;
            if (tmax < tmin)
                return false;
        }
    }
    return true;
}

float pointSegmentDistanceSq2D(const float* pt, const float* p, const float* q, float& t)
{
    const float pqx = q[0] - p[0], pqz = q[2] - p[2];
    const float d = pqx * pqx + pqz * pqz;
    // Coinciding end points have no direction to project on, and the division below would be by
    // zero.
    if (d == 0.0f)
    {
        t = 0.0f;
        return dtDistSq2D(pt, p);
    }
    t = (pqx * (pt[0] - p[0]) + pqz * (pt[2] - p[2])) / d;
    if (t < 0.0f)
        t = 0.0f;
    else if (t > 1.0f)
        t = 1.0f;
    const float dx = p[0] + t * pqx - pt[0], dz = p[2] + t * pqz - pt[2];
    return dx * dx + dz * dz;
}

bool pointInConvexPolygon2D(const float* pt, const float* verts, int count)
{
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* prev = &verts[j * 3];
        const float* cur = &verts[i * 3];
        if ((pt[0] - prev[0]) * (cur[2] - prev[2]) < (pt[2] - prev[2]) * (cur[0] - prev[0]))
            return false;
    }
    return true;
}

bool polygonEdgeDistances2D(const float* pt, const float* verts, int count, float* edgeDist, float* edgeT)
{
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++)
    {
        const float* vi = &verts[i * 3];
        const float* vj = &verts[j * 3];
        // Comparing both ends with the same strict test counts a vertex level with pt for only one
        // side, and guarantees that the two z values differ before the division.
        if (((vi[2] > pt[2]) != (vj[2] > pt[2])) &&
            (pt[0] < (vj[0] - vi[0]) * (pt[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
        edgeDist[j] = pointSegmentDistanceSq2D(pt, vj, vi, edgeT[j]);
    }
    return inside;
}

namespace
{
void navGeomProject(const float* axis, const float* poly, int count, float& rmin, float& rmax)
{
    rmin = rmax = navGeomDot2D(axis, &poly[0]);
    for (int i = 1; i < count; ++i)
    {
        const float d = navGeomDot2D(axis, &poly[i * 3]);
        rmin = d < rmin ? d : rmin;
        rmax = d > rmax ? d : rmax;
    }
}

bool navGeomSeparatedBy(const float* edges, int edgeCount, const float* polyA, int countA, const float* polyB,
                        int countB)
{
    for (int i = 0, j = edgeCount - 1; i < edgeCount; j = i++)
    {
        const float* va = &edges[j * 3];
        const float* vb = &edges[i * 3];
        // The edge turned by a quarter in the xz plane. It is not normalised, so the projections,
        // and with them the 1e-4 slack below, scale with the edge length.
        const float axis[3] = {vb[2] - va[2], 0.0f, -(vb[0] - va[0])};
        float amin, amax, bmin, bmax;
        navGeomProject(axis, polyA, countA, amin, amax);
        navGeomProject(axis, polyB, countB, bmin, bmax);
        // The slack makes contact count as separation: ranges 0 to 1 and 1 to 2 are apart because
        // 1 > 0.9999.
        if (bmax < amin + 1e-4f || bmin > amax - 1e-4f)
            return true;
    }
    return false;
}
} // namespace

bool polygonsOverlap2D(const float* polyA, int countA, const float* polyB, int countB)
{
    if (navGeomSeparatedBy(polyA, countA, polyA, countA, polyB, countB))
        return false;
    return !navGeomSeparatedBy(polyB, countB, polyA, countA, polyB, countB);
}

bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height)
{
    float ca[3], ba[3], pa[3];
    navGeomSub3(ca, c, a);
    navGeomSub3(ba, b, a);
    navGeomSub3(pa, p, a);
    const float cc = navGeomDot2D(ca, ca), cb = navGeomDot2D(ca, ba), cp = navGeomDot2D(ca, pa);
    const float bb = navGeomDot2D(ba, ba), bp = navGeomDot2D(ba, pa);
    // u weighs c and v weighs b. For a = (0,1,0), b = (2,1,0), c = (0,3,2) and p at x = 0.5, z =
    // 1, den is 16, u is 0.5, v is 0.25 and the height is 2. A triangle without 2D area has den 0,
    // which fails the range test.
    const float den = cc * bb - cb * cb;
    const float u = (bb * cp - cb * bp) / den;
    const float v = (cc * bp - cb * cp) / den;
    const float eps = 1e-4f;
    if (u >= -eps && v >= -eps && (u + v) <= 1.0f + eps)
    {
        height = a[1] + ca[1] * u + ba[1] * v;
        return true;
    }
    return false;
}

uint8_t classifyOutsideTile(const float* pt, const float* bmin, const float* bmax)
{
    int outcode = 0;
    // The upper bounds count as outside and the lower ones as inside, so a point on the border of
    // two adjoining boxes belongs to one of them. Beyond both maxima the code is 1 + 2 = 3, which
    // maps to direction 1.
    outcode |= (pt[0] >= bmax[0]) ? 1 : 0;
    outcode |= (pt[2] >= bmax[2]) ? 2 : 0;
    outcode |= (pt[0] < bmin[0]) ? 4 : 0;
    outcode |= (pt[2] < bmin[2]) ? 8 : 0;
    switch (outcode)
    {
    case 1: return 0;
    case 3: return 1;
    case 2: return 2;
    case 6: return 3;
    case 4: return 4;
    case 12: return 5;
    case 8: return 6;
    case 9: return 7;
    default: return 255;
    }
}

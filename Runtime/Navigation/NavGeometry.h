#pragma once
// Free functions on 3-float vectors (y up) shared by the navigation mesh, its queries
// and the crowd. "2D" means the x and z components. Polygons are walked as
// (previous vertex, current vertex), starting with (last, first). Pure and thread-safe.

#include <cstdint>

// Nearest point of triangle a, b, c to p, in 3D.
void closestPointOnTriangle(float* out, const float* p, const float* a, const float* b, const float* c);

// Parametric 2D clip of p0 -> p1 against a convex polygon; false when the segment misses it.
bool clipSegmentByPolygon2D(const float* p0, const float* p1, const float* verts, int count, float& tmin,
                            float& tmax, int& segMin, int& segMax);

// Squared 2D distance from pt to segment p-q; t is the parameter of the nearest point.
float pointSegmentDistanceSq2D(const float* pt, const float* p, const float* q, float& t);

// True when pt lies inside the convex polygon or on an edge.
bool pointInConvexPolygon2D(const float* pt, const float* verts, int count);

// Inside test by the crossing rule; per edge j (vertex j to j+1) the squared distance and parameter.
bool polygonEdgeDistances2D(const float* pt, const float* verts, int count, float* edgeDist, float* edgeT);

// Separating-axis overlap of two convex polygons; mere touching does not count.
bool polygonsOverlap2D(const float* polyA, int countA, const float* polyB, int countB);

// True when p lies over triangle a, b, c in 2D; height gets the interpolated y.
bool heightOnTriangle(const float* p, const float* a, const float* b, const float* c, float& height);

// Neighbour direction 0-7 of the tile that holds pt, or 255 when pt is inside the box in 2D.
uint8_t classifyOutsideTile(const float* pt, const float* bmin, const float* bmax);

inline void dtCopy3(float* d, const float* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}
inline float dtDistSq3(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
float dtDist3(const float* a, const float* b);
inline float dtDistSq2D(const float* a, const float* b)
{
    const float dx = b[0] - a[0], dz = b[2] - a[2];
    return dx * dx + dz * dz;
}
// Twice the signed 2D area of a, b, c: (c.x - a.x)(b.z - a.z) - (b.x - a.x)(c.z - a.z).
inline float dtTriArea2D(const float* a, const float* b, const float* c)
{
    return (c[0] - a[0]) * (b[2] - a[2]) - (b[0] - a[0]) * (c[2] - a[2]);
}
inline void dtLerp3(float* out, const float* a, const float* b, float t)
{
    out[0] = a[0] + (b[0] - a[0]) * t;
    out[1] = a[1] + (b[1] - a[1]) * t;
    out[2] = a[2] + (b[2] - a[2]) * t;
}

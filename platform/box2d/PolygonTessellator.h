#pragma once
// Decomposition of closed outlines into convex polygons with the libtess2 tessellator
// (the libtess2 shared library; its C interface is declared in detail/Tess2Api.h).
// One object per decomposition; main thread or any single thread.

#include "platform/box2d/Box2DTypes.h"

#include <vector>

namespace Box2D
{
class PolygonTessellator
{
public:
    PolygonTessellator();
    ~PolygonTessellator();
    PolygonTessellator(const PolygonTessellator&) = delete;
    PolygonTessellator& operator=(const PolygonTessellator&) = delete;

    // Adds one closed outline (the last point connects to the first).
    void AddContour(const Vec2* points, int count);
    int GetContourCount() const { return m_ContourCount; }

    // Tessellates the outlines added so far with the odd (or, with nonZero, the non-zero)
    // winding rule into convex polygons of at most maxVertices vertices. False when the
    // tessellator fails.
    bool Tessellate(int maxVertices, bool nonZero = false);

    // Output after a successful Tessellate: polygons in the tessellator's order.
    int GetPolygonCount() const;
    // Fills the polygon's vertices (at most maxVertices); returns the count.
    int GetPolygon(int index, Vec2* vertices) const;
    // Fills the polygon's vertices as indices into the points added (contours numbered on
    // in the order added); -1 for a point the tessellator made (at a crossing). Returns the count.
    int GetPolygonInputIndices(int index, int* inputIndices) const;

private:
    struct TessHandle;
    TessHandle* m_Tess;
    int m_ContourCount = 0;
    int m_MaxVertices = 0;
};
} // namespace Box2D

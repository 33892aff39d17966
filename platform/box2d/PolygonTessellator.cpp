/*
 * Feeds outlines to a libtess2 tessellator and reads convex polygons back from its output arrays.
 * Contours go in first, then Tessellate runs, and only then do the polygon getters have results.
 * The vertex limit given to Tessellate is remembered because it is also the row length of the
 * element array.
 */
#include "platform/box2d/PolygonTessellator.h"

#include "platform/box2d/detail/Tess2Api.h"

#include <cstddef>

namespace Box2D
{
struct PolygonTessellator::TessHandle
{
    TESStesselator* tess;
};

// Creating the tessellator can fail and leave tess null, so the other methods test it and report
// nothing.
PolygonTessellator::PolygonTessellator() : m_Tess(new TessHandle{tessNewTess(nullptr)})
{
}

PolygonTessellator::~PolygonTessellator()
{
    if (m_Tess->tess != nullptr)
        tessDeleteTess(m_Tess->tess);
    delete m_Tess;
}

void PolygonTessellator::AddContour(const Vec2* points, int count)
{
    if (m_Tess->tess == nullptr || points == nullptr || count <= 0)
        return;
    static_assert(sizeof(Vec2) == 2 * sizeof(TESSreal), "contour points are packed float pairs");
    tessAddContour(m_Tess->tess, 2, points, static_cast<int>(sizeof(Vec2)), count);
    ++m_ContourCount;
}

// With the odd rule a square inside another leaves a hole; with non-zero, two squares wound the
// same way stay filled.
bool PolygonTessellator::Tessellate(int maxVertices, bool nonZero)
{
    if (m_Tess->tess == nullptr || maxVertices < 3)
        return false;
    m_MaxVertices = maxVertices;
    return tessTesselate(m_Tess->tess, nonZero ? TESS_WINDING_NONZERO : TESS_WINDING_ODD, TESS_POLYGONS, maxVertices,
                         2, nullptr) == 1;
}

int PolygonTessellator::GetPolygonCount() const
{
    return m_Tess->tess != nullptr && m_MaxVertices > 0 ? tessGetElementCount(m_Tess->tess) : 0;
}

int PolygonTessellator::GetPolygon(int index, Vec2* vertices) const
{
    if (index < 0 || index >= GetPolygonCount())
        return 0;
    // Each polygon occupies a row of m_MaxVertices entries, padded with TESS_UNDEF. With a limit
    // of 8, polygon 2 starts at entry 16, and a quad ends at the marker in entry 20.
    const TESSindex* elements = tessGetElements(m_Tess->tess) + static_cast<size_t>(index) * m_MaxVertices;
    const TESSreal* coordinates = tessGetVertices(m_Tess->tess);
    const int vertexCount = tessGetVertexCount(m_Tess->tess);
    int count = 0;
    for (int i = 0; i < m_MaxVertices; ++i)
    {
        const TESSindex v = elements[i];
        if (v == TESS_UNDEF)
            break;
        if (v < 0 || v >= vertexCount)
            continue;
        vertices[count].x = coordinates[v * 2];
        vertices[count].y = coordinates[v * 2 + 1];
        ++count;
    }
    return count;
}

// Skips the same entries as GetPolygon, so position k in both outputs refers to the same corner.
// After a first contour of 4 points, the second contour's points are numbered from 4.
int PolygonTessellator::GetPolygonInputIndices(int index, int* inputIndices) const
{
    if (index < 0 || index >= GetPolygonCount())
        return 0;
    const TESSindex* elements = tessGetElements(m_Tess->tess) + static_cast<size_t>(index) * m_MaxVertices;
    const TESSindex* inputs = tessGetVertexIndices(m_Tess->tess);
    const int vertexCount = tessGetVertexCount(m_Tess->tess);
    int count = 0;
    for (int i = 0; i < m_MaxVertices; ++i)
    {
        const TESSindex v = elements[i];
        if (v == TESS_UNDEF)
            break;
        if (v < 0 || v >= vertexCount)
            continue;
        const TESSindex input = inputs[v];
        inputIndices[count++] = input == TESS_UNDEF ? -1 : static_cast<int>(input);
    }
    return count;
}
} // namespace Box2D

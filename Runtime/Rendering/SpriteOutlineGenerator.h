#pragma once
// Outlines of the opaque regions of a sprite's RGBA pixels and the tight mesh made from them.
// The opaque pixels (grown by an extrusion) set the corners of a pixel-corner lattice; its
// boundaries are traced into closed outlines (outer '+' and, on request, hole '-'), reduced to
// straight runs, pushed outward by an offset, simplified to a requested or automatic amount
// and triangulated with libtess2. Coordinates are pixel corners, y along the rows. Any
// thread (one generator per thread).

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

// One bit per point of a grid, 32 to a word; bits past the last point stay clear.
class OutlineMask
{
public:
    OutlineMask() = default;
    OutlineMask(int width, int height);
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool Get(int x, int y) const;
    void Set(int x, int y, bool on);
    void Toggle(int x, int y);
    // The first set point in row-major order; false when none is.
    bool FindFirst(int& outX, int& outY) const;

private:
    int m_Width = 0;
    int m_Height = 0;
    std::vector<uint32_t> m_Bits;
};

struct OutlineVertex
{
    float x = 0.0F;
    float y = 0.0F;
    float normalX = 0.0F;
    float normalY = 0.0F;
    // +1 removing the vertex adds the triangle with its neighbours, -1 it would cut it off.
    int convexity = 1;
    // -1: not removable.
    float cost = -1.0F;
    float accumulatedCost = 0.0F;
    float pushOut = 0.0F;
};

struct SpriteOutline
{
    std::vector<OutlineVertex> vertices;
    int imageWidth = 0;
    int imageHeight = 0;
    // '+' outer boundary, '-' hole.
    char kind = '+';
    float area = 0.0F;
    float clipMinX = 0.0F, clipMinY = 0.0F, clipMaxX = 0.0F, clipMaxY = 0.0F;
    std::vector<OutlineVertex> original;
    std::vector<int> dirty;
};

class SpriteOutlineGenerator
{
public:
    // Fills the outline list from w x h RGBA pixels (alpha in the fourth byte). amount < 0
    // chooses the amount from the outlines' area and size; extrude grows the opaque pixels by
    // that city-block distance; offset moves every vertex along its normal; mode 1 simplifies
    // bottom-up, any other mode top-down.
    void Generate(const uint8_t* pixels, int width, int height, float amount, uint8_t alphaTolerance, bool keepHoles,
                  int extrude, float offset, int mode);
    // Min x, min y, width and height over the outlines' clip bounds; false without outlines.
    bool GetBounds(Rectf& out) const;
    const std::vector<SpriteOutline>& GetOutlines() const { return m_Outlines; }

private:
    std::vector<SpriteOutline> m_Outlines;
    OutlineMask m_Solid;
    OutlineMask m_Remaining;
};

// Triangulates the outlines (non-zero winding) into welded vertices, rounded to whole
// units, and three indices per triangle. False when the tessellator fails.
bool TessellateOutlines(const std::vector<SpriteOutline>& outlines, std::vector<Vector2f>& outVertices,
                        std::vector<uint32_t>& outIndices);

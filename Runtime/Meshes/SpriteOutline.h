#pragma once
// Outlines of a sprite's opaque pixels as closed paths in sprite units (origin at the
// rect centre plus the pivot offset, one unit per pixels-to-units pixels). Main thread.

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <vector>

class Polygon2D;
class Sprite;
class Texture2D;

struct SpritePixelRect
{
    int x0, y0, x1, y1;
};

// What an outline is traced with: detail 0 to 1 (negative: chosen by the tracer), alpha
// bytes at or below the tolerance count as transparent, holes kept or dropped, and the
// extrusion of the solid area in pixels.
struct SpriteOutlineParams
{
    float detail = 0.0F;
    uint8_t alphaTolerance = 0;
    bool holeDetection = false;
    uint32_t extrude = 0;
};

// The whole pixels a sprite rect covers, cut to the texture (also at its left and bottom).
SpritePixelRect ComputeSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect);

// Tracer tolerance for a detail: 1 - min(1, detail) for detail >= 0, detail itself (automatic) below.
float SpriteOutlineTolerance(float detail);
// Extrusion handed to the tracer: 1 for 0, else at most 32.
uint32_t SpriteOutlineExtrusion(uint32_t extrude);

// Leaves paths as they were when there is no texture or its pixels cannot be read (logged).
void GenerateSpriteOutline(PPtr<Texture2D> texture, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           const SpriteOutlineParams& params, int mode, std::vector<std::vector<Vector2f>>& paths);
// The outlines of the opaque pixels of the sprite's rect in pixels of that rect (origin at
// its lower left), with the pivot in the same pixels; false (paths untouched) without a
// texture or when its pixels cannot be read (logged).
bool TraceSpritePixels(PPtr<Texture2D> texture, const Rectf& rect, const Vector2f& offset,
                       const SpriteOutlineParams& params, int mode, std::vector<std::vector<Vector2f>>& paths,
                       Vector2f& outPivot, SpritePixelRect& outPixelRect);
// Triangulates closed outlines (non-zero winding, so holes traced the other way stay
// open) into a welded vertex list, rounded to whole units, and three indices per
// triangle; false when the tessellator fails or the mesh outgrows 16-bit indices.
bool TessellateOutlines(const std::vector<std::vector<Vector2f>>& outlines, std::vector<Vector2f>& outVertices,
                        std::vector<uint16_t>& outIndices);

// Clears the paths and fills them with the sprite's outlines (as Sprite::GenerateOutline
// makes them), every point moved by offset.
void GenerateFromSprite(Polygon2D& paths, Sprite& sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                        const Vector2f& offset);

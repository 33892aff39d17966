/*
 * Turns the pixels under a sprite's rect into outline paths, and outlines into triangles. Tracing
 * clips the rect to whole pixels, copies that block out of the decoded image and runs the
 * generator on it, so its paths are in pixels relative to the block. The pivot returned alongside
 * lets callers shift and scale those paths to sprite units, as GenerateSpriteOutline does. Physics
 * paths are built on top of that through the sprite's own settings.
 */
#include "Runtime/Meshes/SpriteOutline.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Sprite.h"
#include "Runtime/Physics/2D/Polygon2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Rendering/SpriteOutlineGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Rounds outwards so partly covered pixels count: x = 10.5 with width 20.2 gives 10 to 31.
SpritePixelRect ComputeSpritePixelRect(int textureWidth, int textureHeight, const Rectf& rect)
{
    SpritePixelRect r;
    r.x0 = int(std::floor(rect.x));
    r.y0 = int(std::floor(rect.y));
    r.x1 = int(std::ceil(rect.x + rect.width));
    r.y1 = int(std::ceil(rect.y + rect.height));
    r.x1 = std::min(textureWidth, r.x1);
    r.y1 = std::min(textureHeight, r.y1);
    // A rect reaching left of or below the image is cut there too.
    r.x0 = std::max(0, r.x0);
    r.y0 = std::max(0, r.y0);
    // A rect wholly outside the image would end before it starts: x0 = 80 in a 64-pixel image
    // gives x1 = 64. Raising the end to the start makes the size zero, never negative.
    r.x1 = std::max(r.x0, r.x1);
    r.y1 = std::max(r.y0, r.y1);
    return r;
}

// Higher detail means a smaller tolerance: 0.25 gives 0.75, and 1 or more gives 0. Negative values
// pass through unchanged.
float SpriteOutlineTolerance(float detail)
{
    return detail >= 0.0F ? 1.0F - std::min(1.0F, detail) : detail;
}

// Keeps the result within 1 to 32, so 0 becomes 1 and 100 becomes 32.
uint32_t SpriteOutlineExtrusion(uint32_t extrude)
{
    return extrude == 0 ? 1 : std::min<uint32_t>(extrude, 32);
}

// The out parameters are written only on success; each early return leaves them as they were.
bool TraceSpritePixels(PPtr<Texture2D> textureRef, const Rectf& rect, const Vector2f& offset,
                       const SpriteOutlineParams& params, int mode, std::vector<std::vector<Vector2f>>& paths,
                       Vector2f& outPivot, SpritePixelRect& outPixelRect)
{
    Texture2D* texture = textureRef.Get();
    if (texture == nullptr)
        return false;
    const int width = texture->GetDataWidth();
    const int height = texture->GetDataHeight();
    if (width <= 0 || height <= 0)
        return false;
    const SpritePixelRect pixelRect = ComputeSpritePixelRect(width, height, rect);
    const int bw = pixelRect.x1 - pixelRect.x0;
    const int bh = pixelRect.y1 - pixelRect.y0;

    // Compressed formats decode in whole blocks: leave room for one past the edges.
    const size_t imageBytes = size_t(std::max(width, 8) + 8) * size_t(std::max(height, 8) + 8) * 4;
    // The size covers the whole mip, not just the rect: 100 by 50 pixels takes 108 * 58 * 4 =
    // 25056 bytes. Both exits below must free it.
    uint8_t* image = static_cast<uint8_t*>(MallocWithLabel(imageBytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    if (!texture->ReadMipAsRGBA32(0, image))
    {
        ZZ_LOG_ERROR("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
                     "texture readable?");
        FreeWithLabel(image, kMemTempAlloc);
        return false;
    }
    std::vector<uint8_t> block(size_t(bw) * size_t(bh) * 4);
    // Image rows are width pixels apart but block rows only bw, so rows are copied one by one. The
    // generator gets a tightly packed block.
    for (int row = 0; row < bh; ++row)
        std::memcpy(block.data() + size_t(row) * size_t(bw) * 4,
                    image + (size_t(pixelRect.y0 + row) * size_t(width) + size_t(pixelRect.x0)) * 4, size_t(bw) * 4);
    FreeWithLabel(image, kMemTempAlloc);

    SpriteOutlineGenerator generator;
    generator.Generate(block.data(), bw, bh, SpriteOutlineTolerance(params.detail), params.alphaTolerance,
                       params.holeDetection, int(SpriteOutlineExtrusion(params.extrude)), 1.0F, mode);
    const std::vector<SpriteOutline>& outlines = generator.GetOutlines();
    paths.resize(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        paths[i].clear();
        for (const OutlineVertex& v : outlines[i].vertices)
            paths[i].push_back(Vector2f(v.x, v.y));
    }
    // The pivot is expressed in block pixels like the paths. For a rect starting on a whole pixel
    // inside the image the last term is zero, so bw = 40 and offset.x = 5 give 25.
    outPivot = Vector2f(float(bw) / 2.0F + offset.x - (rect.x - float(pixelRect.x0)),
                        float(bh) / 2.0F + offset.y - (rect.y - float(pixelRect.y0)));
    outPixelRect = pixelRect;
    return true;
}

void GenerateSpriteOutline(PPtr<Texture2D> textureRef, float pixelsPerUnit, const Rectf& rect, const Vector2f& offset,
                           const SpriteOutlineParams& params, int mode, std::vector<std::vector<Vector2f>>& paths)
{
    if (textureRef.Get() == nullptr)
        return;
    // Written as a negated comparison so that NaN is refused too.
    if (!(pixelsPerUnit > 0.0F) || !std::isfinite(pixelsPerUnit))
    {
        // No scale from pixels to units: nothing has a size.
        paths.clear();
        return;
    }
    std::vector<std::vector<Vector2f>> traced;
    Vector2f pivot;
    SpritePixelRect pixelRect{};
    if (!TraceSpritePixels(textureRef, rect, offset, params, mode, traced, pivot, pixelRect))
        return;
    paths.resize(traced.size());
    for (size_t i = 0; i < traced.size(); ++i)
    {
        // With the pivot at 25 and 100 pixels per unit, pixel 75 becomes 0.5 units.
        for (Vector2f& p : traced[i])
            p = Vector2f((p.x - pivot.x) / pixelsPerUnit, (p.y - pivot.y) / pixelsPerUnit);
        paths[i] = std::move(traced[i]);
    }
}

// Wraps the points for the overload that takes SpriteOutline and yields 32-bit indices. More than
// 65535 vertices are refused, so narrowing to 16 bits loses nothing. On failure outIndices is
// empty, but outVertices may already have been written.
bool TessellateOutlines(const std::vector<std::vector<Vector2f>>& outlines, std::vector<Vector2f>& outVertices,
                        std::vector<uint16_t>& outIndices)
{
    std::vector<SpriteOutline> closed(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i)
        for (const Vector2f& p : outlines[i])
        {
            OutlineVertex v;
            v.x = p.x;
            v.y = p.y;
            closed[i].vertices.push_back(v);
        }
    std::vector<uint32_t> indices;
    outIndices.clear();
    if (!TessellateOutlines(closed, outVertices, indices) || outVertices.size() > 0xFFFF)
        return false;
    outIndices.assign(indices.begin(), indices.end());
    return true;
}

// Replaces the polygon's paths. The extrude of -1 selects the sprite's own value, and a failed
// trace leaves zero paths because the local list starts empty. The offset is added in sprite
// units, after scaling.
void GenerateFromSprite(Polygon2D& paths, Sprite& sprite, float detail, uint8_t alphaTolerance, bool holeDetection,
                        const Vector2f& offset)
{
    paths.Clear();
    std::vector<std::vector<Vector2f>> outlines;
    sprite.GenerateOutline(detail, alphaTolerance, holeDetection, outlines, -1);
    paths.SetPathCount(outlines.size());
    for (size_t i = 0; i < outlines.size(); ++i)
    {
        if (offset.x != 0.0F || offset.y != 0.0F)
            for (Vector2f& point : outlines[i])
                point += offset;
        paths.SetPath(int(i), outlines[i].data(), outlines[i].size());
    }
}

#include "Runtime/Meshes/SpriteOutline.h"

#include "foundation/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Meshes/OutlineTracer.h"
#include "platform/box2d/PolygonTessellator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    r.x1 = std::max(r.x0, r.x1);
    r.y1 = std::max(r.y0, r.y1);
    return r;
}

float SpriteOutlineTolerance(float detail)
{
    return detail >= 0.0F ? 1.0F - std::min(1.0F, detail) : detail;
}

uint32_t SpriteOutlineExtrusion(uint32_t extrude)
{
    return extrude == 0 ? 1 : std::min<uint32_t>(extrude, 32);
}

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
    uint8_t* image = static_cast<uint8_t*>(MallocWithLabel(imageBytes, 16, kMemTempAlloc, 0, __FILE__, __LINE__));
    if (!texture->ReadMipAsRGBA32(0, image))
    {
        ZZ_LOG_ERROR("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the "
                     "texture readable?");
        FreeWithLabel(image, kMemTempAlloc);
        return false;
    }
    std::vector<uint32_t> block(size_t(bw) * size_t(bh));
    for (int row = 0; row < bh; ++row)
        std::memcpy(block.data() + size_t(row) * size_t(bw),
                    image + (size_t(pixelRect.y0 + row) * size_t(width) + size_t(pixelRect.x0)) * 4, size_t(bw) * 4);
    FreeWithLabel(image, kMemTempAlloc);

    OutlineTraceResult traced;
    OutlineTracer::Trace(traced, block.data(), bw, bh, SpriteOutlineTolerance(params.detail), params.alphaTolerance,
                         params.holeDetection, SpriteOutlineExtrusion(params.extrude), 1.0F, mode);
    paths.resize(traced.paths.size());
    for (size_t i = 0; i < traced.paths.size(); ++i)
        OutlineTracer::GetPath(paths[i], traced, int(i));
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
        for (Vector2f& p : traced[i])
            p = Vector2f((p.x - pivot.x) / pixelsPerUnit, (p.y - pivot.y) / pixelsPerUnit);
        paths[i] = std::move(traced[i]);
    }
}

bool TessellateOutlines(const std::vector<std::vector<Vector2f>>& outlines, std::vector<Vector2f>& outVertices,
                        std::vector<uint16_t>& outIndices)
{
    outVertices.clear();
    outIndices.clear();
    Box2D::PolygonTessellator tessellator;
    std::vector<Box2D::Vec2> points;
    for (const std::vector<Vector2f>& outline : outlines)
    {
        if (outline.empty())
            continue;
        points.clear();
        for (const Vector2f& p : outline)
            points.push_back(Box2D::Vec2{p.x, p.y});
        tessellator.AddContour(points.data(), int(points.size()));
    }
    if (tessellator.GetContourCount() == 0)
        return true;
    if (!tessellator.Tessellate(3, true))
        return false;
    const int triangles = tessellator.GetPolygonCount();
    for (int t = 0; t < triangles; ++t)
    {
        Box2D::Vec2 corners[3];
        if (tessellator.GetPolygon(t, corners) != 3)
            continue;
        for (const Box2D::Vec2& c : corners)
        {
            // Corners closer than 1e-5 share one output vertex.
            size_t index = 0;
            while (index < outVertices.size() &&
                   !(std::fabs(outVertices[index].x - c.x) <= 1e-5F && std::fabs(outVertices[index].y - c.y) <= 1e-5F))
                ++index;
            if (index == outVertices.size())
            {
                if (outVertices.size() >= 0xFFFF)
                    return false;
                outVertices.push_back(Vector2f(c.x, c.y));
            }
            outIndices.push_back(uint16_t(index));
        }
    }
    for (Vector2f& v : outVertices)
        v = Vector2f(std::floor(v.x + 0.5F), std::floor(v.y + 0.5F));
    return true;
}

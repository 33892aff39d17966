/*
 * Builds the quads for an image's four drawing types and tests pointer hits against the sprite's
 * alpha. Setters store a value and raise a mark only when it changed; at rebuild FillVertices
 * picks a builder by type, which appends groups of four vertices to the list. AcceptsRaycast runs
 * the other way, from screen point to local point to sprite pixel to texture coordinate.
 * Rectangles, borders and UV ranges held in a Vector4 are ordered left, bottom, right, top. The
 * scratch arrays are shared by all images, so only one mesh can be built at a time.
 */
#include "managed/ui/Image.h"

#include "managed/ui/SetIfChanged.h"

#include "managed/engine/Debug.h"
#include "managed/engine/EngineExceptions.h"
#include "managed/engine/Mathf.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/ManagedException.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Rect;
using ZozezEngine::Vector2;
using ZozezEngine::Vector4;
using DataUtility = ZozezEngine::Sprites::DataUtility;

constexpr const char* kUnreadableBefore = "Using clickAlphaThreshold lower than 1 on Image whose sprite texture cannot be read. ";
constexpr const char* kUnreadableAfter = " Also make sure to disable sprite packing for this sprite.";

// Class-wide scratch: sliced corners and UVs, filled quad points and UVs.
Vector2 s_VertScratch[4];
// The four entries mark outer, inner, inner and outer edge. Their x and y are used independently,
// which gives three columns and three rows.
Vector2 s_UvScratch[4];
// CutRadial changes these two arrays in place, so they must be filled again before each cut.
Vector2 s_QuadPositions[4];
Vector2 s_QuadUVs[4];

// Mathf's Lerp clamps t to 0..1, so a position outside the range lands on the nearer end.
float Lerp(float a, float b, float t)
{
    return ZozezEngine::Mathf::Lerp(a, b, t);
}

// With axis 0 or 1, At(v, axis) is the left or bottom value and At(v, axis + 2) the right or top
// one, which lets the loops below treat both axes alike.
float& At(Vector4& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : i == 2 ? v.z : v.w;
}

float& At(Vector2& v, int i)
{
    return i == 0 ? v.x : v.y;
}

float SizeOf(const Rect& r, int axis)
{
    return axis == 0 ? r.width : r.height;
}

Vector4 Divide(Vector4 v, float d)
{
    return Vector4(v.x / d, v.y / d, v.z / d, v.w / d);
}

Vector2 Add(Vector2 a, Vector2 b)
{
    return Vector2(a.x + b.x, a.y + b.y);
}

// Fills the scratch quad with a part of the drawing rectangle, given as fractions, and takes the
// same part of the UV range. For x from 0 to 200, fractions 0.5 to 1 give 100 to 200 and the right
// half of the texture. Corners run bottom left, top left, top right, bottom right, the order
// CutCorner counts in.
void SetQuadPart(const Vector4& v, float tx0, float tx1, float ty0, float ty1, float fx0, float fx1, float fy0,
                 float fy1)
{
    s_QuadPositions[0].x = s_QuadPositions[1].x = Lerp(v.x, v.z, fx0);
    s_QuadPositions[2].x = s_QuadPositions[3].x = Lerp(v.x, v.z, fx1);
    s_QuadPositions[0].y = s_QuadPositions[3].y = Lerp(v.y, v.w, fy0);
    s_QuadPositions[1].y = s_QuadPositions[2].y = Lerp(v.y, v.w, fy1);
    s_QuadUVs[0].x = s_QuadUVs[1].x = Lerp(tx0, tx1, fx0);
    s_QuadUVs[2].x = s_QuadUVs[3].x = Lerp(tx0, tx1, fx1);
    s_QuadUVs[0].y = s_QuadUVs[3].y = Lerp(ty0, ty1, fy0);
    s_QuadUVs[1].y = s_QuadUVs[2].y = Lerp(ty0, ty1, fy1);
}

// The vertex is a copy, so the caller's template keeps its values and can be used for the next
// quad.
void AppendQuadPoints(VertexList* vbo, ZozezEngine::UIVertex vertex)
{
    for (int i = 0; i < 4; ++i)
    {
        vertex.position = ZozezEngine::Vector3(s_QuadPositions[i].x, s_QuadPositions[i].y, 0.0F);
        vertex.uv0 = s_QuadUVs[i];
        vbo->Add(vertex);
    }
}
} // namespace

void Image::Ctor()
{
    MaskableGraphic::Ctor();
    m_FillCenter = true;
    m_FillMethod = FillMethod::Radial360;
    m_FillAmount = 1.0F;
    m_FillClockwise = true;
    // 1 turns the alpha test off: AcceptsRaycast then accepts without reading the texture.
    m_EventAlphaThreshold = 1.0F;
}

void Image::set_sprite(ZozezEngine::Sprite* value)
{
    // A new sprite can change texture, size and vertices alike, so everything is marked. The shape
    // setters below mark only the vertices.
    if (SetIfChanged(m_Sprite, value))
        SetAllDirtyVirtual();
}

void Image::set_overrideSprite(ZozezEngine::Sprite* value)
{
    if (SetIfChanged(m_OverrideSprite, value))
        SetAllDirtyVirtual();
}

void Image::set_type(ImageType value)
{
    if (SetIfChanged(m_Type, value))
        SetVerticesDirtyVirtual();
}

void Image::set_preserveAspect(bool value)
{
    if (SetIfChanged(m_PreserveAspect, value))
        SetVerticesDirtyVirtual();
}

void Image::set_fillCenter(bool value)
{
    if (SetIfChanged(m_FillCenter, value))
        SetVerticesDirtyVirtual();
}

void Image::set_fillMethod(FillMethod value)
{
    if (!SetIfChanged(m_FillMethod, value))
        return;
    SetVerticesDirtyVirtual();
    // An origin means something else under another method: 3 is valid for a radial fill but not
    // for a horizontal one. It is written directly because the vertices are already marked.
    // Setting the same method again returns above and keeps the origin.
    m_FillOrigin = 0;
}

void Image::set_fillAmount(float value)
{
    // Clamped before the comparison, so setting 1.5 on an image already at 1 raises no mark.
    if (SetIfChanged(m_FillAmount, std::clamp(value, 0.0F, 1.0F)))
        SetVerticesDirtyVirtual();
}

void Image::set_fillClockwise(bool value)
{
    if (SetIfChanged(m_FillClockwise, value))
        SetVerticesDirtyVirtual();
}

// Stored as given. Callers must pass 0 or 1 for horizontal and vertical fills and 0 to 3 for
// radial ones, where it selects a corner or side.
void Image::set_fillOrigin(int32_t value)
{
    if (SetIfChanged(m_FillOrigin, value))
        SetVerticesDirtyVirtual();
}

ZozezEngine::Texture* Image::get_mainTexture()
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    return IsNull(s) ? static_cast<ZozezEngine::Texture*>(s_WhiteTexture) : s->get_texture();
}

bool Image::get_hasBorder()
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    if (IsNull(s))
        return false;
    const Vector4 b = s->get_border();
    // The sum of squares is above zero as soon as one of the four borders is not zero.
    return b.x * b.x + b.y * b.y + b.z * b.z + b.w * b.w > 0.0F;
}

// Sprite pixels for each canvas unit. A sprite at 200 on a canvas at 100 gives 2, so 64 pixels
// cover 32 units. A missing sprite or canvas counts as 100.
float Image::get_pixelsPerUnit()
{
    const float spritePixels = IsAlive(m_Sprite) ? m_Sprite->get_pixelsPerUnit() : 100.0F;
    ZozezEngine::Canvas* c = get_canvas();
    const float reference = IsAlive(c) ? c->get_referencePixelsPerUnit() : 100.0F;
    return spritePixels / reference;
}

float Image::get_preferredWidth()
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    if (IsNull(s))
        return 0.0F;
    // These types keep their borders and stretch or repeat the middle, so they ask only for the
    // sprite's minimum size. The others ask for the whole sprite.
    if (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)
        return DataUtility::GetMinSize(s).x / get_pixelsPerUnit();
    return s->get_rect().width / get_pixelsPerUnit();
}

float Image::get_preferredHeight()
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    if (IsNull(s))
        return 0.0F;
    if (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)
        return DataUtility::GetMinSize(s).y / get_pixelsPerUnit();
    return s->get_rect().height / get_pixelsPerUnit();
}

void Image::SetNativeSize()
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    if (IsNull(s))
        return;
    const Rect r = s->get_rect();
    const float w = r.width / get_pixelsPerUnit();
    const float h = r.height / get_pixelsPerUnit();
    ZozezEngine::RectTransform* rect = get_rectTransform();
    // sizeDelta is the full size only when both anchors coincide; with stretched anchors it would
    // be added to the span between them.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(w, h));
    SetAllDirtyVirtual();
}

// Loaded data bypasses the setters, so their limits are applied again here. A vertical fill with
// origin 2 goes back to 0, while a radial one keeps it.
void Image::OnAfterDeserialize()
{
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = std::clamp(m_FillAmount, 0.0F, 1.0F);
}

void Image::FillVertices(VertexList* vbo)
{
    if (IsNull(get_overrideSprite()))
    {
        // Without a sprite the base class draws a plain quad, so the builders below are reached
        // only with one.
        Graphic::FillVertices(vbo);
        return;
    }
    switch (m_Type)
    {
    case ImageType::Simple:
        BuildSimpleMesh(vbo, m_PreserveAspect);
        break;
    case ImageType::Sliced:
        BuildSlicedMesh(vbo);
        break;
    case ImageType::Tiled:
        BuildTiledMesh(vbo);
        break;
    case ImageType::Filled:
        BuildFilledMesh(vbo, m_PreserveAspect);
        break;
    }
}

// Returns the edges of the visible part of the sprite in local space. The sprite's transparent
// padding is left out, so the quad covers less than the full rectangle.
Vector4 Image::GetDrawingRect(bool shouldPreserveAspect)
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    const bool hasSprite = IsAlive(s);
    const Vector4 padding = hasSprite ? DataUtility::GetPadding(s) : Vector4();
    const Vector2 size = hasSprite ? Vector2(s->get_rect().width, s->get_rect().height) : Vector2();
    Rect r = GetPixelAdjustedRect();
    // The padding becomes fractions of the sprite. With 10 pixels left and 20 right on a 100-pixel
    // width they are 0.1 and 0.8, so a rectangle 200 wide from x = -100 is drawn from -80 to 60.
    const float w = ZozezEngine::Mathf::Round(size.x);
    const float h = ZozezEngine::Mathf::Round(size.y);
    // A zero-sized sprite has no insets.
    const Vector4 n = w == 0.0F || h == 0.0F
                          ? Vector4(0.0F, 0.0F, 1.0F, 1.0F)
                          : Vector4(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h);
    // A zero sprite height has no ratio to keep.
    if (shouldPreserveAspect && size.x * size.x + size.y * size.y > 0.0F && size.y != 0.0F)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = get_rectTransform()->get_pivot();
        // The sprite is relatively wider than the rectangle, so the height shrinks. A 2:1 sprite
        // in a 100 by 100 rectangle becomes 50 high, and a centred pivot moves it up by half of
        // the lost 50, that is 25.
        if (spriteRatio > rectRatio)
        {
            const float old = r.height;
            r.height = r.width * (1.0F / spriteRatio);
            r.y += (old - r.height) * pivot.y;
        }
        else
        {
            // The mirror case: a 1:2 sprite in the same rectangle becomes 50 wide, and the free
            // space is shared out by the pivot's x.
            const float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return Vector4(r.x + r.width * n.x, r.y + r.height * n.y, r.x + r.width * n.z, r.y + r.height * n.w);
}

// Shrinks the borders of an axis when they do not fit, keeping their proportion. Borders of 30 and
// 50 in a width of 40 are halved to 15 and 25, so they meet without overlapping. The border is a
// copy, and the caller uses the returned one.
Vector4 Image::FitBordersToRect(Vector4 border, Rect rect)
{
    for (int axis = 0; axis <= 1; ++axis)
    {
        const float combined = At(border, axis) + At(border, axis + 2);
        const float size = SizeOf(rect, axis);
        if (size < combined && combined != 0.0F)
        {
            const float ratio = size / combined;
            At(border, axis) *= ratio;
            At(border, axis + 2) *= ratio;
        }
    }
    return border;
}

// Takes a point measured from the rectangle's lower left corner and finds the sprite pixel drawn
// there, undoing what the builder for the type does. For a simple image, 50 across a width of 200
// on a 64-pixel sprite is pixel 16.
Vector2 Image::MapToSpriteSpace(Vector2 local, Rect rect)
{
    const Rect sr = m_Sprite->get_rect();
    if (m_Type == ImageType::Simple || m_Type == ImageType::Filled)
        return Vector2(rect.width == 0.0F ? 0.0F : local.x * sr.width / rect.width,
                       rect.height == 0.0F ? 0.0F : local.y * sr.height / rect.height);
    Vector4 b = m_Sprite->get_border();
    Vector4 ab = FitBordersToRect(Divide(b, get_pixelsPerUnit()), rect);
    for (int axis = 0; axis <= 1; ++axis)
    {
        float& value = At(local, axis);
        const float size = SizeOf(rect, axis);
        const float spriteSize = SizeOf(sr, axis);
        // Inside the near border the point keeps its distance from the near edge.
        if (value <= At(ab, axis))
            continue;
        if (size - value <= At(ab, axis + 2))
        {
            // Inside the far border the distance from the far edge is kept: 190 of 200 on a
            // 64-pixel sprite becomes 54, 10 from the end in both.
            value -= size - spriteSize;
            continue;
        }
        if (m_Type == ImageType::Sliced)
        {
            // The middle is stretched, so the share of the way across it counts. With borders of
            // 10, a size of 200 and a 64-pixel sprite, 100 lies halfway, which is pixel 32 between
            // 10 and 54.
            const float f = ZozezEngine::Mathf::InverseLerp(At(ab, axis), size - At(ab, axis + 2), value);
            value = Lerp(At(b, axis), spriteSize - At(b, axis + 2), f);
        }
        else
        {
            // The middle repeats, so the point is wrapped into one tile. With the same numbers the
            // tile is 44 wide: 100 - 10 = 90, wrapped to 2, plus the border gives pixel 12.
            value -= At(ab, axis);
            value = ZozezEngine::Mathf::Repeat(value, spriteSize - At(b, axis) - At(b, axis + 2));
            value += At(b, axis);
        }
    }
    return local;
}

// Accepts the point when the sprite's alpha there reaches the threshold. Where there is nothing to
// sample it accepts as well, so the image then responds over its whole rectangle.
bool Image::AcceptsRaycast(Vector2 screenPoint, ZozezEngine::Camera* eventCamera)
{
    if (m_EventAlphaThreshold >= 1.0F)
        return true;
    ZozezEngine::Sprite* s = get_overrideSprite();
    if (IsNull(s))
        return true;
    Vector2 local(0.0F, 0.0F);
    ZozezEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(get_rectTransform(), screenPoint,
                                                                          eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = get_rectTransform()->get_pivot();
    // The local point is measured from the pivot, but the mapping counts from the lower left
    // corner. At width 200 with a centred pivot, -50 becomes 50.
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;
    local = MapToSpriteSpace(local, r);
    const Rect t = s->get_textureRect();
    ZozezEngine::Texture2D* texture = s->get_texture();
    if (t.width == 0.0F || t.height == 0.0F || IsNull(texture))
        return true;
    // Sprite pixel to texture coordinate: pixel 16 of a 64-wide area starting at 128 is 144, and
    // in a 512-wide texture 0.28125. The clamping Lerp keeps the sample within the sprite's own
    // area of a shared texture.
    const float u = Lerp(t.x, t.x + t.width, local.x / t.width) / float(texture->get_width());
    const float v = Lerp(t.y, t.y + t.height, local.y / t.height) / float(texture->get_height());
    try
    {
        return texture->GetPixelBilinear(u, v).a >= m_EventAlphaThreshold;
    }
    catch (const Managed::ManagedException& e)
    {
        // Engine exceptions, such as the one for a texture that cannot be read, are reported and
        // the click is accepted. Others are passed on unchanged.
        if (!Managed::IsInstanceOf(e.Object(), Managed::ClassOf<ZozezEngine::ZozezException>()))
            throw;
        const std::string message = std::string(kUnreadableBefore) +
                                    Managed::ToUtf8(Managed::GetExceptionMessage(e.Object())) + kUnreadableAfter;
        ZozezEngine::Debug::LogError(reinterpret_cast<System::Object*>(Managed::NewString(message.c_str())), this);
        return true;
    }
}

// Appends the corners as bottom left, top left, top right, bottom right, the order
// AppendQuadPoints also produces.
void Image::AddQuad(VertexList* vbo, ZozezEngine::UIVertex v, Vector2 posMin, Vector2 posMax, Vector2 uvMin,
                    Vector2 uvMax)
{
    const Vector2 positions[4] = {posMin, Vector2(posMin.x, posMax.y), posMax, Vector2(posMax.x, posMin.y)};
    const Vector2 uvs[4] = {uvMin, Vector2(uvMin.x, uvMax.y), uvMax, Vector2(uvMax.x, uvMin.y)};
    for (int i = 0; i < 4; ++i)
    {
        v.position = ZozezEngine::Vector3(positions[i].x, positions[i].y, 0.0F);
        v.uv0 = uvs[i];
        vbo->Add(v);
    }
}

void Image::BuildSimpleMesh(VertexList* vbo, bool preserveAspect)
{
    const Vector4 v = GetDrawingRect(preserveAspect);
    ZozezEngine::Sprite* s = get_overrideSprite();
    const Vector4 uv = IsAlive(s) ? DataUtility::GetOuterUV(s) : Vector4();
    AddQuad(vbo, ColoredVertex(), Vector2(v.x, v.y), Vector2(v.z, v.w), Vector2(uv.x, uv.y), Vector2(uv.z, uv.w));
}

void Image::BuildSlicedMesh(VertexList* vbo)
{
    // Without borders there is nothing to slice, so one quad over the whole sprite is enough.
    if (!get_hasBorder())
    {
        BuildSimpleMesh(vbo, false);
        return;
    }
    ZozezEngine::Sprite* s = get_overrideSprite();
    const Vector4 outer = DataUtility::GetOuterUV(s);
    const Vector4 inner = DataUtility::GetInnerUV(s);
    const Vector4 padding = DataUtility::GetPadding(s);
    const Vector4 border = s->get_border();
    const Rect r = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    const Vector4 b = FitBordersToRect(Divide(border, ppu), r);
    const Vector4 p = Divide(padding, ppu);
    // Entries 0 and 3 are the outer edges, moved in by the padding; 1 and 2 are the inner ones at
    // the borders. A width of 200 with borders of 10 and no padding gives 0, 10, 190, 200, and the
    // loop below shifts them by the rectangle's corner, say -100, to -100, -90, 90, 100.
    s_VertScratch[0] = Vector2(p.x, p.y);
    s_VertScratch[3] = Vector2(r.width - p.z, r.height - p.w);
    s_VertScratch[1] = Vector2(b.x, b.y);
    s_VertScratch[2] = Vector2(r.width - b.z, r.height - b.w);
    for (Vector2& corner : s_VertScratch)
        corner = Add(corner, Vector2(r.x, r.y));
    s_UvScratch[0] = Vector2(outer.x, outer.y);
    s_UvScratch[1] = Vector2(inner.x, inner.y);
    s_UvScratch[2] = Vector2(inner.z, inner.w);
    s_UvScratch[3] = Vector2(outer.z, outer.w);
    const ZozezEngine::UIVertex vertex = ColoredVertex();
    // Nine quads, column by column. Corners keep the size of the borders, edge pieces stretch
    // along one axis and the centre along both.
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            // The centre alone is left out, which leaves 8 quads or 32 vertices.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vbo, vertex, Vector2(s_VertScratch[x].x, s_VertScratch[y].y),
                    Vector2(s_VertScratch[x + 1].x, s_VertScratch[y + 1].y),
                    Vector2(s_UvScratch[x].x, s_UvScratch[y].y), Vector2(s_UvScratch[x + 1].x, s_UvScratch[y + 1].y));
        }
}

void Image::BuildTiledMesh(VertexList* vbo)
{
    ZozezEngine::Sprite* s = get_overrideSprite();
    Vector4 outer(0.0F, 0.0F, 0.0F, 0.0F);
    Vector4 inner(0.0F, 0.0F, 0.0F, 0.0F);
    Vector4 border(0.0F, 0.0F, 0.0F, 0.0F);
    Vector2 spriteSize(100.0F, 100.0F);
    if (IsAlive(s))
    {
        outer = DataUtility::GetOuterUV(s);
        inner = DataUtility::GetInnerUV(s);
        border = s->get_border();
        spriteSize = Vector2(s->get_rect().width, s->get_rect().height);
    }
    const Rect r = GetPixelAdjustedRect();
    const float ppu = get_pixelsPerUnit();
    // A tile is the sprite without its borders: 64 pixels with borders of 10 at one pixel per unit
    // give 44.
    float tileWidth = (spriteSize.x - border.x - border.z) / ppu;
    float tileHeight = (spriteSize.y - border.y - border.w) / ppu;
    const Vector4 b = FitBordersToRect(Divide(border, ppu), r);
    const Vector2 uvMin(inner.x, inner.y);
    const Vector2 uvMax(inner.z, inner.w);
    const float xMin = b.x;
    const float xMax = r.width - b.z;
    const float yMin = b.y;
    const float yMax = r.height - b.w;
    // At most about 100 tiles an axis; a zero or negative tile over a region gets a positive size.
    if (xMax - xMin > tileWidth * 100.0F || yMax - yMin > tileHeight * 100.0F)
    {
        // For example, a middle 5000 wide with tiles of 44 exceeds the limit of 4400, so the tiles
        // become 50 wide.
        tileWidth = (xMax - xMin) / 100.0F;
        tileHeight = (yMax - yMin) / 100.0F;
    }
    const Vector2 origin(r.x, r.y);
    const ZozezEngine::UIVertex vertex = ColoredVertex();
    // The loops step by the tile size, so a size of zero or less would never reach the end.
    const bool rows = tileHeight > 0.0F;
    const bool columns = tileWidth > 0.0F;
    if (m_FillCenter && rows && columns)
    {
        Vector2 clipped = uvMax;
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            float y2 = y1 + tileHeight;
            if (y2 > yMax)
            {
                // The last row is cut off, not squeezed. From 10 to 190 with tiles of 44, the
                // fifth row starts at 186 and has room for 4 units, so it shows 4/44 of the tile's
                // UV height.
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // The last column of the previous row may have cut this, so every row starts again
            // with the full tile width.
            clipped.x = uvMax.x;
            for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
            {
                float x2 = x1 + tileWidth;
                if (x2 > xMax)
                {
                    clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                    x2 = xMax;
                }
                AddQuad(vbo, vertex, Add(Vector2(x1, y1), origin), Add(Vector2(x2, y2), origin), uvMin, clipped);
            }
        }
    }
    if (!get_hasBorder())
        return;
    // The edges repeat the same steps as the centre, so their seams line up with its tiles. They
    // are drawn even when the centre is not filled.
    Vector2 clipped = uvMax;
    if (rows)
        for (float y1 = yMin; y1 < yMax; y1 += tileHeight)
        {
            float y2 = y1 + tileHeight;
            if (y2 > yMax)
            {
                clipped.y = uvMin.y + (uvMax.y - uvMin.y) * (yMax - y1) / (y2 - y1);
                y2 = yMax;
            }
            // The left strip, then the right one: across they span the border from outer to inner
            // UV, while upwards they repeat like the tiles.
            AddQuad(vbo, vertex, Add(Vector2(0.0F, y1), origin), Add(Vector2(xMin, y2), origin),
                    Vector2(outer.x, uvMin.y), Vector2(uvMin.x, clipped.y));
            AddQuad(vbo, vertex, Add(Vector2(xMax, y1), origin), Add(Vector2(r.width, y2), origin),
                    Vector2(uvMax.x, uvMin.y), Vector2(outer.z, clipped.y));
        }
    clipped = uvMax;
    if (columns)
        for (float x1 = xMin; x1 < xMax; x1 += tileWidth)
        {
            float x2 = x1 + tileWidth;
            if (x2 > xMax)
            {
                clipped.x = uvMin.x + (uvMax.x - uvMin.x) * (xMax - x1) / (x2 - x1);
                x2 = xMax;
            }
            // The bottom strip, then the top one, repeated and cut along x only.
            AddQuad(vbo, vertex, Add(Vector2(x1, 0.0F), origin), Add(Vector2(x2, yMin), origin),
                    Vector2(uvMin.x, outer.y), Vector2(clipped.x, uvMin.y));
            AddQuad(vbo, vertex, Add(Vector2(x1, yMax), origin), Add(Vector2(x2, r.height), origin),
                    Vector2(uvMin.x, uvMax.y), Vector2(clipped.x, outer.w));
        }
    // The four corners appear once each and are never repeated, so they need no tile size.
    AddQuad(vbo, vertex, Add(Vector2(0.0F, 0.0F), origin), Add(Vector2(xMin, yMin), origin),
            Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
    AddQuad(vbo, vertex, Add(Vector2(xMax, 0.0F), origin), Add(Vector2(r.width, yMin), origin),
            Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    AddQuad(vbo, vertex, Add(Vector2(0.0F, yMax), origin), Add(Vector2(xMin, r.height), origin),
            Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    AddQuad(vbo, vertex, Add(Vector2(xMax, yMax), origin), Add(Vector2(r.width, r.height), origin),
            Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
}

void Image::BuildFilledMesh(VertexList* vbo, bool preserveAspect)
{
    // Too little to see, so no vertices are added.
    if (m_FillAmount < 0.001F)
        return;
    Vector4 v = GetDrawingRect(preserveAspect);
    ZozezEngine::Sprite* s = get_overrideSprite();
    const Vector4 outer = IsAlive(s) ? DataUtility::GetOuterUV(s) : Vector4();
    float tx0 = outer.x;
    float ty0 = outer.y;
    float tx1 = outer.z;
    float ty1 = outer.w;
    const float a = m_FillAmount;
    if (m_FillMethod == FillMethod::Horizontal)
    {
        // Position and UV are cut by the same share, so the picture is cropped, not squeezed. At
        // 0.25 over x from 0 to 200, origin 0 keeps 0 to 50 and origin 1 keeps 150 to 200 with the
        // last quarter of the texture.
        const float fill = (tx1 - tx0) * a;
        if (m_FillOrigin == 1)
        {
            v.x = v.z - (v.z - v.x) * a;
            tx0 = tx1 - fill;
        }
        else
        {
            v.z = v.x + (v.z - v.x) * a;
            tx1 = tx0 + fill;
        }
    }
    else if (m_FillMethod == FillMethod::Vertical)
    {
        // The same cut upwards: origin 1 keeps the top part, any other the bottom part.
        const float fill = (ty1 - ty0) * a;
        if (m_FillOrigin == 1)
        {
            v.y = v.w - (v.w - v.y) * a;
            ty0 = ty1 - fill;
        }
        else
        {
            v.w = v.y + (v.w - v.y) * a;
            ty1 = ty0 + fill;
        }
    }
    // This whole quad serves linear fills, full images and Radial90. The other two radial methods
    // overwrite it part by part.
    s_QuadPositions[0] = Vector2(v.x, v.y);
    s_QuadPositions[1] = Vector2(v.x, v.w);
    s_QuadPositions[2] = Vector2(v.z, v.w);
    s_QuadPositions[3] = Vector2(v.z, v.y);
    s_QuadUVs[0] = Vector2(tx0, ty0);
    s_QuadUVs[1] = Vector2(tx0, ty1);
    s_QuadUVs[2] = Vector2(tx1, ty1);
    s_QuadUVs[3] = Vector2(tx1, ty0);
    const ZozezEngine::UIVertex vertex = ColoredVertex();
    const bool radial = m_FillMethod == FillMethod::Radial90 || m_FillMethod == FillMethod::Radial180 ||
                        m_FillMethod == FillMethod::Radial360;
    if (a < 1.0F && radial)
    {
        if (m_FillMethod == FillMethod::Radial90)
        {
            // The origin is used directly as the corner that the cut turns around, 0 being the
            // bottom left.
            if (CutRadial(s_QuadPositions, s_QuadUVs, a, m_FillClockwise, m_FillOrigin))
                AppendQuadPoints(vbo, vertex);
            return;
        }
        if (m_FillMethod == FillMethod::Radial180)
        {
            // Two halves meet at the middle of the side that the origin names. Swapping them for
            // origins 2 and 3 keeps side 0 the half that a clockwise sweep enters first.
            const int even = m_FillOrigin > 1 ? 1 : 0;
            for (int side = 0; side < 2; ++side)
            {
                float fx0 = 0.0F, fx1 = 1.0F, fy0 = 0.0F, fy1 = 1.0F;
                if (m_FillOrigin == 0 || m_FillOrigin == 2)
                {
                    fx0 = side == even ? 0.0F : 0.5F;
                    fx1 = side == even ? 0.5F : 1.0F;
                }
                else
                {
                    fy0 = side == even ? 0.5F : 0.0F;
                    fy1 = side == even ? 1.0F : 0.5F;
                }
                SetQuadPart(v, tx0, tx1, ty0, ty1, fx0, fx1, fy0, fy1);
                // Each half takes up to 0.5 of the amount. Clockwise at 0.75, side 0 gets 1.5,
                // clamped to 1, and side 1 gets 0.5; the other direction swaps them.
                const float val = m_FillClockwise ? a * 2.0F - float(side) : a * 2.0F - float(1 - side);
                // The corner passed is the one at the middle of the origin's side: for origin 0,
                // the bottom right of the left half and the bottom left of the right half.
                if (CutRadial(s_QuadPositions, s_QuadUVs, std::clamp(val, 0.0F, 1.0F), m_FillClockwise,
                              (side + m_FillOrigin + 3) % 4))
                    AppendQuadPoints(vbo, vertex);
            }
            return;
        }
        // Four quarters, bottom left, top left, top right, bottom right, each turning around the
        // image's centre.
        for (int corner = 0; corner < 4; ++corner)
        {
            const float fx0 = corner < 2 ? 0.0F : 0.5F;
            const float fx1 = corner < 2 ? 0.5F : 1.0F;
            const float fy0 = corner == 0 || corner == 3 ? 0.0F : 0.5F;
            const float fy1 = corner == 0 || corner == 3 ? 0.5F : 1.0F;
            SetQuadPart(v, tx0, tx1, ty0, ty1, fx0, fx1, fy0, fy1);
            // The quarter's place in a clockwise sweep. At 0.375 the total is 1.5 quarters: step 0
            // is full, step 1 gets 0.5, and the rest fall to 0 and are dropped.
            const int step = (corner + m_FillOrigin) % 4;
            const float val = m_FillClockwise ? a * 4.0F - float(step) : a * 4.0F - float(3 - step);
            // The corner opposite to the quarter's own is the image's centre: for the bottom left
            // quarter, its top right.
            if (CutRadial(s_QuadPositions, s_QuadUVs, std::clamp(val, 0.0F, 1.0F), m_FillClockwise, (corner + 2) % 4))
                AppendQuadPoints(vbo, vertex);
        }
        return;
    }
    AppendQuadPoints(vbo, vertex);
}

// Cuts a quad to a wedge around one corner. False means that nothing is left and the caller must
// not append the quad.
bool Image::CutRadial(Vector2* xy, Vector2* uv, float fill, bool invert, int32_t corner)
{
    if (fill < 0.001F)
        return false;
    // Neighbouring corners mirror each other, so the kept side is flipped at odd ones to keep the
    // same turning direction all round.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999F)
        return true;
    float angle = std::clamp(fill, 0.0F, 1.0F);
    if (invert)
        angle = 1.0F - angle;
    // Full fill is a quarter turn in radians, so 0.5 gives 45 degrees.
    angle *= 1.5707964F;
    const float cos = std::cos(angle);
    const float sin = std::sin(angle);
    // Positions and UVs get the same cut, so the texture stays in place while the wedge opens.
    CutCorner(xy, cos, sin, invert, corner);
    CutCorner(uv, cos, sin, invert, corner);
    return true;
}

// Moves points of the quad onto the ray that leaves p[corner] at the given angle. The larger of
// cos and sin is scaled to 1, so the ray ends on a far edge and the smaller one tells how far
// along it. The array always keeps four points; for a narrow wedge two of them coincide, which
// makes a triangle.
void Image::CutCorner(Vector2* p, float cos, float sin, bool invert, int32_t corner)
{
    const int i0 = corner;
    const int i1 = (corner + 1) % 4;
    const int i2 = (corner + 2) % 4;
    const int i3 = (corner + 3) % 4;
    // At odd corners the horizontal edge leads to the next point and the vertical one to the
    // previous point; at even corners it is the other way round. The two branches therefore move
    // different points.
    if ((corner & 1) == 1)
    {
        if (sin > cos)
        {
            cos /= sin;
            sin = 1.0F;
            if (invert)
            {
                // Computed before p[i2].x is overwritten, because it needs the old value.
                p[i1].x = Lerp(p[i0].x, p[i2].x, cos);
                p[i2].x = p[i1].x;
            }
        }
        else if (cos > sin)
        {
            sin /= cos;
            cos = 1.0F;
            if (!invert)
            {
                p[i2].y = Lerp(p[i0].y, p[i2].y, sin);
                p[i3].y = p[i2].y;
            }
        }
        else
        {
            // At exactly 45 degrees the ray meets the opposite corner, so the last step alone
            // moves one point onto it.
            cos = 1.0F;
            sin = 1.0F;
        }
        // Reads the coordinate of p[i2] that the branches above left alone, so it still sees the
        // uncut quad.
        if (!invert)
            p[i3].x = Lerp(p[i0].x, p[i2].x, cos);
        else
            p[i1].y = Lerp(p[i0].y, p[i2].y, sin);
    }
    else
    {
        if (cos > sin)
        {
            sin /= cos;
            cos = 1.0F;
            if (!invert)
            {
                // Corner 0 at 22.5 degrees: sin / cos is about 0.414, so both points go to 41% of
                // the height, and the last step moves p[i1] to the right edge beside p[i2].
                p[i1].y = Lerp(p[i0].y, p[i2].y, sin);
                p[i2].y = p[i1].y;
            }
        }
        else if (sin > cos)
        {
            cos /= sin;
            sin = 1.0F;
            if (invert)
            {
                p[i2].x = Lerp(p[i0].x, p[i2].x, cos);
                p[i3].x = p[i2].x;
            }
        }
        else
        {
            cos = 1.0F;
            sin = 1.0F;
        }
        // Beyond 45 degrees without invert only p[i1] moves. At 67.5 degrees it slides to about
        // 41% of the width along the top, and the shape keeps four separate corners.
        if (invert)
            p[i3].y = Lerp(p[i0].y, p[i2].y, sin);
        else
            p[i1].x = Lerp(p[i0].x, p[i2].x, cos);
    }
}
} // namespace ZozezEngine::UI

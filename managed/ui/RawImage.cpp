/*
 * Turns a texture and a UV rectangle into four vertices, and can size the rect to the pixels
 * shown. The setters only mark the graphic dirty, and FillVertices later reads the fields.
 * SetNativeSize and FillVertices both go through get_mainTexture and Pixels, so they agree on the
 * pixel count.
 */
#include "managed/ui/RawImage.h"

#include "managed/ui/SetIfChanged.h"

#include "managed/engine/Mathf.h"

namespace ZozezEngine::UI
{
namespace
{
// The pixels the UV span covers, rounded halves to even.
int32_t Pixels(int32_t textureSize, float uvSpan)
{
    return ZozezEngine::Mathf::RoundToInt(float(textureSize) * uvSpan);
}

// 1 for an even count, count / (count + 1) for an odd one; an empty span fills the rect.
float EvenFraction(int32_t pixels)
{
    // 5 pixels pad to 6 and give 5/6. The sum is 0 for counts of 0 and -1, so the test below
    // guards the division.
    const int32_t padded = pixels + (pixels & 1);
    return padded == 0 ? 1.0F : float(pixels) / float(padded);
}
} // namespace

void RawImage::set_texture(ZozezEngine::Texture* value)
{
    if (!SetIfChanged(m_Texture, value))
        return;
    // The quad's extent depends on the texture's pixel size, so a new texture needs new vertices
    // as well as a new material.
    SetVerticesDirtyVirtual();
    SetMaterialDirtyVirtual();
}

void RawImage::set_uvArea(ZozezEngine::Rect value)
{
    if (SetIfChanged(m_UVRect, value))
        SetVerticesDirtyVirtual();
}

ZozezEngine::Texture* RawImage::get_mainTexture()
{
    return IsAlive(m_Texture) ? m_Texture : static_cast<ZozezEngine::Texture*>(s_WhiteTexture);
}

void RawImage::SetNativeSize()
{
    ZozezEngine::Texture* texture = get_mainTexture();
    if (IsNull(texture))
        return;
    const int32_t w = Pixels(texture->get_width(), m_UVRect.width);
    const int32_t h = Pixels(texture->get_height(), m_UVRect.height);
    ZozezEngine::RectTransform* rect = get_rectTransform();
    // With both anchors at one point, sizeDelta is the size itself and no longer an addition to
    // the parent's span.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(ZozezEngine::Vector2(float(w), float(h)));
}

void RawImage::FillVertices(VertexList* vbo)
{
    ZozezEngine::Texture* texture = get_mainTexture();
    if (IsNull(texture))
        return;
    const float fx = EvenFraction(Pixels(texture->get_width(), m_UVRect.width));
    const float fy = EvenFraction(Pixels(texture->get_height(), m_UVRect.height));
    ZozezEngine::RectTransform* rect = get_rectTransform();
    const ZozezEngine::Vector2 pivot = rect->get_pivot();
    const ZozezEngine::Rect r = rect->get_rect();
    const float x0 = -pivot.x * r.width;
    const float y0 = -pivot.y * r.height;
    // Positions are relative to the pivot: 5 pixels across a 60 wide rect with pivot 0.5 run from
    // -30 to 20.
    const float x1 = (fx - pivot.x) * r.width;
    const float y1 = (fy - pivot.y) * r.height;
    const float uMin = m_UVRect.x;
    const float vMin = m_UVRect.y;
    const float uMax = m_UVRect.x + m_UVRect.width;
    const float vMax = m_UVRect.y + m_UVRect.height;
    vbo->Clear();
    ZozezEngine::UIVertex vertex = ColoredVertex();
    // Corners go lower left, upper left, upper right, lower right; the four tables must keep the
    // same order.
    const float xs[4] = {x0, x0, x1, x1};
    const float ys[4] = {y0, y1, y1, y0};
    const float us[4] = {uMin, uMin, uMax, uMax};
    const float vs[4] = {vMin, vMax, vMax, vMin};
    for (int i = 0; i < 4; ++i)
    {
        vertex.position = ZozezEngine::Vector3(xs[i], ys[i], 0.0F);
        vertex.uv0 = ZozezEngine::Vector2(us[i], vs[i]);
        vbo->Add(vertex);
    }
}
} // namespace ZozezEngine::UI

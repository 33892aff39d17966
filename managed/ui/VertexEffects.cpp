#include "managed/ui/VertexEffects.h"

#include <algorithm>

namespace ZozezEngine::UI
{
Graphic* VertexEffectBase::get_graphic()
{
    if (IsNull(m_Graphic))
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void VertexEffectBase::MarkVerticesDirty()
{
    if (Graphic* graphic = get_graphic(); IsAlive(graphic))
        graphic->SetVerticesDirtyVirtual();
}

void Shadow::Ctor()
{
    m_EffectColor = ZozezEngine::Color(0.0F, 0.0F, 0.0F, 0.5F);
    m_EffectDistance = ZozezEngine::Vector2(1.0F, -1.0F);
    m_UseGraphicAlpha = true;
}

void Shadow::set_effectColor(ZozezEngine::Color value)
{
    m_EffectColor = value;
    MarkVerticesDirty();
}

void Shadow::set_effectDistance(ZozezEngine::Vector2 value)
{
    value = ZozezEngine::Vector2(std::clamp(value.x, -kMaxDistance, kMaxDistance),
                                 std::clamp(value.y, -kMaxDistance, kMaxDistance));
    if (m_EffectDistance == value)
        return;
    m_EffectDistance = value;
    MarkVerticesDirty();
}

void Shadow::set_useGraphicAlpha(bool value)
{
    m_UseGraphicAlpha = value;
    MarkVerticesDirty();
}

void Shadow::ApplyShadow(VertexList* vertices, ZozezEngine::Color32 color, int32_t start, int32_t end, float dx,
                         float dy)
{
    // Room for the copies at once: twice the vertices the list holds.
    const int32_t needed = vertices->Count() * 2;
    if (vertices->get_Capacity() < needed)
        vertices->set_Capacity(needed);
    for (int32_t i = start; i < end; ++i)
    {
        ZozezEngine::UIVertex v = vertices->get_Item(i);
        vertices->Add(v);
        const uint8_t sourceAlpha = v.color.a;
        v.position.x += dx;
        v.position.y += dy;
        v.color = color;
        if (m_UseGraphicAlpha)
            v.color.a = uint8_t(int32_t(color.a) * int32_t(sourceAlpha) / 255);
        vertices->get_Item(i) = v;
    }
}

void Shadow::ModifyVertices(VertexList* vertices)
{
    if (!IsActive())
        return;
    const ZozezEngine::Color32 color = ZozezEngine::Color32::op_Implicit(m_EffectColor);
    ApplyShadow(vertices, color, 0, vertices->Count(), m_EffectDistance.x, m_EffectDistance.y);
}

void Outline::ModifyVertices(VertexList* vertices)
{
    if (!IsActive())
        return;
    const ZozezEngine::Color32 color = ZozezEngine::Color32::op_Implicit(m_EffectColor);
    const int32_t n = vertices->Count();
    const float x = m_EffectDistance.x;
    const float y = m_EffectDistance.y;
    ApplyShadow(vertices, color, 0, n, x, y);
    ApplyShadow(vertices, color, n, 2 * n, x, -y);
    ApplyShadow(vertices, color, 2 * n, 3 * n, -x, y);
    ApplyShadow(vertices, color, 3 * n, 4 * n, -x, -y);
}

void PositionAsUV1::ModifyVertices(VertexList* vertices)
{
    if (!IsActive())
        return;
    for (int32_t i = 0; i < vertices->Count(); ++i)
    {
        ZozezEngine::UIVertex& v = vertices->get_Item(i);
        v.uv1 = ZozezEngine::Vector2(v.position.x, v.position.y);
    }
}
} // namespace ZozezEngine::UI

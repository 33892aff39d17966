#include "managed/ui/LayoutElement.h"

#include "managed/ui/SetIfChanged.h"

namespace ZozezEngine::UI
{
void LayoutElement::Ctor()
{
    m_MinimumWidth = m_MinimumHeight = m_PreferredWidth = m_PreferredHeight = m_FlexibleWidth = m_FlexibleHeight =
        -1.0F;
}

void LayoutElement::MarkDirty()
{
    if (IsActive())
        LayoutRebuildEntry::MarkForRebuild(Managed::As<ZozezEngine::RectTransform>(get_transform()));
}

ZozezEngine::RectTransform* ContentSizeFitter::RectOf()
{
    if (IsNull(m_Rect))
        m_Rect = Managed::As<ZozezEngine::RectTransform>(get_transform());
    return m_Rect;
}

void ContentSizeFitter::set_horizontalMode(SizeFitMode value)
{
    if (SetIfChanged(m_HorizontalMode, value))
        MarkDirty();
}

void ContentSizeFitter::set_verticalMode(SizeFitMode value)
{
    if (SetIfChanged(m_VerticalMode, value))
        MarkDirty();
}

void ContentSizeFitter::MarkDirty()
{
    if (IsActive())
        LayoutRebuildEntry::MarkForRebuild(RectOf());
}

void ContentSizeFitter::FitAlongAxis(int32_t axis)
{
    const SizeFitMode mode = axis == 0 ? m_HorizontalMode : m_VerticalMode;
    if (mode == SizeFitMode::Off)
        return;
    ZozezEngine::RectTransform* rect = RectOf();
    const float size = mode == SizeFitMode::Minimum ? LayoutSizeQuery::GetMinimumSize(rect, axis)
                                                    : LayoutSizeQuery::GetPreferredSize(rect, axis);
    rect->SetSizeKeepingAnchors(axis, size);
}

ZozezEngine::RectTransform* AspectRatioFitter::RectOf()
{
    if (IsNull(m_Rect))
        m_Rect = Managed::As<ZozezEngine::RectTransform>(get_transform());
    return m_Rect;
}

void AspectRatioFitter::set_fitMode(AspectFitMode value)
{
    if (SetIfChanged(m_FitMode, value))
        MarkDirty();
}

void AspectRatioFitter::set_aspectRatio(float value)
{
    if (SetIfChanged(m_AspectRatio, value))
        MarkDirty();
}

ZozezEngine::Vector2 AspectRatioFitter::ParentSize()
{
    ZozezEngine::Transform* parent = RectOf()->get_parent();
    auto* rect = parent != nullptr ? Managed::As<ZozezEngine::RectTransform>(parent) : nullptr;
    if (IsNull(rect))
        return ZozezEngine::Vector2(0, 0);
    const ZozezEngine::Rect r = rect->get_rect();
    return ZozezEngine::Vector2(r.width, r.height);
}

float AspectRatioFitter::SizeDeltaFor(float size, int32_t axis)
{
    ZozezEngine::RectTransform* rect = RectOf();
    const ZozezEngine::Vector2 parent = ParentSize();
    const ZozezEngine::Vector2 low = rect->get_anchorMin();
    const ZozezEngine::Vector2 high = rect->get_anchorMax();
    return axis == 0 ? size - parent.x * (high.x - low.x) : size - parent.y * (high.y - low.y);
}

void AspectRatioFitter::ApplyAspect()
{
    // A ratio of 0 has no width for a height: nothing is fitted.
    if (!IsActive() || m_AspectRatio == 0.0F)
        return;
    ZozezEngine::RectTransform* rect = RectOf();
    const ZozezEngine::Rect r = rect->get_rect();
    switch (m_FitMode)
    {
        case AspectFitMode::HeightFromWidth:
            rect->SetSizeKeepingAnchors(1, r.width / m_AspectRatio);
            break;
        case AspectFitMode::WidthFromHeight:
            rect->SetSizeKeepingAnchors(0, r.height * m_AspectRatio);
            break;
        case AspectFitMode::FitInsideParent:
        case AspectFitMode::CoverParent:
        {
            rect->set_anchorMin(ZozezEngine::Vector2(0, 0));
            rect->set_anchorMax(ZozezEngine::Vector2(1, 1));
            rect->set_anchoredPosition(ZozezEngine::Vector2(0, 0));
            const ZozezEngine::Vector2 parent = ParentSize();
            ZozezEngine::Vector2 delta(0, 0);
            if ((parent.y * m_AspectRatio < parent.x) != (m_FitMode == AspectFitMode::FitInsideParent))
                delta.y = SizeDeltaFor(parent.x / m_AspectRatio, 1);
            else
                delta.x = SizeDeltaFor(parent.y * m_AspectRatio, 0);
            rect->set_sizeDelta(delta);
            break;
        }
        default:
            break;
    }
}
} // namespace ZozezEngine::UI

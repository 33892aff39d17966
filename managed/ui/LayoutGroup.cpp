#include "managed/ui/LayoutGroup.h"

#include "managed/ui/detail/VirtualCall.h"

#include "managed/engine/GameObject.h"

#include "platform/runtime/Class.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace ZozezEngine::UI
{
namespace
{
using ZozezEngine::Vector2;

float& GroupAxis(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

int32_t ClampInt(int32_t value, int32_t low, int32_t high)
{
    return value < low ? low : (value > high ? high : value);
}

// The first component of the object implementing the interface, enabled or not.
ZozezEngine::Component* FirstImplementing(ZozezEngine::Component* owner, Managed::Class* wanted)
{
    LayoutSizeQuery::ComponentList* all = Collections::ComponentListRecycler::Get();
    owner->GetComponents(TypeOf<ZozezEngine::Component>(), all);
    ZozezEngine::Component* found = nullptr;
    for (int32_t i = 0; i < all->Count() && found == nullptr; ++i)
        if (all->get_Item(i) != nullptr && Managed::IsInstanceOf(all->get_Item(i), wanted))
            found = all->get_Item(i);
    Collections::ComponentListRecycler::Release(all);
    return found;
}
} // namespace

// --- LayoutGroupBase ---

void LayoutGroupBase::Ctor()
{
    m_Padding = ZozezEngine::RectOffset::New();
    m_RectChildren = RectList::New();
}

void LayoutGroupBase::set_padding(ZozezEngine::RectOffset* value)
{
    if (SetIfChanged(m_Padding, value))
        MarkDirty();
}

void LayoutGroupBase::set_childAlignment(int32_t value)
{
    SetProperty(m_ChildAlignment, value);
}

ZozezEngine::RectTransform* LayoutGroupBase::get_rectTransform()
{
    if (IsNull(m_Rect))
        m_Rect = Managed::As<ZozezEngine::RectTransform>(get_transform());
    return m_Rect;
}

void LayoutGroupBase::ComputeHorizontalInput()
{
    m_RectChildren->Clear();
    ZozezEngine::RectTransform* rect = get_rectTransform();
    const int32_t count = rect->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        auto* child = Managed::As<ZozezEngine::RectTransform>(rect->GetChild(i));
        if (child == nullptr || !child->get_gameObject()->get_activeInHierarchy())
            continue;
        ZozezEngine::Component* exclusion = FirstImplementing(child, Managed::ClassOf<ILayoutExclusion>());
        if (exclusion != nullptr && EventSystems::detail::CallVirtual<bool>(exclusion, "get_excludeFromLayout"))
            continue;
        m_RectChildren->Add(child);
    }
}

void LayoutGroupBase::MarkDirty()
{
    if (IsActive())
        LayoutRebuildEntry::MarkForRebuild(get_rectTransform());
}

bool LayoutGroupBase::get_isLayoutRoot()
{
    ZozezEngine::Transform* parent = get_transform()->get_parent();
    if (parent == nullptr)
        return true;
    return FirstImplementing(parent, Managed::ClassOf<ILayoutChildDriver>()) == nullptr;
}

void LayoutGroupBase::OnRectTransformDimensionsChange()
{
    if (get_isLayoutRoot())
        MarkDirty();
}

float LayoutGroupBase::PaddingOn(int32_t axis)
{
    if (m_Padding == nullptr)
        return 0.0F;
    return axis == 0 ? float(m_Padding->get_left() + m_Padding->get_right())
                     : float(m_Padding->get_top() + m_Padding->get_bottom());
}

float LayoutGroupBase::StartPadding(int32_t axis)
{
    if (m_Padding == nullptr)
        return 0.0F;
    return axis == 0 ? float(m_Padding->get_left()) : float(m_Padding->get_top());
}

float LayoutGroupBase::RectSize(int32_t axis)
{
    const ZozezEngine::Rect r = get_rectTransform()->get_rect();
    return axis == 0 ? r.width : r.height;
}

float LayoutGroupBase::GetAlignedStart(int32_t axis, float requiredWithoutPadding)
{
    const float required = requiredWithoutPadding + PaddingOn(axis);
    const float surplus = RectSize(axis) - required;
    const float fraction = axis == 0 ? float(m_ChildAlignment % 3) * 0.5F : float(m_ChildAlignment / 3) * 0.5F;
    return StartPadding(axis) + surplus * fraction;
}

void LayoutGroupBase::PlaceChildAlongAxis(ZozezEngine::RectTransform* child, int32_t axis, float position, float size)
{
    if (IsNull(child))
        return;
    // Edges: 0 left, 2 top.
    child->PlaceFromParentEdge(axis == 0 ? 0 : 2, position, size);
}

void LayoutGroupBase::StoreTotalsForAxis(float minimum, float preferred, float flexible, int32_t axis)
{
    GroupAxis(m_TotalMinSize, axis) = minimum;
    GroupAxis(m_TotalPreferredSize, axis) = preferred;
    GroupAxis(m_TotalFlexibleSize, axis) = flexible;
}

// --- LinearLayoutGroup ---

void LinearLayoutGroup::Ctor()
{
    LayoutGroupBase::Ctor();
    m_ChildForceExpandWidth = true;
    m_ChildForceExpandHeight = true;
}

void LinearLayoutGroup::ComputeTotalsAlongAxis(int32_t axis, bool isVertical)
{
    const float pad = PaddingOn(axis);
    float totalMin = pad;
    float totalPreferred = pad;
    float totalFlexible = 0.0F;
    const bool mainAxis = (axis == 1) == isVertical;
    const bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    for (int32_t i = 0; i < m_RectChildren->Count(); ++i)
    {
        ZozezEngine::RectTransform* child = m_RectChildren->get_Item(i);
        const float min = LayoutSizeQuery::GetMinimumSize(child, axis);
        const float preferred = LayoutSizeQuery::GetPreferredSize(child, axis);
        float flexible = LayoutSizeQuery::GetFlexibleSize(child, axis);
        if (expand)
            flexible = std::max(flexible, 1.0F);
        if (mainAxis)
        {
            totalMin += min + m_Spacing;
            totalPreferred += preferred + m_Spacing;
            totalFlexible += flexible;
        }
        else
        {
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        }
    }
    if (mainAxis && m_RectChildren->Count() > 0)
    {
        totalMin -= m_Spacing;
        totalPreferred -= m_Spacing;
    }
    StoreTotalsForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

void LinearLayoutGroup::PlaceChildrenAlongAxis(int32_t axis, bool isVertical)
{
    const float size = RectSize(axis);
    const bool mainAxis = (axis == 1) == isVertical;
    const bool expand = axis == 0 ? m_ChildForceExpandWidth : m_ChildForceExpandHeight;
    const float pad = PaddingOn(axis);
    if (!mainAxis)
    {
        const float inner = size - pad;
        for (int32_t i = 0; i < m_RectChildren->Count(); ++i)
        {
            ZozezEngine::RectTransform* child = m_RectChildren->get_Item(i);
            const float min = LayoutSizeQuery::GetMinimumSize(child, axis);
            const float preferred = LayoutSizeQuery::GetPreferredSize(child, axis);
            float flexible = LayoutSizeQuery::GetFlexibleSize(child, axis);
            if (expand)
                flexible = std::max(flexible, 1.0F);
            const float upper = flexible > 0.0F ? size : preferred;
            const float space = inner < min ? min : (inner > upper ? upper : inner);
            PlaceChildAlongAxis(child, axis, GetAlignedStart(axis, space), space);
        }
        return;
    }
    float pos = StartPadding(axis);
    const float totalMin = TotalMin(axis);
    const float totalPreferred = TotalPreferred(axis);
    const float totalFlexible = TotalFlexible(axis);
    if (totalFlexible == 0.0F && totalPreferred < size)
        pos = GetAlignedStart(axis, totalPreferred - pad);
    float t = 0.0F;
    if (totalMin != totalPreferred)
        t = std::clamp((size - totalMin) / (totalPreferred - totalMin), 0.0F, 1.0F);
    float k = 0.0F;
    if (size > totalPreferred && totalFlexible > 0.0F)
        k = (size - totalPreferred) / totalFlexible;
    for (int32_t i = 0; i < m_RectChildren->Count(); ++i)
    {
        ZozezEngine::RectTransform* child = m_RectChildren->get_Item(i);
        const float min = LayoutSizeQuery::GetMinimumSize(child, axis);
        const float preferred = LayoutSizeQuery::GetPreferredSize(child, axis);
        float flexible = LayoutSizeQuery::GetFlexibleSize(child, axis);
        if (expand)
            flexible = std::max(flexible, 1.0F);
        const float childSize = min + (preferred - min) * t + flexible * k;
        PlaceChildAlongAxis(child, axis, pos, childSize);
        pos += childSize + m_Spacing;
    }
}

void HorizontalLayoutGroup::ComputeHorizontalInput()
{
    LayoutGroupBase::ComputeHorizontalInput();
    ComputeTotalsAlongAxis(0, false);
}

void VerticalLayoutGroup::ComputeHorizontalInput()
{
    LayoutGroupBase::ComputeHorizontalInput();
    ComputeTotalsAlongAxis(0, true);
}

// --- GridLayoutGroup ---

void GridLayoutGroup::Ctor()
{
    LayoutGroupBase::Ctor();
    m_CellSize = Vector2(100, 100);
    m_ConstraintCount = 2;
}

void GridLayoutGroup::set_cellSize(Vector2 value)
{
    SetProperty(m_CellSize, value);
}

void GridLayoutGroup::set_spacing(Vector2 value)
{
    SetProperty(m_Spacing, value);
}

int32_t GridLayoutGroup::CellsFitting(float size, float padding, float cell, float gap) const
{
    // A zero step would divide by zero: the axis is unbounded.
    if (cell + gap <= 0.0F)
        return INT32_MAX;
    return std::max(1, int32_t(std::floor((size - padding + gap + 0.001F) / (cell + gap))));
}

void GridLayoutGroup::ComputeHorizontalInput()
{
    LayoutGroupBase::ComputeHorizontalInput();
    const int32_t n = m_RectChildren->Count();
    int32_t minCols = 1;
    int32_t prefCols = 1;
    if (m_Constraint == GridConstraint::FixedColumns)
        minCols = prefCols = m_ConstraintCount;
    else if (m_Constraint == GridConstraint::FixedRows)
        minCols = prefCols = int32_t(std::ceil(float(n) / float(m_ConstraintCount) - 0.001F));
    else
        prefCols = int32_t(std::ceil(std::sqrt(float(n))));
    const float pad = PaddingOn(0);
    StoreTotalsForAxis(pad + (m_CellSize.x + m_Spacing.x) * float(minCols) - m_Spacing.x,
                       pad + (m_CellSize.x + m_Spacing.x) * float(prefCols) - m_Spacing.x, -1.0F, 0);
}

void GridLayoutGroup::ComputeVerticalInput()
{
    const int32_t n = m_RectChildren->Count();
    int32_t rows = 0;
    if (m_Constraint == GridConstraint::FixedColumns)
        rows = int32_t(std::ceil(float(n) / float(m_ConstraintCount) - 0.001F));
    else if (m_Constraint == GridConstraint::FixedRows)
        rows = m_ConstraintCount;
    else
    {
        const int32_t cols = CellsFitting(RectSize(0), PaddingOn(0), m_CellSize.x, m_Spacing.x);
        rows = int32_t(std::ceil(float(n) / float(cols)));
    }
    const float height = PaddingOn(1) + (m_CellSize.y + m_Spacing.y) * float(rows) - m_Spacing.y;
    StoreTotalsForAxis(height, height, -1.0F, 1);
}

void GridLayoutGroup::ApplyHorizontalLayout()
{
    for (int32_t i = 0; i < m_RectChildren->Count(); ++i)
    {
        ZozezEngine::RectTransform* child = m_RectChildren->get_Item(i);
        child->set_anchorMin(Vector2(0, 1));
        child->set_anchorMax(Vector2(0, 1));
        child->set_sizeDelta(m_CellSize);
    }
}

void GridLayoutGroup::ApplyVerticalLayout()
{
    const int32_t n = m_RectChildren->Count();
    int32_t cx = 0;
    int32_t cy = 0;
    if (m_Constraint == GridConstraint::FixedColumns)
    {
        cx = m_ConstraintCount;
        cy = int32_t(std::ceil(float(n) / float(cx) - 0.001F));
    }
    else if (m_Constraint == GridConstraint::FixedRows)
    {
        cy = m_ConstraintCount;
        cx = int32_t(std::ceil(float(n) / float(cy) - 0.001F));
    }
    else
    {
        cx = CellsFitting(RectSize(0), PaddingOn(0), m_CellSize.x, m_Spacing.x);
        cy = CellsFitting(RectSize(1), PaddingOn(1), m_CellSize.y, m_Spacing.y);
    }
    const int32_t cornerX = int32_t(m_StartCorner) % 2;
    const int32_t cornerY = int32_t(m_StartCorner) / 2;
    int32_t perLine = 0;
    int32_t actualX = 0;
    int32_t actualY = 0;
    if (m_StartAxis == GridFillAxis::Horizontal)
    {
        perLine = cx;
        actualX = ClampInt(cx, 1, n);
        actualY = ClampInt(cy, 1, int32_t(std::ceil(float(n) / float(perLine))));
    }
    else
    {
        perLine = cy;
        actualY = ClampInt(cy, 1, n);
        actualX = ClampInt(cx, 1, int32_t(std::ceil(float(n) / float(perLine))));
    }
    const Vector2 required(float(actualX) * m_CellSize.x + float(actualX - 1) * m_Spacing.x,
                           float(actualY) * m_CellSize.y + float(actualY - 1) * m_Spacing.y);
    const Vector2 start(GetAlignedStart(0, required.x), GetAlignedStart(1, required.y));
    for (int32_t i = 0; i < n; ++i)
    {
        int32_t px = 0;
        int32_t py = 0;
        if (m_StartAxis == GridFillAxis::Horizontal)
        {
            px = i % perLine;
            py = i / perLine;
        }
        else
        {
            px = i / perLine;
            py = i % perLine;
        }
        if (cornerX == 1)
            px = actualX - 1 - px;
        if (cornerY == 1)
            py = actualY - 1 - py;
        ZozezEngine::RectTransform* child = m_RectChildren->get_Item(i);
        PlaceChildAlongAxis(child, 0, start.x + (m_CellSize.x + m_Spacing.x) * float(px), m_CellSize.x);
        PlaceChildAlongAxis(child, 1, start.y + (m_CellSize.y + m_Spacing.y) * float(py), m_CellSize.y);
    }
}
} // namespace ZozezEngine::UI

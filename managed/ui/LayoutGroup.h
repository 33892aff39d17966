#pragma once
// The layout groups: drivers that size and place the children of their rect in a row, a
// column or a grid of equal cells, and size providers that report their children's totals to
// their own parent. Main thread, inside the layout stage.

#include "managed/engine/Attributes.h"
#include "managed/ui/LayoutRebuild.h"
#include "managed/ui/SetIfChanged.h"
#include "managed/ui/UIComponent.h"

#include "managed/engine/RectOffset.h"

namespace ZozezEngine::UI
{
class LayoutGroupBase : public EventSystems::UIComponent
{
    ZZ_CLASS_EX(LayoutGroupBase, EventSystems::UIComponent, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(ILayoutSizeProvider);
    ZZ_IMPLEMENTS(ILayoutDriver);
    ZZ_IMPLEMENTS(ILayoutChildDriver);

    using RectList = System::Collections::Generic::List<ZozezEngine::RectTransform*>;

    ZZ_FIELD(ZozezEngine::RectOffset*, m_Padding);
    ZZ_FIELD(int32_t, m_ChildAlignment);
    ZZ_FORMERLY_SERIALIZED_AS("m_Alignment");
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_Rect);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_TotalMinSize);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_TotalPreferredSize);
    ZZ_PRIVATE_FIELD(ZozezEngine::Vector2, m_TotalFlexibleSize);
    ZZ_PRIVATE_FIELD(RectList*, m_RectChildren);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    ZozezEngine::RectOffset* get_padding() const { return m_Padding; }
    ZZ_METHOD(get_padding);
    void set_padding(ZozezEngine::RectOffset* value);
    ZZ_METHOD(set_padding);
    int32_t get_childAlignment() const { return m_ChildAlignment; }
    ZZ_METHOD(get_childAlignment);
    void set_childAlignment(int32_t value);
    ZZ_METHOD(set_childAlignment);
    ZozezEngine::RectTransform* get_rectTransform();
    ZZ_METHOD(get_rectTransform);
    RectList* get_layoutChildren() const { return m_RectChildren; }
    ZZ_METHOD(get_layoutChildren);

    // Gathers the active, not excluded rect children.
    void ComputeHorizontalInput();
    ZZ_METHOD(ComputeHorizontalInput);
    float get_minimumWidth() const { return m_TotalMinSize.x; }
    ZZ_METHOD(get_minimumWidth);
    float get_preferredWidth() const { return m_TotalPreferredSize.x; }
    ZZ_METHOD(get_preferredWidth);
    float get_flexibleWidth() const { return m_TotalFlexibleSize.x; }
    ZZ_METHOD(get_flexibleWidth);
    float get_minimumHeight() const { return m_TotalMinSize.y; }
    ZZ_METHOD(get_minimumHeight);
    float get_preferredHeight() const { return m_TotalPreferredSize.y; }
    ZZ_METHOD(get_preferredHeight);
    float get_flexibleHeight() const { return m_TotalFlexibleSize.y; }
    ZZ_METHOD(get_flexibleHeight);
    int32_t get_sizePriority() const { return 0; }
    ZZ_METHOD(get_sizePriority);

    void MarkDirty();
    ZZ_METHOD(MarkDirty);
    bool get_isLayoutRoot();
    ZZ_METHOD(get_isLayoutRoot);

    void OnEnable() { MarkDirty(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { LayoutRebuildEntry::MarkForRebuild(get_rectTransform()); }
    ZZ_METHOD(OnDisable);
    void OnRectTransformDimensionsChange();
    ZZ_METHOD(OnRectTransformDimensionsChange);
    void OnTransformChildrenChanged() { MarkDirty(); }
    ZZ_METHOD(OnTransformChildrenChanged);
    void OnDidApplyAnimationProperties() { MarkDirty(); }
    ZZ_METHOD(OnDidApplyAnimationProperties);

protected:
    float GetAlignedStart(int32_t axis, float requiredWithoutPadding);
    void PlaceChildAlongAxis(ZozezEngine::RectTransform* child, int32_t axis, float position, float size);
    void StoreTotalsForAxis(float minimum, float preferred, float flexible, int32_t axis);
    float TotalMin(int32_t axis) const { return axis == 0 ? m_TotalMinSize.x : m_TotalMinSize.y; }
    float TotalPreferred(int32_t axis) const { return axis == 0 ? m_TotalPreferredSize.x : m_TotalPreferredSize.y; }
    float TotalFlexible(int32_t axis) const { return axis == 0 ? m_TotalFlexibleSize.x : m_TotalFlexibleSize.y; }
    // Without a padding object (data may leave it out) the padding is 0.
    float PaddingOn(int32_t axis);
    float StartPadding(int32_t axis);
    float RectSize(int32_t axis);
    template <class T> void SetProperty(T& field, std::type_identity_t<T> value)
    {
        if (SetIfChanged(field, value))
            MarkDirty();
    }
};

class LinearLayoutGroup : public LayoutGroupBase
{
    ZZ_CLASS_EX(LinearLayoutGroup, LayoutGroupBase, Managed::kTypeAttrPublic | Managed::kTypeAttrAbstract);

public:
    ZZ_FIELD(float, m_Spacing);
    ZZ_FIELD(bool, m_ChildForceExpandWidth);
    ZZ_FIELD(bool, m_ChildForceExpandHeight);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    float get_spacing() const { return m_Spacing; }
    ZZ_METHOD(get_spacing);
    void set_spacing(float value) { SetProperty(m_Spacing, value); }
    ZZ_METHOD(set_spacing);
    bool get_expandChildWidth() const { return m_ChildForceExpandWidth; }
    ZZ_METHOD(get_expandChildWidth);
    void set_expandChildWidth(bool value) { SetProperty(m_ChildForceExpandWidth, value); }
    ZZ_METHOD(set_expandChildWidth);
    bool get_expandChildHeight() const { return m_ChildForceExpandHeight; }
    ZZ_METHOD(get_expandChildHeight);
    void set_expandChildHeight(bool value) { SetProperty(m_ChildForceExpandHeight, value); }
    ZZ_METHOD(set_expandChildHeight);

protected:
    void ComputeTotalsAlongAxis(int32_t axis, bool isVertical);
    void PlaceChildrenAlongAxis(int32_t axis, bool isVertical);
};

class HorizontalLayoutGroup : public LinearLayoutGroup
{
    ZZ_CLASS(HorizontalLayoutGroup, LinearLayoutGroup);
    ZZ_ADD_COMPONENT_MENU("Layout/Horizontal Layout Group", 150);

public:
    void ComputeHorizontalInput();
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() { ComputeTotalsAlongAxis(1, false); }
    ZZ_METHOD(ComputeVerticalInput);
    void ApplyHorizontalLayout() { PlaceChildrenAlongAxis(0, false); }
    ZZ_METHOD(ApplyHorizontalLayout);
    void ApplyVerticalLayout() { PlaceChildrenAlongAxis(1, false); }
    ZZ_METHOD(ApplyVerticalLayout);
};

class VerticalLayoutGroup : public LinearLayoutGroup
{
    ZZ_CLASS(VerticalLayoutGroup, LinearLayoutGroup);
    ZZ_ADD_COMPONENT_MENU("Layout/Vertical Layout Group", 151);

public:
    void ComputeHorizontalInput();
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() { ComputeTotalsAlongAxis(1, true); }
    ZZ_METHOD(ComputeVerticalInput);
    void ApplyHorizontalLayout() { PlaceChildrenAlongAxis(0, true); }
    ZZ_METHOD(ApplyHorizontalLayout);
    void ApplyVerticalLayout() { PlaceChildrenAlongAxis(1, true); }
    ZZ_METHOD(ApplyVerticalLayout);
};

enum class GridCorner : int32_t
{
    TopLeft = 0,
    TopRight = 1,
    BottomLeft = 2,
    BottomRight = 3,
};
ZZ_ENUM(GridCorner);

enum class GridFillAxis : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};
ZZ_ENUM(GridFillAxis);

enum class GridConstraint : int32_t
{
    Free = 0,
    FixedColumns = 1,
    FixedRows = 2,
};
ZZ_ENUM(GridConstraint);

class GridLayoutGroup : public LayoutGroupBase
{
    ZZ_CLASS(GridLayoutGroup, LayoutGroupBase);
    ZZ_ADD_COMPONENT_MENU("Layout/Grid Layout Group", 152);

public:
    ZZ_FIELD(GridCorner, m_StartCorner);
    ZZ_FIELD(GridFillAxis, m_StartAxis);
    ZZ_FIELD(ZozezEngine::Vector2, m_CellSize);
    ZZ_FIELD(ZozezEngine::Vector2, m_Spacing);
    ZZ_FIELD(GridConstraint, m_Constraint);
    ZZ_FIELD(int32_t, m_ConstraintCount);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    GridCorner get_firstCorner() const { return m_StartCorner; }
    ZZ_METHOD(get_firstCorner);
    void set_firstCorner(GridCorner value) { SetProperty(m_StartCorner, value); }
    ZZ_METHOD(set_firstCorner);
    GridFillAxis get_fillAxis() const { return m_StartAxis; }
    ZZ_METHOD(get_fillAxis);
    void set_fillAxis(GridFillAxis value) { SetProperty(m_StartAxis, value); }
    ZZ_METHOD(set_fillAxis);
    ZozezEngine::Vector2 get_cellSize() const { return m_CellSize; }
    ZZ_METHOD(get_cellSize);
    void set_cellSize(ZozezEngine::Vector2 value);
    ZZ_METHOD(set_cellSize);
    ZozezEngine::Vector2 get_spacing() const { return m_Spacing; }
    ZZ_METHOD(get_spacing);
    void set_spacing(ZozezEngine::Vector2 value);
    ZZ_METHOD(set_spacing);
    GridConstraint get_constraint() const { return m_Constraint; }
    ZZ_METHOD(get_constraint);
    void set_constraint(GridConstraint value) { SetProperty(m_Constraint, value); }
    ZZ_METHOD(set_constraint);
    int32_t get_fixedCount() const { return m_ConstraintCount; }
    ZZ_METHOD(get_fixedCount);
    // At least 1.
    void set_fixedCount(int32_t value) { SetProperty(m_ConstraintCount, std::max(1, value)); }
    ZZ_METHOD(set_fixedCount);

    void ComputeHorizontalInput();
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput();
    ZZ_METHOD(ComputeVerticalInput);
    void ApplyHorizontalLayout();
    ZZ_METHOD(ApplyHorizontalLayout);
    void ApplyVerticalLayout();
    ZZ_METHOD(ApplyVerticalLayout);

private:
    // Cells that fit the size along an axis (at least 1; unbounded for a zero step).
    int32_t CellsFitting(float size, float padding, float cell, float gap) const;
};
} // namespace ZozezEngine::UI

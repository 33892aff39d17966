#pragma once
// ZozezEngine.UI.LayoutElement overrides the sizes an object reports to its layout group (or
// leaves the object out); ContentSizeFitter sizes its own rect to the minimum or preferred
// size its object reports; AspectRatioFitter keeps its rect at a width-to-height ratio.
// Main thread.

#include "managed/ui/LayoutRebuild.h"
#include "managed/ui/SetIfChanged.h"
#include "managed/engine/Attributes.h"
#include "managed/ui/UIComponent.h"

namespace ZozezEngine::UI
{
class LayoutElement : public EventSystems::UIComponent
{
    ZZ_CLASS(LayoutElement, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("Layout/Layout Element", 140);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(ILayoutSizeProvider);
    ZZ_IMPLEMENTS(ILayoutExclusion);

    ZZ_FIELD(bool, m_ExcludeFromLayout);
    ZZ_FIELD(float, m_MinimumWidth);
    ZZ_FIELD(float, m_MinimumHeight);
    ZZ_FIELD(float, m_PreferredWidth);
    ZZ_FIELD(float, m_PreferredHeight);
    ZZ_FIELD(float, m_FlexibleWidth);
    ZZ_FIELD(float, m_FlexibleHeight);

    // Every size "not set" (-1).
    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    bool get_excludeFromLayout() const { return m_ExcludeFromLayout; }
    ZZ_METHOD(get_excludeFromLayout);
    void set_excludeFromLayout(bool value) { Set(m_ExcludeFromLayout, value); }
    ZZ_METHOD(set_excludeFromLayout);
    float get_minimumWidth() const { return m_MinimumWidth; }
    ZZ_METHOD(get_minimumWidth);
    void set_minimumWidth(float value) { Set(m_MinimumWidth, value); }
    ZZ_METHOD(set_minimumWidth);
    float get_minimumHeight() const { return m_MinimumHeight; }
    ZZ_METHOD(get_minimumHeight);
    void set_minimumHeight(float value) { Set(m_MinimumHeight, value); }
    ZZ_METHOD(set_minimumHeight);
    float get_preferredWidth() const { return m_PreferredWidth; }
    ZZ_METHOD(get_preferredWidth);
    void set_preferredWidth(float value) { Set(m_PreferredWidth, value); }
    ZZ_METHOD(set_preferredWidth);
    float get_preferredHeight() const { return m_PreferredHeight; }
    ZZ_METHOD(get_preferredHeight);
    void set_preferredHeight(float value) { Set(m_PreferredHeight, value); }
    ZZ_METHOD(set_preferredHeight);
    float get_flexibleWidth() const { return m_FlexibleWidth; }
    ZZ_METHOD(get_flexibleWidth);
    void set_flexibleWidth(float value) { Set(m_FlexibleWidth, value); }
    ZZ_METHOD(set_flexibleWidth);
    float get_flexibleHeight() const { return m_FlexibleHeight; }
    ZZ_METHOD(get_flexibleHeight);
    void set_flexibleHeight(float value) { Set(m_FlexibleHeight, value); }
    ZZ_METHOD(set_flexibleHeight);
    int32_t get_sizePriority() const { return 1; }
    ZZ_METHOD(get_sizePriority);
    void ComputeHorizontalInput() {}
    ZZ_METHOD(ComputeHorizontalInput);
    void ComputeVerticalInput() {}
    ZZ_METHOD(ComputeVerticalInput);

    void MarkDirty();
    ZZ_METHOD(MarkDirty);
    void OnEnable() { MarkDirty(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { MarkDirty(); }
    ZZ_METHOD(OnDisable);
    void OnBeforeTransformParentChanged() { MarkDirty(); }
    ZZ_METHOD(OnBeforeTransformParentChanged);
    void OnTransformParentChanged() { MarkDirty(); }
    ZZ_METHOD(OnTransformParentChanged);
    void OnDidApplyAnimationProperties() { MarkDirty(); }
    ZZ_METHOD(OnDidApplyAnimationProperties);

private:
    template <class T> void Set(T& field, T value)
    {
        if (SetIfChanged(field, value))
            MarkDirty();
    }
};

enum class SizeFitMode : int32_t
{
    Off = 0,
    Minimum = 1,
    Preferred = 2,
};
ZZ_ENUM(SizeFitMode);

class ContentSizeFitter : public EventSystems::UIComponent
{
    ZZ_CLASS(ContentSizeFitter, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("Layout/Content Size Fitter", 141);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(ILayoutDriver);
    ZZ_IMPLEMENTS(ILayoutSelfDriver);

    ZZ_FIELD(SizeFitMode, m_HorizontalMode);
    ZZ_FIELD(SizeFitMode, m_VerticalMode);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_Rect);

    SizeFitMode get_horizontalMode() const { return m_HorizontalMode; }
    ZZ_METHOD(get_horizontalMode);
    void set_horizontalMode(SizeFitMode value);
    ZZ_METHOD(set_horizontalMode);
    SizeFitMode get_verticalMode() const { return m_VerticalMode; }
    ZZ_METHOD(get_verticalMode);
    void set_verticalMode(SizeFitMode value);
    ZZ_METHOD(set_verticalMode);

    void ApplyHorizontalLayout() { FitAlongAxis(0); }
    ZZ_METHOD(ApplyHorizontalLayout);
    void ApplyVerticalLayout() { FitAlongAxis(1); }
    ZZ_METHOD(ApplyVerticalLayout);
    void MarkDirty();
    ZZ_METHOD(MarkDirty);
    void OnEnable() { MarkDirty(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { LayoutRebuildEntry::MarkForRebuild(RectOf()); }
    ZZ_METHOD(OnDisable);
    void OnRectTransformDimensionsChange() { MarkDirty(); }
    ZZ_METHOD(OnRectTransformDimensionsChange);

private:
    ZozezEngine::RectTransform* RectOf();
    void FitAlongAxis(int32_t axis);
};

enum class AspectFitMode : int32_t
{
    Off = 0,
    HeightFromWidth = 1,
    WidthFromHeight = 2,
    FitInsideParent = 3,
    CoverParent = 4,
};
ZZ_ENUM(AspectFitMode);

class AspectRatioFitter : public EventSystems::UIComponent
{
    ZZ_CLASS(AspectRatioFitter, EventSystems::UIComponent);
    ZZ_ADD_COMPONENT_MENU("Layout/Aspect Ratio Fitter", 142);
    ZZ_CLASS_ATTRIBUTE_INIT(ZozezEngine::RequireComponent,
                            (&ZozezEngine::RequireComponent::Init<ZozezEngine::RectTransform>));

public:
    ZZ_IMPLEMENTS(ILayoutDriver);
    ZZ_IMPLEMENTS(ILayoutSelfDriver);

    ZZ_FIELD(AspectFitMode, m_FitMode);
    ZZ_FIELD(float, m_AspectRatio);
    ZZ_PRIVATE_FIELD(ZozezEngine::RectTransform*, m_Rect);

    void Ctor() { m_AspectRatio = 1.0F; }
    ZZ_CONSTRUCTOR(Ctor);

    AspectFitMode get_fitMode() const { return m_FitMode; }
    ZZ_METHOD(get_fitMode);
    void set_fitMode(AspectFitMode value);
    ZZ_METHOD(set_fitMode);
    float get_aspectRatio() const { return m_AspectRatio; }
    ZZ_METHOD(get_aspectRatio);
    void set_aspectRatio(float value);
    ZZ_METHOD(set_aspectRatio);

    void ApplyHorizontalLayout() {}
    ZZ_METHOD(ApplyHorizontalLayout);
    void ApplyVerticalLayout() {}
    ZZ_METHOD(ApplyVerticalLayout);
    // Applies the ratio at once when active.
    void MarkDirty() { ApplyAspect(); }
    ZZ_METHOD(MarkDirty);
    void OnEnable() { MarkDirty(); }
    ZZ_METHOD(OnEnable);
    void OnDisable() { LayoutRebuildEntry::MarkForRebuild(RectOf()); }
    ZZ_METHOD(OnDisable);
    void OnRectTransformDimensionsChange() { ApplyAspect(); }
    ZZ_METHOD(OnRectTransformDimensionsChange);

private:
    ZozezEngine::RectTransform* RectOf();
    void ApplyAspect();
    // The size delta that gives size on axis under the current anchors.
    float SizeDeltaFor(float size, int32_t axis);
    ZozezEngine::Vector2 ParentSize();
};
} // namespace ZozezEngine::UI

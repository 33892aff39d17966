// Internal calls of the interface classes: ZozezEngine.Canvas, ZozezEngine.CanvasGroup,
// ZozezEngine.CanvasRenderer, ZozezEngine.RectTransform and ZozezEngine.RectTransformUtility.
// Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/RectTransformUtility.h"

#include <algorithm>

namespace
{
using UI::Canvas;
using UI::CanvasGroup;
using UI::CanvasRenderer;
using UI::RectTransform;

Canvas& CanvasSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Canvas>(self);
}

int32_t Canvas_Get_Custom_PropRenderMode(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetRenderMode();
}

bool Canvas_Get_Custom_PropIsRootCanvas(ScriptingObjectPtr self)
{
    return CanvasSelf(self).IsRootCanvas();
}

ScriptingObjectPtr Canvas_Get_Custom_PropWorldCamera(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(CanvasSelf(self).GetRootCanvas()->GetCamera());
}

float Canvas_Get_Custom_PropScaleFactor(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetRootCanvas()->GetScaleFactor();
}

void Canvas_Set_Custom_PropScaleFactor(ScriptingObjectPtr self, float value)
{
    CanvasSelf(self).SetScaleFactor(value);
}

float Canvas_Get_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetRootCanvas()->GetReferencePixelsPerUnit();
}

void Canvas_Set_Custom_PropReferencePixelsPerUnit(ScriptingObjectPtr self, float value)
{
    CanvasSelf(self).SetReferencePixelsPerUnit(value);
}

bool Canvas_Get_Custom_PropPixelPerfect(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetPixelPerfect();
}

int32_t Canvas_Get_Custom_PropRenderOrder(ScriptingObjectPtr self)
{
    Canvas& canvas = CanvasSelf(self);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    return manager != nullptr ? manager->GetCanvasRenderOrder(&canvas) : 0;
}

int32_t Canvas_Get_Custom_PropSortingOrder(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetSortingOrder();
}

int32_t Canvas_Get_Custom_PropCachedSortingLayerValue(ScriptingObjectPtr self)
{
    return CanvasSelf(self).GetCachedSortingLayerValue();
}

ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasMaterial()
{
    return ScriptingWrapperFor(Canvas::GetDefaultCanvasMaterial());
}

ScriptingObjectPtr Canvas_CUSTOM_GetDefaultCanvasTextMaterial()
{
    return ScriptingWrapperFor(Canvas::GetDefaultCanvasTextMaterial());
}

bool CanvasGroup_Get_Custom_PropInteractable(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<CanvasGroup>(self).GetInteractable();
}

bool CanvasGroup_Get_Custom_PropBlocksRaycasts(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<CanvasGroup>(self).GetBlocksRaycasts();
}

bool CanvasGroup_Get_Custom_PropIgnoreParentGroups(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<CanvasGroup>(self).GetIgnoreParentGroups();
}

CanvasRenderer& RendererSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<CanvasRenderer>(self);
}

void CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor(ScriptingObjectPtr self, const ColorRGBAf* color)
{
    RendererSelf(self).SetColor(*color);
}

ColorRGBAf CanvasRenderer_CUSTOM_GetColor(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetColor();
}

void CanvasRenderer_Set_Custom_PropIsMask(ScriptingObjectPtr self, bool value)
{
    RendererSelf(self).SetIsMask(value);
}

void CanvasRenderer_CUSTOM_SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material, ScriptingObjectPtr texture)
{
    CanvasRenderer& renderer = RendererSelf(self);
    renderer.SetMaterial(ScriptingObjectToNative<Material>(material), ScriptingObjectToNative<Texture>(texture));
}

// A managed List<UIVertex>: its item array and its count, read directly; a count the array
// cannot hold is cut to the array.
void CanvasRenderer_CUSTOM_SetVerticesInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    CanvasRenderer& renderer = RendererSelf(self);
    if (list == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    ScriptingClassPtr listClass = scripting_object_get_class(list);
    ScriptingFieldPtr itemsField = GetListItemsField(listClass);
    ScriptingFieldPtr sizeField = scripting_class_get_field_from_name(listClass, "m_Size");
    if (itemsField == nullptr || sizeField == nullptr)
    {
        renderer.SetVertices(nullptr, 0);
        return;
    }
    char* bytes = reinterpret_cast<char*>(list);
    ScriptingArrayPtr items = *reinterpret_cast<ScriptingArrayPtr*>(bytes + scripting_field_get_offset(itemsField));
    int32_t count = *reinterpret_cast<int32_t*>(bytes + scripting_field_get_offset(sizeField));
    count = items != nullptr ? std::min(count, scripting_array_length(items)) : 0;
    const auto* vertices =
        count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(items, 0, sizeof(UI::UIVertex)))
                  : nullptr;
    renderer.SetVertices(vertices, count);
}

void CanvasRenderer_CUSTOM_SetVerticesInternalArray(ScriptingObjectPtr self, ScriptingArrayPtr array, int32_t size)
{
    CanvasRenderer& renderer = RendererSelf(self);
    const int32_t count = array != nullptr ? std::min(size, scripting_array_length(array)) : 0;
    const auto* vertices =
        count > 0 ? static_cast<const UI::UIVertex*>(scripting_array_element_ptr(array, 0, sizeof(UI::UIVertex)))
                  : nullptr;
    // A negative size leaves the renderer empty.
    renderer.SetVertices(vertices, count);
}

void CanvasRenderer_CUSTOM_Clear(ScriptingObjectPtr self)
{
    RendererSelf(self).Clear();
}

int32_t CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptingObjectPtr self)
{
    return RendererSelf(self).GetAbsoluteDepth();
}

RectTransform& RectSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<RectTransform>(self);
}

void RectTransform_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = RectSelf(self).GetRect();
}

#define ZZ_RECT_VECTOR_CALLS(name_, Getter_, Setter_)                                                                  \
    void RectTransform_CUSTOM_INTERNAL_get_##name_(ScriptingObjectPtr self, Vector2f* value)                           \
    {                                                                                                                  \
        *value = RectSelf(self).Getter_();                                                                             \
    }                                                                                                                  \
    void RectTransform_CUSTOM_INTERNAL_set_##name_(ScriptingObjectPtr self, const Vector2f* value)                     \
    {                                                                                                                  \
        RectSelf(self).Setter_(*value);                                                                                \
    }
ZZ_RECT_VECTOR_CALLS(anchorMin, GetAnchorMin, SetAnchorMin)
ZZ_RECT_VECTOR_CALLS(anchorMax, GetAnchorMax, SetAnchorMax)
ZZ_RECT_VECTOR_CALLS(anchoredPosition, GetAnchoredPosition, SetAnchoredPosition)
ZZ_RECT_VECTOR_CALLS(sizeDelta, GetSizeDelta, SetSizeDelta)
ZZ_RECT_VECTOR_CALLS(pivot, GetPivot, SetPivot)
#undef ZZ_RECT_VECTOR_CALLS

bool RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint(ScriptingObjectPtr rect,
                                                                            const Vector2f* screenPoint,
                                                                            ScriptingObjectPtr camera)
{
    return UI::RectTransformUtility::RectangleContainsScreenPoint(
        ScriptingObjectToNative<RectTransform>(rect), *screenPoint, ScriptingObjectToNative<Camera>(camera));
}

void RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint(const Vector2f* point, ScriptingObjectPtr element,
                                                                ScriptingObjectPtr canvas, Vector2f* result)
{
    *result = UI::RectTransformUtility::PixelAdjustPoint(*point, ScriptingObjectToNative<Transform>(element),
                                                         ScriptingObjectToNative<Canvas>(canvas));
}

Rectf RectTransformUtility_CUSTOM_PixelAdjustRect(ScriptingObjectPtr rect, ScriptingObjectPtr canvas)
{
    return UI::RectTransformUtility::PixelAdjustRect(ScriptingObjectToNative<RectTransform>(rect),
                                                     ScriptingObjectToNative<Canvas>(canvas));
}
} // namespace

#define ZZ_UI_INTERNAL_CALLS(X)                                                                                        \
    X("ZozezEngine.Canvas::get_renderMode", Canvas_Get_Custom_PropRenderMode)                                          \
    X("ZozezEngine.Canvas::get_isRootCanvas", Canvas_Get_Custom_PropIsRootCanvas)                                      \
    X("ZozezEngine.Canvas::get_worldCamera", Canvas_Get_Custom_PropWorldCamera)                                        \
    X("ZozezEngine.Canvas::get_scaleFactor", Canvas_Get_Custom_PropScaleFactor)                                        \
    X("ZozezEngine.Canvas::set_scaleFactor", Canvas_Set_Custom_PropScaleFactor)                                        \
    X("ZozezEngine.Canvas::get_referencePixelsPerUnit", Canvas_Get_Custom_PropReferencePixelsPerUnit)                  \
    X("ZozezEngine.Canvas::set_referencePixelsPerUnit", Canvas_Set_Custom_PropReferencePixelsPerUnit)                  \
    X("ZozezEngine.Canvas::get_pixelPerfect", Canvas_Get_Custom_PropPixelPerfect)                                      \
    X("ZozezEngine.Canvas::get_renderOrder", Canvas_Get_Custom_PropRenderOrder)                                        \
    X("ZozezEngine.Canvas::get_sortingOrder", Canvas_Get_Custom_PropSortingOrder)                                      \
    X("ZozezEngine.Canvas::get_cachedSortingLayerValue", Canvas_Get_Custom_PropCachedSortingLayerValue)                \
    X("ZozezEngine.Canvas::GetDefaultCanvasMaterial", Canvas_CUSTOM_GetDefaultCanvasMaterial)                          \
    X("ZozezEngine.Canvas::GetDefaultCanvasTextMaterial", Canvas_CUSTOM_GetDefaultCanvasTextMaterial)                  \
    X("ZozezEngine.CanvasGroup::get_interactable", CanvasGroup_Get_Custom_PropInteractable)                            \
    X("ZozezEngine.CanvasGroup::get_blocksRaycasts", CanvasGroup_Get_Custom_PropBlocksRaycasts)                        \
    X("ZozezEngine.CanvasGroup::get_ignoreParentGroups", CanvasGroup_Get_Custom_PropIgnoreParentGroups)                \
    X("ZozezEngine.CanvasRenderer::INTERNAL_CALL_SetColor", CanvasRenderer_CUSTOM_INTERNAL_CALL_SetColor)              \
    X("ZozezEngine.CanvasRenderer::GetColor", CanvasRenderer_CUSTOM_GetColor)                                          \
    X("ZozezEngine.CanvasRenderer::set_isMask", CanvasRenderer_Set_Custom_PropIsMask)                                  \
    X("ZozezEngine.CanvasRenderer::SetMaterial", CanvasRenderer_CUSTOM_SetMaterial)                                    \
    X("ZozezEngine.CanvasRenderer::SetVerticesInternal", CanvasRenderer_CUSTOM_SetVerticesInternal)                    \
    X("ZozezEngine.CanvasRenderer::SetVerticesInternalArray", CanvasRenderer_CUSTOM_SetVerticesInternalArray)          \
    X("ZozezEngine.CanvasRenderer::Clear", CanvasRenderer_CUSTOM_Clear)                                                \
    X("ZozezEngine.CanvasRenderer::get_absoluteDepth", CanvasRenderer_Get_Custom_PropAbsoluteDepth)                    \
    X("ZozezEngine.RectTransform::INTERNAL_get_rect", RectTransform_CUSTOM_INTERNAL_get_rect)                          \
    X("ZozezEngine.RectTransform::INTERNAL_get_anchorMin", RectTransform_CUSTOM_INTERNAL_get_anchorMin)                \
    X("ZozezEngine.RectTransform::INTERNAL_set_anchorMin", RectTransform_CUSTOM_INTERNAL_set_anchorMin)                \
    X("ZozezEngine.RectTransform::INTERNAL_get_anchorMax", RectTransform_CUSTOM_INTERNAL_get_anchorMax)                \
    X("ZozezEngine.RectTransform::INTERNAL_set_anchorMax", RectTransform_CUSTOM_INTERNAL_set_anchorMax)                \
    X("ZozezEngine.RectTransform::INTERNAL_get_anchoredPosition", RectTransform_CUSTOM_INTERNAL_get_anchoredPosition)  \
    X("ZozezEngine.RectTransform::INTERNAL_set_anchoredPosition", RectTransform_CUSTOM_INTERNAL_set_anchoredPosition)  \
    X("ZozezEngine.RectTransform::INTERNAL_get_sizeDelta", RectTransform_CUSTOM_INTERNAL_get_sizeDelta)                \
    X("ZozezEngine.RectTransform::INTERNAL_set_sizeDelta", RectTransform_CUSTOM_INTERNAL_set_sizeDelta)                \
    X("ZozezEngine.RectTransform::INTERNAL_get_pivot", RectTransform_CUSTOM_INTERNAL_get_pivot)                        \
    X("ZozezEngine.RectTransform::INTERNAL_set_pivot", RectTransform_CUSTOM_INTERNAL_set_pivot)                        \
    X("ZozezEngine.RectTransformUtility::INTERNAL_CALL_RectangleContainsScreenPoint",                                  \
      RectTransformUtility_CUSTOM_INTERNAL_CALL_RectangleContainsScreenPoint)                                          \
    X("ZozezEngine.RectTransformUtility::INTERNAL_CALL_PixelAdjustPoint",                                              \
      RectTransformUtility_CUSTOM_INTERNAL_CALL_PixelAdjustPoint)                                                      \
    X("ZozezEngine.RectTransformUtility::PixelAdjustRect", RectTransformUtility_CUSTOM_PixelAdjustRect)
ZZ_INTERNAL_CALL_AREA(UI, ZZ_UI_INTERNAL_CALLS)

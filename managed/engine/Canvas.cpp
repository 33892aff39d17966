/*
 * Covers the canvas side of the UI: canvas and group properties, the event raised before canvases
 * render, mesh upload, and the geometry helpers for rectangles. Properties go straight to the
 * engine, while uploads are first checked against a vertex limit. Screen points are turned into a
 * ray, then into a world point on the rectangle's plane, then into a local point, each step built
 * on the one before. The flip helpers rewrite a rectangle's layout values and can walk down its
 * children.
 */
#include "managed/engine/Canvas.h"

#include "managed/engine/Debug.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/Plane.h"
#include "managed/engine/calls/UICalls.h"

#include <cstdio>

namespace ZozezEngine
{
namespace
{
constexpr const char* kCanvasRendererVertexLimitFormat = "Mesh can not have more than %d vertices";

void WarnTooManyVertices(CanvasRenderer* renderer)
{
    // The fixed text is 37 characters and a 32-bit number takes at most 11, so with the terminator
    // 49 bytes are enough; a longer message needs a larger buffer.
    char text[64];
    std::snprintf(text, sizeof(text), kCanvasRendererVertexLimitFormat, CanvasRenderer::kMaxVertices);
    // The renderer goes along as the context object of the warning.
    Debug::LogWarning(reinterpret_cast<System::Object*>(Managed::NewString(text)), renderer);
}

// Returns a reference so that callers can assign to the chosen part. Axis 0 is x and any other
// value is y.
float& FlipAxisPart(Vector2& v, int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

Vector2 Swapped(Vector2 v)
{
    return Vector2(v.y, v.x);
}

RectTransform* AsRect(Transform* transform)
{
    // Compares for the exact class, so an object of a class derived from RectTransform would give
    // null, as does a null transform.
    return transform != nullptr && Managed::GetObjectClass(transform) == Managed::ClassOf<RectTransform>()
               ? static_cast<RectTransform*>(transform)
               : nullptr;
}
} // namespace

// ---- Canvas ------------------------------------------------------------------------------

#define ZZ_CANVAS_GETTER(Type_, name_)                                                                                 \
    Type_ Canvas::get_##name_()                                                                                        \
    {                                                                                                                  \
        return Calls::Canvas_get_##name_(this);                                                                        \
    }
// Each line defines one getter whose name must match a call named Canvas_get_ plus the property;
// the macro is dropped after the list.
ZZ_CANVAS_GETTER(int32_t, renderMode)
ZZ_CANVAS_GETTER(bool, isRootCanvas)
ZZ_CANVAS_GETTER(Camera*, worldCamera)
ZZ_CANVAS_GETTER(float, scaleFactor)
ZZ_CANVAS_GETTER(float, referencePixelsPerUnit)
ZZ_CANVAS_GETTER(bool, pixelPerfect)
ZZ_CANVAS_GETTER(int32_t, renderOrder)
ZZ_CANVAS_GETTER(int32_t, sortingOrder)
ZZ_CANVAS_GETTER(int32_t, cachedSortingLayerValue)
#undef ZZ_CANVAS_GETTER

void Canvas::set_scaleFactor(float value)
{
    Calls::Canvas_set_scaleFactor(this, value);
}

void Canvas::set_referencePixelsPerUnit(float value)
{
    Calls::Canvas_set_referencePixelsPerUnit(this, value);
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return Calls::Canvas_GetDefaultCanvasMaterial();
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    return Calls::Canvas_GetDefaultCanvasTextMaterial();
}

void Canvas::add_willRenderCanvases(WillRenderCanvases* value)
{
    // Combining yields a delegate of the general type, so it is cast back before it replaces the
    // stored one.
    willRenderCanvases = Managed::Cast<WillRenderCanvases>(Managed::CombineDelegates(willRenderCanvases, value));
}

void Canvas::remove_willRenderCanvases(WillRenderCanvases* value)
{
    willRenderCanvases = Managed::Cast<WillRenderCanvases>(Managed::RemoveDelegate(willRenderCanvases, value));
}

void Canvas::SendWillRenderCanvases()
{
    // With no delegate stored there is nothing to invoke, and the event passes silently.
    if (willRenderCanvases != nullptr)
        Managed::InvokeDelegate(willRenderCanvases, nullptr);
}

// ---- CanvasGroup -------------------------------------------------------------------------

#define ZZ_GROUP_GETTER(name_)                                                                                         \
    bool CanvasGroup::get_##name_()                                                                                    \
    {                                                                                                                  \
        return Calls::CanvasGroup_get_##name_(this);                                                                   \
    }
// Same scheme as the canvas getters, with bool as the fixed type.
ZZ_GROUP_GETTER(interactable)
ZZ_GROUP_GETTER(blocksRaycasts)
ZZ_GROUP_GETTER(ignoreParentGroups)
#undef ZZ_GROUP_GETTER

bool CanvasGroup::AcceptsRaycast(Vector2, Camera*)
{
    // Neither the point nor the camera matters: the group's own flag decides for its whole area.
    return get_blocksRaycasts();
}

// ---- UIVertex ----------------------------------------------------------------------------

UIVertex UIVertex::simpleVert()
{
    // Empty braces also give a defined value to any field not assigned below.
    UIVertex vertex{};
    vertex.position = Vector3(0.0F, 0.0F, 0.0F);
    // Points along negative z, the same local direction ScreenPointToWorldPointInRectangle uses
    // for a rectangle's plane.
    vertex.normal = Vector3(0.0F, 0.0F, -1.0F);
    vertex.color = kDefaultColor;
    vertex.uv0 = Vector2(0.0F, 0.0F);
    vertex.uv1 = Vector2(0.0F, 0.0F);
    vertex.tangent = kDefaultTangent;
    return vertex;
}

// ---- CanvasRenderer ----------------------------------------------------------------------

void CanvasRenderer::SetColor(Color color)
{
    Calls::CanvasRenderer_INTERNAL_CALL_SetColor(this, &color);
}

Color CanvasRenderer::GetColor()
{
    return Calls::CanvasRenderer_GetColor(this);
}

void CanvasRenderer::set_isMask(bool value)
{
    Calls::CanvasRenderer_set_isMask(this, value);
}

void CanvasRenderer::SetMaterial(Material* material, Texture* texture)
{
    Calls::CanvasRenderer_SetMaterial(this, material, texture);
}

void CanvasRenderer::SetVertices(System::Collections::Generic::List<UIVertex>* vertices)
{
    // A list over the limit is dropped whole, not cut short. Exactly kMaxVertices still passes,
    // and a null list goes on to the engine unchecked.
    if (vertices != nullptr && vertices->Count() > kMaxVertices)
    {
        WarnTooManyVertices(this);
        // This empties the caller's own list. The call below still runs, so the engine receives
        // the empty list.
        vertices->Clear();
    }
    Calls::CanvasRenderer_SetVerticesInternal(this, vertices);
}

void CanvasRenderer::SetVertices(Managed::Array<UIVertex>* vertices, int32_t size)
{
    if (size > kMaxVertices)
    {
        WarnTooManyVertices(this);
        // Here only the count is set to 0; the caller's array keeps its contents, unlike the list
        // overload.
        size = 0;
    }
    Calls::CanvasRenderer_SetVerticesInternalArray(this, vertices, size);
}

void CanvasRenderer::Clear()
{
    Calls::CanvasRenderer_Clear(this);
}

int32_t CanvasRenderer::get_absoluteDepth()
{
    return Calls::CanvasRenderer_get_absoluteDepth(this);
}

// ---- RectTransformUtility ----------------------------------------------------------------

void RectTransformUtility::EnsureStatics()
{
    // Allocates the shared array on first use only. Every helper in this class calls this first,
    // so nested calls cost just the null test.
    if (s_Corners == nullptr)
        s_Corners = Managed::Array<Vector3>::New(4);
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera)
{
    EnsureStatics();
    return Calls::RectTransformUtility_INTERNAL_CALL_RectangleContainsScreenPoint(rect, &screenPoint, camera);
}

Vector2 RectTransformUtility::PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas)
{
    EnsureStatics();
    Vector2 result(0.0F, 0.0F);
    Calls::RectTransformUtility_INTERNAL_CALL_PixelAdjustPoint(&point, elementTransform, canvas, &result);
    return result;
}

Rect RectTransformUtility::PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas)
{
    EnsureStatics();
    return Calls::RectTransformUtility_PixelAdjustRect(rectTransform, canvas);
}

Ray RectTransformUtility::ScreenPointToRay(Camera* camera, Vector2 screenPos)
{
    EnsureStatics();
    if (IsAlive(camera))
        return camera->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0.0F));
    // Without a live camera, screen coordinates serve directly as world x and y, and the ray runs
    // along positive z. Screen point (30, 40) starts at (30, 40, -100) and meets the plane z = 0
    // after 100 units.
    return Ray(Vector3(screenPos.x, screenPos.y, -100.0F), Vector3(0.0F, 0.0F, 1.0F));
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                              Vector3& worldPoint)
{
    EnsureStatics();
    // Set before the test so that a miss leaves the caller with zero, not an old value.
    worldPoint = Vector3(0.0F, 0.0F, 0.0F);
    const Ray ray = ScreenPointToRay(camera, screenPoint);
    // The plane passes through the rectangle's position, with its local negative z turned into
    // world space as the normal. It has no edges, so a point outside the rectangle can still hit.
    const Plane plane(rect->get_rotation() * Vector3(0.0F, 0.0F, -1.0F), rect->get_position());
    float enter = 0.0F;
    if (!plane.Raycast(ray, enter))
        return false;
    worldPoint = ray.GetPoint(enter);
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                              Vector2& localPoint)
{
    EnsureStatics();
    localPoint = Vector2(0.0F, 0.0F);
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world))
        return false;
    // The world point lies on the rectangle's plane, so its local z is 0 apart from rounding and
    // can be left out.
    const Vector3 local = rect->InverseTransformPoint(world);
    localPoint = Vector2(local.x, local.y);
    return true;
}

void RectTransformUtility::FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive)
{
    EnsureStatics();
    if (IsNull(rect))
        return;
    // Children are flipped before their parent and always in full, whatever keepPositioning says
    // for the top rectangle. A child that is not a RectTransform is skipped along with everything
    // below it.
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = AsRect(rect->GetChild(i)); child != nullptr && IsAlive(child))
                FlipLayoutOnAxis(child, axis, false, true);
    Vector2 pivot = rect->get_pivot();
    // Mirrors the pivot within the 0 to 1 range: 0.25 becomes 0.75, and 0.5 stays.
    FlipAxisPart(pivot, axis) = 1.0F - FlipAxisPart(pivot, axis);
    rect->set_pivot(pivot);
    // Stopping here leaves this rectangle with only its pivot mirrored; position and anchors are
    // untouched.
    if (keepPositioning)
        return;
    Vector2 position = rect->get_anchoredPosition();
    FlipAxisPart(position, axis) = -FlipAxisPart(position, axis);
    rect->set_anchoredPosition(position);
    Vector2 minimum = rect->get_anchorMin();
    Vector2 maximum = rect->get_anchorMax();
    // The old minimum is saved because the next line overwrites it. The anchors trade places as
    // they are mirrored, which keeps minimum below maximum: 0.1 and 0.4 become 0.6 and 0.9.
    const float m = FlipAxisPart(minimum, axis);
    FlipAxisPart(minimum, axis) = 1.0F - FlipAxisPart(maximum, axis);
    FlipAxisPart(maximum, axis) = 1.0F - m;
    rect->set_anchorMin(minimum);
    rect->set_anchorMax(maximum);
}

// Exchanges the x and y of the layout values, turning a horizontal arrangement into a vertical
// one. A second call with the same arguments restores the values.
void RectTransformUtility::FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive)
{
    EnsureStatics();
    if (IsNull(rect))
        return;
    if (recursive)
        for (int32_t i = 0; i < rect->get_childCount(); ++i)
            if (RectTransform* child = AsRect(rect->GetChild(i)); child != nullptr && IsAlive(child))
                FlipLayoutAxes(child, false, true);
    rect->set_pivot(Swapped(rect->get_pivot()));
    // The size is swapped even when positioning is kept, so (200, 50) becomes (50, 200) in both
    // cases.
    rect->set_sizeDelta(Swapped(rect->get_sizeDelta()));
    if (keepPositioning)
        return;
    // Position and both anchors are swapped together, so that the offset still belongs to the
    // anchor axis it was given for.
    rect->set_anchoredPosition(Swapped(rect->get_anchoredPosition()));
    rect->set_anchorMin(Swapped(rect->get_anchorMin()));
    rect->set_anchorMax(Swapped(rect->get_anchorMax()));
}
} // namespace ZozezEngine

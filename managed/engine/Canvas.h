#pragma once
// The script side of the interface's native classes: ZozezEngine.Canvas,
// ZozezEngine.CanvasGroup, ZozezEngine.CanvasRenderer with its vertex record
// ZozezEngine.UIVertex, and ZozezEngine.RectTransformUtility. Members reach the engine
// through internal calls; the canvas's will-render notification is invoked by the engine
// before canvases are drawn. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Color.h"
#include "managed/engine/Color32.h"
#include "managed/engine/Material.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Rect.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"
#include "managed/engine/Vector4.h"

#include "platform/runtime/List.h"

namespace ZozezEngine
{
// void ()
class WillRenderCanvases : public System::MulticastDelegate
{
    ZZ_CLASS_EX(WillRenderCanvases, System::MulticastDelegate, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class Canvas : public Behaviour
{
    ZZ_CLASS_EX(Canvas, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_STATIC_FIELD(WillRenderCanvases*, willRenderCanvases);

    // 0 screen-space overlay, 1 screen-space camera, 2 world space (of the root canvas).
    int32_t get_renderMode();
    ZZ_METHOD(get_renderMode);
    bool get_isRootCanvas();
    ZZ_METHOD(get_isRootCanvas);
    Camera* get_worldCamera();
    ZZ_METHOD(get_worldCamera);
    float get_scaleFactor();
    ZZ_METHOD(get_scaleFactor);
    void set_scaleFactor(float value);
    ZZ_METHOD(set_scaleFactor);
    float get_referencePixelsPerUnit();
    ZZ_METHOD(get_referencePixelsPerUnit);
    void set_referencePixelsPerUnit(float value);
    ZZ_METHOD(set_referencePixelsPerUnit);
    bool get_pixelPerfect();
    ZZ_METHOD(get_pixelPerfect);
    int32_t get_renderOrder();
    ZZ_METHOD(get_renderOrder);
    int32_t get_sortingOrder();
    ZZ_METHOD(get_sortingOrder);
    int32_t get_cachedSortingLayerValue();
    ZZ_METHOD(get_cachedSortingLayerValue);
    static Material* GetDefaultCanvasMaterial();
    ZZ_METHOD(GetDefaultCanvasMaterial);
    static Material* GetDefaultCanvasTextMaterial();
    ZZ_METHOD(GetDefaultCanvasTextMaterial);

    static void add_willRenderCanvases(WillRenderCanvases* value);
    ZZ_METHOD(add_willRenderCanvases);
    static void remove_willRenderCanvases(WillRenderCanvases* value);
    ZZ_METHOD(remove_willRenderCanvases);
    // Called by the engine before canvases are drawn.
    static void SendWillRenderCanvases();
    ZZ_METHOD(SendWillRenderCanvases);
    static void ForceUpdateCanvases() { SendWillRenderCanvases(); }
    ZZ_METHOD(ForceUpdateCanvases);
};

// What decides whether a raycast at a screen point passes an object: canvas groups and UI
// components answer it.
struct IRaycastLocationFilter
{
    ZZ_INTERFACE(IRaycastLocationFilter);
    ZZ_ABSTRACT_METHOD(AcceptsRaycast, bool(Vector2, Camera*));
};

class CanvasGroup : public Behaviour
{
    ZZ_CLASS_EX(CanvasGroup, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(IRaycastLocationFilter);
    bool get_interactable();
    ZZ_METHOD(get_interactable);
    bool get_blocksRaycasts();
    ZZ_METHOD(get_blocksRaycasts);
    bool get_ignoreParentGroups();
    ZZ_METHOD(get_ignoreParentGroups);
    // A raycast through the group counts where the group blocks raycasts.
    bool AcceptsRaycast(Vector2 screenPoint, Camera* eventCamera);
    ZZ_METHOD(AcceptsRaycast);
};

struct UIVertex
{
    ZZ_STRUCT(UIVertex);

public:
    ZZ_FIELD(Vector3, position);
    ZZ_FIELD(Vector3, normal);
    ZZ_FIELD(Color32, color);
    ZZ_FIELD(Vector2, uv0);
    ZZ_FIELD(Vector2, uv1);
    ZZ_FIELD(Vector4, tangent);

    static constexpr Color32 kDefaultColor = Color32(255, 255, 255, 255);
    static constexpr Vector4 kDefaultTangent = Vector4(1.0F, 0.0F, 0.0F, -1.0F);
    // Position zero, normal (0, 0, -1), white, zero coordinates, the default tangent.
    static UIVertex simpleVert();
    ZZ_METHOD(simpleVert);
};

class CanvasRenderer : public Component
{
    ZZ_CLASS_EX(CanvasRenderer, Component, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Renderers take at most this many vertices.
    static constexpr int32_t kMaxVertices = 65535;

    void SetColor(Color color);
    ZZ_METHOD(SetColor);
    Color GetColor();
    ZZ_METHOD(GetColor);
    void set_isMask(bool value);
    ZZ_METHOD(set_isMask);
    void SetMaterial(Material* material, Texture* texture);
    ZZ_METHOD(SetMaterial);
    // More than 65535 vertices: a warning, and the list is emptied before it is passed on.
    void SetVertices(System::Collections::Generic::List<UIVertex>* vertices);
    ZZ_METHOD_SIG(SetVertices, void(System::Collections::Generic::List<UIVertex>*));
    void SetVertices(Managed::Array<UIVertex>* vertices, int32_t size);
    ZZ_METHOD_SIG(SetVertices, void(Managed::Array<UIVertex>*, int32_t));
    void Clear();
    ZZ_METHOD(Clear);
    int32_t get_absoluteDepth();
    ZZ_METHOD(get_absoluteDepth);
};

class RectTransformUtility : public System::Object
{
    ZZ_CLASS_EX(RectTransformUtility, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Four corners of scratch space, made when the class is first used.
    ZZ_STATIC_FIELD(Managed::Array<Vector3>*, s_Corners);
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vector2 screenPoint, Camera* camera);
    ZZ_METHOD(RectangleContainsScreenPoint);
    static Vector2 PixelAdjustPoint(Vector2 point, Transform* elementTransform, Canvas* canvas);
    ZZ_METHOD(PixelAdjustPoint);
    static Rect PixelAdjustRect(RectTransform* rectTransform, Canvas* canvas);
    ZZ_METHOD(PixelAdjustRect);
    // Without a camera: the ray from (x, y, -100) along +z.
    static Ray ScreenPointToRay(Camera* camera, Vector2 screenPos);
    ZZ_METHOD(ScreenPointToRay);
    static bool ScreenPointToWorldPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                   Vector3& worldPoint);
    ZZ_METHOD(ScreenPointToWorldPointInRectangle);
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vector2 screenPoint, Camera* camera,
                                                   Vector2& localPoint);
    ZZ_METHOD(ScreenPointToLocalPointInRectangle);
    static void FlipLayoutOnAxis(RectTransform* rect, int32_t axis, bool keepPositioning, bool recursive);
    ZZ_METHOD(FlipLayoutOnAxis);
    static void FlipLayoutAxes(RectTransform* rect, bool keepPositioning, bool recursive);
    ZZ_METHOD(FlipLayoutAxes);

private:
    // The class's static initialiser.
    static void EnsureStatics();
};
} // namespace ZozezEngine

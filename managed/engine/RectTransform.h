#pragma once
// ZozezEngine.RectTransform: a transform laid out inside its parent's rectangle by anchors,
// an anchored position, a size delta and a pivot (all kept by the engine), with the managed
// corner and inset helpers of the layout code, and the engine's request to re-apply driven
// properties. Main thread.

#include "managed/engine/Rect.h"
#include "managed/engine/Transform.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

namespace ZozezEngine
{
class RectTransform;

// void (RectTransform driven)
class ReapplyDrivenProperties : public System::MulticastDelegate
{
    ZZ_CLASS_EX(ReapplyDrivenProperties, System::MulticastDelegate,
                Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);
};

class RectTransform : public Transform
{
    ZZ_CLASS_EX(RectTransform, Transform, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    // Edges: 0 left, 1 right, 2 top, 3 bottom. Axes: 0 horizontal, 1 vertical.
    ZZ_STATIC_FIELD(ReapplyDrivenProperties*, reapplyDrivenProperties);

    Rect get_rect();
    ZZ_METHOD(get_rect);
    Vector2 get_anchorMin();
    ZZ_METHOD(get_anchorMin);
    void set_anchorMin(Vector2 value);
    ZZ_METHOD(set_anchorMin);
    Vector2 get_anchorMax();
    ZZ_METHOD(get_anchorMax);
    void set_anchorMax(Vector2 value);
    ZZ_METHOD(set_anchorMax);
    Vector2 get_anchoredPosition();
    ZZ_METHOD(get_anchoredPosition);
    void set_anchoredPosition(Vector2 value);
    ZZ_METHOD(set_anchoredPosition);
    Vector2 get_sizeDelta();
    ZZ_METHOD(get_sizeDelta);
    void set_sizeDelta(Vector2 value);
    ZZ_METHOD(set_sizeDelta);
    Vector2 get_pivot();
    ZZ_METHOD(get_pivot);
    void set_pivot(Vector2 value);
    ZZ_METHOD(set_pivot);

    static void add_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    ZZ_METHOD(add_reapplyDrivenProperties);
    static void remove_reapplyDrivenProperties(ReapplyDrivenProperties* value);
    ZZ_METHOD(remove_reapplyDrivenProperties);
    // Called by the engine; invokes the notification when one is registered.
    static void SendReapplyDrivenProperties(RectTransform* driven);
    ZZ_METHOD(SendReapplyDrivenProperties);

    // Corners 0-3: bottom-left, top-left, top-right, bottom-right; an array shorter than 4
    // logs an error and is left alone.
    void GetLocalCorners(Managed::Array<Vector3>* fourCornersArray);
    ZZ_METHOD(GetLocalCorners);
    void GetWorldCorners(Managed::Array<Vector3>* fourCornersArray);
    ZZ_METHOD(GetWorldCorners);
    void PlaceFromParentEdge(int32_t edge, float inset, float size);
    ZZ_METHOD(PlaceFromParentEdge);
    void SetSizeKeepingAnchors(int32_t axis, float size);
    ZZ_METHOD(SetSizeKeepingAnchors);
};

// The record through which a layout control declares the rectangle properties it drives
// (for editing tools). It holds no data and its operations do nothing at run time.
struct DrivenRectTracker
{
    ZZ_STRUCT(DrivenRectTracker);

public:
    // The four anchor components, as the controls declare them.
    static constexpr int32_t kAnchors = 0xF00;

    void Add(Object*, RectTransform*, int32_t) {}
    ZZ_METHOD(Add);
    void Clear() {}
    ZZ_METHOD(Clear);
};
} // namespace ZozezEngine

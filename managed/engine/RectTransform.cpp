/*
 * Wraps the engine's rectangle layout properties and builds corner and placement helpers on top of
 * them. Property reads and writes pass straight to the engine through pointers to local values.
 * The helpers read a whole vector, change the component of one axis and write the vector back, so
 * the other axis keeps its setting. A static delegate, shared by all instances, carries the
 * engine's request to re-apply driven properties to its subscribers.
 */
#include "managed/engine/RectTransform.h"

#include "managed/engine/Debug.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/UICalls.h"

namespace ZozezEngine
{
namespace
{
constexpr const char* kLocalCornersError =
    "Calling GetLocalCorners with an array that is null or has less than 4 elements.";
constexpr const char* kWorldCornersError =
    "Calling GetWorldCorners with an array that is null or has less than 4 elements.";

void LogCornerError(const char* text)
{
    Debug::LogError(reinterpret_cast<System::Object*>(Managed::NewString(text)));
}

// Returns a reference so that callers can assign to the chosen component; 0 picks x and any other
// index picks y.
float& RectAxisPart(Vector2& v, int32_t index)
{
    return index == 0 ? v.x : v.y;
}
} // namespace

Rect RectTransform::get_rect()
{
    Rect value{};
    Calls::RectTransform_INTERNAL_get_rect(this, &value);
    return value;
}

// Defines a getter and setter pair for one Vector2 property. The name is pasted into the engine
// call names, so it must match them exactly.
#define ZZ_RECT_VECTOR_PROPERTY(name_)                                                                                 \
    Vector2 RectTransform::get_##name_()                                                                               \
    {                                                                                                                  \
        Vector2 value{};                                                                                               \
        Calls::RectTransform_INTERNAL_get_##name_(this, &value);                                                       \
        return value;                                                                                                  \
    }                                                                                                                  \
    void RectTransform::set_##name_(Vector2 value)                                                                     \
    {                                                                                                                  \
        Calls::RectTransform_INTERNAL_set_##name_(this, &value);                                                       \
    }
ZZ_RECT_VECTOR_PROPERTY(anchorMin)
ZZ_RECT_VECTOR_PROPERTY(anchorMax)
ZZ_RECT_VECTOR_PROPERTY(anchoredPosition)
ZZ_RECT_VECTOR_PROPERTY(sizeDelta)
ZZ_RECT_VECTOR_PROPERTY(pivot)
#undef ZZ_RECT_VECTOR_PROPERTY

void RectTransform::add_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    // Combining yields a new delegate rather than changing the old one, so the result must be
    // stored back; the cast restores the specific delegate type.
    reapplyDrivenProperties =
        Managed::Cast<ReapplyDrivenProperties>(Managed::CombineDelegates(reapplyDrivenProperties, value));
}

void RectTransform::remove_reapplyDrivenProperties(ReapplyDrivenProperties* value)
{
    // Removing the last subscriber yields null, which SendReapplyDrivenProperties tests before
    // invoking.
    reapplyDrivenProperties =
        Managed::Cast<ReapplyDrivenProperties>(Managed::RemoveDelegate(reapplyDrivenProperties, value));
}

void RectTransform::SendReapplyDrivenProperties(RectTransform* driven)
{
    if (reapplyDrivenProperties == nullptr)
        return;
    void* args[] = {driven};
    Managed::InvokeDelegate(reapplyDrivenProperties, args);
}

void RectTransform::GetLocalCorners(Managed::Array<Vector3>* corners)
{
    if (corners == nullptr || corners->Length() < 4)
    {
        LogCornerError(kLocalCornersError);
        return;
    }
    const Rect r = get_rect();
    // The rectangle is relative to the pivot, so corners can be negative: x -50 and width 100 give
    // a right edge of 50. All corners have z 0.
    const float x1 = r.x + r.width;
    const float y1 = r.y + r.height;
    (*corners)[0] = Vector3(r.x, r.y, 0.0F);
    (*corners)[1] = Vector3(r.x, y1, 0.0F);
    (*corners)[2] = Vector3(x1, y1, 0.0F);
    (*corners)[3] = Vector3(x1, r.y, 0.0F);
}

void RectTransform::GetWorldCorners(Managed::Array<Vector3>* corners)
{
    // Checked here as well as in GetLocalCorners, so the error names this method and the loop
    // below never runs on an unfit array.
    if (corners == nullptr || corners->Length() < 4)
    {
        LogCornerError(kWorldCornersError);
        return;
    }
    // The array first holds the local corners, then each one is replaced by its world position, so
    // no second buffer is needed. Elements past the fourth are untouched.
    GetLocalCorners(corners);
    for (int32_t i = 0; i < 4; ++i)
        (*corners)[i] = TransformPoint((*corners)[i]);
}

// Pins the rectangle to one parent edge, with inset as the gap from that edge and size as the
// extent along its axis. The edge must be 0 to 3.
void RectTransform::PlaceFromParentEdge(int32_t edge, float inset, float size)
{
    const int32_t axis = (edge == 2 || edge == 3) ? 1 : 0;
    const float end = (edge == 1 || edge == 2) ? 1.0F : 0.0F;
    // Both anchors go to the same end of the axis, 0 for left or bottom and 1 for right or top.
    // The anchor span is then zero, which makes sizeDelta equal to the size itself.
    Vector2 anchor = get_anchorMin();
    RectAxisPart(anchor, axis) = end;
    set_anchorMin(anchor);
    anchor = get_anchorMax();
    RectAxisPart(anchor, axis) = end;
    set_anchorMax(anchor);
    Vector2 size2 = get_sizeDelta();
    RectAxisPart(size2, axis) = size;
    set_sizeDelta(size2);
    Vector2 position = get_anchoredPosition();
    Vector2 pivot = get_pivot();
    // The anchored position locates the pivot, so the part of the size between edge and pivot is
    // added to the inset. With inset 10, size 100 and pivot 0.25, the left edge gives 10 + 25 = 35
    // and the right edge gives -10 - 75 = -85.
    RectAxisPart(position, axis) = (edge == 0 || edge == 3) ? inset + size * RectAxisPart(pivot, axis)
                                                            : -inset - size * (1.0F - RectAxisPart(pivot, axis));
    set_anchoredPosition(position);
}

void RectTransform::SetSizeKeepingAnchors(int32_t axis, float size)
{
    Vector2 parentSize(0.0F, 0.0F);
    Transform* parent = get_parent();
    // Without a live RectTransform parent the parent size stays zero, and the delta below becomes
    // the requested size.
    if (parent != nullptr && Managed::GetObjectClass(parent) == Managed::ClassOf<RectTransform>() && IsAlive(parent))
    {
        const Rect r = static_cast<RectTransform*>(parent)->get_rect();
        parentSize = Vector2(r.width, r.height);
    }
    Vector2 delta = get_sizeDelta();
    Vector2 minimum = get_anchorMin();
    Vector2 maximum = get_anchorMax();
    // The size is the anchor span times the parent size, plus the delta, solved here for the
    // delta. For size 120, a parent of 200 and anchors 0.25 and 0.75, it is 120 - 200 * 0.5 = 20.
    RectAxisPart(delta, axis) =
        size - RectAxisPart(parentSize, axis) * (RectAxisPart(maximum, axis) - RectAxisPart(minimum, axis));
    set_sizeDelta(delta);
}
} // namespace ZozezEngine

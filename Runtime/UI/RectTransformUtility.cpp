/*
 * Tests screen points against a rectangle's world corners, and moves points and rectangles onto a
 * canvas's scaled grid. The hit test turns the local rectangle into four world corners, then uses
 * either two ray-triangle tests or the flat quad distance. The snapping functions first fill a
 * SnapSpace, which carries the matrices, scale and offset of one call, and go on only if that
 * succeeds. Each point then goes from element space to canvas space, is rounded there and returns
 * through the inverse matrix.
 */
#include "Runtime/UI/RectTransformUtility.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/RectTransform.h"
#include "Runtime/UI/detail/UIObjectHelpers.h"

#include <algorithm>
#include <cmath>

namespace UI::RectTransformUtility
{
namespace
{
float SegmentDistance(const Vector3f& p, const Vector3f& a, const Vector3f& b)
{
    const Vector3f ab = b - a;
    const float lengthSq = Dot(ab, ab);
    // The fraction along the segment of the point's foot; a zero-length segment skips the division
    // and is measured from a.
    const float t = lengthSq != 0.0F ? Dot(p - a, ab) / lengthSq : 0.0F;
    if (lengthSq == 0.0F || t < 0.0F)
        return Magnitude(p - a);
    if (t > 1.0F)
        return Magnitude(p - b);
    return Magnitude(p - (a + ab * t));
}

// Homogeneous transform with the 1e-7 guard of the snapping.
Vector3f ProjectPoint(const Matrix4x4f& m, const Vector3f& p)
{
    const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
    if (std::fabs(w) <= 1e-7F)
        return Vector3f(0.0F, 0.0F, 0.0F);
    return m.MultiplyPoint3(p) * (1.0F / w);
}

struct SnapSpace
{
    Matrix4x4f toCanvas;
    Matrix4x4f fromCanvas;
    Rectf canvasRect;
    float scale = 1.0F;
    Vector3f offset;
};

// Nearest whole number with exact halves going down: 2.5 gives 2 and 2.6 gives 3.
float SnapHalf(float v)
{
    return std::floor(v + 0.4999F);
}

// Adds up how far each ancestor's scaled x and y would move when rounded, from the parent up to
// but excluding the canvas. With scale 2 a local x of 10.3 becomes 20.6, rounds to 21 and adds
// 0.4, which the final division turns into 0.2. The element's own position is not counted, and z
// stays 0.
Vector3f GetParentRoundingOffset(Transform* element, Transform* canvasTransform, float scale)
{
    Vector3f sum(0.0F, 0.0F, 0.0F);
    int depth = 0;
    for (Transform* t = element->GetParent(); t != nullptr && t != canvasTransform && depth < kMaxTransformDepth;
         t = t->GetParent(), ++depth)
    {
        const Vector3f& local = t->GetLocalPosition();
        sum.x += SnapHalf(scale * local.x) - scale * local.x;
        sum.y += SnapHalf(scale * local.y) - scale * local.y;
    }
    return sum * (1.0F / scale);
}

bool MakeSnapSpace(Transform* element, Canvas* canvas, SnapSpace& space)
{
    if (element == nullptr || canvas == nullptr || canvas->GetRenderMode() == kRenderModeWorldSpace)
        return false;
    space.scale = canvas->GetRootCanvas()->GetScaleFactor();
    // Both the parent offset and Snap divide by the scale, so zero has to stop here.
    if (space.scale == 0.0F)
        return false;
    RectTransform* canvasRect = canvas->GetRectTransform();
    if (canvasRect == nullptr)
        return false;
    space.toCanvas = canvasRect->GetWorldToLocalMatrix();
    // The product applies the element's matrix first: element space to world, then world to canvas
    // space.
    space.toCanvas *= element->GetLocalToWorldMatrix();
    Matrix4x4f::Invert(space.toCanvas, space.fromCanvas);
    space.canvasRect = canvasRect->GetRect();
    space.offset = GetParentRoundingOffset(element, canvasRect, space.scale);
    return true;
}

Vector3f Snap(const SnapSpace& space, const Vector3f& p)
{
    Vector3f q = ProjectPoint(space.toCanvas, p);
    const float s = space.scale;
    const Rectf& k = space.canvasRect;
    // The grid starts at the canvas rectangle's corner: the scaled coordinate ends a whole number
    // of steps from k.x. With s = 2, k.x = -100.5 and q.x = 10.3, the floor gives 121, the sum
    // 20.5 and the result 10.25.
    q.x = (k.x + std::floor(s * q.x - k.x + 0.5F)) / s;
    q.y = (k.y + std::floor(s * q.y - k.y + 0.5F)) / s;
    return ProjectPoint(space.fromCanvas, q);
}
} // namespace

float PointToQuadDistance(const Vector3f& point, const Vector3f* corners)
{
    bool odd = false;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& p = corners[i];
        const Vector3f& q = corners[(i + 1) % 4];
        // The first half holds only when the edge's ends lie on different sides of the point's
        // height, so p.y and q.y differ and the division cannot be by zero.
        if ((point.y < p.y) != (point.y < q.y) && point.x < q.x + (point.y - q.y) * (p.x - q.x) / (p.y - q.y))
            odd = !odd;
    }
    if (odd)
        return 0.0F;
    const Vector3f flat(point.x, point.y, 0.0F);
    float best = SegmentDistance(flat, corners[0], corners[1]);
    for (int i = 1; i < 4; ++i)
        best = std::min(best, SegmentDistance(flat, corners[i], corners[(i + 1) % 4]));
    return best;
}

bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera)
{
    if (rect == nullptr)
        return true;
    const Rectf r = rect->GetRect();
    // The corners run round the outline. The edge walk joins neighbours in this order, and the two
    // triangles share the diagonal from corner 0 to corner 2.
    Vector3f corners[4] = {{r.x, r.y, 0.0F},
                           {r.x, r.y + r.height, 0.0F},
                           {r.x + r.width, r.y + r.height, 0.0F},
                           {r.x + r.width, r.y, 0.0F}};
    for (Vector3f& corner : corners)
        corner = rect->TransformPoint(corner);
    if (camera != nullptr)
    {
        const Ray ray = camera->ScreenPointToRay(Vector3f(screenPoint.x, screenPoint.y, 0.0F));
        return IntersectRayTriangle(ray, corners[0], corners[1], corners[2]) ||
               IntersectRayTriangle(ray, corners[0], corners[2], corners[3]);
    }
    // On a unit square at z = 0, the point (1, 0.5) fails the crossing test but is at distance 0
    // from the right edge, so it still counts as contained.
    return PointToQuadDistance(Vector3f(screenPoint.x, screenPoint.y, 0.0F), corners) == 0.0F;
}

Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas)
{
    SnapSpace space;
    if (!MakeSnapSpace(element, canvas, space))
        return point;
    const Vector3f p(point.x + space.offset.x, point.y + space.offset.y, space.offset.z);
    const Vector3f snapped = Snap(space, p);
    return Vector2f(snapped.x, snapped.y);
}

Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas)
{
    if (rect == nullptr)
        return Rectf();
    const Rectf r = rect->GetRect();
    SnapSpace space;
    if (!MakeSnapSpace(rect, canvas, space))
        return r;
    const Vector3f& o = space.offset;
    // Each side is snapped through its midpoint, and the size follows from the snapped sides. With
    // scale 1, matching axes, a canvas corner at 0 and no offset, x 0.4 and width 10.3 give sides
    // 0 and 11, hence width 11, not 10.
    const Vector3f left = Snap(space, Vector3f(r.x + o.x, r.y + r.height * 0.5F + o.y, o.z));
    const Vector3f bottom = Snap(space, Vector3f(r.x + r.width * 0.5F + o.x, r.y + o.y, o.z));
    const Vector3f right = Snap(space, Vector3f(r.x + r.width + o.x, r.y + r.height * 0.5F + o.y, o.z));
    const Vector3f top = Snap(space, Vector3f(r.x + r.width * 0.5F + o.x, r.y + r.height + o.y, o.z));
    return Rectf(left.x, bottom.y, right.x - left.x, top.y - bottom.y);
}
} // namespace UI::RectTransformUtility

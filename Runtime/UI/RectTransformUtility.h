#pragma once
// Stateless geometry of rect transforms for scripts: whether a screen point lies on a
// rectangle, and points and rectangles snapped to whole screen pixels of a canvas.
// Main thread.

#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Transform;

namespace UI
{
class Canvas;
class RectTransform;

namespace RectTransformUtility
{
// True without a rect transform; with a camera by its ray through the point, without one by
// the point lying in the rectangle's world quad projected onto x and y.
bool RectangleContainsScreenPoint(RectTransform* rect, const Vector2f& screenPoint, Camera* camera);
// The point snapped to the canvas's pixel grid; unchanged for world canvases or missing objects.
Vector2f PixelAdjustPoint(const Vector2f& point, Transform* element, Canvas* canvas);
Rectf PixelAdjustRect(RectTransform* rect, Canvas* canvas);
// 0 inside the quad (x-y plane, even-odd rule), else the distance to its nearest edge.
float PointToQuadDistance(const Vector3f& point, const Vector3f* corners);
} // namespace RectTransformUtility
} // namespace UI

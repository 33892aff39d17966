#pragma once
// The check every polygon passes before Box2D sees it: Box2D's polygon constructor does
// not accept degenerate input.

#include "Runtime/Math/Vector2.h"

// True when the points (3 to 8) weld to at least 3 distinct points whose convex hull
// closes within 8 points, has no edge shorter than the library tolerates and a finite
// area above float epsilon.
bool IsValidConvexPolygon(const Vector2f* points, int count);

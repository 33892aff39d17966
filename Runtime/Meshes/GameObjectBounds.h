#pragma once
// Bounds of a whole game object, for code that fits itself to an object (colliders and
// joints on reset, the renderer bounds scripts read). Main thread.

#include "Runtime/Math/AABB.h"

namespace Zozez
{
class GameObject;
}

// World bounds: the renderer's when the game object is active and the renderer visible;
// else the mesh filter's mesh bounds, or the sprite renderer's sprite bounds, carried
// through the transform. 1 with bounds; 0 with a zero box when there is nothing to measure.
int GetWorldAABB(AABB& out, Zozez::GameObject& gameObject);

// Local bounds: the enabled renderer's bounds (on an active object, its transform
// information brought up to date) carried into the object's space; else the mesh filter's
// mesh bounds. False with a zero box when there is neither.
bool CalculateGameObjectLocalBounds(Zozez::GameObject& gameObject, AABB& out);

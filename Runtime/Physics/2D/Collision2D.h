#pragma once
// The collision value a script's "OnCollisionEnter2D", "OnCollisionStay2D" or
// "OnCollisionExit2D" receives, built from a delivered contact record as seen from the
// receiver's side. The scripting bridge wraps it into the managed Collision2D and
// ContactPoint2D objects (same field order, engine objects as their managed wrappers).

#include "Runtime/Math/Vector2.h"

#include <vector>

class Collider2D;
class Rigidbody2D;
struct ContactRecord2D;

struct ContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
};

struct Collision2D
{
    Rigidbody2D* rigidbody = nullptr;
    Collider2D* collider = nullptr;
    std::vector<ContactPoint2D> contacts;
    Vector2f relativeVelocity;
};

// The receiver on side A (side byte set) sees side B's body and collider, the normal and
// the relative velocity negated; side B sees the record as stored.
Collision2D CreateCollision2D(const ContactRecord2D& record);

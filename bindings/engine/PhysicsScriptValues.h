#pragma once
// The engine's view of the collision values it gives to scripts: the managed layouts of
// ContactPoint, Collision, ContactPoint2D and Collision2D (the managed classes check
// theirs against these), filled field by field by the collision-message converters.

#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "platform/runtime/ObjectLayout.h"

struct ScriptContactPoint
{
    Vector3f point;
    Vector3f normal;
    ScriptingObjectPtr thisCollider;
    ScriptingObjectPtr otherCollider;
};

struct ScriptCollision : System::Object
{
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};

struct ScriptContactPoint2D
{
    Vector2f point;
    Vector2f normal;
    ScriptingObjectPtr collider;
    ScriptingObjectPtr otherCollider;
};

struct ScriptCollision2D : System::Object
{
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
    Vector2f relativeVelocity;
};

/*
 * Carries reads and writes of collider properties to the engine through the Calls functions and
 * keeps no state of its own. Flags, numbers and object references travel in a single call. Bounds
 * and vectors take two steps: the public getter or setter owns a local value and lends it by
 * reference to an INTERNAL_ method, which gives its address to the engine. Box, sphere and capsule
 * each repeat that pair for center, because the engine call differs by class.
 */
#include "managed/engine/Collider.h"

#include "managed/engine/calls/ColliderCalls.h"

namespace ZozezEngine
{
// ---- Collider ----------------------------------------------------------------------------

bool Collider::get_enabled()
{
    return Calls::Collider_get_enabled(this);
}

void Collider::set_enabled(bool value)
{
    // The internal call takes the flag as an integer, so true goes over as 1 and false as 0.
    Calls::Collider_set_enabled(this, value ? 1 : 0);
}

Rigidbody* Collider::get_attachedRigidbody()
{
    return Calls::Collider_get_attachedRigidbody(this);
}

bool Collider::get_isTrigger()
{
    return Calls::Collider_get_isTrigger(this);
}

void Collider::set_isTrigger(bool value)
{
    Calls::Collider_set_isTrigger(this, value ? 1 : 0);
}

PhysicMaterial* Collider::get_sharedMaterial()
{
    return Calls::Collider_get_sharedMaterial(this);
}

void Collider::set_sharedMaterial(PhysicMaterial* value)
{
    // The reference is handed on as it is, null included; no test happens on this side.
    Calls::Collider_set_sharedMaterial(this, value);
}

Bounds Collider::get_bounds()
{
    // Value-initialised so that the structure has defined contents before the engine writes
    // through the reference.
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

void Collider::INTERNAL_get_bounds(Bounds& value)
{
    Calls::Collider_INTERNAL_get_bounds(this, &value);
}

// ---- BoxCollider -------------------------------------------------------------------------

Vector3 BoxCollider::get_center()
{
    // The caller gets this local by value, so changing its y does not move the box. To shift the
    // box, read the center, change it and pass it to set_center.
    Vector3 value{};
    INTERNAL_get_center(value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    // The parameter is this method's own copy, so the address that reaches the engine does not
    // point into the caller's variable.
    INTERNAL_set_center(value);
}

void BoxCollider::INTERNAL_get_center(Vector3& value)
{
    Calls::BoxCollider_INTERNAL_get_center(this, &value);
}

// The reference is not const, so a temporary cannot be passed here directly; set_center supplies a
// named object.
void BoxCollider::INTERNAL_set_center(Vector3& value)
{
    Calls::BoxCollider_INTERNAL_set_center(this, &value);
}

Vector3 BoxCollider::get_size()
{
    Vector3 value{};
    INTERNAL_get_size(value);
    return value;
}

void BoxCollider::set_size(Vector3 value)
{
    INTERNAL_set_size(value);
}

void BoxCollider::INTERNAL_get_size(Vector3& value)
{
    Calls::BoxCollider_INTERNAL_get_size(this, &value);
}

void BoxCollider::INTERNAL_set_size(Vector3& value)
{
    Calls::BoxCollider_INTERNAL_set_size(this, &value);
}

// ---- SphereCollider ----------------------------------------------------------------------

Vector3 SphereCollider::get_center()
{
    // The body matches the box's getter, but the INTERNAL_ name resolves to the sphere's own
    // method and so to the sphere's engine call.
    Vector3 value{};
    INTERNAL_get_center(value);
    return value;
}

void SphereCollider::set_center(Vector3 value)
{
    INTERNAL_set_center(value);
}

void SphereCollider::INTERNAL_get_center(Vector3& value)
{
    Calls::SphereCollider_INTERNAL_get_center(this, &value);
}

void SphereCollider::INTERNAL_set_center(Vector3& value)
{
    Calls::SphereCollider_INTERNAL_set_center(this, &value);
}

float SphereCollider::get_radius()
{
    return Calls::SphereCollider_get_radius(this);
}

void SphereCollider::set_radius(float value)
{
    Calls::SphereCollider_set_radius(this, value);
}

// ---- MeshCollider ------------------------------------------------------------------------

Mesh* MeshCollider::get_sharedMesh()
{
    return Calls::MeshCollider_get_sharedMesh(this);
}

void MeshCollider::set_sharedMesh(Mesh* value)
{
    Calls::MeshCollider_set_sharedMesh(this, value);
}

// ---- CapsuleCollider ---------------------------------------------------------------------

Vector3 CapsuleCollider::get_center()
{
    Vector3 value{};
    INTERNAL_get_center(value);
    return value;
}

void CapsuleCollider::set_center(Vector3 value)
{
    INTERNAL_set_center(value);
}

void CapsuleCollider::INTERNAL_get_center(Vector3& value)
{
    Calls::CapsuleCollider_INTERNAL_get_center(this, &value);
}

void CapsuleCollider::INTERNAL_set_center(Vector3& value)
{
    Calls::CapsuleCollider_INTERNAL_set_center(this, &value);
}

float CapsuleCollider::get_radius()
{
    return Calls::CapsuleCollider_get_radius(this);
}

void CapsuleCollider::set_radius(float value)
{
    Calls::CapsuleCollider_set_radius(this, value);
}

float CapsuleCollider::get_height()
{
    return Calls::CapsuleCollider_get_height(this);
}

void CapsuleCollider::set_height(float value)
{
    Calls::CapsuleCollider_set_height(this, value);
}

int32_t CapsuleCollider::get_direction()
{
    // The axis is a plain integer in both directions, so a script that sets 1 selects y by number.
    return Calls::CapsuleCollider_get_direction(this);
}

void CapsuleCollider::set_direction(int32_t value)
{
    Calls::CapsuleCollider_set_direction(this, value);
}
} // namespace ZozezEngine

#include "managed/engine/Collider.h"

namespace ZozezEngine
{
// ---- Collider ----------------------------------------------------------------------------

bool Collider::get_enabled()
{
    using Fn = bool (*)(Collider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::get_enabled()")(this);
}

void Collider::set_enabled(bool value)
{
    using Fn = void (*)(Collider*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::set_enabled(System.Boolean)")(this, value ? 1 : 0);
}

Rigidbody* Collider::get_attachedRigidbody()
{
    using Fn = Rigidbody* (*)(Collider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::get_attachedRigidbody()")(this);
}

bool Collider::get_isTrigger()
{
    using Fn = bool (*)(Collider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::get_isTrigger()")(this);
}

void Collider::set_isTrigger(bool value)
{
    using Fn = void (*)(Collider*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::set_isTrigger(System.Boolean)")(this, value ? 1 : 0);
}

PhysicMaterial* Collider::get_sharedMaterial()
{
    using Fn = PhysicMaterial* (*)(Collider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::get_sharedMaterial()")(this);
}

void Collider::set_sharedMaterial(PhysicMaterial* value)
{
    using Fn = void (*)(Collider*, PhysicMaterial*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::set_sharedMaterial(ZozezEngine.PhysicMaterial)")(this, value);
}

Bounds Collider::get_bounds()
{
    Bounds value{};
    INTERNAL_get_bounds(value);
    return value;
}

void Collider::INTERNAL_get_bounds(Bounds& value)
{
    using Fn = void (*)(Collider*, Bounds*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Collider::INTERNAL_get_bounds(ZozezEngine.Bounds&)")(this, &value);
}

// ---- BoxCollider -------------------------------------------------------------------------

Vector3 BoxCollider::get_center()
{
    Vector3 value{};
    INTERNAL_get_center(value);
    return value;
}

void BoxCollider::set_center(Vector3 value)
{
    INTERNAL_set_center(value);
}

void BoxCollider::INTERNAL_get_center(Vector3& value)
{
    using Fn = void (*)(BoxCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BoxCollider::INTERNAL_get_center(ZozezEngine.Vector3&)")(this, &value);
}

void BoxCollider::INTERNAL_set_center(Vector3& value)
{
    using Fn = void (*)(BoxCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BoxCollider::INTERNAL_set_center(ZozezEngine.Vector3&)")(this, &value);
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
    using Fn = void (*)(BoxCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BoxCollider::INTERNAL_get_size(ZozezEngine.Vector3&)")(this, &value);
}

void BoxCollider::INTERNAL_set_size(Vector3& value)
{
    using Fn = void (*)(BoxCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.BoxCollider::INTERNAL_set_size(ZozezEngine.Vector3&)")(this, &value);
}

// ---- SphereCollider ----------------------------------------------------------------------

Vector3 SphereCollider::get_center()
{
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
    using Fn = void (*)(SphereCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SphereCollider::INTERNAL_get_center(ZozezEngine.Vector3&)")(this, &value);
}

void SphereCollider::INTERNAL_set_center(Vector3& value)
{
    using Fn = void (*)(SphereCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SphereCollider::INTERNAL_set_center(ZozezEngine.Vector3&)")(this, &value);
}

float SphereCollider::get_radius()
{
    using Fn = float (*)(SphereCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.SphereCollider::get_radius()")(this);
}

void SphereCollider::set_radius(float value)
{
    using Fn = void (*)(SphereCollider*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.SphereCollider::set_radius(System.Single)")(this, value);
}

// ---- MeshCollider ------------------------------------------------------------------------

Object* MeshCollider::get_sharedMesh()
{
    using Fn = Object* (*)(MeshCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshCollider::get_sharedMesh()")(this);
}

void MeshCollider::set_sharedMesh(Object* value)
{
    using Fn = void (*)(MeshCollider*, Object*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.MeshCollider::set_sharedMesh(ZozezEngine.Mesh)")(this, value);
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
    using Fn = void (*)(CapsuleCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::INTERNAL_get_center(ZozezEngine.Vector3&)")(this, &value);
}

void CapsuleCollider::INTERNAL_set_center(Vector3& value)
{
    using Fn = void (*)(CapsuleCollider*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::INTERNAL_set_center(ZozezEngine.Vector3&)")(this, &value);
}

float CapsuleCollider::get_radius()
{
    using Fn = float (*)(CapsuleCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::get_radius()")(this);
}

void CapsuleCollider::set_radius(float value)
{
    using Fn = void (*)(CapsuleCollider*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::set_radius(System.Single)")(this, value);
}

float CapsuleCollider::get_height()
{
    using Fn = float (*)(CapsuleCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::get_height()")(this);
}

void CapsuleCollider::set_height(float value)
{
    using Fn = void (*)(CapsuleCollider*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::set_height(System.Single)")(this, value);
}

int32_t CapsuleCollider::get_direction()
{
    using Fn = int32_t (*)(CapsuleCollider*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::get_direction()")(this);
}

void CapsuleCollider::set_direction(int32_t value)
{
    using Fn = void (*)(CapsuleCollider*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.CapsuleCollider::set_direction(System.Int32)")(this, value);
}
} // namespace ZozezEngine

// Internal calls of ZozezEngine.Collider and its shapes (box, sphere, mesh, capsule). Sizes,
// radii and heights pass unchecked; a null material or mesh clears the reference. Main
// thread.

#include "bindings/engine/BindingConventions.h"
#include "bindings/engine/PhysicsBindingSupport.h"

#include "Runtime/Math/AABB.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/CapsuleCollider.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Physics/SphereCollider.h"

namespace
{
template <class T> T& Self(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<T>(self);
}

// ---- Collider ------------------------------------------------------------------------

bool Collider_Get_Custom_PropEnabled(ScriptingObjectPtr self)
{
    return Self<Collider>(self).GetEnabled();
}

void Collider_Set_Custom_PropEnabled(ScriptingObjectPtr self, int32_t value)
{
    Self<Collider>(self).SetEnabled(value != 0);
}

ScriptingObjectPtr Collider_Get_Custom_PropAttachedRigidbody(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(Self<Collider>(self).GetRigidbody());
}

bool Collider_Get_Custom_PropIsTrigger(ScriptingObjectPtr self)
{
    return Self<Collider>(self).GetIsTrigger();
}

void Collider_Set_Custom_PropIsTrigger(ScriptingObjectPtr self, int32_t value)
{
    Self<Collider>(self).SetIsTrigger(value != 0);
}

ScriptingObjectPtr Collider_Get_Custom_PropSharedMaterial(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(Self<Collider>(self).GetMaterial().Get());
}

void Collider_Set_Custom_PropSharedMaterial(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Collider& collider = Self<Collider>(self);
    collider.SetMaterial(ScriptingObjectToPPtr<PhysicMaterial>(value));
}

void Collider_CUSTOM_INTERNAL_get_bounds(ScriptingObjectPtr self, AABB* value)
{
    *value = Self<Collider>(self).GetBounds();
}

// ---- BoxCollider ---------------------------------------------------------------------

void BoxCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<BoxCollider>(self).GetCenter();
}

void BoxCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<BoxCollider>(self).SetCenter(*value);
}

void BoxCollider_CUSTOM_INTERNAL_get_size(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<BoxCollider>(self).GetSize();
}

void BoxCollider_CUSTOM_INTERNAL_set_size(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<BoxCollider>(self).SetSize(*value);
}

// ---- SphereCollider ------------------------------------------------------------------

void SphereCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<SphereCollider>(self).GetCenter();
}

void SphereCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<SphereCollider>(self).SetCenter(*value);
}

float SphereCollider_Get_Custom_PropRadius(ScriptingObjectPtr self)
{
    return Self<SphereCollider>(self).GetRadius();
}

void SphereCollider_Set_Custom_PropRadius(ScriptingObjectPtr self, float value)
{
    Self<SphereCollider>(self).SetRadius(value);
}

// ---- MeshCollider --------------------------------------------------------------------

ScriptingObjectPtr MeshCollider_Get_Custom_PropSharedMesh(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(ResolveMeshReference(Self<MeshCollider>(self).GetSharedMesh()));
}

void MeshCollider_Set_Custom_PropSharedMesh(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    MeshCollider& collider = Self<MeshCollider>(self);
    collider.SetSharedMesh(ScriptingObjectToPPtr<MeshClassName>(value));
}

// ---- CapsuleCollider -----------------------------------------------------------------

void CapsuleCollider_CUSTOM_INTERNAL_get_center(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self<CapsuleCollider>(self).GetCenter();
}

void CapsuleCollider_CUSTOM_INTERNAL_set_center(ScriptingObjectPtr self, const Vector3f* value)
{
    Self<CapsuleCollider>(self).SetCenter(*value);
}

float CapsuleCollider_Get_Custom_PropRadius(ScriptingObjectPtr self)
{
    return Self<CapsuleCollider>(self).GetRadius();
}

void CapsuleCollider_Set_Custom_PropRadius(ScriptingObjectPtr self, float value)
{
    Self<CapsuleCollider>(self).SetRadius(value);
}

float CapsuleCollider_Get_Custom_PropHeight(ScriptingObjectPtr self)
{
    return Self<CapsuleCollider>(self).GetHeight();
}

void CapsuleCollider_Set_Custom_PropHeight(ScriptingObjectPtr self, float value)
{
    Self<CapsuleCollider>(self).SetHeight(value);
}

int32_t CapsuleCollider_Get_Custom_PropDirection(ScriptingObjectPtr self)
{
    return Self<CapsuleCollider>(self).GetDirection();
}

void CapsuleCollider_Set_Custom_PropDirection(ScriptingObjectPtr self, int32_t value)
{
    Self<CapsuleCollider>(self).SetDirection(value);
}
} // namespace

#define ZZ_COLLIDER_INTERNAL_CALLS(X)                                                                                  \
    X("ZozezEngine.Collider::get_enabled", Collider_Get_Custom_PropEnabled)                                            \
    X("ZozezEngine.Collider::set_enabled", Collider_Set_Custom_PropEnabled)                                            \
    X("ZozezEngine.Collider::get_attachedRigidbody", Collider_Get_Custom_PropAttachedRigidbody)                        \
    X("ZozezEngine.Collider::get_isTrigger", Collider_Get_Custom_PropIsTrigger)                                        \
    X("ZozezEngine.Collider::set_isTrigger", Collider_Set_Custom_PropIsTrigger)                                        \
    X("ZozezEngine.Collider::get_sharedMaterial", Collider_Get_Custom_PropSharedMaterial)                              \
    X("ZozezEngine.Collider::set_sharedMaterial", Collider_Set_Custom_PropSharedMaterial)                              \
    X("ZozezEngine.Collider::INTERNAL_get_bounds", Collider_CUSTOM_INTERNAL_get_bounds)                                \
    X("ZozezEngine.BoxCollider::INTERNAL_get_center", BoxCollider_CUSTOM_INTERNAL_get_center)                          \
    X("ZozezEngine.BoxCollider::INTERNAL_set_center", BoxCollider_CUSTOM_INTERNAL_set_center)                          \
    X("ZozezEngine.BoxCollider::INTERNAL_get_size", BoxCollider_CUSTOM_INTERNAL_get_size)                              \
    X("ZozezEngine.BoxCollider::INTERNAL_set_size", BoxCollider_CUSTOM_INTERNAL_set_size)                              \
    X("ZozezEngine.SphereCollider::INTERNAL_get_center", SphereCollider_CUSTOM_INTERNAL_get_center)                    \
    X("ZozezEngine.SphereCollider::INTERNAL_set_center", SphereCollider_CUSTOM_INTERNAL_set_center)                    \
    X("ZozezEngine.SphereCollider::get_radius", SphereCollider_Get_Custom_PropRadius)                                  \
    X("ZozezEngine.SphereCollider::set_radius", SphereCollider_Set_Custom_PropRadius)                                  \
    X("ZozezEngine.MeshCollider::get_sharedMesh", MeshCollider_Get_Custom_PropSharedMesh)                              \
    X("ZozezEngine.MeshCollider::set_sharedMesh", MeshCollider_Set_Custom_PropSharedMesh)                              \
    X("ZozezEngine.CapsuleCollider::INTERNAL_get_center", CapsuleCollider_CUSTOM_INTERNAL_get_center)                  \
    X("ZozezEngine.CapsuleCollider::INTERNAL_set_center", CapsuleCollider_CUSTOM_INTERNAL_set_center)                  \
    X("ZozezEngine.CapsuleCollider::get_radius", CapsuleCollider_Get_Custom_PropRadius)                                \
    X("ZozezEngine.CapsuleCollider::set_radius", CapsuleCollider_Set_Custom_PropRadius)                                \
    X("ZozezEngine.CapsuleCollider::get_height", CapsuleCollider_Get_Custom_PropHeight)                                \
    X("ZozezEngine.CapsuleCollider::set_height", CapsuleCollider_Set_Custom_PropHeight)                                \
    X("ZozezEngine.CapsuleCollider::get_direction", CapsuleCollider_Get_Custom_PropDirection)                          \
    X("ZozezEngine.CapsuleCollider::set_direction", CapsuleCollider_Set_Custom_PropDirection)
ZZ_INTERNAL_CALL_AREA(Collider, ZZ_COLLIDER_INTERNAL_CALLS)

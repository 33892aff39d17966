#pragma once
// ZozezEngine.Collider and its shapes (box, sphere, capsule, mesh), and PhysicMaterial as
// far as colliders name it. Every member forwards to its internal call; a null or destroyed
// collider raises NullReferenceException from the engine. Structure getters return copies.
// Main thread.

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"

namespace ZozezEngine
{
class Mesh;
class Rigidbody;

// A surface material of colliders; its settings are not reached from scripts here.
class PhysicMaterial : public Object
{
    ZZ_CLASS(PhysicMaterial, Object);
};

class Collider : public Component
{
    ZZ_CLASS(Collider, Component);

public:
    bool get_enabled();
    ZZ_METHOD(get_enabled);
    void set_enabled(bool value);
    ZZ_METHOD(set_enabled);
    // The body whose actor carries the collider's shape; null without a shape or body.
    Rigidbody* get_attachedRigidbody();
    ZZ_METHOD(get_attachedRigidbody);
    bool get_isTrigger();
    ZZ_METHOD(get_isTrigger);
    void set_isTrigger(bool value);
    ZZ_METHOD(set_isTrigger);
    PhysicMaterial* get_sharedMaterial();
    ZZ_METHOD(get_sharedMaterial);
    void set_sharedMaterial(PhysicMaterial* value);
    ZZ_METHOD(set_sharedMaterial);
    // World-space bounds of the shape (from the transform when there is none).
    Bounds get_bounds();
    ZZ_METHOD(get_bounds);
    void INTERNAL_get_bounds(Bounds& value);
    ZZ_METHOD(INTERNAL_get_bounds);
};

class BoxCollider : public Collider
{
    ZZ_CLASS(BoxCollider, Collider);

public:
    Vector3 get_center();
    ZZ_METHOD(get_center);
    void set_center(Vector3 value);
    ZZ_METHOD(set_center);
    void INTERNAL_get_center(Vector3& value);
    ZZ_METHOD(INTERNAL_get_center);
    void INTERNAL_set_center(Vector3& value);
    ZZ_METHOD(INTERNAL_set_center);
    Vector3 get_size();
    ZZ_METHOD(get_size);
    void set_size(Vector3 value);
    ZZ_METHOD(set_size);
    void INTERNAL_get_size(Vector3& value);
    ZZ_METHOD(INTERNAL_get_size);
    void INTERNAL_set_size(Vector3& value);
    ZZ_METHOD(INTERNAL_set_size);
};

class SphereCollider : public Collider
{
    ZZ_CLASS(SphereCollider, Collider);

public:
    Vector3 get_center();
    ZZ_METHOD(get_center);
    void set_center(Vector3 value);
    ZZ_METHOD(set_center);
    void INTERNAL_get_center(Vector3& value);
    ZZ_METHOD(INTERNAL_get_center);
    void INTERNAL_set_center(Vector3& value);
    ZZ_METHOD(INTERNAL_set_center);
    float get_radius();
    ZZ_METHOD(get_radius);
    void set_radius(float value);
    ZZ_METHOD(set_radius);
};

// The mesh is typed as an engine object: the managed mesh class belongs to the mesh API.
class MeshCollider : public Collider
{
    ZZ_CLASS(MeshCollider, Collider);

public:
    Mesh* get_sharedMesh();
    ZZ_METHOD(get_sharedMesh);
    void set_sharedMesh(Mesh* value);
    ZZ_METHOD(set_sharedMesh);
};

class CapsuleCollider : public Collider
{
    ZZ_CLASS(CapsuleCollider, Collider);

public:
    Vector3 get_center();
    ZZ_METHOD(get_center);
    void set_center(Vector3 value);
    ZZ_METHOD(set_center);
    void INTERNAL_get_center(Vector3& value);
    ZZ_METHOD(INTERNAL_get_center);
    void INTERNAL_set_center(Vector3& value);
    ZZ_METHOD(INTERNAL_set_center);
    float get_radius();
    ZZ_METHOD(get_radius);
    void set_radius(float value);
    ZZ_METHOD(set_radius);
    float get_height();
    ZZ_METHOD(get_height);
    void set_height(float value);
    ZZ_METHOD(set_height);
    // 0 x, 1 y, 2 z.
    int32_t get_direction();
    ZZ_METHOD(get_direction);
    void set_direction(int32_t value);
    ZZ_METHOD(set_direction);
};
} // namespace ZozezEngine

#include "managed/engine/Mesh.h"
#include "managed/engine/Rigidbody.h"

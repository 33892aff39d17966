#pragma once
// ZozezEngine.RaycastHit: one hit of a ray or sweep query, laid out like the engine's hit
// record (checked in RaycastHit.cpp) with the collider's managed object in the last word.
// Main thread for the computed members.

#include "managed/engine/ManagedBase.h"
#include "managed/engine/Vector2.h"
#include "managed/engine/Vector3.h"

#include <cstdint>
#include <type_traits>

namespace ZozezEngine
{
class Collider;
class Rigidbody;
class Transform;

struct RaycastHit
{
    ZZ_STRUCT(RaycastHit);

public:
    ZZ_PRIVATE_FIELD(Vector3, m_Point);
    ZZ_PRIVATE_FIELD(Vector3, m_Normal);
    ZZ_PRIVATE_FIELD(int32_t, m_FaceID);
    ZZ_PRIVATE_FIELD(float, m_Distance);
    ZZ_PRIVATE_FIELD(Vector2, m_UV);
    ZZ_PRIVATE_FIELD(Collider*, m_Collider);

    Vector3 get_point() const { return m_Point; }
    ZZ_METHOD(get_point);
    Vector3 get_normal() const { return m_Normal; }
    ZZ_METHOD(get_normal);
    float get_distance() const { return m_Distance; }
    ZZ_METHOD(get_distance);
    Collider* get_collider() const { return m_Collider; }
    ZZ_METHOD(get_collider);
    // The collider's attached body; null without a collider.
    Rigidbody* get_rigidbody() const;
    ZZ_METHOD(get_rigidbody);
    // The body's transform, else the collider's, else null.
    Transform* get_transform() const;
    ZZ_METHOD(get_transform);
};

static_assert(std::is_trivially_copyable_v<RaycastHit> && std::is_standard_layout_v<RaycastHit>);
} // namespace ZozezEngine

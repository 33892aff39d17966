// The script values the physics calls copy as raw bytes: each managed structure has the layout
// of its native record, field by field (nothing links this; compiling it is the check).

#include "bindings/engine/PhysicsScriptValues.h"

#include "Runtime/Physics/2D/Physics2DManager.h"
#include "Runtime/Physics/JointValues.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "managed/engine/Collider.h"
#include "managed/engine/Collider2D.h"
#include "managed/engine/Collision.h"
#include "managed/engine/Collision2D.h"
#include "managed/engine/Joint.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/RaycastHit.h"
#include "managed/engine/Rigidbody.h"

#include <cstddef>

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(sizeof(ContactPoint) == sizeof(ScriptContactPoint) &&
              offsetof(ContactPoint, m_Normal) == offsetof(ScriptContactPoint, normal) &&
              offsetof(ContactPoint, m_ThisCollider) == offsetof(ScriptContactPoint, thisCollider) &&
              offsetof(ContactPoint, m_OtherCollider) == offsetof(ScriptContactPoint, otherCollider));
static_assert(sizeof(Collision) == sizeof(ScriptCollision) &&
              offsetof(Collision, m_RelativeVelocity) == offsetof(ScriptCollision, relativeVelocity) &&
              offsetof(Collision, m_Rigidbody) == offsetof(ScriptCollision, rigidbody) &&
              offsetof(Collision, m_Collider) == offsetof(ScriptCollision, collider) &&
              offsetof(Collision, m_Contacts) == offsetof(ScriptCollision, contacts));
ZZ_OFFSETOF_END

ZZ_OFFSETOF_BEGIN
static_assert(sizeof(ContactPoint2D) == sizeof(ScriptContactPoint2D) &&
              offsetof(ContactPoint2D, m_Normal) == offsetof(ScriptContactPoint2D, normal) &&
              offsetof(ContactPoint2D, m_Collider) == offsetof(ScriptContactPoint2D, collider) &&
              offsetof(ContactPoint2D, m_OtherCollider) == offsetof(ScriptContactPoint2D, otherCollider));
static_assert(sizeof(Collision2D) == sizeof(ScriptCollision2D) &&
              offsetof(Collision2D, m_Rigidbody) == offsetof(ScriptCollision2D, rigidbody) &&
              offsetof(Collision2D, m_Collider) == offsetof(ScriptCollision2D, collider) &&
              offsetof(Collision2D, m_Contacts) == offsetof(ScriptCollision2D, contacts) &&
              offsetof(Collision2D, m_RelativeVelocity) == offsetof(ScriptCollision2D, relativeVelocity));
ZZ_OFFSETOF_END

// The engine copies these structures as raw bytes.
static_assert(sizeof(JointMotor) == sizeof(::JointMotor) &&
              offsetof(JointMotor, force) == offsetof(::JointMotor, force) &&
              offsetof(JointMotor, freeSpin) == offsetof(::JointMotor, freeSpin));
static_assert(sizeof(JointSpring) == sizeof(::JointSpring) &&
              offsetof(JointSpring, targetPosition) == offsetof(::JointSpring, targetPosition));
static_assert(sizeof(JointLimits) == sizeof(::JointLimits) &&
              offsetof(JointLimits, max) == offsetof(::JointLimits, max) &&
              offsetof(JointLimits, maxHardness) == offsetof(::JointLimits, maxHardness));
static_assert(sizeof(SoftJointLimit) == sizeof(::SoftJointLimit) &&
              offsetof(SoftJointLimit, damper) == offsetof(::SoftJointLimit, damper));
static_assert(sizeof(JointDrive) == sizeof(::JointDrive) &&
              offsetof(JointDrive, maximumForce) == offsetof(::JointDrive, maximumForce));

// Internal calls write hit records straight into these structures.
static_assert(sizeof(RaycastHit2D) == sizeof(::RaycastHit2D) &&
              offsetof(RaycastHit2D, m_Point) == offsetof(::RaycastHit2D, point) &&
              offsetof(RaycastHit2D, m_Normal) == offsetof(::RaycastHit2D, normal) &&
              offsetof(RaycastHit2D, m_Distance) == offsetof(::RaycastHit2D, distance) &&
              offsetof(RaycastHit2D, m_Fraction) == offsetof(::RaycastHit2D, fraction) &&
              offsetof(RaycastHit2D, m_Collider) == offsetof(::RaycastHit2D, collider));

// Internal calls copy hit records as raw bytes and replace only the collider word.
static_assert(sizeof(RaycastHit) == sizeof(::RaycastHit) &&
              offsetof(RaycastHit, m_Normal) == offsetof(::RaycastHit, normal) &&
              offsetof(RaycastHit, m_FaceID) == offsetof(::RaycastHit, faceID) &&
              offsetof(RaycastHit, m_Distance) == offsetof(::RaycastHit, distance) &&
              offsetof(RaycastHit, m_UV) == offsetof(::RaycastHit, barycentricCoordinate) &&
              offsetof(RaycastHit, m_Collider) == offsetof(::RaycastHit, collider));

} // namespace ZozezEngine

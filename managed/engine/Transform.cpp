/*
 * Gives scripts a transform's values and hierarchy by passing the object and the address of a
 * value to the engine, which stores everything. On top of those calls it builds the derived
 * operations: world Euler angles and direction vectors come from the world rotation, Translate
 * reads and rewrites the position, and Rotate combines quaternions or turns about an axis. Scripts
 * speak degrees while the quaternion helpers and the axis turn take radians, so the conversions
 * happen here. Enumerator walks the children through get_childCount and GetChild.
 */
#include "managed/engine/Transform.h"

#include "managed/engine/Debug.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/calls/TransformCalls.h"

namespace ZozezEngine
{
namespace
{
// Pi / 180 and its inverse 180 / pi: 90 degrees becomes about 1.5708 radians, and back.
constexpr float kTransformDegreesToRadians = 0.017453292F;
constexpr float kTransformRadiansToDegrees = 57.29578F;
constexpr const char* kRectTransformParentWarning =
    "Parent of RectTransform is being set with parent property. Consider using the SetParent method instead, with "
    "the worldPositionStays argument set to false. This will retain local orientation and scale rather than world "
    "orientation and scale, which can prevent common UI scaling issues.";

Vector3 TransformScaled(Vector3 v, float factor)
{
    return Vector3(v.x * factor, v.y * factor, v.z * factor);
}
} // namespace

// Valid only after MoveNext has returned true. Before the first step the index is -1 and after the
// last it is the child count or more, and GetChild raises for both.
System::Object* Transform::Enumerator::get_Current()
{
    // m_Outer is null when the enumerator was built for no transform; the managed exception
    // replaces a native crash.
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    return m_Outer->GetChild(m_CurrentIndex);
}

bool Transform::Enumerator::MoveNext()
{
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    const int32_t childCount = m_Outer->get_childCount();
    // The index moves before the test, so with two children the calls give 0 true, 1 true, 2
    // false. It keeps growing on calls after the end, and Reset puts it back to -1.
    return ++m_CurrentIndex < childCount;
}

// ---- Values ------------------------------------------------------------------------------

#define ZZ_TRANSFORM_VALUE_PROPERTY(Type_, name_)                                                                      \
    Type_ Transform::get_##name_()                                                                                     \
    {                                                                                                                  \
        Type_ value{};                                                                                                 \
        Calls::Transform_INTERNAL_get_##name_(this, &value);                                                           \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Transform::set_##name_(Type_ value)                                                                           \
    {                                                                                                                  \
        Calls::Transform_INTERNAL_set_##name_(this, &value);                                                           \
    }

// Each line defines a getter and a setter. The getter has the engine fill a zeroed local and
// returns it; the setter passes the address of its own by-value parameter, so the caller's
// variable is never touched.
ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, position)
ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, localPosition)
ZZ_TRANSFORM_VALUE_PROPERTY(Quaternion, rotation)
ZZ_TRANSFORM_VALUE_PROPERTY(Quaternion, localRotation)
ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, localScale)
#undef ZZ_TRANSFORM_VALUE_PROPERTY

void Transform::INTERNAL_get_position(Vector3& value)
{
    // Writes straight into the caller's variable, where get_position returns a copy.
    Calls::Transform_INTERNAL_get_position(this, &value);
}

void Transform::INTERNAL_set_position(Vector3& value)
{
    Calls::Transform_INTERNAL_set_position(this, &value);
}

Vector3 Transform::get_eulerAngles()
{
    // The angles are worked out from the quaternion at each read, so they may differ from those
    // last set while meaning the same rotation: 370 degrees about one axis can't come back as 370.
    return TransformScaled(Quaternion::Internal_ToEulerRad(get_rotation()), kTransformRadiansToDegrees);
}

void Transform::set_eulerAngles(Vector3 value)
{
    set_rotation(Quaternion::Internal_FromEulerRad(TransformScaled(value, kTransformDegreesToRadians)));
}

void Transform::set_localEulerAngles(Vector3 value)
{
    // Goes down in degrees as given, with no conversion to radians, unlike set_eulerAngles.
    Calls::Transform_INTERNAL_set_localEulerAngles(this, &value);
}

Vector3 Transform::get_right()
{
    return get_rotation() * Vector3(1.0F, 0.0F, 0.0F);
}

Vector3 Transform::get_up()
{
    return get_rotation() * Vector3(0.0F, 1.0F, 0.0F);
}

Vector3 Transform::get_forward()
{
    return get_rotation() * Vector3(0.0F, 0.0F, 1.0F);
}

Matrix4x4 Transform::get_worldToLocalMatrix()
{
    Matrix4x4 value{};
    Calls::Transform_INTERNAL_get_worldToLocalMatrix(this, &value);
    return value;
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    Matrix4x4 value{};
    Calls::Transform_INTERNAL_get_localToWorldMatrix(this, &value);
    return value;
}

// ---- Conversions and relative moves ----------------------------------------------------------

Vector3 Transform::TransformDirection(Vector3 direction)
{
    return Calls::Transform_INTERNAL_CALL_TransformDirection(this, &direction);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    return Calls::Transform_INTERNAL_CALL_TransformPoint(this, &position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return Calls::Transform_INTERNAL_CALL_InverseTransformPoint(this, &position);
}

// Either way the move is added to the world position; Space::Self only turns the vector into world
// axes first. With the transform turned 90 degrees about y, (0, 0, 1) adds about (1, 0, 0) in Self
// and (0, 0, 1) otherwise.
void Transform::Translate(Vector3 translation, Space relativeTo)
{
    if (relativeTo == Space::Self)
        set_position(get_position() + TransformDirection(translation));
    else
        set_position(get_position() + translation);
}

// Multiplication order decides the axes. On the right of the local rotation, the turn happens
// about the transform's own axes. In the other branch the rotation and its inverse cancel, r *
// (inverse(r) * turn * r) = turn * r, which leaves the turn on the left, about the world axes.
// Swapping the factors would swap the two meanings.
void Transform::Rotate(Vector3 eulerAngles, Space relativeTo)
{
    const Quaternion turn = Quaternion::Internal_FromEulerRad(TransformScaled(eulerAngles, kTransformDegreesToRadians));
    if (relativeTo == Space::Self)
    {
        set_localRotation(get_localRotation() * turn);
    }
    else
    {
        // The world turn expressed in the transform's own axes, then applied.
        set_rotation(get_rotation() * (Quaternion::Inverse(get_rotation()) * turn * get_rotation()));
    }
}

void Transform::Rotate(Vector3 axis, float angle, Space relativeTo)
{
    // The engine call gets a world axis in both cases, so a Self axis is converted first; the
    // angle follows in radians.
    Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    INTERNAL_CALL_RotateAroundInternal(worldAxis, angle * kTransformDegreesToRadians);
}

void Transform::INTERNAL_CALL_RotateAroundInternal(Vector3& axis, float angle)
{
    Calls::Transform_INTERNAL_CALL_RotateAroundInternal(this, &axis, angle);
}

// ---- Hierarchy -----------------------------------------------------------------------------------

void Transform::set_parent(Transform* value)
{
    // An exact class match, so a class derived from RectTransform gets no warning. The warning
    // doesn't stop the change: the parent is set either way.
    if (Managed::GetObjectClass(this) == Managed::ClassOf<RectTransform>())
        Debug::LogWarning(reinterpret_cast<System::Object*>(Managed::NewString(kRectTransformParentWarning)), this);
    set_parentInternal(value);
}

Transform* Transform::get_parentInternal()
{
    return Calls::Transform_get_parentInternal(this);
}

void Transform::set_parentInternal(Transform* value)
{
    Calls::Transform_set_parentInternal(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    Calls::Transform_SetParent(this, parent, worldPositionStays ? 1 : 0);
}

int32_t Transform::get_childCount()
{
    return Calls::Transform_get_childCount(this);
}

Transform* Transform::GetChild(int32_t index)
{
    return Calls::Transform_GetChild(this, index);
}

void Transform::SetAsFirstSibling()
{
    Calls::Transform_SetAsFirstSibling(this);
}

Transform* Transform::Find(System::String* name)
{
    return Calls::Transform_Find(this, name);
}

// Each call makes a fresh enumerator standing before the first child, so nested loops over one
// transform don't disturb each other.
Transform::Enumerator* Transform::GetEnumerator()
{
    Enumerator* enumerator = Managed::New<Enumerator>();
    enumerator->Ctor(this);
    return enumerator;
}
} // namespace ZozezEngine

#include "managed/engine/Transform.h"

#include "managed/engine/Debug.h"
#include "managed/engine/RectTransform.h"

namespace ZozezEngine
{
namespace
{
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

System::Object* TransformEnumerator::get_Current()
{
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    return m_Outer->GetChild(m_CurrentIndex);
}

bool TransformEnumerator::MoveNext()
{
    if (m_Outer == nullptr)
        Managed::RaiseNullReference();
    const int32_t childCount = m_Outer->get_childCount();
    return ++m_CurrentIndex < childCount;
}

// ---- Values ------------------------------------------------------------------------------

#define ZZ_TRANSFORM_VALUE_PROPERTY(Type_, ManagedType_, name_)                                                        \
    Type_ Transform::get_##name_()                                                                                     \
    {                                                                                                                  \
        using Fn = void (*)(Transform*, Type_*);                                                                       \
        Type_ value{};                                                                                                 \
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_get_" #name_ "(ZozezEngine." ManagedType_ "&)")(this,      \
                                                                                                          &value);    \
        return value;                                                                                                  \
    }                                                                                                                  \
    void Transform::set_##name_(Type_ value)                                                                           \
    {                                                                                                                  \
        using Fn = void (*)(Transform*, Type_*);                                                                       \
        ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_set_" #name_ "(ZozezEngine." ManagedType_ "&)")(this,      \
                                                                                                          &value);    \
    }

ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, "Vector3", position)
ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, "Vector3", localPosition)
ZZ_TRANSFORM_VALUE_PROPERTY(Quaternion, "Quaternion", rotation)
ZZ_TRANSFORM_VALUE_PROPERTY(Quaternion, "Quaternion", localRotation)
ZZ_TRANSFORM_VALUE_PROPERTY(Vector3, "Vector3", localScale)
#undef ZZ_TRANSFORM_VALUE_PROPERTY

void Transform::INTERNAL_get_position(Vector3& value)
{
    using Fn = void (*)(Transform*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_get_position(ZozezEngine.Vector3&)")(this, &value);
}

void Transform::INTERNAL_set_position(Vector3& value)
{
    using Fn = void (*)(Transform*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_set_position(ZozezEngine.Vector3&)")(this, &value);
}

Vector3 Transform::get_eulerAngles()
{
    return TransformScaled(Quaternion::Internal_ToEulerRad(get_rotation()), kTransformRadiansToDegrees);
}

void Transform::set_eulerAngles(Vector3 value)
{
    set_rotation(Quaternion::Internal_FromEulerRad(TransformScaled(value, kTransformDegreesToRadians)));
}

void Transform::set_localEulerAngles(Vector3 value)
{
    using Fn = void (*)(Transform*, Vector3*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_set_localEulerAngles(ZozezEngine.Vector3&)")(this, &value);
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
    using Fn = void (*)(Transform*, Matrix4x4*);
    Matrix4x4 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_get_worldToLocalMatrix(ZozezEngine.Matrix4x4&)")(this, &value);
    return value;
}

Matrix4x4 Transform::get_localToWorldMatrix()
{
    using Fn = void (*)(Transform*, Matrix4x4*);
    Matrix4x4 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_get_localToWorldMatrix(ZozezEngine.Matrix4x4&)")(this, &value);
    return value;
}

// ---- Conversions and relative moves ----------------------------------------------------------

Vector3 Transform::TransformDirection(Vector3 direction)
{
    using Fn = Vector3 (*)(Transform*, Vector3*);
    return ZZ_ENGINE_CALL(
        Fn, "ZozezEngine.Transform::INTERNAL_CALL_TransformDirection(ZozezEngine.Transform,ZozezEngine.Vector3&)")(
        this, &direction);
}

Vector3 Transform::TransformPoint(Vector3 position)
{
    using Fn = Vector3 (*)(Transform*, Vector3*);
    return ZZ_ENGINE_CALL(
        Fn, "ZozezEngine.Transform::INTERNAL_CALL_TransformPoint(ZozezEngine.Transform,ZozezEngine.Vector3&)")(
        this, &position);
}

Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    using Fn = Vector3 (*)(Transform*, Vector3*);
    return ZZ_ENGINE_CALL(
        Fn, "ZozezEngine.Transform::INTERNAL_CALL_InverseTransformPoint(ZozezEngine.Transform,ZozezEngine.Vector3&)")(
        this, &position);
}

void Transform::Translate(Vector3 translation, Space relativeTo)
{
    if (relativeTo == Space::Self)
        set_position(get_position() + TransformDirection(translation));
    else
        set_position(get_position() + translation);
}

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
    Vector3 worldAxis = relativeTo == Space::Self ? TransformDirection(axis) : axis;
    INTERNAL_CALL_RotateAroundInternal(worldAxis, angle * kTransformDegreesToRadians);
}

void Transform::INTERNAL_CALL_RotateAroundInternal(Vector3& axis, float angle)
{
    using Fn = void (*)(Transform*, Vector3*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::INTERNAL_CALL_RotateAroundInternal(ZozezEngine.Transform,"
                       "ZozezEngine.Vector3&,System.Single)")(this, &axis, angle);
}

// ---- Hierarchy -----------------------------------------------------------------------------------

void Transform::set_parent(Transform* value)
{
    if (Managed::GetObjectClass(this) == Managed::ClassOf<RectTransform>())
        Debug::LogWarning(reinterpret_cast<System::Object*>(Managed::NewString(kRectTransformParentWarning)), this);
    set_parentInternal(value);
}

Transform* Transform::get_parentInternal()
{
    using Fn = Transform* (*)(Transform*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::get_parentInternal()")(this);
}

void Transform::set_parentInternal(Transform* value)
{
    using Fn = void (*)(Transform*, Transform*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::set_parentInternal(ZozezEngine.Transform)")(this, value);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    using Fn = void (*)(Transform*, Transform*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::SetParent(ZozezEngine.Transform,System.Boolean)")(
        this, parent, worldPositionStays ? 1 : 0);
}

int32_t Transform::get_childCount()
{
    using Fn = int32_t (*)(Transform*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::get_childCount()")(this);
}

Transform* Transform::GetChild(int32_t index)
{
    using Fn = Transform* (*)(Transform*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::GetChild(System.Int32)")(this, index);
}

void Transform::SetAsFirstSibling()
{
    using Fn = void (*)(Transform*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::SetAsFirstSibling()")(this);
}

Transform* Transform::Find(System::String* name)
{
    using Fn = Transform* (*)(Transform*, System::String*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Transform::Find(System.String)")(this, name);
}

TransformEnumerator* Transform::GetEnumerator()
{
    TransformEnumerator* enumerator = Managed::New<TransformEnumerator>();
    enumerator->Ctor(this);
    return enumerator;
}
} // namespace ZozezEngine

// Internal calls of ZozezEngine.Transform: positions, rotations and scale, parenting,
// matrices, point and direction conversion, turning about an axis, and child access.
// Structures pass by address with the layouts of Runtime/Math. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

namespace
{
Transform& TransformSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Transform>(self);
}

void Transform_CUSTOM_INTERNAL_get_position(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformSelf(self).GetPosition();
}

void Transform_CUSTOM_INTERNAL_set_position(ScriptingObjectPtr self, const Vector3f* value)
{
    TransformSelf(self).SetPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_localPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformSelf(self).GetLocalPosition();
}

void Transform_CUSTOM_INTERNAL_set_localPosition(ScriptingObjectPtr self, const Vector3f* value)
{
    TransformSelf(self).SetLocalPosition(*value);
}

void Transform_CUSTOM_INTERNAL_set_localEulerAngles(ScriptingObjectPtr self, const Vector3f* value)
{
    TransformSelf(self).SetLocalEulerAngles(*value);
}

void Transform_CUSTOM_INTERNAL_get_rotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = TransformSelf(self).GetRotation();
}

void Transform_CUSTOM_INTERNAL_set_rotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    TransformSelf(self).SetRotation(*value);
}

void Transform_CUSTOM_INTERNAL_get_localRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = TransformSelf(self).GetLocalRotation();
}

void Transform_CUSTOM_INTERNAL_set_localRotation(ScriptingObjectPtr self, const Quaternionf* value)
{
    TransformSelf(self).SetLocalRotation(*value);
}

void Transform_CUSTOM_INTERNAL_get_localScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = TransformSelf(self).GetLocalScale();
}

void Transform_CUSTOM_INTERNAL_set_localScale(ScriptingObjectPtr self, const Vector3f* value)
{
    TransformSelf(self).SetLocalScale(*value);
}

ScriptingObjectPtr Transform_Get_Custom_PropParentInternal(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(TransformSelf(self).GetParent());
}

void Transform_Set_Custom_PropParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    Transform& transform = TransformSelf(self);
    transform.SetParent(ScriptingObjectToNative<Transform>(value), kWorldPositionStays);
}

void Transform_CUSTOM_SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, int32_t worldPositionStays)
{
    Transform& transform = TransformSelf(self);
    transform.SetParent(ScriptingObjectToNative<Transform>(parent),
                        worldPositionStays != 0 ? kWorldPositionStays : kLocalPositionStays);
}

void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = TransformSelf(self).GetWorldToLocalMatrix();
}

void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = TransformSelf(self).GetLocalToWorldMatrix();
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal(ScriptingObjectPtr self, const Vector3f* axis, float angle)
{
    TransformSelf(self).RotateAroundInternal(*axis, angle);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(ScriptingObjectPtr self, const Vector3f* direction)
{
    return TransformSelf(self).TransformDirection(*direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return TransformSelf(self).TransformPoint(*position);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return TransformSelf(self).InverseTransformPoint(*position);
}

int32_t Transform_Get_Custom_PropChildCount(ScriptingObjectPtr self)
{
    return TransformSelf(self).GetChildrenCount();
}

void Transform_CUSTOM_SetAsFirstSibling(ScriptingObjectPtr self)
{
    TransformSelf(self).SetAsFirstSibling();
}

ScriptingObjectPtr Transform_CUSTOM_Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = TransformSelf(self);
    return ScriptingWrapperFor(transform.Find(MonoStringToCpp(name)));
}

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = TransformSelf(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseZozezException("Transform child out of bounds");
    return ScriptingWrapperFor(transform.GetChild(index));
}
} // namespace

#define ZZ_TRANSFORM_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.Transform::INTERNAL_get_position", Transform_CUSTOM_INTERNAL_get_position)                          \
    X("ZozezEngine.Transform::INTERNAL_set_position", Transform_CUSTOM_INTERNAL_set_position)                          \
    X("ZozezEngine.Transform::INTERNAL_get_localPosition", Transform_CUSTOM_INTERNAL_get_localPosition)                \
    X("ZozezEngine.Transform::INTERNAL_set_localPosition", Transform_CUSTOM_INTERNAL_set_localPosition)                \
    X("ZozezEngine.Transform::INTERNAL_set_localEulerAngles", Transform_CUSTOM_INTERNAL_set_localEulerAngles)          \
    X("ZozezEngine.Transform::INTERNAL_get_rotation", Transform_CUSTOM_INTERNAL_get_rotation)                          \
    X("ZozezEngine.Transform::INTERNAL_set_rotation", Transform_CUSTOM_INTERNAL_set_rotation)                          \
    X("ZozezEngine.Transform::INTERNAL_get_localRotation", Transform_CUSTOM_INTERNAL_get_localRotation)                \
    X("ZozezEngine.Transform::INTERNAL_set_localRotation", Transform_CUSTOM_INTERNAL_set_localRotation)                \
    X("ZozezEngine.Transform::INTERNAL_get_localScale", Transform_CUSTOM_INTERNAL_get_localScale)                      \
    X("ZozezEngine.Transform::INTERNAL_set_localScale", Transform_CUSTOM_INTERNAL_set_localScale)                      \
    X("ZozezEngine.Transform::get_parentInternal", Transform_Get_Custom_PropParentInternal)                            \
    X("ZozezEngine.Transform::set_parentInternal", Transform_Set_Custom_PropParentInternal)                            \
    X("ZozezEngine.Transform::SetParent", Transform_CUSTOM_SetParent)                                                  \
    X("ZozezEngine.Transform::INTERNAL_get_worldToLocalMatrix", Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix)      \
    X("ZozezEngine.Transform::INTERNAL_get_localToWorldMatrix", Transform_CUSTOM_INTERNAL_get_localToWorldMatrix)      \
    X("ZozezEngine.Transform::INTERNAL_CALL_RotateAroundInternal", Transform_CUSTOM_INTERNAL_CALL_RotateAroundInternal) \
    X("ZozezEngine.Transform::INTERNAL_CALL_TransformDirection", Transform_CUSTOM_INTERNAL_CALL_TransformDirection)    \
    X("ZozezEngine.Transform::INTERNAL_CALL_TransformPoint", Transform_CUSTOM_INTERNAL_CALL_TransformPoint)            \
    X("ZozezEngine.Transform::INTERNAL_CALL_InverseTransformPoint", Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint) \
    X("ZozezEngine.Transform::get_childCount", Transform_Get_Custom_PropChildCount)                                    \
    X("ZozezEngine.Transform::SetAsFirstSibling", Transform_CUSTOM_SetAsFirstSibling)                                  \
    X("ZozezEngine.Transform::Find", Transform_CUSTOM_Find)                                                            \
    X("ZozezEngine.Transform::GetChild", Transform_CUSTOM_GetChild)
ZZ_INTERNAL_CALL_AREA(Transform, ZZ_TRANSFORM_INTERNAL_CALLS)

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

ScriptingObjectPtr Transform_CUSTOM_GetChild(ScriptingObjectPtr self, int32_t index)
{
    Transform& transform = TransformSelf(self);
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseZozezException("Transform child out of bounds");
    return ScriptingWrapperFor(transform.GetChild(index));
}
} // namespace

#include "bindings/engine/TransformCalls.inc"

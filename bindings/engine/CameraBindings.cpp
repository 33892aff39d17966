// Internal calls of ZozezEngine.Camera: projection settings, the viewport, the conversions
// between world, viewport and screen space, and the scene's cameras. Structures pass by
// address with the layouts of Runtime/Math. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObjectQueries.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/Intersection.h"
#include "Runtime/Rendering/RenderTexture.h"

#include <algorithm>
#include <vector>

namespace
{
Camera& CameraSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Camera>(self);
}

float Camera_Get_Custom_PropFieldOfView(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFov();
}

float Camera_Get_Custom_PropNearClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetNear();
}

float Camera_Get_Custom_PropFarClipPlane(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetFar();
}

float Camera_Get_Custom_PropDepth(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetDepth();
}

float Camera_Get_Custom_PropAspect(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetAspect();
}

float Camera_Get_Custom_PropOrthographicSize(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographicSize();
}

void Camera_Set_Custom_PropOrthographicSize(ScriptingObjectPtr self, float value)
{
    CameraSelf(self).SetOrthographicSize(value);
}

bool Camera_Get_Custom_PropOrthographic(ScriptingObjectPtr self)
{
    return CameraSelf(self).GetOrthographic();
}

void Camera_Set_Custom_PropOrthographic(ScriptingObjectPtr self, int32_t value)
{
    CameraSelf(self).SetOrthographic(value != 0);
}

int32_t Camera_Get_Custom_PropCullingMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CameraSelf(self).GetCullingMask());
}

int32_t Camera_Get_Custom_PropEventMask(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CameraSelf(self).GetEventMask());
}

int32_t Camera_Get_Custom_PropClearFlags(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CameraSelf(self).GetClearFlags());
}

int32_t Camera_Get_Custom_PropPixelWidth(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CameraSelf(self).GetPixelRect().width);
}

int32_t Camera_Get_Custom_PropPixelHeight(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(CameraSelf(self).GetPixelRect().height);
}

ScriptingObjectPtr Camera_Get_Custom_PropTargetTexture(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(CameraSelf(self).GetTargetTexture());
}

void Camera_CUSTOM_INTERNAL_set_backgroundColor(ScriptingObjectPtr self, const ColorRGBAf* value)
{
    CameraSelf(self).SetBackgroundColor(*value);
}

void Camera_CUSTOM_INTERNAL_get_rect(ScriptingObjectPtr self, Rectf* value)
{
    *value = CameraSelf(self).GetNormalizedViewportRect();
}

void Camera_CUSTOM_INTERNAL_set_rect(ScriptingObjectPtr self, const Rectf* value)
{
    CameraSelf(self).SetNormalizedViewportRect(*value);
}

void Camera_CUSTOM_INTERNAL_get_pixelRect(ScriptingObjectPtr self, Rectf* value)
{
    *value = CameraSelf(self).GetPixelRect();
}

void Camera_CUSTOM_INTERNAL_get_projectionMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = CameraSelf(self).GetProjectionMatrix();
}

void Camera_CUSTOM_INTERNAL_set_projectionMatrix(ScriptingObjectPtr self, const Matrix4x4f* value)
{
    CameraSelf(self).SetProjectionMatrix(*value);
}

void Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix(ScriptingObjectPtr self)
{
    CameraSelf(self).ResetProjectionMatrix();
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).WorldToScreenPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).WorldToViewportPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).ViewportToWorldPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).ScreenToWorldPoint(*position);
}

Vector3f Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).ScreenToViewportPoint(*position);
}

Ray Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay(ScriptingObjectPtr self, const Vector3f* position)
{
    return CameraSelf(self).ScreenPointToRay(*position);
}

ScriptingObjectPtr Camera_Get_Custom_PropMain()
{
    return ScriptingWrapperFor(FindMainCamera());
}

int32_t Camera_Get_Custom_PropAllCamerasCount()
{
    return Camera::GetAllCamerasCount();
}

// Fills the caller's array from index 0; the engine's count is returned either way.
int32_t Camera_CUSTOM_GetAllCameras(ScriptingArrayPtr cameras)
{
    ScriptingNullCheck(cameras);
    const int32_t capacity = scripting_array_length(cameras);
    // Called every frame by the input events: the buffer is kept and only ever grows.
    static std::vector<Camera*> found;
    if (found.size() < static_cast<size_t>(capacity > 0 ? capacity : 0))
        found.resize(static_cast<size_t>(capacity));
    std::fill_n(found.begin(), capacity > 0 ? capacity : 0, nullptr);
    const int32_t count = Camera::GetAllCameras(found.data(), capacity);
    for (int32_t i = 0; i < capacity; ++i)
        scripting_array_set_ref(cameras, i, ScriptingWrapperFor(found[static_cast<size_t>(i)]));
    return count;
}
} // namespace

#define ZZ_CAMERA_INTERNAL_CALLS(X)                                                                                    \
    X("ZozezEngine.Camera::get_fieldOfView", Camera_Get_Custom_PropFieldOfView)                                        \
    X("ZozezEngine.Camera::get_nearClipPlane", Camera_Get_Custom_PropNearClipPlane)                                    \
    X("ZozezEngine.Camera::get_farClipPlane", Camera_Get_Custom_PropFarClipPlane)                                      \
    X("ZozezEngine.Camera::get_depth", Camera_Get_Custom_PropDepth)                                                    \
    X("ZozezEngine.Camera::get_aspect", Camera_Get_Custom_PropAspect)                                                  \
    X("ZozezEngine.Camera::get_orthographicSize", Camera_Get_Custom_PropOrthographicSize)                              \
    X("ZozezEngine.Camera::set_orthographicSize", Camera_Set_Custom_PropOrthographicSize)                              \
    X("ZozezEngine.Camera::get_orthographic", Camera_Get_Custom_PropOrthographic)                                      \
    X("ZozezEngine.Camera::set_orthographic", Camera_Set_Custom_PropOrthographic)                                      \
    X("ZozezEngine.Camera::get_cullingMask", Camera_Get_Custom_PropCullingMask)                                        \
    X("ZozezEngine.Camera::get_eventMask", Camera_Get_Custom_PropEventMask)                                            \
    X("ZozezEngine.Camera::get_clearFlags", Camera_Get_Custom_PropClearFlags)                                          \
    X("ZozezEngine.Camera::get_pixelWidth", Camera_Get_Custom_PropPixelWidth)                                          \
    X("ZozezEngine.Camera::get_pixelHeight", Camera_Get_Custom_PropPixelHeight)                                        \
    X("ZozezEngine.Camera::get_targetTexture", Camera_Get_Custom_PropTargetTexture)                                    \
    X("ZozezEngine.Camera::INTERNAL_set_backgroundColor", Camera_CUSTOM_INTERNAL_set_backgroundColor)                  \
    X("ZozezEngine.Camera::INTERNAL_get_rect", Camera_CUSTOM_INTERNAL_get_rect)                                        \
    X("ZozezEngine.Camera::INTERNAL_set_rect", Camera_CUSTOM_INTERNAL_set_rect)                                        \
    X("ZozezEngine.Camera::INTERNAL_get_pixelRect", Camera_CUSTOM_INTERNAL_get_pixelRect)                              \
    X("ZozezEngine.Camera::INTERNAL_get_projectionMatrix", Camera_CUSTOM_INTERNAL_get_projectionMatrix)                \
    X("ZozezEngine.Camera::INTERNAL_set_projectionMatrix", Camera_CUSTOM_INTERNAL_set_projectionMatrix)                \
    X("ZozezEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix", Camera_CUSTOM_INTERNAL_CALL_ResetProjectionMatrix)    \
    X("ZozezEngine.Camera::INTERNAL_CALL_WorldToScreenPoint", Camera_CUSTOM_INTERNAL_CALL_WorldToScreenPoint)          \
    X("ZozezEngine.Camera::INTERNAL_CALL_WorldToViewportPoint", Camera_CUSTOM_INTERNAL_CALL_WorldToViewportPoint)      \
    X("ZozezEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint", Camera_CUSTOM_INTERNAL_CALL_ViewportToWorldPoint)      \
    X("ZozezEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint", Camera_CUSTOM_INTERNAL_CALL_ScreenToWorldPoint)          \
    X("ZozezEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint", Camera_CUSTOM_INTERNAL_CALL_ScreenToViewportPoint)    \
    X("ZozezEngine.Camera::INTERNAL_CALL_ScreenPointToRay", Camera_CUSTOM_INTERNAL_CALL_ScreenPointToRay)              \
    X("ZozezEngine.Camera::get_main", Camera_Get_Custom_PropMain)                                                      \
    X("ZozezEngine.Camera::get_allCamerasCount", Camera_Get_Custom_PropAllCamerasCount)                                \
    X("ZozezEngine.Camera::GetAllCameras", Camera_CUSTOM_GetAllCameras)
ZZ_INTERNAL_CALL_AREA(Camera, ZZ_CAMERA_INTERNAL_CALLS)

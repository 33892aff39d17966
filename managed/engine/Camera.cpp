/*
 * Forwards camera settings, space conversions and camera lookups to the engine, with no camera
 * state cached here, so each getter asks again. Single numbers and references travel by value.
 * Structs such as Rect, Color and Matrix4x4 are passed in by address, and the rectangle and matrix
 * getters have the engine fill a local that is then returned.
 */
#include "managed/engine/Camera.h"

#include "managed/engine/calls/CameraCalls.h"

namespace ZozezEngine
{

float Camera::get_fieldOfView()
{
    return Calls::Camera_get_fieldOfView(this);
}

float Camera::get_nearClipPlane()
{
    return Calls::Camera_get_nearClipPlane(this);
}

float Camera::get_farClipPlane()
{
    return Calls::Camera_get_farClipPlane(this);
}

float Camera::get_depth()
{
    return Calls::Camera_get_depth(this);
}

float Camera::get_aspect()
{
    return Calls::Camera_get_aspect(this);
}

float Camera::get_orthographicSize()
{
    return Calls::Camera_get_orthographicSize(this);
}

void Camera::set_orthographicSize(float value)
{
    Calls::Camera_set_orthographicSize(this, value);
}

bool Camera::get_orthographic()
{
    return Calls::Camera_get_orthographic(this);
}

void Camera::set_orthographic(bool value)
{
    // The flag crosses the call boundary as a number, 1 or 0.
    Calls::Camera_set_orthographic(this, value ? 1 : 0);
}

int32_t Camera::get_cullingMask()
{
    return Calls::Camera_get_cullingMask(this);
}

int32_t Camera::get_eventMask()
{
    return Calls::Camera_get_eventMask(this);
}

CameraClearFlags Camera::get_clearFlags()
{
    // The engine's number is cast as it is, with no range check, so the enum's values must match
    // the engine's.
    return static_cast<CameraClearFlags>(Calls::Camera_get_clearFlags(this));
}

float Camera::get_pixelWidth()
{
    return Calls::Camera_get_pixelWidth(this);
}

float Camera::get_pixelHeight()
{
    return Calls::Camera_get_pixelHeight(this);
}

Object* Camera::get_targetTexture()
{
    return Calls::Camera_get_targetTexture(this);
}

void Camera::set_backgroundColor(Color value)
{
    // The parameter is this method's own copy, so its address stays valid for the length of the
    // call and the caller's colour is not exposed.
    Calls::Camera_INTERNAL_set_backgroundColor(this, &value);
}

Rect Camera::get_rect()
{
    // Starts zeroed and is filled through the pointer; the call itself returns nothing that is
    // used here.
    Rect value{};
    Calls::Camera_INTERNAL_get_rect(this, &value);
    return value;
}

void Camera::set_rect(Rect value)
{
    Calls::Camera_INTERNAL_set_rect(this, &value);
}

Rect Camera::get_pixelRect()
{
    Rect value{};
    Calls::Camera_INTERNAL_get_pixelRect(this, &value);
    return value;
}

Matrix4x4 Camera::get_projectionMatrix()
{
    Matrix4x4 value{};
    Calls::Camera_INTERNAL_get_projectionMatrix(this, &value);
    return value;
}

void Camera::set_projectionMatrix(Matrix4x4 value)
{
    Calls::Camera_INTERNAL_set_projectionMatrix(this, &value);
}

void Camera::ResetProjectionMatrix()
{
    Calls::Camera_INTERNAL_CALL_ResetProjectionMatrix(this);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    // The point goes in by address and the converted point comes back as the return value, a
    // pattern the other conversions below share.
    return Calls::Camera_INTERNAL_CALL_WorldToScreenPoint(this, &position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    return Calls::Camera_INTERNAL_CALL_WorldToViewportPoint(this, &position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    return Calls::Camera_INTERNAL_CALL_ViewportToWorldPoint(this, &position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    return Calls::Camera_INTERNAL_CALL_ScreenToWorldPoint(this, &position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return Calls::Camera_INTERNAL_CALL_ScreenToViewportPoint(this, &position);
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    return Calls::Camera_INTERNAL_CALL_ScreenPointToRay(this, &position);
}

Camera* Camera::get_main()
{
    // Static lookup: no camera is passed, and the result is not remembered between calls, so
    // callers that need it often may want to hold on to it.
    return Calls::Camera_get_main();
}

int32_t Camera::get_allCamerasCount()
{
    return Calls::Camera_get_allCamerasCount();
}

int32_t Camera::GetAllCameras(Managed::Array<Camera*>* cameras)
{
    // The caller supplies the array, as none is allocated here; get_allCamerasCount gives a number
    // to size it by.
    return Calls::Camera_GetAllCameras(cameras);
}
} // namespace ZozezEngine

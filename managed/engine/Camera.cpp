#include "managed/engine/Camera.h"

namespace ZozezEngine
{
namespace
{
using CameraFloatFn = float (*)(Camera*);
using CameraIntFn = int32_t (*)(Camera*);
using CameraPointFn = Vector3 (*)(Camera*, Vector3*);
} // namespace

float Camera::get_fieldOfView()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_fieldOfView()")(this);
}

float Camera::get_nearClipPlane()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_nearClipPlane()")(this);
}

float Camera::get_farClipPlane()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_farClipPlane()")(this);
}

float Camera::get_depth()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_depth()")(this);
}

float Camera::get_aspect()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_aspect()")(this);
}

float Camera::get_orthographicSize()
{
    return ZZ_ENGINE_CALL(CameraFloatFn, "ZozezEngine.Camera::get_orthographicSize()")(this);
}

void Camera::set_orthographicSize(float value)
{
    using Fn = void (*)(Camera*, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::set_orthographicSize(System.Single)")(this, value);
}

bool Camera::get_orthographic()
{
    using Fn = bool (*)(Camera*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::get_orthographic()")(this);
}

void Camera::set_orthographic(bool value)
{
    using Fn = void (*)(Camera*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::set_orthographic(System.Boolean)")(this, value ? 1 : 0);
}

int32_t Camera::get_cullingMask()
{
    return ZZ_ENGINE_CALL(CameraIntFn, "ZozezEngine.Camera::get_cullingMask()")(this);
}

int32_t Camera::get_eventMask()
{
    return ZZ_ENGINE_CALL(CameraIntFn, "ZozezEngine.Camera::get_eventMask()")(this);
}

CameraClearFlags Camera::get_clearFlags()
{
    return static_cast<CameraClearFlags>(ZZ_ENGINE_CALL(CameraIntFn, "ZozezEngine.Camera::get_clearFlags()")(this));
}

int32_t Camera::get_pixelWidth()
{
    return ZZ_ENGINE_CALL(CameraIntFn, "ZozezEngine.Camera::get_pixelWidth()")(this);
}

int32_t Camera::get_pixelHeight()
{
    return ZZ_ENGINE_CALL(CameraIntFn, "ZozezEngine.Camera::get_pixelHeight()")(this);
}

Object* Camera::get_targetTexture()
{
    using Fn = Object* (*)(Camera*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::get_targetTexture()")(this);
}

void Camera::set_backgroundColor(Color value)
{
    using Fn = void (*)(Camera*, Color*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_set_backgroundColor(ZozezEngine.Color&)")(this, &value);
}

Rect Camera::get_rect()
{
    using Fn = void (*)(Camera*, Rect*);
    Rect value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_get_rect(ZozezEngine.Rect&)")(this, &value);
    return value;
}

void Camera::set_rect(Rect value)
{
    using Fn = void (*)(Camera*, Rect*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_set_rect(ZozezEngine.Rect&)")(this, &value);
}

Rect Camera::get_pixelRect()
{
    using Fn = void (*)(Camera*, Rect*);
    Rect value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_get_pixelRect(ZozezEngine.Rect&)")(this, &value);
    return value;
}

Matrix4x4 Camera::get_projectionMatrix()
{
    using Fn = void (*)(Camera*, Matrix4x4*);
    Matrix4x4 value{};
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_get_projectionMatrix(ZozezEngine.Matrix4x4&)")(this, &value);
    return value;
}

void Camera::set_projectionMatrix(Matrix4x4 value)
{
    using Fn = void (*)(Camera*, Matrix4x4*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_set_projectionMatrix(ZozezEngine.Matrix4x4&)")(this, &value);
}

void Camera::ResetProjectionMatrix()
{
    using Fn = void (*)(Camera*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_CALL_ResetProjectionMatrix(ZozezEngine.Camera)")(this);
}

Vector3 Camera::WorldToScreenPoint(Vector3 position)
{
    return ZZ_ENGINE_CALL(CameraPointFn,
                          "ZozezEngine.Camera::INTERNAL_CALL_WorldToScreenPoint(ZozezEngine.Camera,ZozezEngine.Vector3&)")(
        this, &position);
}

Vector3 Camera::WorldToViewportPoint(Vector3 position)
{
    return ZZ_ENGINE_CALL(
        CameraPointFn,
        "ZozezEngine.Camera::INTERNAL_CALL_WorldToViewportPoint(ZozezEngine.Camera,ZozezEngine.Vector3&)")(this,
                                                                                                           &position);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position)
{
    return ZZ_ENGINE_CALL(
        CameraPointFn,
        "ZozezEngine.Camera::INTERNAL_CALL_ViewportToWorldPoint(ZozezEngine.Camera,ZozezEngine.Vector3&)")(this,
                                                                                                           &position);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position)
{
    return ZZ_ENGINE_CALL(CameraPointFn,
                          "ZozezEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint(ZozezEngine.Camera,ZozezEngine.Vector3&)")(
        this, &position);
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position)
{
    return ZZ_ENGINE_CALL(
        CameraPointFn,
        "ZozezEngine.Camera::INTERNAL_CALL_ScreenToViewportPoint(ZozezEngine.Camera,ZozezEngine.Vector3&)")(this,
                                                                                                            &position);
}

Ray Camera::ScreenPointToRay(Vector3 position)
{
    using Fn = Ray (*)(Camera*, Vector3*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::INTERNAL_CALL_ScreenPointToRay(ZozezEngine.Camera,ZozezEngine.Vector3&)")(
        this, &position);
}

Camera* Camera::get_main()
{
    using Fn = Camera* (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::get_main()")();
}

int32_t Camera::get_allCamerasCount()
{
    using Fn = int32_t (*)();
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::get_allCamerasCount()")();
}

int32_t Camera::GetAllCameras(Managed::Array<Camera*>* cameras)
{
    using Fn = int32_t (*)(Managed::Array<Camera*>*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.Camera::GetAllCameras(ZozezEngine.Camera[])")(cameras);
}
} // namespace ZozezEngine

#pragma once
// ZozezEngine.Camera: projection settings and the conversions between world, viewport
// and screen space of an engine camera, and the scene's cameras. Every member reaches the
// engine's camera through its internal call. Main thread.

#include "managed/engine/Behaviour.h"
#include "managed/engine/Color.h"
#include "managed/engine/Matrix4x4.h"
#include "managed/engine/Ray.h"
#include "managed/engine/Rect.h"

namespace ZozezEngine
{
class Camera : public Behaviour
{
    ZZ_CLASS_EX(Camera, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    float get_fieldOfView();
    ZZ_METHOD(get_fieldOfView);
    float get_nearClipPlane();
    ZZ_METHOD(get_nearClipPlane);
    float get_farClipPlane();
    ZZ_METHOD(get_farClipPlane);
    float get_depth();
    ZZ_METHOD(get_depth);
    float get_aspect();
    ZZ_METHOD(get_aspect);
    float get_orthographicSize();
    ZZ_METHOD(get_orthographicSize);
    void set_orthographicSize(float value);
    ZZ_METHOD(set_orthographicSize);
    bool get_orthographic();
    ZZ_METHOD(get_orthographic);
    void set_orthographic(bool value);
    ZZ_METHOD(set_orthographic);
    bool get_isOrthoGraphic() { return get_orthographic(); }
    ZZ_METHOD(get_isOrthoGraphic);
    int32_t get_cullingMask();
    ZZ_METHOD(get_cullingMask);
    int32_t get_eventMask();
    ZZ_METHOD(get_eventMask);
    CameraClearFlags get_clearFlags();
    ZZ_METHOD(get_clearFlags);
    float get_pixelWidth();
    ZZ_METHOD(get_pixelWidth);
    float get_pixelHeight();
    ZZ_METHOD(get_pixelHeight);
    // The render texture drawn into, or null.
    Object* get_targetTexture();
    ZZ_METHOD(get_targetTexture);
    void set_backgroundColor(Color value);
    ZZ_METHOD(set_backgroundColor);
    // Normalised viewport rectangle.
    Rect get_rect();
    ZZ_METHOD(get_rect);
    void set_rect(Rect value);
    ZZ_METHOD(set_rect);
    Rect get_pixelRect();
    ZZ_METHOD(get_pixelRect);
    Matrix4x4 get_projectionMatrix();
    ZZ_METHOD(get_projectionMatrix);
    void set_projectionMatrix(Matrix4x4 value);
    ZZ_METHOD(set_projectionMatrix);
    void ResetProjectionMatrix();
    ZZ_METHOD(ResetProjectionMatrix);

    Vector3 WorldToScreenPoint(Vector3 position);
    ZZ_METHOD(WorldToScreenPoint);
    Vector3 WorldToViewportPoint(Vector3 position);
    ZZ_METHOD(WorldToViewportPoint);
    Vector3 ViewportToWorldPoint(Vector3 position);
    ZZ_METHOD(ViewportToWorldPoint);
    Vector3 ScreenToWorldPoint(Vector3 position);
    ZZ_METHOD(ScreenToWorldPoint);
    Vector3 ScreenToViewportPoint(Vector3 position);
    ZZ_METHOD(ScreenToViewportPoint);
    Ray ScreenPointToRay(Vector3 position);
    ZZ_METHOD(ScreenPointToRay);

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* get_main();
    ZZ_METHOD(get_main);
    static int32_t get_allCamerasCount();
    ZZ_METHOD(get_allCamerasCount);
    // Fills the array with the cameras; the engine's count.
    static int32_t GetAllCameras(Managed::Array<Camera*>* cameras);
    ZZ_METHOD(GetAllCameras);
};
} // namespace ZozezEngine

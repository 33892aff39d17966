#pragma once
// Mouse messages to scripts: once per frame the player loop runs DoSendMouseEvents, which finds
// the game object under the pointer for the GUI elements, 3D physics and 2D physics of every
// camera, and sends "OnMouseDown", "OnMouseDrag", "OnMouseUpAsButton", "OnMouseUp",
// "OnMouseEnter", "OnMouseOver" and "OnMouseExit" to the scripts on it. Main thread.

#include "managed/engine/Camera.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/ManagedBase.h"
#include "managed/engine/Physics2D.h"

namespace ZozezEngine
{
// The names the mouse messages go by, in the order of their roles: press, hold, click,
// release, enter, hover, exit.
inline constexpr const char* kMouseMessageNames[] = {"OnMouseDown",  "OnMouseDrag", "OnMouseUpAsButton", "OnMouseUp",
                                                     "OnMouseEnter", "OnMouseOver", "OnMouseExit"};

struct HitRecord
{
    ZZ_STRUCT(HitRecord);

public:
    ZZ_FIELD(GameObject*, target);
    ZZ_FIELD(Camera*, camera);

    // Both target and camera alive.
    bool IsSet() const;
    bool Matches(const HitRecord& other) const;
};

class SendMouseEvents : public System::Object
{
    ZZ_CLASS_EX(SendMouseEvents, System::Object, Managed::kTypeAttrSealed);

public:
    // The three record arrays (last, pressed, current), each as a target and a camera array:
    // the collector scans arrays of references, not references inside arrays of values.
    ZZ_STATIC_FIELD(Managed::Array<GameObject*>*, m_LastTargets);
    ZZ_STATIC_FIELD(Managed::Array<Camera*>*, m_LastCameras);
    ZZ_STATIC_FIELD(Managed::Array<GameObject*>*, m_PressedTargets);
    ZZ_STATIC_FIELD(Managed::Array<Camera*>*, m_PressedCameras);
    ZZ_STATIC_FIELD(Managed::Array<GameObject*>*, m_CurrentTargets);
    ZZ_STATIC_FIELD(Managed::Array<Camera*>*, m_CurrentCameras);
    ZZ_STATIC_FIELD(Managed::Array<RaycastHit2D>*, m_RayHits2D);
    ZZ_STATIC_FIELD(Managed::Array<Camera*>*, m_Cameras);

    // Run by the engine once per frame: whether the GUI used the mouse, and whether cameras
    // that render into textures are skipped.
    static void DoSendMouseEvents(int32_t guiUsedMouse, int32_t skipTargetTextureCameras);
    ZZ_METHOD(DoSendMouseEvents);

private:
    static void SendEvents(int32_t layer, const HitRecord& hit);
    static HitRecord Load(Managed::Array<GameObject*>* targets, Managed::Array<Camera*>* cameras, int32_t layer);
    static void Store(Managed::Array<GameObject*>* targets, Managed::Array<Camera*>* cameras, int32_t layer,
                      const HitRecord& record);
};
} // namespace ZozezEngine

#pragma once
// Mouse messages to scripts: once per frame the player loop runs DoSendMouseEvents, which finds
// the game object under the pointer for the GUI elements, 3D physics and 2D physics of every
// camera, and sends "OnMouseDown", "OnMouseDrag", "OnMouseUpAsButton", "OnMouseUp",
// "OnMouseEnter", "OnMouseOver" and "OnMouseExit" to the scripts on it. Main thread.

#include "managed/engine/Attributes.h"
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

// What one hit layer found: the game object that gets the messages and the camera through
// which it was found. The default record has both null.
struct HitRecord
{
    ZZ_STRUCT(HitRecord);

public:
    ZZ_FIELD(GameObject*, target);
    ZZ_FIELD(Camera*, camera);

    // Both target and camera alive.
    bool IsSet() const;
    bool Matches(const HitRecord& other) const;
    // The message to every script on target, no receiver required.
    void SendMessage(System::String* name) const;
};

class SendMouseEvents : public System::Object
{
    ZZ_CLASS_EX(SendMouseEvents, System::Object, Managed::kTypeAttrSealed);

public:
    using HitRecord = ::ZozezEngine::HitRecord;
    using HitRecords = Managed::Array<HitRecord>;
    static constexpr int32_t kHitLayers = 3;

    // Per hit layer (GUI elements, 3D physics, 2D physics): last frame's hits, the hit on
    // which button 0 went down and that is not released yet, and this frame's hits.
    ZZ_STATIC_FIELD(HitRecords*, lastHits);
    ZZ_STATIC_FIELD(HitRecords*, pressedHits);
    ZZ_STATIC_FIELD(HitRecords*, currentHits);
    // The 2D query's result buffer, reused every frame.
    ZZ_STATIC_FIELD(Managed::Array<RaycastHit2D>*, rayHits2D);
    // Re-made only when the number of cameras changes.
    ZZ_STATIC_FIELD(Managed::Array<Camera*>*, cameras);

    // Run by the engine once per frame: whether the GUI used the mouse, and whether cameras
    // that render into textures are skipped.
    static void DoSendMouseEvents(int32_t guiUsedMouse, int32_t skipTargetTextureCameras);
    ZZ_METHOD(DoSendMouseEvents);
    ZZ_ATTRIBUTE(NotRenamedAttribute);

private:
    static void SendEvents(int32_t layer, const HitRecord& hit);
};
} // namespace ZozezEngine

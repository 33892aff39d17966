#pragma once
// GUIElement (class 133): the base of the legacy screen-space components GUIText and
// GUITexture, placed in viewport coordinates by their Transform's x and y. Enabled elements
// are registered (by instance id) in a process-wide registry that every camera's GUILayer
// draws and hit-tests; registration and removal take effect at the next layer render.
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"

#include <cstdint>
#include <set>

class GUIElement : public Behaviour
{
    ZZ_OBJECT_CLASS(GUIElement, Behaviour)
public:
    explicit GUIElement(MemoryLabel label) : Behaviour(label) {}
    ~GUIElement() override;

    void AddToManager() override;
    void RemoveFromManager() override;

    // Draws the element for a camera whose pixel rectangle is cameraRect (the device's
    // viewport is the camera's already).
    virtual void RenderGUIElement(const Rectf& cameraRect);
    // The element's rectangle in pixels of the camera.
    virtual Rectf GetScreenRect(const Rectf& cameraRect);
    // Left and bottom edges inside, right and top edges outside.
    bool HitTest(const Vector2f& point, const Rectf& cameraRect);
};

// The enabled GUI elements by instance id, with the changes queued since the last render.
namespace GUIElementRegistry
{
void QueueAdd(int32_t instanceID);
void QueueRemove(int32_t instanceID);
// Applies the queued changes in order.
void ApplyPendingChanges();
const std::set<int32_t>& GetElements();
// Forgets everything (class clean-up and tests).
void Clear();
} // namespace GUIElementRegistry

#pragma once
// GUILayer (class 92): a camera's layer of legacy GUI elements. After its camera rendered it
// draws every registered element the camera's culling mask sees, back to front by the z of
// the element's local position, and it answers which element lies under a screen point.
// Main thread.

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector2.h"

class Camera;
class GUIElement;

class GUILayer : public Behaviour
{
    ZZ_OBJECT_CLASS(GUILayer, Behaviour)
public:
    explicit GUILayer(MemoryLabel label) : Behaviour(label) {}
    ~GUILayer() override;

    // A GUI layer is in no update list.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    // Installs the camera's layer drawing and the text geometry drawing; undone by CleanupClass.
    static void InitializeClass();
    static void CleanupClass();

    void RenderGUILayer();
    // The topmost element under the screen position for the layer's camera (layer 2 never
    // hits), or null; a position outside the camera's viewport hits nothing.
    GUIElement* HitTest(const Vector2f& screenPosition);
};

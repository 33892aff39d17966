#pragma once
// TrayEndPlate: a plate at one end of a scrolling button tray, beyond its visible width,
// over the tray's items and under a button placed on it. It shows (renderer and collider)
// only while the tray scrolls, when items pass beneath it, and the interface around it shows
// (which switches the plate's renderers with its own); a tray that fits, or none, leaves it
// hidden.
// Main thread.

#include "managed/engine/MonoBehaviour.h"

class ScrollingButtonTray;

class TrayEndPlate : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(TrayEndPlate, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ScrollingButtonTray*, tray);
    // Whether the interface around the plate shows, and what the plate last set itself to.
    ZZ_FIELD_FLAGS(bool, interfaceShown, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, lastSet, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    // Hidden until the tray is seen to scroll.
    void Awake();
    ZZ_METHOD(Awake);
    void Update();
    ZZ_METHOD(Update);
};

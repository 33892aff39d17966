#pragma once
// AccessorySlot: marks the item on a central part that the worn accessory replaces; the
// contraption destroys the first one it finds on the part when the accessory goes on.
// Main thread.

#include "managed/engine/MonoBehaviour.h"

class AccessorySlot : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AccessorySlot, ZozezEngine::MonoBehaviour);
};

#pragma once
// KeptManagerObject: marks a manager object of the start scene that lives across scene loads
// once. Going back to the start scene loads it again; the copy of that load finds a living
// object of its name that carries this marker and destroys itself at once, before the other
// behaviours on it wake, with the scene's objects it names in `sceneData` (the managers' data
// assets, which no object holds), so the managers stay the ones of the first load. The marker is the
// last component of its object: the scene's behaviours wake by descending instance id.
// Main thread.

#include "managed/engine/MonoBehaviour.h"

class KeptManagerObject : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(KeptManagerObject, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(Managed::Array<ZozezEngine::Object*>*, sceneData);
    // Set once this object woke as the kept one.
    ZZ_FIELD_FLAGS(bool, kept, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Awake();
    ZZ_METHOD(Awake);

    // Another living marked object has this one's name.
    bool IsReloadedCopy();
};

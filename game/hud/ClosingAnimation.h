#pragma once
// ClosingAnimation: closes an animated panel. Close plays the fixed closing clip of the
// object's Animation and switches the object off when the clip has ended (at once when the
// object has no Animation or no such clip), then raises closed. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class ClosingAnimation : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ClosingAnimation, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kClosingClip = "Close";

    ZZ_FIELD_FLAGS(bool, closing, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, closed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_Closed(PanelCallback* h) { HudEvents::Add(closed, h); }
    ZZ_METHOD(add_Closed);
    void remove_Closed(PanelCallback* h) { HudEvents::Remove(closed, h); }
    ZZ_METHOD(remove_Closed);

    // A second Close while the clip plays changes nothing.
    void Close();
    ZZ_METHOD(Close);
    void Update();
    ZZ_METHOD(Update);
    void OnDisable();
    ZZ_METHOD(OnDisable);

private:
    void Finish();
};

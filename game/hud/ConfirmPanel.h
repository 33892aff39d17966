#pragma once
// ConfirmPanel: a yes-or-no panel (the title screen's quit question). Show switches it on;
// its two buttons call Confirm and Cancel, which switch it off and then raise confirmed or
// cancelled. While it is on it holds the input lock, so only its own buttons take touches;
// the keys stay with the screen that owns it. Main thread.

#include "game/hud/HudDelegates.h"
#include "managed/engine/MonoBehaviour.h"

class ConfirmPanel : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ConfirmPanel, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD_FLAGS(PanelCallback*, confirmed, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(PanelCallback*, cancelled, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void add_Confirmed(PanelCallback* h) { HudEvents::Add(confirmed, h); }
    ZZ_METHOD(add_Confirmed);
    void remove_Confirmed(PanelCallback* h) { HudEvents::Remove(confirmed, h); }
    ZZ_METHOD(remove_Confirmed);
    void add_Cancelled(PanelCallback* h) { HudEvents::Add(cancelled, h); }
    ZZ_METHOD(add_Cancelled);
    void remove_Cancelled(PanelCallback* h) { HudEvents::Remove(cancelled, h); }
    ZZ_METHOD(remove_Cancelled);

    void Show();
    ZZ_METHOD(Show);
    // Button methods: hide the panel, then raise the matching callback.
    void Confirm();
    ZZ_METHOD(Confirm);
    void Cancel();
    ZZ_METHOD(Cancel);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
};

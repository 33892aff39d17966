/*
 * Ties a panel's visibility to the input lock and the shared events. Show and Hide switch the
 * object and raise their event; taking and giving back the lock and the subscriptions is left to
 * OnEnable and OnDisable, so those two must mirror each other.
 */
#include "game/meshes/widgets/ModalPanel.h"

#include "game/hud/InputLock.h"
#include "game/hud/SharedEvents.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"

namespace
{
// Builds a new delegate on each call, so the removal in OnDisable relies on matching by target and
// method, not by the same object.
IntCodeHandler* BackKeyHandler(ModalPanel* panel)
{
    return HudEvents::Make<IntCodeHandler>(panel, "OnBackKey");
}

template <class D> void RaiseIfAny(D* handlers)
{
    if (handlers != nullptr)
        Managed::InvokeDelegate(handlers, nullptr);
}
} // namespace

void ModalPanel::add_Hidden(HiddenHandler* handler)
{
    HudEvents::Add(hidden, handler);
}

void ModalPanel::remove_Hidden(HiddenHandler* handler)
{
    HudEvents::Remove(hidden, handler);
}

void ModalPanel::add_Shown(ShownHandler* handler)
{
    HudEvents::Add(shown, handler);
}

void ModalPanel::remove_Shown(ShownHandler* handler)
{
    HudEvents::Remove(shown, handler);
}

void ModalPanel::Show()
{
    // Switched before raising, so handlers run after the state has changed.
    get_gameObject()->SetActive(true);
    RaiseIfAny(shown);
}

void ModalPanel::Hide()
{
    get_gameObject()->SetActive(false);
    RaiseIfAny(hidden);
}

void ModalPanel::OnBackKey(int32_t keyCode)
{
    if (keyCode == kBackKey)
        Hide();
}

void ModalPanel::OnEnable()
{
    InputLock::Acquire(this);
    SharedEvents::Subscribe(this);
    SharedEvents::add_First(BackKeyHandler(this));
}

void ModalPanel::OnDisable()
{
    InputLock::Release(this);
    SharedEvents::Unsubscribe(this);
    SharedEvents::remove_First(BackKeyHandler(this));
}

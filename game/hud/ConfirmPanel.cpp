/*
 * Switches a yes-or-no panel on and off; the input lock follows OnEnable and OnDisable, so it is
 * given back before confirmed or cancelled is raised.
 */
#include "game/hud/ConfirmPanel.h"

#include "game/hud/InputLock.h"
#include "managed/engine/GameObject.h"

void ConfirmPanel::Show()
{
    get_gameObject()->SetActive(true);
}

void ConfirmPanel::Confirm()
{
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(confirmed);
}

void ConfirmPanel::Cancel()
{
    get_gameObject()->SetActive(false);
    HudEvents::RaisePlain(cancelled);
}

void ConfirmPanel::OnEnable()
{
    InputLock::Acquire(this);
}

void ConfirmPanel::OnDisable()
{
    InputLock::Release(this);
}

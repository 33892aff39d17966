/*
 * Keeps a reward offer on screen only while it is armed and the cooldown is idle. Awake hides the
 * whole tree, Arm subscribes and takes the present state, and later changes come in through
 * OnCooldownChanged. These paths end in Show, which switches drawing and hit testing and leaves
 * the object active. A press becomes a dialog request to the event manager, and OnDestroy gives
 * the subscription back.
 */
#include "game/screens/RewardDoublingOffer.h"

#include "game/hud/HudDelegates.h"
#include "game/services/Services.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Transform.h"
#include "platform/runtime/Strings.h"

namespace
{
// Renderers and colliders of the object and everything under it; the object itself stays
// active so the cooldown's notification still reaches it.
void ShowTree(ZozezEngine::Transform* at, bool shown)
{
    ZozezEngine::GameObject* object = at->get_gameObject();
    if (auto* renderer = object->GetComponent<ZozezEngine::Renderer>(); ZozezEngine::IsAlive(renderer))
        renderer->set_enabled(shown);
    if (auto* collider = object->GetComponent<ZozezEngine::Collider>(); ZozezEngine::IsAlive(collider))
        collider->set_enabled(shown);
    for (int32_t i = 0; i < at->get_childCount(); ++i)
        ShowTree(at->GetChild(i), shown);
}
} // namespace

void RewardDoublingOffer::Show(bool shown)
{
    ShowTree(get_transform(), shown);
}

void RewardDoublingOffer::Awake()
{
    // Arm may already have run and shown the offer; hiding it here would undo that.
    if (!armed)
        Show(false);
}

void RewardDoublingOffer::Arm()
{
    armed = true;
    if (Cooldown::get_IsInstantiated())
    {
        Cooldown* cooldown = Cooldown::get_Instance();
        // A second Arm must not add the handler twice, since OnDestroy removes it once.
        if (!subscribed)
        {
            cooldown->add_Changed(HudEvents::Make<BoolHandler>(this, "OnCooldownChanged"));
            subscribed = true;
        }
        // Settles the state before any change arrives: true hides the offer, false shows it.
        OnCooldownChanged(cooldown->get_IsActive());
        return;
    }
    // No cooldown: nothing doubles rewards yet, so the offer stands.
    Show(true);
}

void RewardDoublingOffer::OnCooldownChanged(bool active)
{
    if (armed)
        Show(!active);
}

void RewardDoublingOffer::OnPressed()
{
    if (!armed || !EventManager::get_IsInstantiated())
        return;
    EventManager::get_Instance()->ShowDialog(nullptr, Managed::NewString(kOfferDialog));
}

void RewardDoublingOffer::OnDestroy()
{
    if (subscribed && Cooldown::get_IsInstantiated())
        Cooldown::get_Instance()->remove_Changed(HudEvents::Make<BoolHandler>(this, "OnCooldownChanged"));
    subscribed = false;
}

/*
 * Awake subscribes OnInput to the input event of the WidgetState on the same object, and a press
 * then plays the animation and the clip. The listening flag ties the parts together: it is set
 * only once a widget is found, gates OnInput, and lets StopListening run again from OnDestroy.
 */
#include "game/screens/PressEffect.h"

#include "game/hud/InputReceiver.h"
#include "game/hud/SoundManager.h"
#include "game/meshes/widgets/WidgetState.h"
#include "managed/engine/Animation.h"
#include "managed/engine/GameObject.h"
#include "platform/runtime/Delegate.h"

using ZozezEngine::IsAlive;

System::Delegate* PressEffect::Handler()
{
    // Builds a delegate per call; removal still finds the added one because delegates compare by
    // target and method, not by identity.
    return Managed::CreateDelegate(Managed::ClassOf<InputEventHandler>(), this,
                                   Managed::FindMethod(Managed::ClassOf<PressEffect>(), "OnInput", 2, 0));
}

void PressEffect::Awake()
{
    WidgetState* own = GetComponent<WidgetState>();
    widget = IsAlive(own) ? own : nullptr;
    if (widget == nullptr)
        return;
    widget->add_InputEvent(static_cast<InputEventHandler*>(Handler()));
    listening = true;
}

void PressEffect::StopListening()
{
    // The widget can be destroyed before this object, hence the check before unsubscribing.
    if (listening && IsAlive(widget))
        widget->remove_InputEvent(static_cast<InputEventHandler*>(Handler()));
    listening = false;
}

void PressEffect::OnDestroy()
{
    StopListening();
}

void PressEffect::OnInput(int32_t kind, ZozezEngine::Vector3)
{
    if (!listening || kind != InputEventKind::kPressed)
        return;
    if (auto* animation = GetComponent<ZozezEngine::Animation>(); IsAlive(animation))
        animation->Play();
    if (IsAlive(sound) && SoundManager::get_IsInstantiated())
        SoundManager::get_Instance()->PlayClip(sound);
}

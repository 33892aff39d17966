/*
 * Pointer clicks and submits both go through Press, which invokes the click event only while the
 * button is active and interactable. A submit then tests that state again, since a listener may
 * have changed it, before it shows the pressed look and starts the coroutine that ends it.
 */
#include "managed/ui/Button.h"

#include "managed/ui/detail/TypedEvent.h"

#include "managed/engine/Time.h"

#include "platform/runtime/Class.h"

namespace ZozezEngine::UI
{
void ButtonClickedEvent::Ctor()
{
    ZozezEngine::Events::ZozezEvent<>::Ctor();
}

ButtonClickedEvent* ButtonClickedEvent::New()
{
    return detail::NewEvent<ButtonClickedEvent>();
}

void Button::Ctor()
{
    Selectable::Ctor();
    m_OnClick = ButtonClickedEvent::New();
}

void Button::Press()
{
    if (!IsActive() || !CanInteractVirtual())
        return;
    m_OnClick->Invoke();
}

void Button::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->button != EventSystems::PointerButton::Left)
        return;
    Press();
}

void Button::OnSubmit(EventSystems::BaseEventData*)
{
    Press();
    if (!IsActive() || !CanInteractVirtual())
        return;
    ApplyStateVisualVirtual(SelectionState::Pressed, false);
    StartCoroutine(OnFinishSubmit());
}

Managed::Enumerator Button::OnFinishSubmit()
{
    const float fadeTime = m_Colors.m_FadeDuration;
    float elapsed = 0.0F;
    while (elapsed < fadeTime)
    {
        elapsed += ZozezEngine::Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is read after the wait, so a selection change made during the fade is shown.
    ApplyStateVisualVirtual(m_SelectionState, false);
}
} // namespace ZozezEngine::UI

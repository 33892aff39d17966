#include "game/screens/LevelHudWidgets.h"

#include "game/core/EventDispatcher.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/screens/CurrencyCounter.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;

void GameEventButton::OnInputEvent(int32_t kind, ZozezEngine::Vector3)
{
    if (kind == InputEventKind::kReleased)
        Activate();
}

void GameEventButton::Activate()
{
    EventDispatcher<GameEvent>::Send(GameEvent(eventCode));
}

CurrencyCounterWidget* CurrencyCounterWidget::get_Current()
{
    return IsAlive(current) ? current : nullptr;
}

CurrencyFlyEffect* CurrencyCounterWidget::get_FlyEffect()
{
    return IsAlive(flyEffect) ? flyEffect : nullptr;
}

void CurrencyCounterWidget::OnEnable()
{
    current = this;
    if (IsAlive(flyEffect))
        flyEffect->set_CounterWidget(this);
}

void CurrencyCounterWidget::OnDisable()
{
    if (current == this)
        current = nullptr;
}

void CurrencyCounterWidget::Add(int32_t amount)
{
    if (IsAlive(CurrencyCounter::Instance))
        CurrencyCounter::Instance->AddToTarget(amount);
}

void CurrencyCounterWidget::Refresh()
{
    if (IsAlive(CurrencyCounter::Instance))
        CurrencyCounter::Instance->Refresh(false);
}

void CollectibleCounter::OnEnable()
{
    if (!IsAlive(label))
        label = get_gameObject()->GetComponent<ZozezEngine::TextMesh>();
    EventDispatcher<CollectiblePickedEvent>::Subscribe(
        EventDispatcher<CollectiblePickedEvent>::MakeHandler(this, "OnCollectiblePicked"));
}

void CollectibleCounter::OnDisable()
{
    EventDispatcher<CollectiblePickedEvent>::Unsubscribe(
        EventDispatcher<CollectiblePickedEvent>::MakeHandler(this, "OnCollectiblePicked"));
}

void CollectibleCounter::OnCollectiblePicked(CollectiblePickedEvent)
{
    ++picked;
    if (IsAlive(label))
        label->set_text(Managed::NewString(std::to_string(picked).c_str()));
}

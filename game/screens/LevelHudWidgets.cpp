/*
 * Holds the small widgets of the level interface: a button that sends a game event, a front for
 * the shared CurrencyCounter, and a counter of collectibles. The currency widget publishes itself
 * through the static current pointer while enabled. The collectible counter keeps no number of its
 * own: each pickup notice makes it read the count from GameProgress again and redraw.
 */
#include "game/screens/LevelHudWidgets.h"

#include "game/core/EventDispatcher.h"
#include "game/core/GameData.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/screens/EpisodeSelectScreen.h"
#include "game/screens/LevelObjectives.h"
#include "game/screens/ScreenUtil.h"
#include "managed/engine/Animation.h"
#include "managed/engine/ParticleSystem.h"
#include "game/core/contraption/ContraptionPart.h"
#include "game/screens/CurrencyCounter.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Strings.h"

#include <string>

using ZozezEngine::IsAlive;

void GameEventButton::OnInputEvent(int32_t kind, ZozezEngine::Vector3)
{
    // Other input kinds are ignored, so the event is sent on release and not on press.
    if (kind == InputEventKind::kReleased)
        Activate();
}

void GameEventButton::Activate()
{
    EventDispatcher<GameEvent>::Send(GameEvent(eventCode));
}

CurrencyCounterWidget* CurrencyCounterWidget::get_Current()
{
    // The static pointer can outlive its object, so a destroyed widget is reported as null.
    return IsAlive(current) ? current : nullptr;
}

CurrencyFlyEffect* CurrencyCounterWidget::get_FlyEffect()
{
    return IsAlive(flyEffect) ? flyEffect : nullptr;
}

void CurrencyCounterWidget::OnEnable()
{
    // The widget enabled last becomes the current one and takes over the fly effect.
    current = this;
    if (IsAlive(flyEffect))
        flyEffect->set_CounterWidget(this);
}

void CurrencyCounterWidget::OnDisable()
{
    // If A is enabled and then B, disabling A must leave B as the current widget.
    if (current == this)
        current = nullptr;
}

void CurrencyCounterWidget::Add(int32_t amount)
{
    // Changes only the CurrencyCounter's shown value; without a living instance the call does
    // nothing.
    if (IsAlive(CurrencyCounter::Instance))
        CurrencyCounter::Instance->AddToShown(amount);
}

void CurrencyCounterWidget::Refresh()
{
    if (IsAlive(CurrencyCounter::Instance))
        CurrencyCounter::Instance->Refresh(false);
}

namespace
{
PickupNotice* PickupHandler(System::Object* target)
{
    return ScreenUtil::MethodDelegate<PickupNotice>(target, "OnCollected", 0);
}

EventDispatcher<CollectiblePickedEvent>::Handler* PickedHandler(System::Object* target)
{
    return EventDispatcher<CollectiblePickedEvent>::MakeHandler(target, "OnCollectiblePicked");
}

// Leads to the same OnCollected as PickupHandler, but box notices need their own delegate type.
CurrencyBoxNotice* BoxHandler(System::Object* target)
{
    return ScreenUtil::MethodDelegate<CurrencyBoxNotice>(target, "OnCollected", 0);
}

bool LevelHasCollectibles()
{
    LevelObjectiveSet* set = LevelObjectiveSet::Of(GameBehaviour::get_LevelManager());
    return set != nullptr && set->hasCollectibles;
}
} // namespace

void CollectibleCounter::Ctor()
{
    GameBehaviour::Ctor();
    totalText = Managed::EmptyString();
}

void CollectibleCounter::OnEnable()
{
    CurrencyBox::add_AnyCollected(BoxHandler(this));
    CollectiblePickup::add_AnyCollected(PickupHandler(this));
    EventDispatcher<CollectiblePickedEvent>::Subscribe(PickedHandler(this));
    countLabel = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(get_gameObject(), kCountChild);
    shadowLabel = ScreenUtil::ChildComponent<ZozezEngine::TextMesh>(get_gameObject(), kShadowChild);
    // The total is worked out once per enabling, before Refresh puts it into the text. A level
    // without collectibles keeps the text it had, which is empty from Ctor.
    if (LevelHasCollectibles())
    {
        GameFlow* flow = GameFlow::get_Instance();
        EpisodeReference* episode = IsAlive(flow) ? EpisodeSelectScreen::FindGameEpisode(flow->GetCurrentSceneKey()) : nullptr;
        totalText = episode != nullptr ? Managed::NewString(std::to_string(episode->totalCount).c_str())
                                       : Managed::NewString(kNoEpisodeTotal);
    }
    Refresh();
}

void CollectibleCounter::OnDisable()
{
    CurrencyBox::remove_AnyCollected(BoxHandler(this));
    CollectiblePickup::remove_AnyCollected(PickupHandler(this));
    EventDispatcher<CollectiblePickedEvent>::Unsubscribe(PickedHandler(this));
}

void CollectibleCounter::Start()
{
    // A level without an objective set, or whose set has no collectibles, hides the whole counter.
    get_gameObject()->SetActive(LevelHasCollectibles());
}

void CollectibleCounter::Refresh()
{
    GameFlow* flow = GameFlow::get_Instance();
    const int32_t n = IsAlive(flow) ? GameProgress::GetNamedCount(flow->get_CurrentLevelName()) : 0;
    // With a total of 30, a count of 7 gives kLeadingText, "7", kSeparator and "30"; from 10 on
    // kLeadingText is left out. Without a living GameFlow the count is 0.
    const std::string text = (n < 10 ? kLeadingText : "") + std::to_string(n) + kSeparator +
                             (totalText != nullptr ? Managed::ToUtf8(totalText) : std::string());
    if (IsAlive(countLabel))
        countLabel->set_text(Managed::NewString(text.c_str()));
    if (IsAlive(shadowLabel))
        shadowLabel->set_text(Managed::NewString(text.c_str()));
}

// The event's content is not used, so the pickup must already be in GameProgress when the event is
// sent, or the old count is drawn.
void CollectibleCounter::OnCollectiblePicked(CollectiblePickedEvent)
{
    OnCollected();
}

void CollectibleCounter::OnCollected()
{
    Refresh();
    // The animation and the particles are optional children; a missing one is skipped and the text
    // is still updated.
    if (auto* animation = ScreenUtil::ChildComponent<ZozezEngine::Animation>(get_gameObject(), kAnimationChild))
        animation->Play();
    if (auto* particles = ScreenUtil::ChildComponent<ZozezEngine::ParticleSystem>(get_gameObject(), kParticlesChild))
        particles->Play();
}

#pragma once
// Small widgets of the level interface. GameEventButton sends the game event code set in
// the scene when pressed (pause, resume, back to building, restart, leave).
// CurrencyCounterWidget is the level's handle on the shown currency counter: add raises
// its target, refresh re-reads the stored amount; the last enabled one is current and
// hands itself to its currency fly effect.
// CollectibleCounter counts the collectibles picked in the level into its label. Main thread.

#include "game/core/GameEvents.h"
#include "game/hud/InputReceiver.h"
#include "game/levels/CurrencyFlyEffect.h"
#include "game/levels/PartBoxes.h"

namespace ZozezEngine
{
class TextMesh;
}

namespace HudEventCodes
{
inline constexpr int32_t kBackToBuilding = 1;
inline constexpr int32_t kLeave = 3;
inline constexpr int32_t kPause = 8;
inline constexpr int32_t kResume = 14;
inline constexpr int32_t kRestart = 15;
inline constexpr int32_t kOpenInformation = 26;
inline constexpr int32_t kCloseInformation = 27;
} // namespace HudEventCodes

class GameEventButton : public InputReceiver
{
    ZZ_CLASS(GameEventButton, InputReceiver);

public:
    ZZ_FIELD(int32_t, eventCode);

    // A release on the button activates it.
    void OnInputEvent(int32_t kind, ZozezEngine::Vector3 position);
    ZZ_METHOD(OnInputEvent);
    void Activate();
    ZZ_METHOD(Activate);
};

class CurrencyCounterWidget : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CurrencyCounterWidget, ZozezEngine::MonoBehaviour);

public:
    ZZ_STATIC_FIELD(CurrencyCounterWidget*, current);
    ZZ_FIELD(CurrencyFlyEffect*, flyEffect);

    static CurrencyCounterWidget* get_Current();
    ZZ_METHOD(get_Current);
    CurrencyFlyEffect* get_FlyEffect();
    ZZ_METHOD(get_FlyEffect);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    // Raises the shown counter's target; nothing while no counter is shown.
    void Add(int32_t amount);
    ZZ_METHOD(Add);
    void Refresh();
    ZZ_METHOD(Refresh);
};

class CollectibleCounter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CollectibleCounter, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(ZozezEngine::TextMesh*, label);
    ZZ_FIELD(int32_t, picked);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnCollectiblePicked(CollectiblePickedEvent e);
    ZZ_METHOD(OnCollectiblePicked);
};

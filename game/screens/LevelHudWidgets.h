#pragma once
// Small widgets of the level interface. GameEventButton sends the game event code set in
// the scene when pressed (pause, resume, back to building, restart, leave).
// CurrencyCounterWidget is the level's handle on the shown currency counter: add raises
// its target, refresh re-reads the stored amount; the last enabled one is current and
// hands itself to its currency fly effect.
// CollectibleCounter shows the level's collected count against its episode's total and
// refreshes on every collected box or pickup and on every pick of the level's random
// collectible. Main thread.

#include "game/core/GameBehaviour.h"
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
inline constexpr int32_t kPhotoSnapshot = 28;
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
    // Raises the amount the counter shows (each arriving item adds one); nothing while no
    // counter is shown.
    void Add(int32_t amount);
    ZZ_METHOD(Add);
    void Refresh();
    ZZ_METHOD(Refresh);
};

class CollectibleCounter : public GameBehaviour
{
    ZZ_CLASS(CollectibleCounter, GameBehaviour);

public:
    static constexpr const char* kCountChild = "Count";
    static constexpr const char* kShadowChild = "Shadow";
    static constexpr const char* kAnimationChild = "Pulse";
    static constexpr const char* kParticlesChild = "Sparkle";
    // Before counts below ten, between the count and the total, and the total of no episode.
    static constexpr const char* kLeadingText = "0";
    static constexpr const char* kSeparator = "/";
    static constexpr const char* kNoEpisodeTotal = "?";

    ZZ_FIELD(ZozezEngine::TextMesh*, shadowLabel);
    ZZ_FIELD(ZozezEngine::TextMesh*, countLabel);
    ZZ_FIELD(System::String*, totalText);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void Start();
    ZZ_METHOD(Start);
    // The current level's count against totalText, on both labels.
    void Refresh();
    ZZ_METHOD(Refresh);
    void OnCollected();
    ZZ_METHOD(OnCollected);
    // A pick of the level's random collectible (CollectiblePickedEvent).
    void OnCollectiblePicked(CollectiblePickedEvent e);
    ZZ_METHOD(OnCollectiblePicked);
};

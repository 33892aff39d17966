#pragma once
// CurrencyCounter: the display of the player's spendable currency at the top or bottom of
// many screens. It never jumps: it counts towards the stored amount in steps of real time,
// with a looping tick whose pitch rises while counting up and falls while counting down,
// and a sparkle spins over its icon every 10 to 15 s. ShowAt finds or makes the counter
// and places it above or below an anchor (or where it was last placed). Main thread only.

#include "game/screens/CoinFlyer.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Renderer.h"
#include "platform/runtime/Enumerator.h"

// The counter's appearance, restarted by ShowAt: a scale-in over kSeconds of real time.
class CounterAppear : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CounterAppear, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kSeconds = 0.2F;

    ZZ_FIELD_FLAGS(float, startTime, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, running, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void OnEnable();
    ZZ_METHOD(OnEnable);
    void Update();
    ZZ_METHOD(Update);
};

class CurrencyCounter : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CurrencyCounter, ZozezEngine::MonoBehaviour);

public:
    using LabelArray = Managed::Array<ZozezEngine::TextMesh*>;

    static constexpr const char* kSparkleChild = "Sparkle";
    static constexpr const char* kPlusButtonChild = "PlusButton";
    // The shop's page EventManager.ShowDialog opens for the counter.
    static constexpr const char* kShopPage = "Shop/Currency";
    static constexpr float kSparkleRestScale = 0.001F;
    static constexpr float kInteractivePause = 2.0F;
    static constexpr float kPitchUp = 1.5F;
    static constexpr float kPitchDown = 0.8F;
    // The distance from an anchor's top or bottom edge: 10 world units less the margin.
    static constexpr float kPlacementDistance = 10.0F;

    ZZ_STATIC_FIELD(CurrencyCounter*, Instance);
    ZZ_STATIC_FIELD(ZozezEngine::Vector3, PlacementOffset);

    ZZ_FIELD(float, topMargin);
    ZZ_FIELD(float, bottomMargin);
    ZZ_FIELD(LabelArray*, labels);
    ZZ_FIELD(int32_t, targetAmount);
    ZZ_FIELD(int32_t, shownAmount);
    ZZ_FIELD(float, tickInterval);
    ZZ_FIELD(float, nextTickTime);
    ZZ_FIELD_FLAGS(CoinFlyer*, coinFlyer, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::Transform*, sparkle, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::GameObject*, plusButton, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(ZozezEngine::AudioSource*, tickSource, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    ZZ_FIELD_FLAGS(bool, sparkleBusy, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);
    // Start subscribed to the hub's screen event (subscribed); every later enable subscribes
    // again, every disable unsubscribes.
    ZZ_FIELD_FLAGS(bool, subscribed, Managed::kFieldAttrPublic | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);

    // Finds or makes the counter, places it (1 above the anchor, 2 below, other values
    // where the last placement put it), sets its interactivity and shows it.
    static void ShowAt(ZozezEngine::Transform* anchor, int32_t placement, bool interactive);
    ZZ_METHOD(ShowAt);

    // The stored amount becomes the target (with jump also the shown amount).
    void Refresh(bool jump);
    ZZ_METHOD(Refresh);
    void AddToTarget(int32_t amount);
    ZZ_METHOD(AddToTarget);
    // The shown amount raised at once; counting then goes on towards the target from there.
    void AddToShown(int32_t amount);
    ZZ_METHOD(AddToShown);
    // Never on while the game runs without a currency (GameSettings.IsTextOptionA).
    void SetVisible(bool value);
    ZZ_METHOD(SetVisible);
    // The plus button and collider; turning on pauses counting for 2 s of real time.
    void SetInteractive(bool value);
    ZZ_METHOD(SetInteractive);
    CoinFlyer* get_CoinFlyer() { return coinFlyer; }
    ZZ_METHOD(get_CoinFlyer);
    // count coins from the source's position to the counter, each adding to the target on
    // arrival; none without a flyer, without a currency or for count <= 0.
    void FlyCoins(ZozezEngine::GameObject* source, int32_t count, float delay);
    ZZ_METHOD(FlyCoins);
    void OpenShop();
    ZZ_METHOD(OpenShop);
    // An item bought or granted: the new amount is counted to; a store product also plays
    // the purchase sound.
    void OnItemEvent(int32_t itemId);
    ZZ_METHOD(OnItemEvent);

    void Awake();
    ZZ_METHOD(Awake);
    void Start();
    ZZ_METHOD(Start);
    // Hidden and shown again (the shop hides it while opening): it listens again and catches up.
    void OnEnable();
    ZZ_METHOD(OnEnable);
    void OnDisable();
    ZZ_METHOD(OnDisable);
    void OnDestroy();
    ZZ_METHOD(OnDestroy);
    void Update();
    ZZ_METHOD(Update);

    Managed::Enumerator Sparkle();
    ZZ_METHOD(Sparkle);

private:
    void Listen();
    void ShowAmount();
};

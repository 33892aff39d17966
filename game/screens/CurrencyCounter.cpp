/*
 * Shows a currency amount that runs after a target. Refresh copies the stored amount into
 * targetAmount, and Update moves shownAmount towards it step by step, writes the labels and runs
 * the tick sound while the two differ. Awake registers the counter as Instance and finds its
 * optional children, then Start places it in depth, subscribes to item events and shows the first
 * amount. Later enables and disables renew and drop that subscription. ShowAt works through
 * Instance, creating the counter from the game data's prefab when none is alive.
 */
#include "game/screens/CurrencyCounter.h"

#include "game/core/EffectPool.h"
#include "game/core/GameBehaviour.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameProgress.h"
#include "game/hud/HudDelegates.h"
#include "game/hud/InputLock.h"
#include "game/hud/PlatformInfo.h"
#include "game/hud/SoundManager.h"
#include "game/screens/ScreenUtil.h"
#include "game/services/GameSettings.h"
#include "game/services/Services.h"
#include "game/services/UiManager.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Collider.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Strings.h"

#include <cstdlib>
#include <string>

namespace
{
using ZozezEngine::Vector3;

float Now()
{
    // Real time keeps the count going while game time is slowed or stopped.
    return ZozezEngine::Time::get_realtimeSinceStartup();
}

bool NoCurrency()
{
    GameSettings* settings = GameSettings::get_Instance();
    // Without live settings the game counts as having a currency.
    return ZozezEngine::IsAlive(settings) && settings->IsTextOptionA();
}

// The step size towards a difference d (always below d, so a step never passes it).
int32_t StepFor(int32_t difference)
{
    // Each range tops out below the smallest difference of its case (1000 under 1001, 100 under
    // 101, 20 under 21, 5 under 6), and the last 5 go one by one, so counting lands exactly on the
    // target.
    if (difference > 1000)
        return ZozezEngine::Random::Range(500, 1000);
    if (difference >= 101)
        return ZozezEngine::Random::Range(50, 100);
    if (difference >= 21)
        return ZozezEngine::Random::Range(10, 20);
    if (difference >= 6)
        return ZozezEngine::Random::Range(1, 5);
    return 1;
}
} // namespace

void CounterAppear::OnEnable()
{
    startTime = ZozezEngine::Time::get_realtimeSinceStartup();
    running = true;
    // Shrunk at once, so the counter is not seen at full size before the first Update.
    get_transform()->set_localScale(Vector3::get_one() * CurrencyCounter::kSparkleRestScale);
}

void CounterAppear::Update()
{
    if (!running)
        return;
    const float t = (ZozezEngine::Time::get_realtimeSinceStartup() - startTime) / kSeconds;
    // The flag drops before the last write, so the final frame still sets the full size: after
    // 0.25 s t is 1.25, clamped to 1.
    if (t >= 1.0F)
        running = false;
    get_transform()->set_localScale(Vector3::get_one() * ZozezEngine::Mathf::Clamp(t, 0.001F, 1.0F));
}

void CurrencyCounter::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    topMargin = 1.0F;
    bottomMargin = 2.0F;
    tickInterval = 0.02F;
}

void CurrencyCounter::ShowAt(ZozezEngine::Transform* anchor, int32_t placement, bool interactive)
{
    ZozezEngine::GameObject* counterObject = nullptr;
    if (ZozezEngine::IsAlive(Instance))
    {
        counterObject = Instance->get_gameObject();
    }
    else
    {
        GameFlow* flow = GameFlow::get_Instance();
        GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
        if (data == nullptr || !ZozezEngine::IsAlive(data->currencyCounterPrefab))
            return;
        // The clone wakes during instantiation and registers itself as Instance.
        counterObject =
            Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(data->currencyCounterPrefab));
    }
    // Only Awake sets Instance, so a clone that has not woken is neither placed nor shown.
    if (!ZozezEngine::IsAlive(Instance))
        return;

    // The static offset outlives a counter, so a placement other than 1 or 2 reuses the last one.
    // With the constructor's margins, placement 1 gives 9 units up (10 - 1) and placement 2 gives
    // 8 down (10 - 2).
    Vector3 offset = PlacementOffset;
    if (placement == 1)
        offset = Vector3::get_up() * (kPlacementDistance - Instance->topMargin);
    else if (placement == 2)
        offset = Vector3::get_down() * (kPlacementDistance - Instance->bottomMargin);
    PlacementOffset = offset;

    if (ZozezEngine::IsAlive(counterObject) && ZozezEngine::IsAlive(anchor))
        counterObject->get_transform()->set_position(anchor->get_position() + offset);
    Instance->SetInteractive(interactive);
    Instance->SetVisible(true);

    if (ZozezEngine::IsAlive(counterObject))
        if (CounterAppear* appear = counterObject->GetComponent<CounterAppear>(); ZozezEngine::IsAlive(appear))
        {
            // CounterAppear restarts in its OnEnable, and a component that is already enabled
            // needs to go off first for that to run again.
            appear->set_enabled(false);
            appear->set_enabled(true);
        }
}

void CurrencyCounter::Refresh(bool jump)
{
    if (labels == nullptr || !GameProgress::get_IsReady())
        return;
    targetAmount = GameProgress::GetCurrency();
    // Makes the next step due at once, ending any wait still running.
    nextTickTime = Now();
    if (!jump)
        return;
    shownAmount = targetAmount;
    ShowAmount();
}

void CurrencyCounter::AddToTarget(int32_t amount)
{
    // Only the display's target changes, not the stored currency; the next Refresh that takes
    // effect replaces it with the stored amount.
    targetAmount += amount;
}

void CurrencyCounter::AddToShown(int32_t amount)
{
    // With 10 shown and a target of 50, adding 20 shows 30 at once, and Update counts the
    // remaining 20.
    shownAmount += amount;
    ShowAmount();
}

void CurrencyCounter::SetVisible(bool value)
{
    get_gameObject()->SetActive(value && !NoCurrency());
}

void CurrencyCounter::SetInteractive(bool value)
{
    ScreenUtil::SetActive(plusButton, value);
    if (auto* collider = Managed::As<ZozezEngine::Collider>(get_collider()); ZozezEngine::IsAlive(collider))
        collider->set_enabled(value);
    // Update takes no step before this time, unless a Refresh in between moves it back to now.
    if (value)
        nextTickTime = Now() + kInteractivePause;
}

void CurrencyCounter::FlyCoins(ZozezEngine::GameObject* source, int32_t count, float delay)
{
    if (coinFlyer == nullptr || !ZozezEngine::IsAlive(coinFlyer) || NoCurrency() || count <= 0 ||
        !ZozezEngine::IsAlive(source))
        return;
    for (int32_t i = 0; i < count; ++i)
    {
        // Normalizing leaves only the direction, so the coins start on a ring 20 to 25 units
        // around the source: direction (0.6, 0.8) at distance 20 gives the offset (12, 16, 0).
        // They share one delay, and the random offsets spread them out.
        ZozezEngine::Vector2 direction = ZozezEngine::Random::get_insideUnitCircle();
        direction.Normalize();
        const float distance = ZozezEngine::Random::Range(20.0F, 25.0F);
        coinFlyer->Launch(source->get_transform(), Vector3(direction.x * distance, direction.y * distance, 0.0F),
                          delay);
    }
}

void CurrencyCounter::OpenShop()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->ShowDialog(nullptr, Managed::NewString(kShopPage));
}

void CurrencyCounter::OnItemEvent(int32_t itemId)
{
    // The amount is refreshed for every item event, before the tests that only decide about the
    // sound.
    Refresh(false);
    if (UiManager::IsPricedInCurrency(itemId))
        return;
    GameFlow* flow = GameFlow::get_Instance();
    SoundManager* sound = SoundManager::get_Instance();
    if (!ZozezEngine::IsAlive(flow) || flow->get_GameData() == nullptr || !ZozezEngine::IsAlive(sound))
        return;
    sound->PlayClip(flow->get_GameData()->purchaseClip);
}

void CurrencyCounter::Awake()
{
    Instance = this;
    CoinFlyer* flyer = GetComponent<CoinFlyer>();
    // Stores a plain null when no live component was found, so that simple null tests suffice
    // right after this.
    coinFlyer = ZozezEngine::IsAlive(flyer) ? flyer : nullptr;
    if (coinFlyer != nullptr)
        coinFlyer->SetCounter(this);
    ZozezEngine::Transform* sparkleChild = get_transform()->Find(Managed::NewString(kSparkleChild));
    sparkle = ZozezEngine::IsAlive(sparkleChild) ? sparkleChild : nullptr;
    plusButton = nullptr;
    if (ZozezEngine::Transform* plus = get_transform()->Find(Managed::NewString(kPlusButtonChild));
        ZozezEngine::IsAlive(plus))
        plusButton = plus->get_gameObject();
}

void CurrencyCounter::Start()
{
    ZozezEngine::Camera* camera = CameraUtil::FindTaggedCamera();
    // Leaving here keeps subscribed false, so later enables do not listen or refresh either.
    if (!ZozezEngine::IsAlive(InputLock::get_Instance()) || !ZozezEngine::IsAlive(camera))
        return;
    Vector3 p = get_transform()->get_position();
    // One unit beyond the camera's depth: a camera at z = -10 puts the counter at -9.
    p.z = camera->get_transform()->get_position().z + 1.0F;
    get_transform()->set_position(p);
    Listen();
    subscribed = true;
    nextTickTime = Now() + kInteractivePause;
    // The first amount appears at once instead of being counted up from the initial value.
    Refresh(true);
}

void CurrencyCounter::OnEnable()
{
    // Only once Start has subscribed the first time: a disable took the subscription away.
    if (!subscribed)
        return;
    Listen();
    Refresh(false);
}

void CurrencyCounter::Listen()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->add_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnItemEvent"));
}

void CurrencyCounter::OnDisable()
{
    if (EventManager* hub = EventManager::get_Instance(); ZozezEngine::IsAlive(hub))
        hub->remove_ScreenEvent(HudEvents::Make<IntCodeHandler>(this, "OnItemEvent"));
    // Sparkle clears this flag itself only at its end; if it is cut off midway, the reset here
    // lets Update start a new one after the next enable.
    sparkleBusy = false;
    if (sparkle != nullptr && ZozezEngine::IsAlive(sparkle))
        sparkle->set_localScale(Vector3::get_one() * kSparkleRestScale);
}

void CurrencyCounter::OnDestroy()
{
    // A newer counter may have registered since, and its registration must survive this one's end.
    if (Instance == this)
        Instance = nullptr;
}

void CurrencyCounter::ShowAmount()
{
    if (labels == nullptr)
        return;
    System::String* text = Managed::NewString(std::to_string(shownAmount).c_str());
    for (ZozezEngine::TextMesh* label : *labels)
        if (ZozezEngine::IsAlive(label))
            label->set_text(text);
}

void CurrencyCounter::Update()
{
    if (!sparkleBusy)
        StartCoroutine(Sparkle());
    const float now = Now();
    if (targetAmount != shownAmount && now >= nextTickTime && labels != nullptr)
    {
        // The next step is timed from now, not from the missed due time, so a long frame gives one
        // step and no burst.
        nextTickTime = now + tickInterval;
        // With 100 shown and a target of 350 the difference is 250, so a step from the 50 to 100
        // range is taken; a step of 60 shows 160.
        const int32_t step = StepFor(std::abs(targetAmount - shownAmount));
        shownAmount += targetAmount > shownAmount ? step : -step;
        ShowAmount();
    }
    SoundManager* sound = SoundManager::get_Instance();
    // Tested again after the step, so the tick stops in the same frame in which the count arrives.
    if (targetAmount != shownAmount)
    {
        if (tickSource == nullptr || !ZozezEngine::IsAlive(tickSource))
        {
            tickSource = nullptr;
            GameFlow* flow = GameFlow::get_Instance();
            GameData* data = ZozezEngine::IsAlive(flow) ? flow->get_GameData() : nullptr;
            if (data != nullptr && ZozezEngine::IsAlive(sound))
            {
                if (!ZozezEngine::IsAlive(data->counterTickSound))
                    Managed::RaiseNullReference("CurrencyCounter: the sound set has no tick sound");
                ZozezEngine::GameObject* looped = sound->SpawnLoopingSource(data->counterTickSound, get_transform());
                auto* source = looped->GetComponent<ZozezEngine::AudioSource>();
                tickSource = ZozezEngine::IsAlive(source) ? source : nullptr;
            }
        }
        if (tickSource != nullptr)
        {
            const float pitch = targetAmount - shownAmount >= 1 ? kPitchUp : kPitchDown;
            // Eases the pitch by a fraction of the remaining gap per frame: from 1.0 towards 1.5
            // with a frame of 0.02 s it becomes 1.01.
            tickSource->set_pitch(
                ZozezEngine::Mathf::Lerp(tickSource->get_pitch(), pitch, ZozezEngine::Time::get_deltaTime()));
        }
    }
    else if (tickSource != nullptr)
    {
        ZozezEngine::AudioSource* source = tickSource;
        tickSource = nullptr;
        if (ZozezEngine::IsAlive(source))
        {
            ZozezEngine::GameObject* looped = source->get_gameObject();
            if (ZozezEngine::IsAlive(sound))
                sound->StopLoopingSource(looped);
            // Undoes the easing above, so the source does not keep a raised or lowered pitch.
            source->set_pitch(1.0F);
        }
    }
}

Managed::Enumerator CurrencyCounter::Sparkle()
{
    // The flag is tested again here, so a second start during a running sparkle ends at once.
    if (sparkleBusy || sparkle == nullptr || !ZozezEngine::IsAlive(sparkle))
        co_return;
    sparkleBusy = true;
    float t = 0.0F;
    while (t < 1.0F)
    {
        t += ZozezEngine::Time::get_deltaTime();
        if (!ZozezEngine::IsAlive(sparkle))
            co_return;
        // t adds up game seconds, so the spin lasts about one second and makes one and a half
        // turns (540 degrees). The scale grows until t = 0.5 and shrinks after it: t = 0.25 and t
        // = 0.75 both give about half size.
        sparkle->set_localEulerAngles(Vector3::get_forward() * t * 540.0F);
        const Vector3 rest = Vector3::get_one() * kSparkleRestScale;
        sparkle->set_localScale(t <= 0.5F ? Vector3::Lerp(rest, Vector3::get_one(), 2.0F * t)
                                          : Vector3::Lerp(Vector3::get_one(), rest, 2.0F * (t - 0.5F)));
        co_yield nullptr;
    }
    sparkle->set_localScale(Vector3::get_one() * kSparkleRestScale);
    // The flag stays set through this wait, which is what spaces the sparkles out.
    co_yield ZozezEngine::WaitForSeconds::New(ZozezEngine::Random::Range(10.0F, 15.0F));
    sparkleBusy = false;
}

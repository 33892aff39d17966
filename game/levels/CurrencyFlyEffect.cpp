/*
 * Flies reward items from a point in the level to the counter's icon. CurrencyBurst finds the
 * effect of the current counter and hands it a series of emissions with growing delays; the effect
 * spawns the items, steers them every frame and adds one to the counter as each arrives. The
 * counter widget is reached by class and method name through the runtime, so a missing class or
 * method quietly ends that step. Items that have landed stay in the list until the whole batch is
 * done, and only then is the list dropped and the counter refreshed.
 */
#include "game/levels/CurrencyFlyEffect.h"

#include "game/hud/SoundManager.h"
#include "game/levels/LevelNames.h"
#include "game/levels/LevelSoundSet.h"
#include "managed/engine/GameObject.h"
#include "managed/engine/Quaternion.h"
#include "managed/engine/Random.h"
#include "managed/engine/Time.h"
#include "managed/engine/YieldInstruction.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Image.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/ManagedException.h"
#include "platform/runtime/Objects.h"

using ZozezEngine::IsAlive;
using ZozezEngine::IsNull;
using ZozezEngine::Vector3;

FlyingItem* FlyingItem::New(ZozezEngine::Transform* transform, Vector3 velocity)
{
    auto* item = Managed::New<FlyingItem>();
    item->transform = transform;
    item->velocity = velocity;
    item->age = 0.0F;
    return item;
}

void FlyingItem::Update()
{
    // The item moves by the velocity the effect has just steered, and its age, the input of the
    // speed curve, grows even when the transform is gone.
    const float delta = ZozezEngine::Time::get_deltaTime();
    if (IsAlive(transform))
        transform->set_position(transform->get_position() + velocity * delta);
    age += delta;
}

void FlyingItem::Destroy()
{
    if (IsAlive(transform))
        ZozezEngine::Object::Destroy(transform->get_gameObject());
}

void CurrencyFlyEffect::Ctor()
{
    baseScale = Vector3(1.0F, 1.0F, 1.0F);
    ZozezEngine::MonoBehaviour::Ctor();
}

void CurrencyFlyEffect::Awake()
{
    arrivalSounds = SoundList::New();
    spawnSounds = SoundList::New();
    // The icon is the effect's own reference: a missing one fails here and at each emission.
    if (!IsAlive(target))
        Managed::RaiseNullReference();
    // Remembered as the size the icon eases back to after each arrival enlarges it.
    baseScale = target->get_localScale();
}

// Returns null as soon as one lookup step fails, so callers need a single null test. The result is
// looked up afresh each time, which lets it follow a change of counter.
CurrencyFlyEffect* CurrencyFlyEffect::ForCurrentCounter()
{
    Managed::Class* widgetClass = Managed::FindClassInAnyImage("", LevelNames::kCounterWidgetClass);
    const Managed::Method* current =
        widgetClass != nullptr ? Managed::FindMethod(widgetClass, LevelNames::kCounterWidgetCurrent, 0, 0) : nullptr;
    if (current == nullptr)
        return nullptr;
    auto* widget = Managed::As<ZozezEngine::Object>(Managed::InvokeThrowing(current, nullptr, nullptr));
    if (!IsAlive(widget))
        return nullptr;
    const Managed::Method* fly =
        Managed::FindMethod(Managed::GetObjectClass(widget), LevelNames::kCounterWidgetFlyEffect, 0, 0);
    if (fly == nullptr)
        return nullptr;
    auto* effect = Managed::As<CurrencyFlyEffect>(Managed::InvokeThrowing(fly, widget, nullptr));
    return IsAlive(effect) ? effect : nullptr;
}

void CurrencyFlyEffect::CallCounter(const char* method, int32_t* amount)
{
    if (!IsAlive(counterWidget))
        return;
    // The argument count picks the overload: with an amount the one-parameter method is sought,
    // without one the parameterless method. The amount is passed as a pointer to the integer, so
    // it must stay valid during the call.
    const Managed::Method* found =
        Managed::FindMethod(Managed::GetObjectClass(counterWidget), method, amount != nullptr ? 1 : 0, 0);
    if (found == nullptr)
        return;
    void* args[] = {amount};
    Managed::InvokeThrowing(found, counterWidget, amount != nullptr ? args : nullptr);
}

void CurrencyFlyEffect::Emit(Vector3 position, Vector3 velocity, float delay)
{
    if (IsNull(itemPrefab))
        return;
    if (items == nullptr)
        items = ItemList::New();
    // A delayed emission comes back here with delay 0 after its wait, so the icon is checked and
    // its position read at spawn time, not at request time.
    if (delay > kImmediateDelay)
    {
        StartCoroutine(EmitDelayed(position, velocity, delay));
        return;
    }
    if (!IsAlive(target))
        Managed::RaiseNullReference();
    // Items start at the icon's depth because arrival is measured as a distance in three
    // dimensions; a depth offset would count toward it.
    const float z = target->get_position().z;
    auto* item = Managed::As<ZozezEngine::GameObject>(ZozezEngine::Object::Instantiate(
        itemPrefab, Vector3(position.x, position.y, z), ZozezEngine::Quaternion::get_identity()));
    if (!IsAlive(item))
        return;
    items->Add(FlyingItem::New(item->get_transform(), velocity));
    StartCoroutine(SpawnSoundLater(kSpawnSoundDelay));
}

void CurrencyFlyEffect::EmitFrom(ZozezEngine::Transform* source, Vector3 velocity, float delay)
{
    // The source itself is passed to the coroutine, so an item leaves from where the source is
    // after the wait. Emit, in contrast, fixes the position when it is called.
    if (delay > kImmediateDelay)
    {
        StartCoroutine(EmitFromDelayed(source, velocity, delay));
        return;
    }
    EmitAt(source, velocity);
}

void CurrencyFlyEffect::EmitAt(ZozezEngine::Transform* source, Vector3 velocity)
{
    // The source is the caller's: a missing or destroyed one is the null reference.
    if (!IsAlive(source))
        Managed::RaiseNullReference();
    Emit(source->get_position(), velocity, 0.0F);
}

Managed::Enumerator CurrencyFlyEffect::EmitDelayed(Vector3 position, Vector3 velocity, float delay)
{
    co_yield ZozezEngine::WaitForSeconds::New(delay);
    Emit(position, velocity, 0.0F);
}

Managed::Enumerator CurrencyFlyEffect::EmitFromDelayed(ZozezEngine::Transform* source, Vector3 velocity, float delay)
{
    co_yield ZozezEngine::WaitForSeconds::New(delay);
    EmitAt(source, velocity);
}

Managed::Enumerator CurrencyFlyEffect::SpawnSoundLater(float delay)
{
    co_yield ZozezEngine::WaitForSeconds::New(delay);
    PlaySpawnSound();
}

ZozezEngine::GameObject* CurrencyFlyEffect::PlayRandomClip(ClipArray* clips)
{
    if (clips == nullptr || clips->Length() == 0 || !SoundManager::get_IsInstantiated())
        return nullptr;
    // The upper bound is exclusive for integers, so every index drawn is valid.
    ZozezEngine::AudioClip* clip = (*clips)[ZozezEngine::Random::RandomRangeInt(0, clips->Length())];
    return SoundManager::get_Instance()->PlayClipOverload(clip);
}

// Limits overlapping sounds. The scan runs from the newest entry back to the first finished one,
// which is removed to make room. With entries playing, finished, playing from oldest to newest, it
// counts one playing sound and removes index 1. The removal happens even when the limit then stops
// a new sound.
void CurrencyFlyEffect::PlayPooled(SoundList*& pool, ClipArray* clips)
{
    if (pool == nullptr)
        pool = SoundList::New();
    if (pool->Count() > 0)
    {
        // Newest first: the sounds still playing up to the first finished one.
        int32_t playing = 0;
        int32_t finished = -1;
        for (int32_t i = pool->Count() - 1; i >= 0; --i)
        {
            if (IsNull((*pool)[i]))
            {
                finished = i;
                break;
            }
            ++playing;
        }
        if (finished >= 0)
            pool->RemoveAt(finished);
        if (playing >= kMaxOverlapping)
            return;
    }
    // A null result, from missing clips or an absent sound manager, is stored too and is taken for
    // a finished entry by the next scan.
    pool->Add(PlayRandomClip(clips));
}

void CurrencyFlyEffect::PlayArriveSound()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    PlayPooled(arrivalSounds, sounds != nullptr ? sounds->currencyArriveClips : nullptr);
}

void CurrencyFlyEffect::PlaySpawnSound()
{
    LevelSoundSet* sounds = LevelSoundSet::Get();
    PlayPooled(spawnSounds, sounds != nullptr ? sounds->currencySpawnClips : nullptr);
}

// Drops the items in flight without crediting the counter. Emissions still waiting in coroutines
// are not stopped and will start a new list.
void CurrencyFlyEffect::Clear()
{
    for (int32_t i = 0; items != nullptr && i < items->Count(); ++i)
        if (FlyingItem* item = (*items)[i]; item != nullptr && IsAlive(item->transform))
            ZozezEngine::Object::Destroy(item->transform->get_gameObject());
    items = nullptr;
}

void CurrencyFlyEffect::Update()
{
    if (!IsAlive(target))
        return;
    const float delta = ZozezEngine::Time::get_deltaTime();
    target->set_localScale(Vector3::Lerp(target->get_localScale(), baseScale, delta * kScaleEase));
    if (items == nullptr)
        return;
    // Counted from zero every frame: an item that landed earlier is found again by its destroyed
    // transform, so it adds to the count but cannot credit the counter twice.
    int32_t finished = 0;
    for (int32_t i = 0; i < items->Count(); ++i)
    {
        FlyingItem* item = (*items)[i];
        if (item == nullptr || !IsAlive(item->transform))
        {
            ++finished;
            continue;
        }
        const Vector3 position = item->transform->get_position();
        const Vector3 goal = target->get_position();
        const float distance = Vector3::Distance(position, goal);
        const float speed = speedCurve != nullptr ? speedCurve->Evaluate(item->age) : 0.0F;
        // The velocity is blended toward the direction of the icon instead of being replaced, so
        // an item leaves along its random launch direction and curves in. The wanted speed comes
        // from the item's age; without a curve it is 0 and the item slows down.
        item->velocity = Vector3::Lerp(item->velocity, (goal - position).get_normalized() * speed, delta * kSteer);
        item->Update();
        // Uses the distance measured before this frame's move.
        if (distance < kArrivalDistance)
        {
            PlayArriveSound();
            item->Destroy();
            int32_t one = 1;
            CallCounter(LevelNames::kCounterWidgetAdd, &one);
            target->set_localScale(baseScale * kJumpScale);
            ++finished;
            if (IsAlive(particles))
                particles->Emit(kArrivalParticles);
        }
    }
    // Also true for an empty list, which Emit leaves behind when it only schedules a delayed item.
    // The list is then dropped, the counter refreshed, and the later spawn creates a new list.
    if (finished == items->Count())
    {
        items = nullptr;
        CallCounter(LevelNames::kCounterWidgetRefresh, nullptr);
    }
}

void CurrencyBurst::Ctor()
{
    count = 1;
    rate = 20.0F;
    destroyWhenDone = true;
    GameBehaviour::Ctor();
}

void CurrencyBurst::Start()
{
    if (count > 0 && CurrencyFlyEffect::ForCurrentCounter() != nullptr)
        Emit();
    // The burst can go at once, because delayed items wait in coroutines that run on the effect,
    // not on this object.
    DestroyIfSet();
}

void CurrencyBurst::Emit()
{
    CurrencyFlyEffect* effect = CurrencyFlyEffect::ForCurrentCounter();
    if (effect == nullptr)
        return;
    // The lower limit keeps the division below away from zero and the gap between items at one
    // second or less.
    rate = rate < 1.0F ? 1.0F : rate;
    float delay = 0.0F;
    // Read once, so all items of the burst start from the same point even if this object is
    // destroyed before they appear.
    const Vector3 position = get_transform()->get_position();
    for (int32_t i = 0; i < count; ++i)
    {
        // Normalizing leaves only the direction of the random point, so the launch speed depends
        // on the range drawn next alone.
        const ZozezEngine::Vector2 direction = ZozezEngine::Random::get_insideUnitCircle().get_normalized();
        const float speed = ZozezEngine::Random::Range(kMinSpeed, kMaxSpeed);
        effect->Emit(position, Vector3(direction.x * speed, direction.y * speed, 0.0F), delay);
        // With count 3 and rate 20 the delays are 0, 0.05 and 0.1 seconds.
        delay += 1.0F / rate;
    }
}

void CurrencyBurst::Configure(int32_t newCount, float newRate, bool emitNow)
{
    count = newCount;
    rate = newRate;
    if (emitNow)
        Emit();
}

void CurrencyBurst::DestroyIfSet()
{
    if (destroyWhenDone)
        ZozezEngine::Object::Destroy(get_gameObject());
}

/*
 * Launch creates a coin object with a FlyingCoin on it, which waits out its delay and then moves
 * itself to the counter frame by frame. On arrival it calls back Arrive, which adds one to the
 * counter, and destroys its object. Flight time and target are read from the flyer on each frame,
 * so changes to them affect coins already under way.
 */
#include "game/screens/CoinFlyer.h"

#include "managed/engine/GameObject.h"
#include "managed/engine/Time.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/Invoke.h"
#include "platform/runtime/Objects.h"
#include "platform/runtime/Strings.h"

namespace
{
// Looks the method up by name on the counter's run-time class, with one argument, and does nothing
// if there is none. The argument is the address of a value, which must live until the call
// returns.
void CoinCallCounter(ZozezEngine::MonoBehaviour* counter, const char* name, void* argument)
{
    const Managed::Method* method = Managed::FindMethod(Managed::GetObjectClass(counter), name, 1, 0);
    if (method == nullptr)
        return;
    void* args[] = {argument};
    Managed::InvokeThrowing(method, counter, args);
}
} // namespace

void CoinFlyer::Ctor()
{
    ZozezEngine::MonoBehaviour::Ctor();
    flightSeconds = 0.75F;
}

void CoinFlyer::Launch(ZozezEngine::Transform* source, ZozezEngine::Vector3 offset, float delay)
{
    if (!ZozezEngine::IsAlive(source))
        Managed::RaiseNullReference("CoinFlyer: no source");
    const ZozezEngine::Vector3 start = source->get_position() + offset;
    // Without a prefab an empty object flies instead, so the counter still gets its coin.
    ZozezEngine::GameObject* coin = ZozezEngine::IsAlive(coinPrefab) ? ZozezEngine::Object::Instantiate(coinPrefab)
                                                                     : ZozezEngine::GameObject::New(kCoinName);
    coin->set_name(Managed::NewString(kCoinName));
    coin->get_transform()->set_position(start);
    auto* flight = coin->AddComponent<FlyingCoin>();
    flight->flyer = this;
    flight->start = start;
    flight->waitLeft = delay > kImmediateDelay ? delay : 0.0F;
    flight->elapsed = 0.0F;
}

void CoinFlyer::Arrive()
{
    if (!ZozezEngine::IsAlive(counter))
        return;
    int32_t one = 1;
    CoinCallCounter(counter, "AddToTarget", &one);
    bool jump = false;
    CoinCallCounter(counter, "Refresh", &jump);
}

void FlyingCoin::Update()
{
    const float dt = ZozezEngine::Time::get_deltaTime();
    if (waitLeft > 0.0F)
    {
        waitLeft -= dt;
        return;
    }
    // With the flyer or its counter gone there is no target: the coin disappears without being
    // counted.
    if (!ZozezEngine::IsAlive(flyer) || !ZozezEngine::IsAlive(flyer->counter))
    {
        ZozezEngine::Object::Destroy(get_gameObject());
        return;
    }
    elapsed += dt;
    const float duration = flyer->flightSeconds > 0.0F ? flyer->flightSeconds : 0.0F;
    // A flight time of 0 or less gives 1 at once, and so does a frame that overshoots the end.
    const float t = duration > 0.0F && elapsed < duration ? elapsed / duration : 1.0F;
    const ZozezEngine::Vector3 target = flyer->counter->get_transform()->get_position();
    // Squaring t makes the coin speed up: halfway through the time, 0.5 * 0.5 = 0.25 of the path
    // is covered.
    get_transform()->set_position(start + (target - start) * (t * t));
    if (t >= 1.0F)
    {
        flyer->Arrive();
        ZozezEngine::Object::Destroy(get_gameObject());
    }
}

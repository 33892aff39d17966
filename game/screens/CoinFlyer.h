#pragma once
// CoinFlyer: flies coins into the currency counter it sits beside. Launch starts one coin
// at the source's position plus the offset, after the delay when that is above 0.01 s and
// at once otherwise; the coin (a copy of coinPrefab, or a bare object without one) moves
// to the counter over flightSeconds of game time, easing in, and on arrival adds one to
// the counter (its AddToTarget(1), then Refresh(false), called by name) and is destroyed.
// A coin whose counter is gone is just destroyed. Main thread.

#include "managed/engine/MonoBehaviour.h"
#include "managed/engine/Transform.h"

class CoinFlyer : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(CoinFlyer, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kImmediateDelay = 0.01F;
    static constexpr const char* kCoinName = "FlyingCoin";

    ZZ_FIELD(ZozezEngine::GameObject*, coinPrefab);
    ZZ_FIELD(float, flightSeconds);
    ZZ_FIELD_FLAGS(ZozezEngine::MonoBehaviour*, counter, Managed::kFieldAttrPrivate | Managed::kFieldAttrNotSerialized);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void SetCounter(ZozezEngine::MonoBehaviour* owner) { counter = owner; }
    ZZ_METHOD(SetCounter);
    void Launch(ZozezEngine::Transform* source, ZozezEngine::Vector3 offset, float delay);
    ZZ_METHOD(Launch);
    // A coin has reached the counter.
    void Arrive();
    ZZ_METHOD(Arrive);
};

// One coin in flight.
class FlyingCoin : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(FlyingCoin, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(CoinFlyer*, flyer);
    ZZ_FIELD(ZozezEngine::Vector3, start);
    ZZ_FIELD(float, waitLeft);
    ZZ_FIELD(float, elapsed);

    void Update();
    ZZ_METHOD(Update);
};

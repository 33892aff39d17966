#pragma once
// PingPongMover: slides its object's world x between 0 and 14 at one unit per second of
// game time, keeping y and z. Main thread.

#include "managed/engine/MonoBehaviour.h"

class PingPongMover : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(PingPongMover, ZozezEngine::MonoBehaviour);

public:
    static constexpr float kSpan = 14.0F;

    void Update();
    ZZ_METHOD(Update);
};

#pragma once
// ObjectiveSlot: an objective's slot on the result screens, with its alternate look and
// its pulse: it grows by one scale unit per second for 0.2 s, swaps to the alternate look,
// then shrinks back for 0.2 s without going below 1. Main thread.

#include "managed/engine/MonoBehaviour.h"

class ObjectiveSlot : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(ObjectiveSlot, ZozezEngine::MonoBehaviour);

public:
    static constexpr const char* kAlternateLookName = "Alternate";
    static constexpr float kPulseSeconds = 0.2F;

    ZZ_FIELD(ZozezEngine::GameObject*, alternateLook);
    ZZ_FIELD(bool, pulsing);
    ZZ_FIELD(bool, growing);
    ZZ_FIELD(float, pulseTimer);

    // Finds the alternate look and hides it.
    void Awake();
    ZZ_METHOD(Awake);
    // Own renderer off, the alternate look's on.
    void ShowAlternate();
    ZZ_METHOD(ShowAlternate);
    void StartPulse();
    ZZ_METHOD(StartPulse);
    void Update();
    ZZ_METHOD(Update);
};

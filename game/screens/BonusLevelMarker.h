#pragma once
// BonusLevelMarker: the marker beside a level selection grid that stands for a bonus level.
// It lines up with the grid's left edge at start; pressed, it raises the unlock offer
// (flagged event 31, on) once the level before it is completed. Main thread only.

#include "managed/engine/MonoBehaviour.h"

class BonusLevelMarker : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(BonusLevelMarker, ZozezEngine::MonoBehaviour);

public:
    // The 1-based number of the bonus level; 0 for none.
    ZZ_FIELD(int32_t, levelNumber);

    void Start();
    ZZ_METHOD(Start);
    void OnPressed();
    ZZ_METHOD(OnPressed);
};

#pragma once
// AutoLayoutRow: a row of buttons that closes up around the ones that are switched on. The
// active children, in child order, stand spacing apart along x, centred on the row's
// origin; their local y and z are kept. Laid out at start and by Relayout, which screens
// call after showing or hiding a child. Main thread.

#include "managed/engine/MonoBehaviour.h"

class AutoLayoutRow : public ZozezEngine::MonoBehaviour
{
    ZZ_CLASS(AutoLayoutRow, ZozezEngine::MonoBehaviour);

public:
    ZZ_FIELD(float, spacing);

    void Ctor();
    ZZ_CONSTRUCTOR(Ctor);
    void Start() { Relayout(); }
    ZZ_METHOD(Start);
    void Relayout();
    ZZ_METHOD(Relayout);
};

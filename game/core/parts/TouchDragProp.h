#pragma once
// TouchDragProp: the layered look-at effect (TouchTiltProp) as the character parts' eyes and
// the propeller name it. SetTarget gives the look offset, ignored while the prop follows the
// touch; ScaleElements scales every layer's rest depth (a character in a contraption keeps
// its layers a hundredth as deep). Main thread.

#include "game/core/parts/TouchTiltProp.h"

class TouchDragProp : public TouchTiltProp
{
    ZZ_CLASS(TouchDragProp, TouchTiltProp);

public:
    void Ctor() { TouchTiltProp::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);

    void SetTarget(ZozezEngine::Vector3 offset) { SetLookOffset(offset); }
    ZZ_METHOD(SetTarget);
    void ScaleElements(float factor) { ScaleLayerDepths(factor); }
    ZZ_METHOD(ScaleElements);
};

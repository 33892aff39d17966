#pragma once
// MarkerPart: a part with the part base's defaults that the level's part lists count as a
// support (it carries tethers and powered neighbours). Main thread.

#include "game/core/contraption/ContraptionPart.h"

class MarkerPart : public ContraptionPart
{
    ZZ_CLASS(MarkerPart, ContraptionPart);

public:
    void Ctor() { ContraptionPart::Ctor(); }
    ZZ_CONSTRUCTOR(Ctor);
    bool IsSupport() { return true; }
    ZZ_METHOD(IsSupport);
};

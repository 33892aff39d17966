#pragma once
// LevelBounds: a level's extent, held by the level manager and read by reference by the
// level camera. Main thread.

#include "managed/engine/ManagedBase.h"

// The level's extent, which the camera's view never leaves: x from left to left + width, y
// from top - height to top.
class LevelBounds : public System::Object
{
    ZZ_CLASS_EX(LevelBounds, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSerializable);

public:
    ZZ_FIELD(float, left);
    ZZ_FIELD(float, top);
    ZZ_FIELD(float, width);
    ZZ_FIELD(float, height);

    static LevelBounds* New(float left, float top, float width, float height);
};

#pragma once
// The root-motion record an animator hands with "OnAnimatorMoveBuiltin": the world-space
// delta position, the avatar's rotation, the gravity weight and a flag that the first
// receiver moving the object sets (a receiver that finds it set does nothing).

#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"

#include <cstdint>

struct AnimatorMoveRecord
{
    Vector3f deltaPosition;
    Quaternionf rotation = Quaternionf::identity();
    float gravityWeight = 0.0F;
    uint8_t handled = 0;
};

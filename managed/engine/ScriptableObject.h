#pragma once
// ZozezEngine.ScriptableObject: the base of script classes that are assets rather than
// components.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class ScriptableObject : public Object
{
    ZZ_CLASS(ScriptableObject, Object);
};
} // namespace ZozezEngine

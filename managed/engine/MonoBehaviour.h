#pragma once
// ZozezEngine.MonoBehaviour: the base of script components. Script classes derive from
// it and answer engine messages by name.

#include "managed/engine/Behaviour.h"

namespace ZozezEngine
{
class MonoBehaviour : public Behaviour
{
    ZZ_CLASS(MonoBehaviour, Behaviour);
};
} // namespace ZozezEngine

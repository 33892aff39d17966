#pragma once
// ZozezEngine.Behaviour: a component that can be enabled and disabled.

#include "managed/engine/Component.h"

namespace ZozezEngine
{
class Behaviour : public Component
{
    ZZ_CLASS(Behaviour, Component);
};
} // namespace ZozezEngine

#pragma once
// ZozezEngine.Component: the managed base of everything attached to a game object.

#include "managed/engine/Object.h"

namespace ZozezEngine
{
class Component : public Object
{
    ZZ_CLASS(Component, Object);
};
} // namespace ZozezEngine

/*
 * Forwards the enabled state to the engine, which holds it; the setter turns its bool into 1 or 0.
 */
#include "managed/engine/Behaviour.h"

#include "managed/engine/calls/BehaviourCalls.h"

namespace ZozezEngine
{
bool Behaviour::get_enabled()
{
    return Calls::Behaviour_get_enabled(this);
}

void Behaviour::set_enabled(bool value)
{
    Calls::Behaviour_set_enabled(this, value ? 1 : 0);
}

bool Behaviour::get_isActiveAndEnabled()
{
    return Calls::Behaviour_get_isActiveAndEnabled(this);
}
} // namespace ZozezEngine

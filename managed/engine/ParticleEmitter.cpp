/*
 * Passes the emission switch to the engine as 1 or 0, unchecked here.
 */
#include "managed/engine/ParticleEmitter.h"

#include "managed/engine/calls/ParticleSystemCalls.h"

namespace ZozezEngine
{
void ParticleEmitter::set_emit(bool value)
{
    Calls::ParticleEmitter_set_emit(this, value ? 1 : 0);
}
} // namespace ZozezEngine

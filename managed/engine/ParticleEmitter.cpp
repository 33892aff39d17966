#include "managed/engine/ParticleEmitter.h"

namespace ZozezEngine
{
void ParticleEmitter::set_emit(bool value)
{
    using Fn = void (*)(ParticleEmitter*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.ParticleEmitter::set_emit(System.Boolean)")(this, value ? 1 : 0);
}
} // namespace ZozezEngine

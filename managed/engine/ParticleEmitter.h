#pragma once
// ZozezEngine.ParticleEmitter: the legacy particle emitter; scripts switch its emission.
// A null or destroyed emitter raises NullReferenceException from the engine. Main thread.

#include "managed/engine/Component.h"

namespace ZozezEngine
{
class ParticleEmitter : public Component
{
    ZZ_CLASS(ParticleEmitter, Component);

public:
    void set_emit(bool value);
    ZZ_METHOD(set_emit);
};
} // namespace ZozezEngine

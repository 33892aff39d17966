#include "managed/engine/ParticleSystem.h"

#include "managed/engine/Transform.h"
#include "platform/runtime/ManagedException.h"

namespace ZozezEngine
{
namespace
{
using GetBoolFn = bool (*)(ParticleSystem*);
using SetBoolFn = void (*)(ParticleSystem*, int32_t);
using SetFloatFn = void (*)(ParticleSystem*, float);
using ActionFn = void (*)(ParticleSystem*);
using EmitFn = void (*)(ParticleSystem*, int32_t);
} // namespace

bool ParticleSystem::get_isPlaying()
{
    return ZZ_ENGINE_CALL(GetBoolFn, "ZozezEngine.ParticleSystem::get_isPlaying()")(this);
}

void ParticleSystem::set_time(float value)
{
    ZZ_ENGINE_CALL(SetFloatFn, "ZozezEngine.ParticleSystem::set_time(System.Single)")(this, value);
}

void ParticleSystem::set_enableEmission(bool value)
{
    ZZ_ENGINE_CALL(SetBoolFn, "ZozezEngine.ParticleSystem::set_enableEmission(System.Boolean)")(this, value ? 1 : 0);
}

void ParticleSystem::set_emissionRate(float value)
{
    ZZ_ENGINE_CALL(SetFloatFn, "ZozezEngine.ParticleSystem::set_emissionRate(System.Single)")(this, value);
}

void ParticleSystem::set_startSpeed(float value)
{
    ZZ_ENGINE_CALL(SetFloatFn, "ZozezEngine.ParticleSystem::set_startSpeed(System.Single)")(this, value);
}

void ParticleSystem::set_startLifetime(float value)
{
    ZZ_ENGINE_CALL(SetFloatFn, "ZozezEngine.ParticleSystem::set_startLifetime(System.Single)")(this, value);
}

void ParticleSystem::Internal_Play()
{
    ZZ_ENGINE_CALL(ActionFn, "ZozezEngine.ParticleSystem::Internal_Play()")(this);
}

void ParticleSystem::Internal_Stop()
{
    ZZ_ENGINE_CALL(ActionFn, "ZozezEngine.ParticleSystem::Internal_Stop()")(this);
}

void ParticleSystem::INTERNAL_CALL_Emit(ParticleSystem* self, int32_t count)
{
    ZZ_ENGINE_CALL(EmitFn, "ZozezEngine.ParticleSystem::INTERNAL_CALL_Emit(ZozezEngine.ParticleSystem,System.Int32)")
    (self, count);
}

void ParticleSystem::Emit(int32_t count)
{
    INTERNAL_CALL_Emit(this, count);
}

void ParticleSystem::ForEachChildSystem(Component* parent, bool play)
{
    // The walk's references stay on this stack, where the collector sees them.
    Transform* transform = parent->get_transform();
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Transform* child = transform->GetChild(i);
        auto* system = static_cast<ParticleSystem*>(child->get_particleSystem());
        if (!Object::op_Implicit(system))
            continue;
        if (play)
            system->Internal_Play();
        else
            system->Internal_Stop();
        ForEachChildSystem(system, play);
    }
}

void ParticleSystem::Play(bool withChildren)
{
    if (!withChildren)
    {
        Internal_Play();
        return;
    }
    if (!Object::op_Implicit(this))
        Managed::RaiseNullReference();
    Internal_Play();
    ForEachChildSystem(this, true);
}

void ParticleSystem::Stop(bool withChildren)
{
    if (!withChildren)
    {
        Internal_Stop();
        return;
    }
    if (!Object::op_Implicit(this))
        Managed::RaiseNullReference();
    Internal_Stop();
    ForEachChildSystem(this, false);
}
} // namespace ZozezEngine

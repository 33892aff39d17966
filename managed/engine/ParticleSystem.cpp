/*
 * Forwards particle settings to the engine and spreads Play and Stop over a hierarchy. With
 * children included, the system itself is switched first, then ForEachChildSystem walks the
 * transforms below it recursively, its flag choosing between play and stop. The walk gathers no
 * list beforehand but reads the hierarchy as it goes.
 */
#include "managed/engine/ParticleSystem.h"

#include "managed/engine/Transform.h"
#include "managed/engine/calls/ParticleSystemCalls.h"
#include "platform/runtime/ManagedException.h"

namespace ZozezEngine
{

bool ParticleSystem::get_isPlaying()
{
    return Calls::ParticleSystem_get_isPlaying(this);
}

void ParticleSystem::set_time(float value)
{
    Calls::ParticleSystem_set_time(this, value);
}

void ParticleSystem::set_enableEmission(bool value)
{
    Calls::ParticleSystem_set_enableEmission(this, value ? 1 : 0);
}

void ParticleSystem::set_emissionRate(float value)
{
    Calls::ParticleSystem_set_emissionRate(this, value);
}

void ParticleSystem::set_startSpeed(float value)
{
    Calls::ParticleSystem_set_startSpeed(this, value);
}

void ParticleSystem::set_startLifetime(float value)
{
    Calls::ParticleSystem_set_startLifetime(this, value);
}

void ParticleSystem::Internal_Play()
{
    Calls::ParticleSystem_Internal_Play(this);
}

void ParticleSystem::Internal_Stop()
{
    Calls::ParticleSystem_Internal_Stop(this);
}

void ParticleSystem::INTERNAL_CALL_Emit(ParticleSystem* self, int32_t count)
{
    Calls::ParticleSystem_INTERNAL_CALL_Emit(self, count);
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
        // Skipping a child skips its whole subtree: with root > A > B and root > C > D, and no
        // system on C, Play reaches root, A and B but not D.
        if (!Object::op_Implicit(system))
            continue;
        if (play)
            system->Internal_Play();
        else
            system->Internal_Stop();
        // The system stands for its object here: the next level starts from its transform.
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
    // Tested before anything is switched, so a dead object raises here and the walk is never
    // started from it.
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

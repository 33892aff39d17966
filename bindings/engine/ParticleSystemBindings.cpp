// Internal calls of ZozezEngine.ParticleSystem and of the legacy ZozezEngine.ParticleEmitter.
// Every particle-system call checks the system (a null, destroyed or wrongly typed object
// raises NullReferenceException before anything else), joins the particle jobs, converts
// again (the join may have run engine code) and calls the operation. Main thread.

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
ParticleSystem& SyncedSystem(ScriptingObjectPtr self)
{
    ScriptingObjectToNativeChecked<ParticleSystem>(self);
    ParticleSystem::SyncJobs();
    return ScriptingObjectToNativeChecked<ParticleSystem>(self);
}

bool ParticleSystem_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return SyncedSystem(self).IsPlaying();
}

void ParticleSystem_Set_Custom_PropTime(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self).SetTime(value);
}

void ParticleSystem_Set_Custom_PropEnableEmission(ScriptingObjectPtr self, int32_t value)
{
    SyncedSystem(self).SetEnableEmission(value != 0);
}

void ParticleSystem_Set_Custom_PropEmissionRate(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self).SetEmissionRate(value);
}

void ParticleSystem_Set_Custom_PropStartSpeed(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self).SetStartSpeed(value);
}

void ParticleSystem_Set_Custom_PropStartLifetime(ScriptingObjectPtr self, float value)
{
    SyncedSystem(self).SetStartLifetime(value);
}

void ParticleSystem_CUSTOM_Internal_Play(ScriptingObjectPtr self)
{
    SyncedSystem(self).Play(true);
}

void ParticleSystem_CUSTOM_Internal_Stop(ScriptingObjectPtr self)
{
    SyncedSystem(self).Stop();
}

void ParticleSystem_CUSTOM_INTERNAL_CALL_Emit(ScriptingObjectPtr system, int32_t count)
{
    SyncedSystem(system).Emit(count);
}

void ParticleEmitter_Set_Custom_PropEmit(ScriptingObjectPtr self, int32_t value)
{
    ScriptingObjectToNativeChecked<ParticleEmitter>(self).SetEmit(value != 0);
}
} // namespace

#define ZZ_PARTICLESYSTEM_INTERNAL_CALLS(X)                                                                            \
    X("ZozezEngine.ParticleSystem::get_isPlaying", ParticleSystem_Get_Custom_PropIsPlaying)                            \
    X("ZozezEngine.ParticleSystem::set_time", ParticleSystem_Set_Custom_PropTime)                                      \
    X("ZozezEngine.ParticleSystem::set_enableEmission", ParticleSystem_Set_Custom_PropEnableEmission)                  \
    X("ZozezEngine.ParticleSystem::set_emissionRate", ParticleSystem_Set_Custom_PropEmissionRate)                      \
    X("ZozezEngine.ParticleSystem::set_startSpeed", ParticleSystem_Set_Custom_PropStartSpeed)                          \
    X("ZozezEngine.ParticleSystem::set_startLifetime", ParticleSystem_Set_Custom_PropStartLifetime)                    \
    X("ZozezEngine.ParticleSystem::Internal_Play", ParticleSystem_CUSTOM_Internal_Play)                                \
    X("ZozezEngine.ParticleSystem::Internal_Stop", ParticleSystem_CUSTOM_Internal_Stop)                                \
    X("ZozezEngine.ParticleSystem::INTERNAL_CALL_Emit", ParticleSystem_CUSTOM_INTERNAL_CALL_Emit)                      \
    X("ZozezEngine.ParticleEmitter::set_emit", ParticleEmitter_Set_Custom_PropEmit)
ZZ_INTERNAL_CALL_AREA(ParticleSystem, ZZ_PARTICLESYSTEM_INTERNAL_CALLS)

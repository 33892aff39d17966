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
} // namespace

#include "bindings/engine/ParticleSystemCalls.inc"

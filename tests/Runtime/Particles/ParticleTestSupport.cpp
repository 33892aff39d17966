/*
 * Builds particle systems in a quiet, repeatable state and drives them through whole frames. A
 * system from MakeSystem is stopped and emits nothing by itself until a test gives it a rate or
 * bursts and calls Play. Each frame runs begin, end and sync in that order, so results can be read
 * as soon as StepParticles returns.
 */
#include "tests/Runtime/Particles/ParticleTestSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Particles/RegisterParticleClasses.h"

namespace
{
// The comma expression makes the registration call a side effect of static initialisation, before
// any test body runs.
const bool s_Registered = (AddRendererTestClasses(&RegisterParticleClasses), true);
} // namespace

ParticleSystem* ParticleScope::MakeSystem(const Vector3f& position, bool withRenderer)
{
    (void)s_Registered;
    Zozez::GameObject* go = scope.MakeGameObject("particles", position);
    auto* system = scope.Add<ParticleSystem>(go);
    system->m_Looping = false;
    system->m_Duration = 1.0F;
    system->m_StartLifetime.SetConstant(5.0F);
    system->m_StartSpeed.SetConstant(0.0F);
    system->m_Emission.rate.SetConstant(0.0F);
    system->m_Shape.enabled = false;
    system->SetRandomSeed(1);
    // Played on awake with the defaults: tests start it themselves.
    system->Stop();
    if (withRenderer)
        scope.Add<ParticleSystemRenderer>(go);
    return system;
}

ParticleSystemRenderer* ParticleScope::RendererOf(ParticleSystem* system)
{
    return system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
}

void StepParticles(float dt)
{
    // The override outlasts this call; the ParticleScope destructor sets it back to -1.
    ParticleSystem::SetDeltaTimeOverride(dt);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    ParticleSystem::SyncJobs();
}

void StepParticles(float dt, int frames)
{
    for (int i = 0; i < frames; ++i)
        StepParticles(dt);
}

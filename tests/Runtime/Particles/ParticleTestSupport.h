#pragma once
// Particle test fixtures: the renderer test scope with the particle classes started, a
// game object with a system (and optionally its renderer), and frame stepping through
// the player-loop steps with a fixed delta time.

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

struct ParticleScope
{
    RendererScope scope;
    ParticleScope() { ParticleSystem::SetDeltaTimeOverride(0.0F); }
    ~ParticleScope()
    {
        ParticleSystem::SetDeltaTimeOverride(1.0F);
        ParticleSystem::SyncJobs();
        ParticleSystem::SetDeltaTimeOverride(-1.0F);
    }

    // A system at position: no shape, speed 0, lifetime 5, rate 0, not looping, seed 1.
    ParticleSystem* MakeSystem(const Vector3f& position = Vector3f::zero, bool withRenderer = false);
    ParticleSystemRenderer* RendererOf(ParticleSystem* system);
};

// One player-loop frame of the particle steps with delta time dt.
void StepParticles(float dt);
// frames frames of dt.
void StepParticles(float dt, int frames);

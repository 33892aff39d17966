/*
 * Registers each particle class with the object model, passing callbacks for the object model to
 * run later; nothing is initialised here.
 */
#include "Runtime/Particles/RegisterParticleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

namespace
{
// Adapter passed as ParticleSystem's initialise callback; work added here runs under that class's
// registration, not the renderer's or emitter's, which pass their own.
void InitializeParticleLibrary()
{
    ParticleSystem::InitializeClass();
}

void CleanupParticleLibrary()
{
    ParticleSystem::CleanupClass();
}
} // namespace

void RegisterParticleClasses()
{
    RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClass, &InitializeParticleLibrary,
                           nullptr, &CleanupParticleLibrary);
    RegisterClassCallbacks(ParticleSystemRenderer::kClassID, &ParticleSystemRenderer::RegisterClass,
                           &ParticleSystemRenderer::InitializeClass, nullptr, &ParticleSystemRenderer::CleanupClass);
    RegisterClassCallbacks(ParticleEmitter::kClassID, &ParticleEmitter::RegisterClass,
                           &ParticleEmitter::InitializeClass, nullptr, &ParticleEmitter::CleanupClass);
    // These three give no initialise or clean-up callback, so the default arguments of
    // RegisterClassCallbacks apply to them.
    RegisterClassCallbacks(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass);
    RegisterClassCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass);
    RegisterClassCallbacks(ParticleRenderer::kClassID, &ParticleRenderer::RegisterClass);
}

#include "Runtime/Particles/RegisterParticleClasses.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/GameObjectBounds.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Physics/2D/IPhysics2D.h"

namespace
{
bool LocalBoundsForColliders2D(Zozez::GameObject& gameObject, Vector3f& center, Vector3f& extents)
{
    AABB bounds;
    const bool found = CalculateGameObjectLocalBounds(gameObject, bounds);
    center = bounds.m_Center;
    extents = bounds.m_Extent;
    return found;
}

void InitializeParticleLibrary()
{
    ParticleSystem::InitializeClass();
    GetPhysics2DServices().calculateLocalBounds = &LocalBoundsForColliders2D;
}

void CleanupParticleLibrary()
{
    GetPhysics2DServices().calculateLocalBounds = nullptr;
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
    RegisterClassCallbacks(EllipsoidParticleEmitter::kClassID, &EllipsoidParticleEmitter::RegisterClass);
    RegisterClassCallbacks(ParticleAnimator::kClassID, &ParticleAnimator::RegisterClass);
    RegisterClassCallbacks(ParticleRenderer::kClassID, &ParticleRenderer::RegisterClass);
}

// The legacy particle components: emission by rate and one-shot, switching emission and
// the registration it changes, the animator's colour, force and auto-destruction, the
// ellipsoid's spawn volume, and the billboards of the legacy renderer.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Particles/ParticleEmitter.h"
#include "Runtime/Particles/ParticleRenderer.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/RenderManager.h"
#include "tests/Runtime/Particles/ParticleTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// The time step is static and shared by the emitters, so the destructor resets it; otherwise a
// test's fixed step would carry over into the next one.
struct LegacyScope
{
    ParticleScope particles;
    ~LegacyScope() { ParticleEmitter::SetDeltaTimeOverride(-1.0F); }

    // Minimum and maximum are set equal, so the random ranges shrink to one value and the tests
    // can expect exact counts and lifetimes.
    EllipsoidParticleEmitter* MakeEmitter(float rate, float energy, bool withAnimator = false)
    {
        Zozez::GameObject* go = particles.scope.MakeGameObject("legacy");
        auto* emitter = particles.scope.Add<EllipsoidParticleEmitter>(go);
        emitter->m_MinEmission = emitter->m_MaxEmission = rate;
        emitter->m_MinEnergy = emitter->m_MaxEnergy = energy;
        if (withAnimator)
            particles.scope.Add<ParticleAnimator>(go);
        return emitter;
    }
};

// The override stays in force after the call, until the next call or the end of the scope.
void StepLegacy(float dt, int frames = 1)
{
    ParticleEmitter::SetDeltaTimeOverride(dt);
    for (int i = 0; i < frames; ++i)
        ParticleEmitter::UpdateAll();
}
} // namespace

// Ten particles a second over ten steps of 0.1 s give 10. With an energy of 5 s none dies during
// the 2 s simulated here, so the counts only grow.
TEST(LegacyParticles, EmissionByRateAndSwitchingItRestartsTheTiming)
{
    LegacyScope s;
    EllipsoidParticleEmitter* emitter = s.MakeEmitter(10.0F, 5.0F);
    emitter->m_Ellipsoid = Vector3f(2, 4, 6);
    StepLegacy(0.1F, 10);
    ASSERT_EQ(emitter->GetParticles().size(), 10u);
    for (const LegacyParticle& p : emitter->GetParticles())
    {
        // The ellipsoid's (2, 4, 6) are full widths, so the half axes are 1, 2 and 3 and the
        // divisors their squares 1, 4 and 9.
        const float e = (p.position.x * p.position.x) / 1.0F + (p.position.y * p.position.y) / 4.0F +
                        (p.position.z * p.position.z) / 9.0F;
        EXPECT_LE(e, 1.0F + 1e-4F) << "inside the ellipsoid";
    }
    emitter->SetEmit(false);
    StepLegacy(0.1F, 5);
    EXPECT_EQ(emitter->GetParticles().size(), 10u);

    // For a one-shot emitter the emission value is a count, not a rate: 10 particles appear in a
    // single 0.1 s step, where the rate would give one.
    emitter->m_OneShot = true;
    emitter->SetEmit(true);
    StepLegacy(0.1F);
    EXPECT_EQ(emitter->GetParticles().size(), 20u) << "a one-shot emitter fires its count at once";
    StepLegacy(0.1F, 3);
    EXPECT_EQ(emitter->GetParticles().size(), 20u) << "and only once";
    emitter->SetEmit(false);
    emitter->SetEmit(true);
    StepLegacy(0.1F);
    EXPECT_EQ(emitter->GetParticles().size(), 30u) << "switching emission on restarts the timing";
}

TEST(LegacyParticles, SetEmitRegistersByTheGameObjectsActivity)
{
    LegacyScope s;
    EllipsoidParticleEmitter* emitter = s.MakeEmitter(10.0F, 5.0F);
    // Taken after the emitter is made, so the number includes it; deactivating the object must
    // lower it by exactly one.
    const size_t registered = ParticleEmitter::GetRegisteredCount();
    EXPECT_TRUE(emitter->IsRegistered());
    emitter->GetGameObject().Deactivate(0);
    EXPECT_FALSE(emitter->IsRegistered());
    // Switching emission on also registers the emitter, so it has to look at the object's activity
    // first. Otherwise an inactive object would be updated again.
    emitter->SetEmit(false);
    emitter->SetEmit(true);
    EXPECT_FALSE(emitter->IsRegistered()) << "an inactive object stays out";
    EXPECT_EQ(ParticleEmitter::GetRegisteredCount(), registered - 1);
    emitter->GetGameObject().Activate();
    EXPECT_TRUE(emitter->IsRegistered());
    emitter->SetEmit(false);
    EXPECT_TRUE(emitter->IsRegistered()) << "re-registered while active, so live particles keep aging";
    EXPECT_EQ(ParticleEmitter::GetRegisteredCount(), registered);
}

TEST(LegacyParticles, AnimatorColoursByEnergyAndAutoDestructRemovesTheObject)
{
    LegacyScope s;
    EllipsoidParticleEmitter* emitter = s.MakeEmitter(4.0F, 1.0F, true);
    emitter->m_OneShot = true;
    auto* animator = emitter->GetGameObject().QueryComponent<ParticleAnimator>();
    for (int i = 0; i < ParticleAnimator::kColorSteps; ++i)
        animator->m_ColorAnimation[i] = ColorRGBAf(1.0F - 0.25F * float(i), 0.0F, 0.0F, 1.0F);
    animator->m_Force = Vector3f(0, 10, 0);
    animator->m_Autodestruct = true;
    // The ID is kept because the object destroys itself during the last steps; from then on
    // emitter, animator and p must not be used, while the ID can still be looked up.
    const int32_t id = emitter->GetGameObject().GetInstanceID();

    StepLegacy(0.5F);
    ASSERT_EQ(emitter->GetParticles().size(), 4u);
    // The first step emits without aging, so this one uses 0.25 of the 1 s energy. That picks
    // colour 1, whose red is 1 - 0.25 = 0.75, and the force adds 10 * 0.25 = 2.5 to the velocity.
    StepLegacy(0.25F);
    const LegacyParticle& p = emitter->GetParticles()[0];
    EXPECT_NEAR(p.color.r, 0.75F, 1e-4F) << "a quarter of the energy used: colour 1";
    EXPECT_NEAR(p.velocity.y, 2.5F, 1e-4F);
    ASSERT_NE(Object::IDToPointer(id), nullptr);
    // Another 1 s brings the age to 1.25 s, past the energy of 1 s, so all four particles die.
    StepLegacy(0.5F, 2);
    EXPECT_EQ(Object::IDToPointer(id), nullptr) << "the last particle gone, the object goes";
}

TEST(LegacyParticles, RendererDrawsOneBillboardPerParticle)
{
    LegacyScope s;
    Camera* camera = s.particles.scope.Add<Camera>(s.particles.scope.MakeGameObject("camera"));
    GetRenderManager().SetCurrentCamera(camera);
    EllipsoidParticleEmitter* emitter = s.MakeEmitter(3.0F, 5.0F);
    emitter->m_OneShot = true;
    // With no spawn volume the three particles sit exactly on the emitter, so the bounds are those
    // of one quad of size 2: centre z 5, half width 1.
    emitter->m_Ellipsoid = Vector3f::zero;
    emitter->m_MinSize = emitter->m_MaxSize = 2.0F;
    emitter->GetGameObject().QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, 5));
    auto* renderer = s.particles.scope.Add<ParticleRenderer>(&emitter->GetGameObject());
    StepLegacy(0.1F);
    renderer->Render(0, MakeChannels(0));
    // Three quads of 4 vertices and 6 indices give 12 and 18 in a single draw.
    EXPECT_EQ(s.particles.scope.Device().CountCalls("DrawChunk 12 18 0"), 1);
    const AABB& bounds = renderer->GetWorldAABB();
    EXPECT_NEAR(bounds.m_Center.z, 5.0F, 1e-4F);
    EXPECT_NEAR(bounds.m_Extent.x, 1.0F, 1e-4F);
    // The render manager outlives this test while the camera goes with the scope, so the pointer
    // is cleared first.
    GetRenderManager().SetCurrentCamera(nullptr);
}

TEST(LegacyParticles, AnEmitterHoldsAtMostOneDrawOfParticles)
{
    LegacyScope s;
    EllipsoidParticleEmitter* emitter = s.MakeEmitter(1.0e9F, 5.0F);
    emitter->m_OneShot = true;
    StepLegacy(0.1F);
    // 16383 quads use 65532 vertices; one more would make 65536, over the limit of 65535. The huge
    // emission count shows that the cap applies within one step.
    EXPECT_EQ(emitter->GetParticles().size(), 16383u) << "65532 vertices of quads";
}

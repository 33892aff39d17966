// The modular particle system: emission and play state as the game's effect pool relies
// on them, bursts, loops, the seeded random, the threaded frame update and its sync, and
// the stored form.
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Rendering/Renderer.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "tests/Runtime/Particles/ParticleTestSupport.h"
#include "tests/support/ObjectBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace
{
// Must be declared before the ParticleScope in a test: locals die in reverse order, so the
// ParticleScope destructor, which calls SyncJobs, still finds a scheduler.
struct SchedulerScope
{
    SchedulerScope() { CreateJobScheduler(); }
    ~SchedulerScope() { DestroyJobScheduler(); }
};
} // namespace

TEST(ParticleSystem, EffectPoolContract)
{
    struct Case
    {
        float dt;
        int frames;
    };
    // Rate 10 over one second gives exactly 10 whatever the frame length.
    for (const Case c : {Case{1.0F / 60.0F, 60}, Case{0.1F, 10}, Case{1.0F / 30.0F, 30}, Case{0.25F, 4}})
    {
        // A fresh scope for each case, so the particle count and the play time of one frame length
        // don't run into the next.
        ParticleScope s;
        ParticleSystem* system = s.MakeSystem();
        // The expected 10 is rate 10 times the 1 s duration set by MakeSystem. Its 5 s lifetime
        // outlasts the longest case, 7 steps of 0.25 s or 1.75 s, so no death hides an emission.
        system->m_Emission.rate.SetConstant(10.0F);
        system->Play();
        StepParticles(c.dt, c.frames);
        EXPECT_EQ(system->GetParticleCount(), 10u) << "frame " << c.dt;
        StepParticles(c.dt, 3);
        EXPECT_EQ(system->GetParticleCount(), 10u) << "the duration is over: no more emission";
        // Emit adds its particles directly, whether or not the duration has run out: 10 + 5 = 15.
        system->Emit(5);
        EXPECT_EQ(system->GetParticleCount(), 15u);
    }
}

TEST(ParticleSystem, NonLoopingSystemPlaysUntilItsLastParticleDiesAndRestartsFromTimeZero)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_Emission.rate.SetConstant(10.0F);
    // With a duration of 1 s and a lifetime of 0.5 s, the last particle is born at about 1.0 s and
    // dies at about 1.5 s. The checks at 1.45 s and 1.55 s sit on either side of that moment, well
    // after emission itself has ended.
    system->m_StartLifetime.SetConstant(0.5F);
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    StepParticles(0.05F, 29); // 1.45 s
    EXPECT_TRUE(system->IsPlaying());
    EXPECT_GT(system->GetParticleCount(), 0u);
    StepParticles(0.05F, 2); // 1.55 s
    EXPECT_FALSE(system->IsPlaying());
    EXPECT_EQ(system->GetParticleCount(), 0u);

    // The first run used up the whole duration, so the time goes back to zero before Play. Ten
    // steps of 0.05 s then cover 0.5 s, which gives 5 particles at rate 10, with none old enough
    // to die.
    system->SetTime(0.0F);
    system->Play();
    EXPECT_TRUE(system->IsPlaying());
    StepParticles(0.05F, 10);
    EXPECT_EQ(system->GetParticleCount(), 5u);
}

TEST(ParticleSystem, StopEndsPlayingAtOnceAndLetsParticlesRunOut)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    // Looping keeps the duration from ending emission, so the falling count below can only come
    // from Stop.
    system->m_Looping = true;
    system->m_Emission.rate.SetConstant(10.0F);
    system->m_StartLifetime.SetConstant(0.25F);
    system->Play();
    StepParticles(0.1F, 3);
    const size_t alive = system->GetParticleCount();
    ASSERT_GT(alive, 0u);
    system->Stop();
    EXPECT_FALSE(system->IsPlaying());
    StepParticles(0.1F);
    EXPECT_LT(system->GetParticleCount(), alive) << "no new particles after Stop";
    // This makes 0.4 s since Stop, longer than the 0.25 s lifetime, so even a particle born in the
    // last step before Stop is gone.
    StepParticles(0.1F, 3);
    EXPECT_EQ(system->GetParticleCount(), 0u);
}

TEST(ParticleSystem, BurstsFireOncePerLoopAndRespectTheMaximum)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_Looping = true;
    // No particle dies within the test, so the counts below are plain sums of the bursts. The
    // steady rate is already 0 from MakeSystem.
    system->m_StartLifetime.SetConstant(100.0F);
    system->m_Emission.bursts = {ParticleBurst{0.0F, 5}, ParticleBurst{0.25F, -4}, ParticleBurst{0.5F, 3}};
    system->Play();
    StepParticles(0.25F);
    EXPECT_EQ(system->GetParticleCount(), 5u) << "the burst at time 0 fires in the first step, a negative count none";
    StepParticles(0.25F);
    EXPECT_EQ(system->GetParticleCount(), 8u) << "a burst at the end of a step fires in that step";
    // These two steps reach 1.0 s, the end of the loop. The burst at time 0 belongs to the step
    // that arrives there, not to the one after: 8 + 5 = 13.
    StepParticles(0.25F, 2);
    EXPECT_EQ(system->GetParticleCount(), 13u) << "the loop wraps and fires time 0 again";
    // Four more steps cover another loop, whose bursts of 3 and 5 would bring 13 to 21. The limit
    // cuts a burst short instead of refusing it whole: the 3 would give 16, and the count stops at
    // 15.
    system->m_MaxParticles = 15;
    StepParticles(0.25F, 4);
    EXPECT_EQ(system->GetParticleCount(), 15u);
}

TEST(ParticleSystem, StartDelayAndEmissionSwitch)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_Emission.rate.SetConstant(10.0F);
    // The delay takes up the first two steps of 0.25 s. Only the next two emit: 0.5 s at rate 10
    // gives 5.
    system->m_StartDelay = 0.5F;
    system->Play();
    StepParticles(0.25F, 2);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    StepParticles(0.25F, 2);
    EXPECT_EQ(system->GetParticleCount(), 5u);
    // The delay doesn't count towards the duration, so 0.5 s of play is left and 5 more particles
    // would come. The unchanged count is therefore due to the switch and not to the end of the
    // duration.
    system->SetEnableEmission(false);
    StepParticles(0.25F, 2);
    EXPECT_EQ(system->GetParticleCount(), 5u);
}

TEST(ParticleSystem, GravityAndSimulationSpace)
{
    ParticleScope s;
    ParticleSystem* local = s.MakeSystem(Vector3f(10, 0, 0));
    ParticleSystem* world = s.MakeSystem(Vector3f(10, 0, 0));
    for (ParticleSystem* system : {local, world})
    {
        system->m_GravityModifier = 1.0F;
        system->m_StartSpeed.SetConstant(2.0F);
        system->m_Shape.enabled = true;
        system->m_Shape.type = ParticleShape::kCone;
        // Radius 0 and angle 0 shrink the cone to a single ray along z, so the random shape gives
        // an exact start position and direction to compare with.
        system->m_Shape.radius = 0.0F;
        system->m_Shape.angle = 0.0F;
    }
    // Set before Emit, because the start positions are compared right after it with no step in
    // between.
    world->m_SimulationSpace = 1;
    local->Emit(1);
    world->Emit(1);
    EXPECT_NEAR(local->GetParticles().position[0].x, 0.0F, 1e-5F) << "local particles start at the local origin";
    EXPECT_NEAR(world->GetParticles().position[0].x, 10.0F, 1e-5F) << "world particles start at the emitter";
    StepParticles(0.5F);
    for (ParticleSystem* system : {local, world})
    {
        const Vector3f& v = system->GetParticles().velocity[0];
        EXPECT_NEAR(v.z, 2.0F, 1e-5F);
        // Gravity changes only y, by kGravity times 0.5 s, while z keeps the start speed of 2.
        // Both simulation spaces must give the same velocity.
        EXPECT_NEAR(v.y, -ParticleSystem::kGravity * 0.5F, 1e-4F);
    }
}

TEST(ParticleSystem, ShapesPlaceParticlesInsideThem)
{
    struct Case
    {
        ParticleShape shape;
        float radius;
    };
    // The box case has radius 0 because its extent comes from boxSize, which is set for every case
    // and matters only to the box.
    for (const Case c : {Case{ParticleShape::kSphere, 2.0F}, Case{ParticleShape::kHemisphere, 2.0F},
                         Case{ParticleShape::kCone, 2.0F}, Case{ParticleShape::kBox, 0.0F}})
    {
        ParticleScope s;
        ParticleSystem* system = s.MakeSystem();
        system->m_Shape.enabled = true;
        system->m_Shape.type = c.shape;
        system->m_Shape.radius = c.radius;
        system->m_Shape.boxSize = Vector3f(2, 4, 6);
        system->m_StartSpeed.SetConstant(1.0F);
        // Placement is random, so many samples are needed to catch one outside the shape. The seed
        // from MakeSystem repeats the same samples on every run, and with no step taken the
        // positions are the start positions.
        system->Emit(200);
        ASSERT_EQ(system->GetParticleCount(), 200u);
        for (size_t i = 0; i < 200; ++i)
        {
            const Vector3f& p = system->GetParticles().position[i];
            const Vector3f& v = system->GetParticles().velocity[i];
            // With a start speed of 1 this also checks that each shape yields a unit direction.
            EXPECT_NEAR(Magnitude(v), 1.0F, 1e-4F);
            switch (c.shape)
            {
            case ParticleShape::kSphere:
                EXPECT_LE(Magnitude(p), 2.0F + 1e-5F);
                break;
            case ParticleShape::kHemisphere:
                EXPECT_LE(Magnitude(p), 2.0F + 1e-5F);
                EXPECT_GE(p.z, 0.0F);
                break;
            case ParticleShape::kCone:
                // Cone particles start on the flat base disc at z 0. The angle isn't set here, so
                // the 25 degrees below is the shape's default: v.z must be at least cos 25, about
                // 0.906.
                EXPECT_EQ(p.z, 0.0F);
                EXPECT_LE(std::sqrt(p.x * p.x + p.y * p.y), 2.0F + 1e-5F);
                EXPECT_GE(v.z, std::cos(25.0F * 3.14159265F / 180.0F) - 1e-4F) << "inside the cone's angle";
                break;
            case ParticleShape::kBox:
                // The limits are half of boxSize (2, 4, 6), as the box is centred on the origin.
                EXPECT_LE(std::fabs(p.x), 1.0F);
                EXPECT_LE(std::fabs(p.y), 2.0F);
                EXPECT_LE(std::fabs(p.z), 3.0F);
                break;
            }
        }
    }
}

TEST(ParticleSystem, AFixedSeedGivesTheSameParticlesOnWorkerThreads)
{
    SchedulerScope scheduler;
    ASSERT_NE(GetJobScheduler(), nullptr);
    // Each call builds and tears down its own scope, so two runs share nothing but the scheduler
    // and differ only by the seed.
    auto run = [](uint32_t seed)
    {
        ParticleScope s;
        ParticleSystem* system = s.MakeSystem();
        system->m_Looping = true;
        system->m_Shape.enabled = true;
        system->m_Shape.type = ParticleShape::kSphere;
        // Speeds drawn between 1 and 3 make the positions depend on the random sequence in length
        // as well as in direction.
        system->m_StartSpeed.state = MinMaxState::kTwoScalars;
        system->m_StartSpeed.minScalar = 1.0F;
        system->m_StartSpeed.scalar = 3.0F;
        system->m_Emission.rate.SetConstant(100.0F);
        // Replaces the seed 1 from MakeSystem and has to come before Play, so that the first
        // particle already uses it.
        system->SetRandomSeed(seed);
        // Several systems so that jobs really spread over the workers.
        ParticleSystem* others[8];
        for (ParticleSystem*& other : others)
        {
            other = s.MakeSystem();
            other->m_Looping = true;
            other->m_Emission.rate.SetConstant(500.0F);
            other->Play();
        }
        system->Play();
        // 30 frames of 1/60 s are 0.5 s, which at rate 100 gives the 50 positions expected below.
        StepParticles(1.0F / 60.0F, 30);
        // Returned as its own vector, because the scope holding the system ends with this call.
        return std::vector<Vector3f>(system->GetParticles().position);
    };
    const std::vector<Vector3f> a = run(42);
    const std::vector<Vector3f> b = run(42);
    const std::vector<Vector3f> c = run(43);
    ASSERT_EQ(a.size(), 50u);
    ASSERT_EQ(a.size(), b.size());
    // Compared bit by bit with no tolerance: the same seed must repeat exactly, whichever thread
    // ran the job. The sizes are asserted first, so memcmp can't read past the shorter vector.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(Vector3f)), 0);
    ASSERT_EQ(a.size(), c.size());
    EXPECT_NE(std::memcmp(a.data(), c.data(), a.size() * sizeof(Vector3f)), 0) << "another seed, other particles";
}

TEST(ParticleSystem, UpdatesRunOnTheWorkersUntilSyncJobs)
{
    SchedulerScope scheduler;
    ASSERT_GT(GetJobScheduler()->GetWorkerCount(), 0) << "a machine with one processor has no workers";
    ParticleScope s;
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 8; ++i)
    {
        systems.push_back(s.MakeSystem());
        systems.back()->m_Emission.rate.SetConstant(100.0F);
        systems.back()->Play();
    }
    // The steps are called singly because StepParticles syncs straight after EndUpdateAll, which
    // would leave the workers no time to take the jobs.
    ParticleSystem::SetDeltaTimeOverride(0.1F);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    // The workers take the jobs while this thread waits; SyncJobs then only joins.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline bounds the loop, so a job that no worker takes can't make it spin forever.
    while (GetJobScheduler()->HasUntakenJob() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ParticleSystem::SyncJobs();
    int onWorkers = 0;
    for (ParticleSystem* system : systems)
    {
        // Read only after SyncJobs, since a worker may be changing the particles until then. 0.1 s
        // at rate 100 gives 10.
        EXPECT_EQ(system->GetParticleCount(), 10u);
        onWorkers += system->GetLastUpdateThread() != std::this_thread::get_id() ? 1 : 0;
    }
    // One update away from this thread is enough, as the scheduling decides how many jobs the
    // workers get.
    EXPECT_GT(onWorkers, 0);
}

TEST(ParticleSystem, SyncJobsKeepsThePendingMarkForATinyFrameAndDestructionJoins)
{
    SchedulerScope scheduler;
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_Looping = true;
    system->m_Emission.rate.SetConstant(1000.0F);
    system->Play();
    // Half of the 0.0001 s limit, so the sync below falls under the tiny-frame rule.
    ParticleSystem::SetDeltaTimeOverride(0.00005F);
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    EXPECT_TRUE(ParticleSystem::IsUpdatePending());
    ParticleSystem::SyncJobs();
    EXPECT_TRUE(ParticleSystem::IsUpdatePending()) << "below 0.0001 s the mark stays set";
    StepParticles(0.1F);
    EXPECT_FALSE(ParticleSystem::IsUpdatePending());
    // The tiny frame is worth only 0.05 of a particle (0.00005 s at rate 1000), so the total is
    // still the 100 from the 0.1 s step.
    EXPECT_EQ(system->GetParticleCount(), 100u);

    // A system destroyed while its job may run is joined first.
    ParticleSystem::SetDeltaTimeOverride(0.1F);
    // No SyncJobs follows, so the job may still be waiting or running when the object is
    // destroyed.
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
    s.scope.Destroy(&system->GetGameObject());
    EXPECT_EQ(ParticleSystem::GetActiveSystemCount(), 0u);
    // A further frame shows that the update copes with an empty list after the system has left it.
    StepParticles(0.1F);
}

TEST(ParticleSystem, InactiveObjectsAreNotUpdated)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    // Counts are taken relative to this value: deactivating takes the system off the active list
    // and activating puts it back.
    const size_t before = ParticleSystem::GetActiveSystemCount();
    system->GetGameObject().Deactivate(0);
    EXPECT_EQ(ParticleSystem::GetActiveSystemCount(), before - 1);
    system->GetGameObject().Activate();
    EXPECT_EQ(ParticleSystem::GetActiveSystemCount(), before);
}

TEST(ParticleSystem, OverLifetimeModules)
{
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_StartLifetime.SetConstant(1.0F);
    system->m_StartColor = MinMaxGradient(ColorRGBA32(255, 128, 0, 255));
    system->m_ColorOverLifetime.enabled = true;
    Gradient& g = system->m_ColorOverLifetime.gradient.maxGradient;
    g.GetKey(0) = ColorRGBA32(255, 255, 255, 255);
    g.GetKey(1) = ColorRGBA32(0, 0, 0, 0);
    system->m_ColorOverLifetime.gradient.state = MinMaxState::kCurve;
    // The keys were changed in place through the reference g, so Compile has to come after the
    // last of those changes.
    system->m_ColorOverLifetime.gradient.Compile();
    system->m_SizeOverLifetime.enabled = true;
    system->m_SizeOverLifetime.curve.state = MinMaxState::kCurve;
    // The scalar multiplies the curve, so the curve's 0 to 1 becomes a size factor of 0 to 2.
    system->m_SizeOverLifetime.curve.scalar = 2.0F;
    system->m_SizeOverLifetime.curve.maxCurve.AddKey(Keyframe(0.0F, 0.0F));
    system->m_SizeOverLifetime.curve.maxCurve.AddKey(Keyframe(1.0F, 1.0F));
    system->Emit(1);
    // At age 0 the gradient is white, which leaves the start colour as it is, and the curve is 0,
    // which makes the size 0.
    EXPECT_EQ(system->GetParticleColor(0), ColorRGBA32(255, 128, 0, 255));
    EXPECT_NEAR(system->GetParticleSize(0), 0.0F, 1e-5F);
    // With a lifetime of 1 s this is exactly half of the particle's life. The gradient is then
    // about 0.5 in every channel and multiplies the start colour: 255 becomes 128 and 128 becomes
    // 64. The tolerance of 2 allows for rounding to 8 bits.
    StepParticles(0.5F);
    const ColorRGBA32 half = system->GetParticleColor(0);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_NEAR(half.g, 64, 2);
    EXPECT_NEAR(half.a, 128, 2);
    EXPECT_NEAR(system->GetParticleSize(0), 1.0F, 1e-4F);
}

TEST(ParticleSystem, StoredFormRoundTripsAndRejectsUnknownValues)
{
    ParticleScope s;
    ParticleSystem* source = s.MakeSystem();
    source->m_Duration = 2.5F;
    source->m_StartDelay = 0.25F;
    source->m_MaxParticles = 77;
    source->m_SimulationSpace = 1;
    source->m_StartSize.state = MinMaxState::kTwoScalars;
    source->m_StartSize.minScalar = 0.5F;
    source->m_StartSize.scalar = 1.5F;
    source->m_StartColor = MinMaxGradient(ColorRGBA32(1, 2, 3, 4));
    source->m_Emission.bursts = {ParticleBurst{0.25F, 9}};
    source->m_Shape.type = ParticleShape::kBox;
    source->m_Shape.boxSize = Vector3f(1, 2, 3);
    source->m_SizeOverLifetime.enabled = true;
    const std::vector<uint8_t> bytes = WriteObjectBytes(*source);

    // Made without MakeSystem, so a field that the stored form misses isn't hidden by the test
    // defaults.
    ParticleSystem* copy = s.scope.MakeLoose<ParticleSystem>();
    // The reader must use up exactly what the writer produced; a field present on one side only
    // would shift everything after it.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_FLOAT_EQ(copy->m_Duration, 2.5F);
    EXPECT_FALSE(copy->m_Looping);
    EXPECT_FLOAT_EQ(copy->m_StartDelay, 0.25F);
    EXPECT_EQ(copy->m_MaxParticles, 77);
    EXPECT_EQ(copy->m_SimulationSpace, 1);
    EXPECT_EQ(copy->m_StartSize.state, MinMaxState::kTwoScalars);
    EXPECT_FLOAT_EQ(copy->m_StartSize.minScalar, 0.5F);
    EXPECT_EQ(copy->m_StartColor.maxColor, ColorRGBA32(1, 2, 3, 4));
    ASSERT_EQ(copy->m_Emission.bursts.size(), 1u);
    EXPECT_EQ(copy->m_Emission.bursts[0].count, 9);
    EXPECT_EQ(copy->m_Shape.type, ParticleShape::kBox);
    EXPECT_FLOAT_EQ(copy->m_Shape.boxSize.z, 3.0F);
    EXPECT_TRUE(copy->m_SizeOverLifetime.enabled);
    // Writing the copy again covers the stored fields that aren't compared one by one above.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);

    // Out-of-range states and shapes from data fall back to safe values.
    MinMaxCurve curve;
    curve.scalar = 3.0F;
    std::vector<uint8_t> curveBytes = WriteValueBytes(curve);
    // The stored form begins with the state, and 9 is no MinMaxState. The read falls back to
    // kScalar and keeps the scalar that follows, so Evaluate gives 3.
    curveBytes[0] = 9;
    MinMaxCurve read;
    ReadValueBytes(read, curveBytes);
    EXPECT_EQ(read.state, MinMaxState::kScalar);
    EXPECT_FLOAT_EQ(read.Evaluate(0.5F, 0.5F), 3.0F);
}

TEST(ParticleSystem, PlayerLoopRenderersAndLevelChangeJoinTheJobs)
{
    SchedulerScope scheduler;
    ParticleScope s;
    ParticleSystem* system = s.MakeSystem();
    system->m_Emission.rate.SetConstant(10.0F);
    system->Play();
    PlayerServices& services = GetPlayerServices();
    ASSERT_NE(services.particlesBeginUpdateAll, nullptr);
    ASSERT_NE(services.particlesEndUpdateAll, nullptr);
    ASSERT_NE(services.legacyParticlesUpdate, nullptr);
    ParticleSystem::SetDeltaTimeOverride(0.5F);
    services.particlesBeginUpdateAll();
    services.particlesEndUpdateAll();
    // Without this the check after UpdateAllRenderers would prove nothing, as the mark could have
    // been clear all along.
    ASSERT_TRUE(ParticleSystem::IsUpdatePending());
    UpdateAllRenderers();
    EXPECT_FALSE(ParticleSystem::IsUpdatePending()) << "the renderers' step joins the particle jobs first";
    EXPECT_EQ(system->GetParticleCount(), 5u);

    // A frame too short to finish keeps the mark; the end of a level change drops it.
    ParticleSystem::SetDeltaTimeOverride(0.00001F);
    services.particlesBeginUpdateAll();
    services.particlesEndUpdateAll();
    services.particlesSyncJobs();
    ASSERT_TRUE(ParticleSystem::IsUpdatePending());
    // Invoked directly, in place of a real level change. The mark must go even though the last
    // frame was too short for SyncJobs to clear it.
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Invoke();
    EXPECT_FALSE(ParticleSystem::IsUpdatePending());
}

/*
 * Simulates particle systems, normally on job threads, in three steps per frame. BeginUpdateAll
 * finishes earlier work, copies what the simulation needs from the transform and lists the systems
 * to run; EndUpdateAll hands that list to the job scheduler, or runs it directly when no group is
 * available; SyncJobs waits and then tells the renderers. Between the last two a job may be
 * writing a system's particles, so the shared lists change only after a join. Simulate ages and
 * moves live particles before emitting new ones, which therefore first age in the next step.
 */
#include "Runtime/Particles/ParticleSystem.h"
#include "foundation/Allocator/ThreadKept.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/KeptWork.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Utilities/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(ParticleSystem, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ParticleSystem)

namespace
{
// Below this frame time SyncJobs joins the jobs but leaves their systems pending.
constexpr float kMinimumDeltaTime = 0.0001F;
// Counts due at a time are taken a hair early, so that float steps adding up to just
// below a whole second still emit the particle due at that second.
constexpr double kEmitEpsilon = 0.0001;
constexpr float kPi = 3.14159265358979F;
constexpr size_t kReservedParticles = 65536;

// Unordered: each system keeps its own position here in m_ActiveIndex, which makes removal a swap
// with the last entry.
std::vector<ParticleSystem*> s_ActiveSystems;
// Its storage is passed to SubmitJobs, so it must not grow or shrink before JoinJobs.
std::vector<ParticleSystem*> s_PendingSystems;
// Set by EndUpdateAll and kept until SyncJobs finishes the systems, so it can be true when no job
// is running any more.
bool s_UpdatePending = false;
int s_JobGroup = -1;
float s_DeltaOverride = -1.0F;
uint32_t s_SeedCounter = 0x2545F491U;

float FrameDeltaTime()
{
    // Zero counts as an override; only a negative value falls back to the time manager.
    if (s_DeltaOverride >= 0.0F)
        return s_DeltaOverride;
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0F;
}

float RandomUnit(ParticleRandom& random)
{
    return random.GetFloat();
}

Vector3f RandomInUnitSphere(ParticleRandom& random)
{
    // Rejection keeps the distribution even and the sequence fixed for one seed.
    for (int i = 0; i < 32; ++i)
    {
        const Vector3f p(random.GetSignedFloat(), random.GetSignedFloat(), random.GetSignedFloat());
        if (SqrMagnitude(p) <= 1.0F)
            return p;
    }
    // Reached only after 32 misses in a row; the bound keeps the loop finite.
    return Vector3f::zero;
}

Vector3f RandomUnitVector(ParticleRandom& random)
{
    // An even z with an even angle spreads directions evenly over the sphere. For z = 0.6 the
    // circle's radius is 0.8.
    const float z = random.GetSignedFloat();
    const float a = random.GetFloat() * 2.0F * kPi;
    const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
    return Vector3f(r * std::cos(a), r * std::sin(a), z);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Class callbacks

void ParticleSystem::InitializeClass()
{
    PlayerServices& services = GetPlayerServices();
    services.particlesBeginUpdateAll = &ParticleSystem::BeginUpdateAll;
    services.particlesEndUpdateAll = &ParticleSystem::EndUpdateAll;
    services.particlesSyncJobs = &ParticleSystem::SyncJobs;
    SetParticleSyncFunction(&ParticleSystem::SyncJobs);
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Register(&ParticleSystem::LevelChanged);
}

void ParticleSystem::CleanupClass()
{
    // Joins the jobs and empties the pending list before the callbacks are removed.
    LevelChanged();
    GetGlobalCallbacks()[kGlobalCallbackDidChangeLevel].Unregister(&ParticleSystem::LevelChanged);
    SetParticleSyncFunction(nullptr);
    PlayerServices& services = GetPlayerServices();
    services.particlesBeginUpdateAll = nullptr;
    services.particlesEndUpdateAll = nullptr;
    services.particlesSyncJobs = nullptr;
}

void ParticleSystem::JoinJobs()
{
    // Only waits: pending flags and lists are left to the caller. Without a running group it does
    // nothing, so repeated calls are harmless.
    if (s_JobGroup < 0)
        return;
    if (JobScheduler* scheduler = GetJobScheduler())
        scheduler->WaitForGroup(s_JobGroup);
    s_JobGroup = -1;
}

void ParticleSystem::LevelChanged()
{
    // After a level change no job may outlive the frame, whatever the delta time.
    JoinJobs();
    // The pending systems keep their simulated particles; only FinishUpdate is skipped.
    for (ParticleSystem* system : s_PendingSystems)
        system->m_Pending = false;
    s_PendingSystems.clear();
    s_UpdatePending = false;
}

// ---------------------------------------------------------------------------------------
// Particle arrays

namespace
{
// The particle arrays of destroyed systems (emptied, with their room) for the next systems
// made: each level makes and drops its effects' systems again. One list a thread.
constexpr size_t kMostSpareParticleArrays = kKeepFreedBlocks ? 64 : 0;

struct SpareParticleArrays
{
    std::vector<ParticleArrays> arrays;
};

SpareParticleArrays* ThreadSpareParticleArrays()
{
    return ThreadKept<SpareParticleArrays>();
}

void KeepParticleArrays(ParticleArrays& particles)
{
    // The capacity of position stands for all eight arrays, since Reserve gives them room
    // together.
    if (particles.position.capacity() == 0)
        return;
    SpareParticleArrays* spares = ThreadSpareParticleArrays();
    // With a limit of 0 this test is true for an empty list, which turns the keeping off.
    if (spares == nullptr || spares->arrays.size() >= kMostSpareParticleArrays)
        return;
    if (spares->arrays.capacity() == 0)
        spares->arrays.reserve(kMostSpareParticleArrays);
    // Clearing drops the particles but keeps the memory, which is the point of storing them.
    particles.Clear();
    spares->arrays.push_back(std::move(particles));
}
} // namespace

void ParticleArrays::Reserve(size_t count)
{
    // Only arrays without storage take a spare, so no live particle is overwritten. The first
    // spare with enough room is used whole: a request for 1000 may get one with room for 4096.
    if (position.capacity() == 0 && count > 0)
        if (SpareParticleArrays* spares = ThreadSpareParticleArrays())
            for (size_t i = 0; i < spares->arrays.size(); ++i)
                if (spares->arrays[i].position.capacity() >= count)
                {
                    *this = std::move(spares->arrays[i]);
                    spares->arrays[i] = std::move(spares->arrays.back());
                    spares->arrays.pop_back();
                    break;
                }
    // After taking a spare this only tops up arrays that have less room than position.
    position.reserve(count);
    velocity.reserve(count);
    lifetime.reserve(count);
    startLifetime.reserve(count);
    size.reserve(count);
    rotation.reserve(count);
    color.reserve(count);
    randomSeed.reserve(count);
}

void ParticleArrays::Clear()
{
    position.clear();
    velocity.clear();
    lifetime.clear();
    startLifetime.clear();
    size.clear();
    rotation.clear();
    color.clear();
    randomSeed.clear();
}

void ParticleArrays::RemoveSwapLast(size_t index)
{
    // The arrays must not be empty and index must be in range. All eight get the same move, so one
    // index still means one particle; the caller has to look at index again, as it now holds
    // another one.
    const size_t last = position.size() - 1;
    position[index] = position[last];
    velocity[index] = velocity[last];
    lifetime[index] = lifetime[last];
    startLifetime[index] = startLifetime[last];
    size[index] = size[last];
    rotation[index] = rotation[last];
    color[index] = color[last];
    randomSeed[index] = randomSeed[last];
    position.pop_back();
    velocity.pop_back();
    lifetime.pop_back();
    startLifetime.pop_back();
    size.pop_back();
    rotation.pop_back();
    color.pop_back();
    randomSeed.pop_back();
}

// ---------------------------------------------------------------------------------------
// Object life

ParticleSystem::ParticleSystem(MemoryLabel label) : Component(label)
{
    // Colours are read from the compiled tables, so these must be built before the first Evaluate.
    m_StartColor.Compile();
    m_ColorOverLifetime.gradient.Compile();
    SetRandomSeed(0);
    KeptStorage<std::vector<ParticleBurst>>::Take(m_Emission.bursts);
}

ParticleSystem::~ParticleSystem()
{
    // Comes first because it joins a job that may still be writing the particle arrays given away
    // next.
    RemoveFromActiveList();
    KeepParticleArrays(m_Particles);
    KeptStorage<std::vector<ParticleBurst>>::Give(m_Emission.bursts);
}

void ParticleSystem::Reset()
{
    Super::Reset();
    // Joins a running job before the fields change. The system is not updated again until
    // AwakeFromLoad puts it back on the list.
    RemoveFromActiveList();
    m_Duration = 5.0F;
    m_Looping = true;
    m_PlayOnAwake = true;
    m_StartDelay = 0.0F;
    m_MaxParticles = 1000;
    m_SimulationSpace = 0;
    m_GravityModifier = 0.0F;
    m_RandomSeed = 0;
    m_StartLifetime = MinMaxCurve(5.0F);
    m_StartSpeed = MinMaxCurve(5.0F);
    m_StartSize = MinMaxCurve(1.0F);
    m_StartRotation = MinMaxCurve(0.0F);
    m_StartColor = MinMaxGradient();
    // The assignment replaced the tables too, so they are built again.
    m_StartColor.Compile();
    // The burst list keeps its room (a kept one's, or a loaded system's).
    std::vector<ParticleBurst> bursts = std::move(m_Emission.bursts);
    bursts.clear();
    m_Emission = EmissionModule();
    m_Emission.bursts = std::move(bursts);
    m_Shape = ShapeModule();
    m_ColorOverLifetime = ColorModule();
    m_ColorOverLifetime.gradient.Compile();
    m_SizeOverLifetime = SizeModule();
    m_Particles.Clear();
    m_Playing = false;
    SetRandomSeed(0);
}

void ParticleSystem::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // FireBursts and SetTime walk the bursts with one index and stop at the first later one, which
    // needs ascending times.
    std::sort(m_Emission.bursts.begin(), m_Emission.bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    m_MaxParticles = std::max(m_MaxParticles, 0);
    // Simulate divides by the duration and wraps time with it, so it must stay above zero.
    m_Duration = std::max(m_Duration, 0.05F);
    Zozez::GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !go->IsActive())
        return;
    const bool wasActive = m_ActiveIndex >= 0;
    AddToActiveList();
    // Waking a system that is already listed neither reseeds nor replays it, so its sequence goes
    // on.
    if (!wasActive)
    {
        SetRandomSeed(m_RandomSeed);
        if (m_PlayOnAwake && IsWorldPlaying())
            Play();
    }
}

void ParticleSystem::Deactivate(int mode)
{
    Super::Deactivate(mode);
    RemoveFromActiveList();
}

void ParticleSystem::SetRandomSeed(uint32_t seed)
{
    m_RandomSeed = seed;
    // Zero asks for a different sequence per system, taken from the shared counter; m_RandomSeed
    // itself stays 0. Any other value repeats the same sequence.
    if (seed == 0)
    {
        s_SeedCounter = s_SeedCounter * 1664525U + 1013904223U;
        m_Random.SetSeed(s_SeedCounter);
    }
    else
        m_Random.SetSeed(seed);
}

void ParticleSystem::AddToActiveList()
{
    if (m_ActiveIndex >= 0)
        return;
    m_ActiveIndex = int32_t(s_ActiveSystems.size());
    s_ActiveSystems.push_back(this);
    // Room for the usual maximum up front; a larger maximum from data grows as it fills.
    m_Particles.Reserve(std::min(size_t(std::max(m_MaxParticles, 0)), kReservedParticles));
}

void ParticleSystem::RemoveFromActiveList()
{
    // A job may be running on this system: join the group before it leaves the lists. The
    // other pending systems are finished by the next SyncJobs as usual.
    if (m_Pending)
    {
        // Only the group is joined; s_UpdatePending stays set so that SyncJobs still finishes the
        // others.
        JoinJobs();
        auto it = std::find(s_PendingSystems.begin(), s_PendingSystems.end(), this);
        if (it != s_PendingSystems.end())
            s_PendingSystems.erase(it);
        m_Pending = false;
    }
    if (m_ActiveIndex < 0)
        return;
    // The last system takes the free slot and learns its new index.
    ParticleSystem* last = s_ActiveSystems.back();
    s_ActiveSystems[size_t(m_ActiveIndex)] = last;
    last->m_ActiveIndex = m_ActiveIndex;
    s_ActiveSystems.pop_back();
    // Must come after the lines above: when this system is itself the last one, they write its old
    // index back.
    m_ActiveIndex = -1;
}

// ---------------------------------------------------------------------------------------
// Script operations

void ParticleSystem::Restart()
{
    m_Time = 0.0F;
    m_DelayLeft = std::max(m_StartDelay, 0.0F);
    m_EmitAccumulator = 0.0;
    m_NextBurst = 0;
    m_EmissionFinished = false;
}

void ParticleSystem::Play(bool)
{
    if (m_Playing)
        return;
    // After Stop the emission counts as finished, so playing again starts from the beginning. A
    // time set in between by SetTime is kept. Live particles are not removed by a restart.
    if (m_EmissionFinished || m_Time >= m_Duration || m_Time <= 0.0F)
        Restart();
    m_Playing = true;
}

void ParticleSystem::Stop()
{
    // Live particles are left to age out, as Simulate moves them whether or not the system plays.
    m_Playing = false;
    m_EmissionFinished = true;
}

void ParticleSystem::Clear()
{
    m_Particles.Clear();
    m_Bounds = AABB();
}

void ParticleSystem::Emit(int count)
{
    if (count <= 0)
        return;
    // Emitted where the object is now, not where the last update saw it.
    PrepareUpdate();
    // Works on a stopped system too. It writes the particles on the calling thread, so no job may
    // be running on this system.
    EmitParticles(count, m_Duration > 0.0F ? m_Time / m_Duration : 0.0F);
    UpdateBounds();
    FinishUpdate();
}

void ParticleSystem::SetTime(float time)
{
    m_Time = std::clamp(std::isnan(time) ? 0.0F : time, 0.0F, m_Duration);
    m_DelayLeft = 0.0F;
    m_EmitAccumulator = 0.0;
    m_EmissionFinished = !m_Looping && m_Time >= m_Duration;
    m_NextBurst = 0;
    // Bursts before the new time are skipped, one exactly at it still fires: with bursts at 0, 1
    // and 2, a time of 1 leaves the index at 1.
    while (m_NextBurst < m_Emission.bursts.size() && m_Emission.bursts[m_NextBurst].time < m_Time)
        ++m_NextBurst;
}

// ---------------------------------------------------------------------------------------
// Simulation (runs on a job worker; touches only this system)

void ParticleSystem::EmitOne(float normalizedTime)
{
    // One seed per particle. Each use hashes it with its own salt, 1 to 5 here and 6 and 7 for the
    // values over lifetime, so a result can be worked out again every frame without being stored.
    // Reusing a salt would tie two values together.
    const uint32_t seed = m_Random.Get();
    auto r = [seed](uint32_t salt) { return ParticleHashFloat(seed, salt); };
    const float lifetime = m_StartLifetime.Evaluate(normalizedTime, r(1));
    // Written this way to refuse NaN as well. It returns before anything is pushed, so the arrays
    // keep equal lengths and no startLifetime is zero.
    if (!(lifetime > 0.0F))
        return;

    Vector3f position = Vector3f::zero;
    Vector3f direction(0.0F, 0.0F, 1.0F);
    if (m_Shape.enabled)
    {
        switch (m_Shape.type)
        {
        case ParticleShape::kSphere:
        case ParticleShape::kHemisphere:
        {
            Vector3f p = RandomInUnitSphere(m_Random);
            // Folds the lower half up, which keeps the distribution even.
            if (m_Shape.type == ParticleShape::kHemisphere)
                p.z = std::fabs(p.z);
            position = p * m_Shape.radius;
            direction = NormalizeSafe(p, Vector3f(0.0F, 0.0F, 1.0F));
            break;
        }
        case ParticleShape::kCone:
        {
            // A point on the base disc; the direction opens outwards with the angle.
            const float a = RandomUnit(m_Random) * 2.0F * kPi;
            // The root evens out the density: half the radius holds a quarter of the area, and a
            // draw of 0.25 gives 0.5.
            const float d = std::sqrt(RandomUnit(m_Random));
            const Vector3f radial(std::cos(a) * d, std::sin(a) * d, 0.0F);
            position = radial * m_Shape.radius;
            const float angle = std::clamp(m_Shape.angle, 0.0F, 90.0F) * (kPi / 180.0F);
            // Uses the point before scaling by the radius, so the cone opens even with radius 0.
            // At the rim the tilt equals the angle; halfway out at 45 degrees it is about 27.
            direction = NormalizeSafe(radial * std::sin(angle) + Vector3f(0.0F, 0.0F, std::cos(angle)),
                                      Vector3f(0.0F, 0.0F, 1.0F));
            break;
        }
        case ParticleShape::kBox:
            position = Vector3f(m_Random.GetSignedFloat() * m_Shape.boxSize.x * 0.5F,
                                m_Random.GetSignedFloat() * m_Shape.boxSize.y * 0.5F,
                                m_Random.GetSignedFloat() * m_Shape.boxSize.z * 0.5F);
            break;
        }
        // Replaces only the direction; the position still comes from the shape.
        if (m_Shape.randomDirection)
            direction = RandomUnitVector(m_Random);
    }

    const Vector3f velocity = direction * m_StartSpeed.Evaluate(normalizedTime, r(2));
    ParticleArrays& p = m_Particles;
    // World-space particles are placed once with the matrix from PrepareUpdate and no longer
    // follow the transform.
    if (m_SimulationSpace == 1)
    {
        p.position.push_back(m_LocalToWorld.MultiplyPoint3(position));
        p.velocity.push_back(m_LocalToWorld.MultiplyVector3(velocity));
    }
    else
    {
        p.position.push_back(position);
        p.velocity.push_back(velocity);
    }
    p.lifetime.push_back(lifetime);
    p.startLifetime.push_back(lifetime);
    p.size.push_back(m_StartSize.Evaluate(normalizedTime, r(3)));
    // Stored in radians, while the setting is in degrees.
    p.rotation.push_back(m_StartRotation.Evaluate(normalizedTime, r(4)) * (kPi / 180.0F));
    p.color.push_back(m_StartColor.Evaluate(normalizedTime, r(5)));
    p.randomSeed.push_back(seed);
}

void ParticleSystem::EmitParticles(int count, float normalizedTime)
{
    // Counts come from scripts and data: nothing for zero or less.
    if (count <= 0)
        return;
    // With a maximum of 1000 and 990 alive, a request for 50 emits 10 and the rest is lost. If the
    // maximum was lowered below the live count, the min makes the room 0 instead of wrapping
    // round.
    const size_t room = size_t(std::max(m_MaxParticles, 0)) - std::min(m_Particles.Size(), size_t(m_MaxParticles));
    const size_t n = std::min(size_t(count), room);
    for (size_t i = 0; i < n; ++i)
        EmitOne(normalizedTime);
}

void ParticleSystem::FireBursts(float to)
{
    const std::vector<ParticleBurst>& bursts = m_Emission.bursts;
    while (m_NextBurst < bursts.size())
    {
        const ParticleBurst& burst = bursts[m_NextBurst];
        // A burst exactly at the end of the step fires now; the index then moves past it, so it
        // fires once per loop.
        if (burst.time > to)
            break;
        if (m_Emission.enabled)
            EmitParticles(burst.count, m_Duration > 0.0F ? burst.time / m_Duration : 0.0F);
        // Advances with emission disabled too, so enabling it later does not release the missed
        // bursts.
        ++m_NextBurst;
    }
}

void ParticleSystem::Simulate(float dt)
{
    dt = std::isfinite(dt) ? std::max(dt, 0.0F) : 0.0F;
    ParticleArrays& p = m_Particles;

    // Age and move the particles already alive.
    const Vector3f gravity = m_GravityInSimulation * dt;
    for (size_t i = 0; i < p.Size();)
    {
        p.lifetime[i] -= dt;
        if (p.lifetime[i] <= 0.0F)
        {
            // The last particle moves into slot i, so i is not advanced.
            p.RemoveSwapLast(i);
            continue;
        }
        // Velocity changes first, so the move already includes this step's gravity.
        p.velocity[i] = p.velocity[i] + gravity;
        p.position[i] = p.position[i] + p.velocity[i] * dt;
        ++i;
    }

    // Emission over the part of the step after the start delay.
    if (m_Playing && !m_EmissionFinished)
    {
        float step = dt;
        if (m_DelayLeft > 0.0F)
        {
            // With 0.5 s of delay left and a step of 0.6 s, emission gets the last 0.1 s.
            const float used = std::min(m_DelayLeft, step);
            m_DelayLeft -= used;
            step -= used;
        }
        // The test for time zero lets a burst at 0 fire even when the step is zero or the delay
        // used it all up.
        if (m_DelayLeft <= 0.0F && (step > 0.0F || m_Time == 0.0F))
        {
            const float from = m_Time;
            const float end = from + step;
            const float to = std::min(end, m_Duration);
            FireBursts(to);
            if (m_Emission.enabled)
            {
                const float rate = std::max(m_Emission.rate.Evaluate(from / m_Duration, RandomUnit(m_Random)), 0.0F);
                // Fractions carry over: a rate of 10 over 0.25 s adds 2.5, so two are emitted and
                // 0.5 waits.
                m_EmitAccumulator += double(rate) * double(to - from);
                const double whole = std::floor(m_EmitAccumulator + kEmitEpsilon);
                if (whole >= 1.0)
                {
                    m_EmitAccumulator -= whole;
                    // Limited before the cast to stay within int; EmitParticles then cuts the
                    // count to the room left.
                    EmitParticles(int(std::min(whole, 1.0e6)), to / m_Duration);
                }
            }
            m_Time = to;
            if (end >= m_Duration)
            {
                if (m_Looping)
                {
                    // Wrap: the rest of the step starts the next loop, bursts again.
                    m_Time = std::fmod(end - m_Duration, m_Duration);
                    m_NextBurst = 0;
                    FireBursts(m_Time);
                }
                else
                    m_EmissionFinished = true;
            }
        }
    }
    // A finished system stops playing only once its last particle is gone; from then on
    // BeginUpdateAll passes it over.
    if (m_Playing && m_EmissionFinished && !m_Looping && p.Size() == 0)
        m_Playing = false;
    UpdateBounds();
}

void ParticleSystem::UpdateBounds()
{
    const ParticleArrays& p = m_Particles;
    MinMaxAABB box;
    for (size_t i = 0; i < p.Size(); ++i)
    {
        const Vector3f& q = p.position[i];
        // Covers particle centres only, without their sizes, in the space of the simulation.
        box.min = Vector3f(std::min(box.min.x, q.x), std::min(box.min.y, q.y), std::min(box.min.z, q.z));
        box.max = Vector3f(std::max(box.max.x, q.x), std::max(box.max.y, q.y), std::max(box.max.z, q.z));
    }
    if (p.Size() == 0 || !std::isfinite(box.min.x + box.min.y + box.min.z + box.max.x + box.max.y + box.max.z))
        m_Bounds = AABB(Vector3f::zero, Vector3f::zero);
    else
        m_Bounds = AABB((box.min + box.max) * 0.5F, (box.max - box.min) * 0.5F);
}

ColorRGBA32 ParticleSystem::GetParticleColor(size_t i) const
{
    const ParticleArrays& p = m_Particles;
    ColorRGBA32 color = p.color[i];
    if (m_ColorOverLifetime.enabled)
    {
        // lifetime counts down: 1 s left of 4 gives an age of 0.75. The hash gives the same random
        // value at each call, so the colour does not flicker.
        const float age = 1.0F - p.lifetime[i] / p.startLifetime[i];
        color = MultiplyColor(color, m_ColorOverLifetime.gradient.Evaluate(age, ParticleHashFloat(p.randomSeed[i], 6)));
    }
    return color;
}

float ParticleSystem::GetParticleSize(size_t i) const
{
    const ParticleArrays& p = m_Particles;
    float size = p.size[i];
    if (m_SizeOverLifetime.enabled)
    {
        const float age = 1.0F - p.lifetime[i] / p.startLifetime[i];
        // Scales the start size, using its own salt so that size and colour vary independently.
        size *= m_SizeOverLifetime.curve.Evaluate(age, ParticleHashFloat(p.randomSeed[i], 7));
    }
    return size;
}

// ---------------------------------------------------------------------------------------
// Frame update

void ParticleSystem::SetDeltaTimeOverride(float dt)
{
    s_DeltaOverride = dt;
}

bool ParticleSystem::IsUpdatePending()
{
    return s_UpdatePending;
}

size_t ParticleSystem::GetActiveSystemCount()
{
    return s_ActiveSystems.size();
}

void ParticleSystem::PrepareUpdate()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    // Copied here, before the job starts, so that Simulate does not touch the transform.
    m_LocalToWorld = transform != nullptr ? transform->GetLocalToWorldMatrix() : Matrix4x4f::identity;
    const Vector3f gravity(0.0F, -kGravity * m_GravityModifier, 0.0F);
    // Gravity points down in the world, so a local simulation needs it turned into local axes.
    m_GravityInSimulation =
        m_SimulationSpace == 1 || transform == nullptr ? gravity : transform->InverseTransformDirection(gravity);
}

void ParticleSystem::FinishUpdate()
{
    // The renderer's bounds follow the particles.
    Zozez::GameObject* go = GetGameObjectPtr();
    if (ParticleSystemRenderer* renderer = go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr)
        renderer->BoundsChanged();
}

int32_t ParticleSystem::UpdateJob(void* system)
{
    auto* self = static_cast<ParticleSystem*>(system);
    self->m_LastUpdateThread = std::this_thread::get_id();
    // Uses the delta stored by BeginUpdateAll, so the worker does not ask the time manager.
    self->Simulate(self->m_PendingDelta);
    return 0;
}

void ParticleSystem::BeginUpdateAll()
{
    // Must come first: the loop below writes fields that a running job reads.
    SyncJobs();
    const float dt = FrameDeltaTime();
    for (ParticleSystem* system : s_ActiveSystems)
    {
        // A system still pending from a frame too short to finish runs again with this one.
        if (!system->m_Pending && !system->m_Playing && system->m_Particles.Size() == 0)
            continue;
        system->PrepareUpdate();
        system->m_PendingDelta = dt;
        // A system that stayed pending is already in the list; adding it twice would let two jobs
        // work on it at once.
        if (!system->m_Pending)
        {
            system->m_Pending = true;
            s_PendingSystems.push_back(system);
        }
    }
}

void ParticleSystem::EndUpdateAll()
{
    // A group still running owns the list, so no second one is started.
    if (s_PendingSystems.empty() || s_JobGroup >= 0)
        return;
    JobScheduler* scheduler = GetJobScheduler();
    const int group = scheduler != nullptr ? scheduler->BeginGroup(int(s_PendingSystems.size())) : -1;
    if (group < 0)
    {
        for (ParticleSystem* system : s_PendingSystems)
            UpdateJob(system);
    }
    else
    {
        scheduler->SubmitJobs(group, &ParticleSystem::UpdateJob, s_PendingSystems.data(), int(s_PendingSystems.size()));
        s_JobGroup = group;
    }
    // Set after a direct run as well, since SyncJobs still has to finish those systems.
    s_UpdatePending = true;
}

void ParticleSystem::SyncJobs()
{
    if (!s_UpdatePending)
        return;
    JoinJobs();
    // The jobs are done, but the systems stay pending and FinishUpdate waits for a longer frame.
    if (FrameDeltaTime() < kMinimumDeltaTime)
        return;
    s_UpdatePending = false;
    // Finishing may destroy objects; work on a copy-free swap of the list.
    std::vector<ParticleSystem*> finished;
    finished.swap(s_PendingSystems);
    // All flags are cleared before the first FinishUpdate, so a system removed during it does not
    // look for itself in the pending list.
    for (ParticleSystem* system : finished)
        system->m_Pending = false;
    for (ParticleSystem* system : finished)
        system->FinishUpdate();
    finished.clear();
    // Hands the emptied list's memory back for the next frame, unless new systems were added
    // meanwhile.
    if (s_PendingSystems.empty())
        s_PendingSystems.swap(finished);
}

// ---------------------------------------------------------------------------------------
// Stored form: "m_Duration", "m_Looping", "m_PlayOnAwake" (aligned), "m_StartDelay",
// "m_MaxParticles", "m_SimulationSpace", "m_GravityModifier", "m_RandomSeed", the start
// values "m_StartLifetime", "m_StartSpeed", "m_StartSize", "m_StartRotation" (degrees),
// "m_StartColor", then "m_Emission", "m_Shape", "m_ColorOverLifetime", "m_SizeOverLifetime".

template <class TransferFunction> void ParticleSystem::Transfer(TransferFunction& transfer)
{
    // Play state, time and live particles are not stored. Values arrive here as written;
    // AwakeFromLoad sorts the bursts and limits the duration and the maximum.
    Super::Transfer(transfer);
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_Looping, "m_Looping");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake");
    transfer.Align();
    transfer.Transfer(m_StartDelay, "m_StartDelay");
    transfer.Transfer(m_MaxParticles, "m_MaxParticles");
    transfer.Transfer(m_SimulationSpace, "m_SimulationSpace");
    transfer.Transfer(m_GravityModifier, "m_GravityModifier");
    transfer.Transfer(m_RandomSeed, "m_RandomSeed");
    transfer.Transfer(m_StartLifetime, "m_StartLifetime");
    transfer.Transfer(m_StartSpeed, "m_StartSpeed");
    transfer.Transfer(m_StartSize, "m_StartSize");
    transfer.Transfer(m_StartRotation, "m_StartRotation");
    transfer.Transfer(m_StartColor, "m_StartColor");
    transfer.Transfer(m_Emission, "m_Emission");
    transfer.Transfer(m_Shape, "m_Shape");
    transfer.Transfer(m_ColorOverLifetime, "m_ColorOverLifetime");
    transfer.Transfer(m_SizeOverLifetime, "m_SizeOverLifetime");
}

// The template body is in this file, so a new transfer type needs its own line here to link.
template void ParticleSystem::Transfer(StreamedBinaryRead&);
template void ParticleSystem::Transfer(StreamedBinaryWrite&);
template void ParticleSystem::Transfer(RemapPPtrTransfer&);
template void ParticleSystem::Transfer(TypeTreeGenerator&);

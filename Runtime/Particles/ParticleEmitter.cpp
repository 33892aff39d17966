/*
 * Runs the legacy particles from spawning to removal. An emitter on an active game object sits in
 * a shared list that UpdateAll walks. Each Update ages the particles and drops spent ones, lets a
 * ParticleAnimator on the same object change colour, size and velocity, moves them, and then emits
 * new ones where SpawnPosition puts them. Spawning and animation draw from the emitter's one
 * random source, so an extra draw in either shifts the results of both. Objects due for
 * autodestruction are destroyed only after the whole list has been walked.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include "Runtime/BaseClasses/BaseClassesTransfer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MathTransfer.h"
#include "Runtime/BaseClasses/ObjectDestruction.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Time/TimeManager.h"

#include <algorithm>
#include <cmath>

ZZ_IMPLEMENT_OBJECT_CLASS(ParticleEmitter, true)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ParticleEmitter)
ZZ_IMPLEMENT_OBJECT_CLASS(EllipsoidParticleEmitter, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(EllipsoidParticleEmitter)
ZZ_IMPLEMENT_OBJECT_CLASS(ParticleAnimator, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(ParticleAnimator)

namespace
{
// Not owned here: an emitter is listed exactly while its m_Registered is true, and its destructor
// takes it out.
std::vector<ParticleEmitter*> s_Emitters;
float s_LegacyDeltaOverride = -1.0F;
// 16383 particles: at four vertices each they need 65532, which 16-bit indices can address.
constexpr size_t kMaxLegacyParticles = 65532 / 4;
uint32_t s_LegacySeed = 0x6C078965U;

float Between(ParticleRandom& random, float lo, float hi)
{
    // Equal bounds give lo but still use up a draw, so the random sequence does not depend on the
    // ranges.
    return lo + (hi - lo) * random.GetFloat();
}

Vector3f RandomVector(ParticleRandom& random, const Vector3f& range)
{
    // Each component spans half the range to either side of zero: a range of 2 gives values in
    // [-1, 1).
    return Vector3f(random.GetSignedFloat() * range.x, random.GetSignedFloat() * range.y,
                    random.GetSignedFloat() * range.z) *
           0.5F;
}

void UpdateLegacyParticles()
{
    ParticleEmitter::UpdateAll();
}
} // namespace

// ---------------------------------------------------------------------------------------
// ParticleEmitter

ParticleEmitter::ParticleEmitter(MemoryLabel label) : Component(label)
{
    // Each new emitter steps the shared seed, wrapping at 32 bits, so emitters made one after
    // another start from different seeds.
    s_LegacySeed = s_LegacySeed * 1664525U + 1013904223U;
    m_Random.SetSeed(s_LegacySeed);
}

ParticleEmitter::~ParticleEmitter()
{
    Unregister();
}

void ParticleEmitter::InitializeClass()
{
    GetPlayerServices().legacyParticlesUpdate = &UpdateLegacyParticles;
}

void ParticleEmitter::CleanupClass()
{
    GetPlayerServices().legacyParticlesUpdate = nullptr;
}

void ParticleEmitter::Reset()
{
    Super::Reset();
    m_Emit = true;
    m_OneShot = false;
    m_UseWorldSpace = true;
    m_MinSize = m_MaxSize = 0.1F;
    m_MinEnergy = m_MaxEnergy = 3.0F;
    m_MinEmission = m_MaxEmission = 50.0F;
    m_WorldVelocity = m_LocalVelocity = m_RndVelocity = Vector3f::zero;
}

template <class TransferFunction> void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Emit, "m_Emit");
    transfer.Transfer(m_OneShot, "m_OneShot");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    // Pads after the three bools. The order of these calls is the stored layout, so moving one
    // breaks existing data.
    transfer.Align();
    transfer.Transfer(m_MinSize, "m_MinSize");
    transfer.Transfer(m_MaxSize, "m_MaxSize");
    transfer.Transfer(m_MinEnergy, "m_MinEnergy");
    transfer.Transfer(m_MaxEnergy, "m_MaxEnergy");
    transfer.Transfer(m_MinEmission, "m_MinEmission");
    transfer.Transfer(m_MaxEmission, "m_MaxEmission");
    TransferMathField(transfer, m_WorldVelocity, "m_WorldVelocity", 0);
    TransferMathField(transfer, m_LocalVelocity, "m_LocalVelocity", 0);
    TransferMathField(transfer, m_RndVelocity, "m_RndVelocity", 0);
}

void ParticleEmitter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Leaving first makes the list follow the object's present state: Register adds the emitter
    // back only if the game object is active.
    Unregister();
    Register();
}

void ParticleEmitter::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Unregister();
}

void ParticleEmitter::Register()
{
    Zozez::GameObject* go = GetGameObjectPtr();
    // m_Emit is not tested: an emitter that is switched off stays listed, so its remaining
    // particles still age and die.
    if (m_Registered || go == nullptr || !go->IsActive())
        return;
    s_Emitters.push_back(this);
    m_Registered = true;
}

void ParticleEmitter::Unregister()
{
    if (!m_Registered)
        return;
    // The search must succeed, as erasing end() is undefined; m_Registered ensures it while only
    // Register and Unregister change the list.
    s_Emitters.erase(std::find(s_Emitters.begin(), s_Emitters.end(), this));
    m_Registered = false;
}

void ParticleEmitter::SetEmit(bool emit)
{
    // Setting the same value again does nothing, so firing a one-shot emitter again takes
    // SetEmit(false) and then SetEmit(true).
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    Unregister();
    Register();
    if (emit)
    {
        m_EmitAccumulator = 0.0F;
        m_FirstFrame = true;
    }
}

Vector3f ParticleEmitter::SpawnPosition(ParticleRandom&)
{
    return Vector3f::zero;
}

void ParticleEmitter::EmitCount(int count)
{
    // Legacy emitters have no maximum of their own; one emitter keeps at most what one
    // draw of its renderer holds, whatever emission rate the data asks for.
    count = std::min(count, int(kMaxLegacyParticles) - int(m_Particles.size()));
    Zozez::GameObject* go = GetGameObjectPtr();
    Transform* transform = go != nullptr ? go->QueryComponent<Transform>() : nullptr;
    for (int i = 0; i < count; ++i)
    {
        LegacyParticle p{};
        const Vector3f local = SpawnPosition(m_Random);
        Vector3f velocity = m_WorldVelocity + RandomVector(m_Random, m_RndVelocity);
        if (transform != nullptr)
        {
            // The world and random velocities are in world axes, so the local part is turned into
            // them before adding. For local simulation the whole sum is turned back, since Update
            // then moves the particles in local space.
            velocity = velocity + transform->TransformDirection(m_LocalVelocity);
            p.position = m_UseWorldSpace ? transform->TransformPoint(local) : local;
            if (!m_UseWorldSpace)
                velocity = transform->InverseTransformDirection(velocity);
        }
        else
        {
            velocity = velocity + m_LocalVelocity;
            p.position = local;
        }
        p.velocity = velocity;
        p.size = Between(m_Random, m_MinSize, m_MaxSize);
        p.energy = p.startEnergy = Between(m_Random, m_MinEnergy, m_MaxEnergy);
        p.color = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
        // A particle without positive energy is dropped but still uses up one of count, so a
        // stored startEnergy is above zero.
        if (p.energy > 0.0F)
            m_Particles.push_back(p);
    }
}

void ParticleEmitter::Update(float dt)
{
    for (size_t i = 0; i < m_Particles.size();)
    {
        m_Particles[i].energy -= dt;
        if (m_Particles[i].energy <= 0.0F)
        {
            // The last particle fills the gap and i stays put, so the moved one is aged in this
            // pass too. Particle order is not kept.
            m_Particles[i] = m_Particles.back();
            m_Particles.pop_back();
            continue;
        }
        ++i;
    }

    Zozez::GameObject* go = GetGameObjectPtr();
    const ParticleAnimator* animator = go != nullptr ? go->QueryComponent<ParticleAnimator>() : nullptr;
    // Runs before the move, so positions already use this step's new velocity.
    if (animator != nullptr)
        animator->Animate(m_Particles, dt, m_Random);
    for (LegacyParticle& p : m_Particles)
    {
        p.position = p.position + p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
    }

    // New particles are born at the end of the step.
    if (m_Emit)
    {
        if (m_OneShot)
        {
            // Rounds to the nearest whole number: 2.5 gives 3. Only the first emitting step fires,
            // until SetEmit sets m_FirstFrame again.
            if (m_FirstFrame)
                EmitCount(int(std::floor(Between(m_Random, m_MinEmission, m_MaxEmission) + 0.5F)));
        }
        else
        {
            // Fractions carry over: 50 per second at 0.016 s adds 0.8, so the first step emits
            // nothing and the second, at 1.6, emits one and keeps 0.6.
            m_EmitAccumulator += Between(m_Random, m_MinEmission, m_MaxEmission) * dt;
            // The slack lets 0.99995 count as one particle; the remainder then goes slightly
            // negative, which keeps the average rate.
            const float whole = std::floor(m_EmitAccumulator + 0.0001F);
            if (whole >= 1.0F)
            {
                m_EmitAccumulator -= whole;
                // Capped before the cast, because a float beyond the range of int has no defined
                // conversion.
                EmitCount(int(std::min(whole, 100000.0F)));
            }
        }
        m_FirstFrame = false;
    }
    // Keeps UpdateAll from destroying the object of an emitter that has not yet had a particle.
    if (!m_Particles.empty())
        m_HadParticles = true;
}

void ParticleEmitter::UpdateAll()
{
    float dt = s_LegacyDeltaOverride;
    if (dt < 0.0F)
    {
        TimeManager* time = GetTimeManagerPtr();
        dt = time != nullptr ? time->GetDeltaTime() : 0.0F;
    }
    // Destruction changes the list: collect first, destroy after the pass.
    std::vector<int32_t> finished;
    for (size_t i = 0; i < s_Emitters.size(); ++i)
    {
        ParticleEmitter* emitter = s_Emitters[i];
        emitter->Update(dt);
        Zozez::GameObject* go = emitter->GetGameObjectPtr();
        const ParticleAnimator* animator = go != nullptr ? go->QueryComponent<ParticleAnimator>() : nullptr;
        // A one-shot emitter counts as done even with m_Emit still on; a continuous one must be
        // switched off first.
        const bool doneEmitting = !emitter->m_Emit || emitter->m_OneShot;
        if (animator != nullptr && animator->m_Autodestruct && emitter->m_HadParticles &&
            emitter->m_Particles.empty() && doneEmitting)
            finished.push_back(go->GetInstanceID());
    }
    // Looked up by ID because destroying one object may already have removed a later one; a null
    // result is skipped.
    for (int32_t id : finished)
        if (Object* object = Object::IDToPointer(id))
            DestroyObjectHighLevel(object);
}

size_t ParticleEmitter::GetRegisteredCount()
{
    return s_Emitters.size();
}

void ParticleEmitter::SetDeltaTimeOverride(float dt)
{
    s_LegacyDeltaOverride = dt;
}

// ---------------------------------------------------------------------------------------
// EllipsoidParticleEmitter

void EllipsoidParticleEmitter::Reset()
{
    Super::Reset();
    m_Ellipsoid = Vector3f(1.0F, 1.0F, 1.0F);
    m_MinEmitterRange = 0.0F;
}

template <class TransferFunction> void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferMathField(transfer, m_Ellipsoid, "m_Ellipsoid", 0);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

Vector3f EllipsoidParticleEmitter::SpawnPosition(ParticleRandom& random)
{
    // A direction, then a distance between the minimum range and the surface.
    Vector3f d;
    // Drawing from the cube until a point lands in the unit ball keeps directions even; about half
    // the draws pass. The exact centre is refused because it has no direction.
    for (int i = 0; i < 32; ++i)
    {
        d = Vector3f(random.GetSignedFloat(), random.GetSignedFloat(), random.GetSignedFloat());
        if (SqrMagnitude(d) <= 1.0F && SqrMagnitude(d) > 0.0F)
            break;
    }
    const float length = Magnitude(d);
    const float lo = std::clamp(m_MinEmitterRange, 0.0F, 1.0F);
    // Maps the length from [0, 1] to [lo, 1]: with lo 0.5, a length of 0.5 becomes 0.75, so the
    // scale is 1.5.
    const float scale = length > 0.0F ? (lo + (1.0F - lo) * length) / length : 0.0F;
    d = d * scale;
    // m_Ellipsoid holds full widths: 2 on x reaches from -1 to 1.
    return Vector3f(d.x * m_Ellipsoid.x * 0.5F, d.y * m_Ellipsoid.y * 0.5F, d.z * m_Ellipsoid.z * 0.5F);
}

// ---------------------------------------------------------------------------------------
// ParticleAnimator

ParticleAnimator::ParticleAnimator(MemoryLabel label) : Component(label)
{
    // Needed for m_ColorAnimation, which has no initialiser in the class.
    Reset();
}

void ParticleAnimator::Reset()
{
    Super::Reset();
    m_DoesAnimateColor = true;
    m_Autodestruct = false;
    for (int i = 0; i < kColorSteps; ++i)
        m_ColorAnimation[i] = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
    m_SizeGrow = 0.0F;
    m_Force = m_RndForce = Vector3f::zero;
    m_Damping = 1.0F;
}

template <class TransferFunction> void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "m_DoesAnimateColor");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    // One name per step: raising kColorSteps without adding names leaves null entries here.
    static const char* const kNames[kColorSteps] = {"m_Color0", "m_Color1", "m_Color2", "m_Color3", "m_Color4"};
    for (int i = 0; i < kColorSteps; ++i)
        TransferMathField(transfer, m_ColorAnimation[i], kNames[i], 0);
    transfer.Transfer(m_SizeGrow, "m_SizeGrow");
    TransferMathField(transfer, m_Force, "m_Force", 0);
    TransferMathField(transfer, m_RndForce, "m_RndForce", 0);
    transfer.Transfer(m_Damping, "m_Damping");
}

void ParticleAnimator::Animate(std::vector<LegacyParticle>& particles, float dt, ParticleRandom& random) const
{
    // A factor per second raised to dt, so the frame rate does not matter: damping 0.25 over 0.5 s
    // gives 0.5, and two such steps give 0.25. Likewise a growth of 1 doubles the size each
    // second.
    const float damping = std::pow(std::clamp(m_Damping, 0.0F, 1.0F), dt);
    const float grow = std::pow(1.0F + m_SizeGrow, dt);
    for (LegacyParticle& p : particles)
    {
        if (m_DoesAnimateColor && p.startEnergy > 0.0F)
        {
            // Colour 0 at birth, colour 4 at the end of the energy.
            const float t = std::clamp(1.0F - p.energy / p.startEnergy, 0.0F, 1.0F) * float(kColorSteps - 1);
            // With startEnergy 4 and energy 1.5, t is 2.5: halfway between colours 2 and 3. At t =
            // 4 the index stays 3 with f = 1, giving the last colour without reading past the
            // array.
            const int i = std::min(int(t), kColorSteps - 2);
            const float f = t - float(i);
            const ColorRGBAf& a = m_ColorAnimation[i];
            const ColorRGBAf& b = m_ColorAnimation[i + 1];
            p.color =
                ColorRGBAf(a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f);
        }
        // The random force is drawn anew for each particle and step. Forces act in the space the
        // particles are simulated in, and damping also reduces the velocity just gained.
        p.velocity = (p.velocity + (m_Force + RandomVector(random, m_RndForce)) * dt) * damping;
        p.size *= grow;
    }
}

// The template bodies are in this file, so each transfer type in use must be instantiated here or
// linking fails.
template void ParticleEmitter::Transfer(StreamedBinaryRead&);
template void ParticleEmitter::Transfer(StreamedBinaryWrite&);
template void ParticleEmitter::Transfer(RemapPPtrTransfer&);
template void ParticleEmitter::Transfer(TypeTreeGenerator&);
template void EllipsoidParticleEmitter::Transfer(StreamedBinaryRead&);
template void EllipsoidParticleEmitter::Transfer(StreamedBinaryWrite&);
template void EllipsoidParticleEmitter::Transfer(RemapPPtrTransfer&);
template void EllipsoidParticleEmitter::Transfer(TypeTreeGenerator&);
template void ParticleAnimator::Transfer(StreamedBinaryRead&);
template void ParticleAnimator::Transfer(StreamedBinaryWrite&);
template void ParticleAnimator::Transfer(RemapPPtrTransfer&);
template void ParticleAnimator::Transfer(TypeTreeGenerator&);

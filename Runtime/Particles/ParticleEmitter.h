#pragma once
// The legacy particle components. ParticleEmitter (class 88, abstract) spawns particles
// at a rate between its minimum and maximum emission (or all at once when one-shot) with
// energy, size and velocity ranges; EllipsoidParticleEmitter (class 15) spawns them inside
// an ellipsoid. A ParticleAnimator (class 12) on the same game object animates colour by
// energy, applies force, damping and size growth, and can destroy the game object when
// the last particle is gone; a ParticleRenderer (class 26) draws them as billboards.
// Emitters that emit or hold particles on an active game object are registered with the
// legacy update, which the player loop runs once per frame. Main thread.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleCurves.h"

#include <cstdint>
#include <vector>

// One legacy particle (the script-visible ZozezEngine.Particle has the same fields).
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    ColorRGBAf color;
};

class ParticleEmitter : public Zozez::Component
{
    ZZ_OBJECT_CLASS(ParticleEmitter, Zozez::Component)
public:
    explicit ParticleEmitter(MemoryLabel label);
    ~ParticleEmitter() override;

    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Emit", "m_OneShot", "m_UseWorldSpace" (aligned), "m_MinSize", "m_MaxSize",
    // "m_MinEnergy", "m_MaxEnergy", "m_MinEmission", "m_MaxEmission", "m_WorldVelocity",
    // "m_LocalVelocity", "m_RndVelocity".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Switches emission; a change re-registers the emitter by its game object's activity
    // and turning it on restarts the emission timing (a one-shot emitter fires again).
    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    // Advances this emitter by dt: emission, aging, the animator, movement.
    void Update(float dt);
    void ClearParticles() { m_Particles.clear(); }
    const std::vector<LegacyParticle>& GetParticles() const { return m_Particles; }
    bool IsRegistered() const { return m_Registered; }

    // The frame step of every registered emitter (skipped below 0.0001 s by the player loop).
    static void UpdateAll();
    static size_t GetRegisteredCount();
    // Delta time UpdateAll uses; the time manager's when negative (tests set it).
    static void SetDeltaTimeOverride(float dt);

    bool m_Emit = true;
    bool m_OneShot = false;
    bool m_UseWorldSpace = true;
    float m_MinSize = 0.1F;
    float m_MaxSize = 0.1F;
    float m_MinEnergy = 3.0F;
    float m_MaxEnergy = 3.0F;
    float m_MinEmission = 50.0F;
    float m_MaxEmission = 50.0F;
    Vector3f m_WorldVelocity = Vector3f::zero;
    Vector3f m_LocalVelocity = Vector3f::zero;
    Vector3f m_RndVelocity = Vector3f::zero;

protected:
    // A spawn position in the emitter's local space.
    virtual Vector3f SpawnPosition(ParticleRandom& random);

private:
    void Register();
    void Unregister();
    void EmitCount(int count);

    std::vector<LegacyParticle> m_Particles;
    ParticleRandom m_Random;
    float m_EmitAccumulator = 0.0F;
    bool m_FirstFrame = true;
    bool m_HadParticles = false;
    bool m_Registered = false;
};

class EllipsoidParticleEmitter : public ParticleEmitter
{
    ZZ_OBJECT_CLASS(EllipsoidParticleEmitter, ParticleEmitter)
public:
    explicit EllipsoidParticleEmitter(MemoryLabel label) : ParticleEmitter(label) {}
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_Ellipsoid", "m_MinEmitterRange".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    Vector3f m_Ellipsoid = Vector3f(1.0F, 1.0F, 1.0F);
    float m_MinEmitterRange = 0.0F;

protected:
    Vector3f SpawnPosition(ParticleRandom& random) override;
};

class ParticleAnimator : public Zozez::Component
{
    ZZ_OBJECT_CLASS(ParticleAnimator, Zozez::Component)
public:
    static constexpr int kColorSteps = 5;
    explicit ParticleAnimator(MemoryLabel label);
    void Reset() override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "m_DoesAnimateColor", "m_Autodestruct" (aligned), "m_ColorAnimation" (five float
    // colours "m_Color0".."m_Color4"), "m_SizeGrow", "m_Force", "m_RndForce", "m_Damping".
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Applies the animation to the particles for one step of dt.
    void Animate(std::vector<LegacyParticle>& particles, float dt, ParticleRandom& random) const;

    bool m_DoesAnimateColor = true;
    bool m_Autodestruct = false;
    ColorRGBAf m_ColorAnimation[kColorSteps];
    float m_SizeGrow = 0.0F;
    Vector3f m_Force = Vector3f::zero;
    Vector3f m_RndForce = Vector3f::zero;
    float m_Damping = 1.0F;
};

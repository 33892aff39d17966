#pragma once
// ParticleSystem (class 198): the modular particle system. A main module (duration,
// looping, start delay, start values as MinMaxCurve/MinMaxGradient, gravity, simulation
// space, maximum count, play on awake), emission (rate and bursts), shape (sphere,
// hemisphere, cone, box), colour and size over lifetime, and a random source seeded per
// system. Particles live in flat arrays owned by the system.
//
// Each frame the player loop calls BeginUpdateAll (main thread: every active system
// captures its transform and joins the pending list), EndUpdateAll (one job per pending
// system on the particle job group; inline without a job scheduler) and SyncJobs (waits
// for the group and finishes the pending systems on the main thread). Between EndUpdateAll
// and SyncJobs a pending system's particles belong to its job: every main-thread reader
// (scripts, drawing, destruction) calls SyncJobs first.

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/AABB.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Particles/ParticleCurves.h"

#include <cstdint>
#include <thread>
#include <vector>

// Shapes of the shape module.
enum class ParticleShape : int32_t
{
    kSphere = 0,
    kHemisphere = 1,
    kCone = 2,
    kBox = 3,
};

struct ParticleBurst
{
    float time = 0.0F;
    int32_t count = 0;
    static const char* GetTypeString() { return "ParticleBurst"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct EmissionModule
{
    bool enabled = true;
    MinMaxCurve rate = MinMaxCurve(10.0F);
    // Kept sorted by time.
    std::vector<ParticleBurst> bursts;
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ShapeModule
{
    bool enabled = true;
    ParticleShape type = ParticleShape::kCone;
    float radius = 1.0F;
    // Cone opening in degrees (0 .. 90).
    float angle = 25.0F;
    Vector3f boxSize = Vector3f(1.0F, 1.0F, 1.0F);
    bool randomDirection = false;
    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct ColorModule
{
    bool enabled = false;
    MinMaxGradient gradient;
    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct SizeModule
{
    bool enabled = false;
    MinMaxCurve curve = MinMaxCurve(1.0F);
    static const char* GetTypeString() { return "SizeModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The particles of one system, one array per attribute, all of the same length.
struct ParticleArrays
{
    std::vector<Vector3f> position;
    std::vector<Vector3f> velocity;
    std::vector<float> lifetime;      // remaining seconds
    std::vector<float> startLifetime; // seconds at birth
    std::vector<float> size;
    std::vector<float> rotation; // radians
    std::vector<ColorRGBA32> color;
    std::vector<uint32_t> randomSeed;

    size_t Size() const { return position.size(); }
    void Reserve(size_t count);
    void Clear();
    void RemoveSwapLast(size_t index);
};

class ParticleSystem : public Zozez::Component
{
    ZZ_OBJECT_CLASS(ParticleSystem, Zozez::Component)
public:
    // Standard gravity that the gravity modifier scales (metres per second squared, -y).
    static constexpr float kGravity = 9.81F;

    explicit ParticleSystem(MemoryLabel label);
    ~ParticleSystem() override;

    // The factory's class callbacks: the job group, the player-loop services, the level
    // callback and the renderers' sync.
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Deactivate(int mode) override;
    ZZ_DECLARE_OBJECT_SERIALIZE()
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // --- Script operations (main thread, after SyncJobs) ---
    bool IsPlaying() const { return m_Playing; }
    // Starts playing; a system that is not playing starts again from time 0.
    void Play(bool autoPrewarm = true);
    // Stops emitting; live particles run out. IsPlaying turns false at once.
    void Stop();
    // Emits count particles now (negative counts nothing).
    void Emit(int count);
    // Playback time in seconds (clamped to 0 .. duration); bursts before it count as fired.
    void SetTime(float time);
    float GetTime() const { return m_Time; }
    void SetEnableEmission(bool enabled) { m_Emission.enabled = enabled; }
    void SetEmissionRate(float rate) { m_Emission.rate.SetConstant(rate); }
    void SetStartSpeed(float speed) { m_StartSpeed.SetConstant(speed); }
    void SetStartLifetime(float lifetime) { m_StartLifetime.SetConstant(lifetime); }
    void SetRandomSeed(uint32_t seed);
    // Removes every particle.
    void Clear();

    // Advances this system alone by dt seconds (what its job runs): emission, then aging,
    // gravity and movement, then bounds. Touches nothing outside the system.
    void Simulate(float dt);

    // --- Player-loop steps (main thread) ---
    static void BeginUpdateAll();
    static void EndUpdateAll();
    // Waits for the particle job group; unless the frame's delta time is below 0.0001
    // (the pending mark then stays set), finishes every pending system.
    static void SyncJobs();
    // Delta time the update steps use; the time manager's when negative (tests set it).
    static void SetDeltaTimeOverride(float dt);
    static bool IsUpdatePending();
    static size_t GetActiveSystemCount();

    // --- Read by the renderer and tests (main thread, after SyncJobs) ---
    const ParticleArrays& GetParticles() const { return m_Particles; }
    size_t GetParticleCount() const { return m_Particles.Size(); }
    // The thread that ran this system's last update (diagnostics and tests).
    std::thread::id GetLastUpdateThread() const { return m_LastUpdateThread; }
    // Bounds of the particles in simulation space (empty box at the origin without any).
    const AABB& GetParticleBounds() const { return m_Bounds; }
    bool IsWorldSpace() const { return m_SimulationSpace == 1; }
    // The colour and size of particle i now, with the over-lifetime modules applied.
    ColorRGBA32 GetParticleColor(size_t i) const;
    float GetParticleSize(size_t i) const;

    // Module access (main thread).
    float m_Duration = 5.0F;
    bool m_Looping = true;
    bool m_PlayOnAwake = true;
    float m_StartDelay = 0.0F;
    int32_t m_MaxParticles = 1000;
    int32_t m_SimulationSpace = 0; // 0 local, 1 world
    float m_GravityModifier = 0.0F;
    uint32_t m_RandomSeed = 0; // 0: a different seed for every system
    MinMaxCurve m_StartLifetime = MinMaxCurve(5.0F);
    MinMaxCurve m_StartSpeed = MinMaxCurve(5.0F);
    MinMaxCurve m_StartSize = MinMaxCurve(1.0F);
    MinMaxCurve m_StartRotation = MinMaxCurve(0.0F);
    MinMaxGradient m_StartColor;
    EmissionModule m_Emission;
    ShapeModule m_Shape;
    ColorModule m_ColorOverLifetime;
    SizeModule m_SizeOverLifetime;

private:
    static int32_t UpdateJob(void* system);
    // Global callback list 0 (end of a level change): joins and drops every pending update.
    static void LevelChanged();
    // Waits for the particle job group, finishing nothing.
    static void JoinJobs();
    void AddToActiveList();
    void RemoveFromActiveList();
    void PrepareUpdate();
    void FinishUpdate();
    void Restart();
    void EmitParticles(int count, float normalizedTime);
    void EmitOne(float normalizedTime);
    void FireBursts(float to);
    void UpdateBounds();

    ParticleArrays m_Particles;
    ParticleRandom m_Random;
    AABB m_Bounds;
    // Captured on the main thread before the job runs.
    Matrix4x4f m_LocalToWorld = Matrix4x4f::identity;
    Vector3f m_GravityInSimulation = Vector3f::zero;
    float m_PendingDelta = 0.0F;
    std::thread::id m_LastUpdateThread;

    float m_Time = 0.0F;
    float m_DelayLeft = 0.0F;
    double m_EmitAccumulator = 0.0;
    size_t m_NextBurst = 0;
    bool m_Playing = false;
    bool m_EmissionFinished = false;
    int32_t m_ActiveIndex = -1;
    bool m_Pending = false;
};

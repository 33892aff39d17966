#pragma once
// TimeManager: the engine's clock (global manager, class 5, context slot 7). It keeps the
// dynamic game time (advanced once per frame, scaled and clamped), the fixed game time
// (advanced in equal steps behind it) and the real time since the last reset, counts
// frames and keeps a smoothed frame time. Readers see the active clock: a copy of the
// fixed clock while a fixed step runs, of the dynamic clock otherwise.
// Main thread only; no locks.

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Serialize/TransferFunctions/SerializeMacros.h"

#include <cstdint>

// One clock.
struct TimeHolder
{
    double curFrameTime = 0.0;
    double lastFrameTime = 0.0;
    float deltaTime = 0.0F;
    float smoothDeltaTime = 0.0F;
    float smoothingWeight = 0.0F; // 0 restarts the average
    float invDeltaTime = 0.0F;
};

// 1 / dt, or 1 when dt is not above 0.00001 (no huge or infinite inverse).
float CalcInvDeltaTime(float dt);

class TimeManager : public GlobalGameManager
{
    ZZ_OBJECT_CLASS(TimeManager, GlobalGameManager)
public:
    // Stored settings are kept within these bounds when read.
    static constexpr float kMinFixedTimestep = 0.0001F;
    static constexpr float kMaxFixedTimestep = 10.0F;
    static constexpr float kMaxTimeScale = 100.0F;

    explicit TimeManager(MemoryLabel label);
    ~TimeManager() override = default;

    // Class callbacks: install and remove this manager as the delayed calls' clock.
    static void InitializeClass();
    static void CleanupClass();

    // Fixed step into [0.0001, 10]; maximum allowed step at least the fixed step; the time
    // scale as stored (a non-finite one becomes 1).
    void CheckConsistency() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    // Advances the dynamic clock for a new frame (once per frame, before input).
    virtual void Update();
    // True when a fixed step is due: the active clock becomes the fixed clock for it.
    // False ends the fixed-step loop with the dynamic clock active again.
    bool StepFixedTime();
    // Restarts every clock; the settings are kept.
    void ResetTime();
    void DidFinishLoadingLevel();
    void SetFirstFrameAfterPause() { m_FirstFrameAfterPause = true; }
    // 0...100, else the error "Time.timeScale is out of range. Needs to be between 0 and 100."
    // and no change.
    void SetTimeScale(float scale);
    // Process clock now minus the last reset, read at the call.
    double GetRealtimeSinceStartup() const;

    double GetCurTime() const { return m_ActiveTime.curFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.invDeltaTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderFrameCount() const { return m_RenderFrameCount; }
    double GetTimeSinceLevelLoad() const { return m_LevelLoadOffset + m_ActiveTime.curFrameTime; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    const TimeHolder& GetDynamicTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }

    // Settings as they come from data (CheckConsistency bounds them).
    void SetSettingsForLoading(float fixedTimestep, float maximumTimestep, float timeScale);

    ZZ_DECLARE_OBJECT_SERIALIZE()
    // "Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale".
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The process clock in seconds (GetTimeSinceStartup); tests put a manual clock here.
    using ProcessClock = double (*)();
    static void SetProcessClock(ProcessClock clock);

    // The frame clock moves to time: previous, delta (and its inverse) and the smoothed
    // delta follow, and the current record takes the frame clock's values.
    void AdvanceFrameTime(double time);

private:
    void SetTime(double time);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrameAfterReset = false;
    bool m_FirstFrameAfterPause = false;
    bool m_FirstFixedFrameAfterReset = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderFrameCount = 0;
    double m_ZeroTime = 0.0;
    double m_RealZeroTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_UnscaledTime = 0.0;
    double m_UnscaledDeltaTime = 0.0;
    bool m_InFixedStep = false;
    float m_TimeScale = 1.0F;
    float m_MaximumTimestep = 1.0F / 3.0F;
};

TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kMetaFlagSettingsField);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kMetaFlagSettingsField);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kMetaFlagSettingsField);
}

#include "Runtime/Time/TimeManager.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Platform/PlatformClock.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <cmath>

namespace
{
// The step of a frame that repeats after a reset or a pause; not the fixed timestep.
constexpr float kNominalFrameStep = 0.02F;
constexpr double kMinimumFrameStep = 0.00001;
constexpr float kInvDeltaThreshold = 0.00001F;
constexpr float kDefaultFixedTimestep = 0.02F;
// How close to the frame's time a fixed step's end counts as on it, in seconds.
constexpr double kFixedStepLanding = 0.000001;
// One third of a second, stored as the float 0.33333334.
constexpr float kDefaultMaximumTimestep = 0.33333334F;

TimeManager::ProcessClock s_ProcessClock = &GetTimeSinceStartup;

double ProcessNow()
{
    return s_ProcessClock();
}

double DelayedCallTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

int32_t DelayedCallFrameCount()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFrameCount() : 0;
}

void AdvanceSmoothing(TimeHolder& clock)
{
    clock.invDeltaTime = CalcInvDeltaTime(clock.deltaTime);
    clock.smoothingWeight = clock.smoothingWeight * 0.8F + 0.2F;
    const float k = 0.2F / clock.smoothingWeight;
    clock.smoothDeltaTime = (1.0F - k) * clock.smoothDeltaTime + k * clock.deltaTime;
}
} // namespace

float CalcInvDeltaTime(float dt)
{
    return dt > kInvDeltaThreshold ? 1.0F / dt : 1.0F;
}

ZZ_IMPLEMENT_OBJECT_CLASS(TimeManager, false)
ZZ_IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

TimeManager& GetTimeManager()
{
    TimeManager* time = GetTimeManagerPtr();
    ZZ_ASSERT(time != nullptr);
    return *time;
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromContext(ManagerContext::kTimeManager));
}

void TimeManager::SetProcessClock(ProcessClock clock)
{
    s_ProcessClock = clock != nullptr ? clock : &GetTimeSinceStartup;
}

void TimeManager::InitializeClass()
{
    DelayedCallClock clock;
    clock.currentTime = &DelayedCallTime;
    clock.frameCount = &DelayedCallFrameCount;
    SetDelayedCallClock(clock);
}

void TimeManager::CleanupClass()
{
    SetDelayedCallClock(DelayedCallClock());
}

TimeManager::TimeManager(MemoryLabel label) : GlobalGameManager(label)
{
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    m_MaximumTimestep = kDefaultMaximumTimestep;
    m_TimeScale = 1.0F;
    ResetTime();
}

void TimeManager::SetSettingsForLoading(float fixedTimestep, float maximumTimestep, float timeScale)
{
    m_FixedTime.deltaTime = fixedTimestep;
    m_MaximumTimestep = maximumTimestep;
    m_TimeScale = timeScale;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that NaN takes the lower bound: the fixed-step loop must always end.
    float& fixedStep = m_FixedTime.deltaTime;
    if (!(fixedStep >= kMinFixedTimestep))
        fixedStep = kMinFixedTimestep;
    else if (fixedStep > kMaxFixedTimestep)
        fixedStep = kMaxFixedTimestep;
    if (!(m_MaximumTimestep >= fixedStep))
        m_MaximumTimestep = fixedStep;
    // A stored time scale is taken as read (only the setter keeps 0 ... 100), except one that
    // is not a number or infinite: the dynamic time would never pass the fixed time again and
    // the fixed-step loop would not end.
    if (!std::isfinite(m_TimeScale))
        m_TimeScale = 1.0F;
}

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_FixedTime.invDeltaTime = 1.0F / m_FixedTime.deltaTime;
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.curFrameTime = 0.0;
    m_DynamicTime.lastFrameTime = 0.0;
    if (IsWorldPlaying())
    {
        m_DynamicTime.deltaTime = kNominalFrameStep;
        m_DynamicTime.invDeltaTime = 1.0F / kNominalFrameStep;
    }
    else
    {
        m_DynamicTime.deltaTime = 0.0F;
        m_DynamicTime.invDeltaTime = 0.0F;
    }
    m_DynamicTime.smoothDeltaTime = 0.0F;
    m_DynamicTime.smoothingWeight = 0.0F;

    m_FixedTime.curFrameTime = 0.0;
    m_FixedTime.lastFrameTime = 0.0;
    m_FixedTime.invDeltaTime = 1.0F / m_FixedTime.deltaTime;

    m_ActiveTime = m_DynamicTime;
    m_InFixedStep = false;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_ZeroTime = m_RealZeroTime = ProcessNow();
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

void TimeManager::AdvanceFrameTime(double time)
{
    m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
    m_DynamicTime.curFrameTime = time;
    m_DynamicTime.deltaTime = static_cast<float>(time - m_DynamicTime.lastFrameTime);
    AdvanceSmoothing(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
}

void TimeManager::SetTime(double time)
{
    AdvanceFrameTime(time);
    m_ZeroTime = ProcessNow() - m_DynamicTime.curFrameTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        SetTime(m_DynamicTime.curFrameTime + static_cast<double>(m_TimeScale * kNominalFrameStep));
        // The next advance restarts the smoothed average.
        m_DynamicTime.smoothingWeight = 0.0F;
        m_ActiveTime.smoothingWeight = 0.0F;
        return;
    }

    const double now = ProcessNow();
    const double sample = now - m_RealZeroTime;
    m_UnscaledDeltaTime = sample - m_UnscaledTime;
    m_UnscaledTime = sample;

    const double elapsed = (now - m_ZeroTime) - m_DynamicTime.curFrameTime;
    if (elapsed > static_cast<double>(m_MaximumTimestep))
    {
        SetTime(m_DynamicTime.curFrameTime + static_cast<double>(m_MaximumTimestep * m_TimeScale));
    }
    else if (elapsed < kMinimumFrameStep)
    {
        SetTime(m_DynamicTime.curFrameTime + static_cast<double>(m_TimeScale * static_cast<float>(kMinimumFrameStep)));
    }
    else if (std::fabs(m_TimeScale - 1.0F) < 0.000001F)
    {
        // Unit scale tracks the process clock directly, so no rounding accumulates.
        m_DynamicTime.lastFrameTime = m_DynamicTime.curFrameTime;
        m_DynamicTime.curFrameTime = now - m_ZeroTime;
        m_DynamicTime.deltaTime = static_cast<float>(elapsed);
        AdvanceSmoothing(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
    {
        SetTime(m_DynamicTime.curFrameTime + static_cast<double>(m_TimeScale * static_cast<float>(elapsed)));
    }
}

bool TimeManager::StepFixedTime()
{
    if (m_FixedTime.curFrameTime + static_cast<double>(m_FixedTime.deltaTime) > m_DynamicTime.curFrameTime)
    {
        if (!m_FirstFixedFrameAfterReset)
        {
            m_ActiveTime = m_DynamicTime;
            m_InFixedStep = false;
            return false;
        }
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
    }
    else
    {
        m_FixedTime.lastFrameTime = m_FixedTime.curFrameTime;
        if (!m_FirstFixedFrameAfterReset)
            m_FixedTime.curFrameTime += static_cast<double>(m_FixedTime.deltaTime);
        // A step that ends a hair short of the frame lands on it. The fixed timestep, a
        // float, is no exact fraction of the frames' times: without this the two clocks
        // drift apart with every step since start-up, and the steps of a level (and the
        // poses interpolated between them) would fall between its frames by how long the
        // game ran before it.
        const double shortOfFrame = m_DynamicTime.curFrameTime - m_FixedTime.curFrameTime;
        if (shortOfFrame > 0.0 && shortOfFrame < kFixedStepLanding)
            m_FixedTime.curFrameTime = m_DynamicTime.curFrameTime;
    }
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::DidFinishLoadingLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.curFrameTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0F && scale <= kMaxTimeScale)
    {
        m_TimeScale = scale;
        return;
    }
    LogFormatted(kLogError, __LINE__, 0, "Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return ProcessNow() - m_RealZeroTime;
}

/*
 * Plays one clip: keeps an unwrapped time, the wrapped time inside the clip's range and a blend
 * weight, and fires the events that playback passes. Init binds the state to a clip;
 * UpdateAnimationState then steps the time, fires events up to the new position, starts the
 * fade-out near the stop time and advances a running fade, answering true when the state stopped.
 * Event methods can call the setters in the middle of a step, so SetTime and SetSpeed leave marks
 * that FireEvents reads to decide whether the step may go on. The next event's index is kept
 * between steps, with a search mode telling whether it is usable.
 */
#include "Runtime/Animation/AnimationState.h"

#include "Runtime/Animation/AnimationClip.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Time/TimeManager.h"
#include "platform/runtime/ObjectLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr float kStateInfinity = std::numeric_limits<float>::infinity();

double CurrentGlobalTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetCurTime() : 0.0;
}
} // namespace

AnimationState::AnimationState() : m_ClipUserNode(this)
{
}

AnimationState::~AnimationState()
{
    // The script object outlives the state: it is left pointing at nothing.
    if (m_ScriptHandle != 0)
    {
        // The handle may have no target any more; then only the handle itself is left to free.
        if (ScriptingObjectPtr object = scripting_gchandle_get_target(m_ScriptHandle))
            *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + Managed::kNativeHandleOffset) = nullptr;
        scripting_gchandle_free(m_ScriptHandle);
        m_ScriptHandle = 0;
    }
    // Unlinking keeps the clip's user list from holding a node of a destroyed state.
    m_ClipUserNode.Unlink();
    ReleaseCurves();
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    // Blend state and event search cleared; only the curve table's ownership stays.
    m_Flags = uint16_t(m_Flags & kOwnsCurves);
    SetFlag(kIsClone, isClone);
    m_StartRange = m_StopRange = 0.0F;
    if (clip != nullptr)
    {
        const std::pair<float, float> range = clip->GetRange();
        m_StartRange = range.first;
        m_StopRange = range.second;
        clip->GetLegacyUsers().PushBack(m_ClipUserNode);
        SetFlag(kHasEvents, clip->HasEvents());
    }
    m_Name = name;
    m_Weight = 0.0F;
    m_WrappedTime = 0.0F;
    m_FadeOutLength = 0.0F;
    m_NextEvent = -1;
    m_Time = 0.0;
    // The first update steps only by the time passed since this moment.
    m_LastUpdateTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0F;
    // The index is looked up at the first firing, when the direction and position are known.
    SetEventSearch(kEventSearchRequested);
    // Must follow the range, time and speed above, since it derives the wrapped time and the stop
    // time from them.
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapTime(0.0F);
    m_ChangeFlags = kRebind | kResort;
}

// The range is half-open, so the stop time itself is wrapped: over 0 to 2, t = 2 gives 0 when
// looping but 2 when clamped. The repeating modes go on in double precision.
float AnimationState::WrapTime(float t) const
{
    const float a = m_StartRange, b = m_StopRange;
    if (t >= a && t < b)
        return t;
    if (m_WrapMode == kWrapLoop || m_WrapMode == kWrapPingPong)
        return WrapTime(double(t));
    if (m_WrapMode == kWrapOnce || m_WrapMode == kWrapClampForever)
        return t >= b ? b : a;
    return t;
}

float AnimationState::WrapTime(double t) const
{
    const double a = m_StartRange, b = m_StopRange;
    if (t >= a && t < b)
        return float(t);
    const double len = b - a;
    switch (m_WrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return float(t >= b ? b : a);
    case kWrapLoop:
    case kWrapPingPong:
    {
        // Nothing to repeat over an empty range (the division would give no number).
        if (!(len > 0.0))
            return float(a);
        // The floor makes negative offsets wrap too. Looping over 1 to 3, t = 6 gives x = 5,
        // remainder 1 and result 2; t = 0.5 gives x = -0.5, remainder 1.5 and result 2.5.
        const double x = t - a;
        if (m_WrapMode == kWrapLoop)
            return float(a + (x - len * std::floor(x / len)));
        // Folds a period of two lengths into a triangle, with u running from -len to len. Over 0
        // to 2, t = 3 gives u = 3 - 0 - 2 = 1 and result 2 - 1 = 1, on the way back.
        const double u = x - 2.0 * len * std::floor(x / (2.0 * len)) - len;
        return float(a + (len - std::fabs(u)));
    }
    default:
        return float(t);
    }
}

// Modes that end stop at whichever end of the range play heads for; the others get an infinity
// that is not reached. It has to be rerun after a change of wrap mode, speed or range.
void AnimationState::UpdateStopTime()
{
    if (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce)
        m_StopTime = m_Speed >= 0.0F ? m_StopRange : m_StartRange;
    else
        m_StopTime = m_Speed >= 0.0F ? kStateInfinity : -kStateInfinity;
}

void AnimationState::SetEnabled(bool enabled)
{
    SetEnabled(enabled, CurrentGlobalTime());
}

void AnimationState::SetEnabled(bool enabled, double globalTime)
{
    // Only switching from off to on restarts the clock, so time spent disabled is not played,
    // while enabling a running state loses no time.
    if (enabled && !GetEnabled())
        m_LastUpdateTime = globalTime;
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
    // Tested before the flag is cleared below: only a state that was still enabled asks for
    // cleanup.
    if (GetEnabled() && (m_Flags & kAutoCleanup) != 0)
        SetFlag(kShouldCleanup, true);
    SetFlag(kEnabled, false);
    m_Time = 0.0;
    m_WrappedTime = WrapTime(0.0F);
    SetFlag(kFading | kStopWhenFaded, false);
    ResetEventSearch();
}

void AnimationState::SetTime(float seconds)
{
    m_Time = seconds;
    m_WrappedTime = WrapTime(seconds);
    ResetEventSearch();
    // FireEvents clears this mark before each event, so it counts only when set from inside an
    // event's method.
    m_TimeSetByEvent = true;
}

void AnimationState::SetWrapMode(int mode)
{
    m_WrapMode = mode;
    m_WrappedTime = WrapTime(float(m_Time));
    UpdateStopTime();
}

void AnimationState::SetSpeed(float speed)
{
    // Play was halted at an event that has already fired, so the index moves past it: from 2 to 3
    // for a speed of 0 or more, to 1 for a negative one.
    if (GetEventSearch() == kRestingOnEvent)
    {
        m_NextEvent += speed >= 0.0F ? 1 : -1;
        SetEventSearch(kEventSearchNone);
    }
    else if ((speed >= 0.0F) != (m_Speed >= 0.0F))
        ResetEventSearch();
    if (speed != m_Speed)
        m_SpeedChangedByEvent = true;
    m_Speed = speed;
    UpdateStopTime();
}

void AnimationState::SetLayer(int layer)
{
    if (layer != m_Layer)
        m_ChangeFlags |= kResort;
    m_Layer = layer;
}

void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    // The speed is weight per second, with a sign: from 0.25 to 1 over 0.5 seconds it is 1.5. A
    // length of 0.001 or less gets a speed so high that the next step overshoots the target.
    float speed = length > 0.001F ? (target - m_Weight) / length : (target - m_Weight) * 100000.0F;
    // A repeated request for the same target must not slow the fade as the remaining distance
    // shrinks. Example: halfway to 1 at speed 1, a new request of length 1 would give 0.5, so the
    // old speed stays.
    const bool keepRunning = IsFading() && std::fabs(m_FadeTarget - target) < 0.0001F &&
                             std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepRunning)
        m_FadeSpeed = speed;
    // At zero speed the overshoot test in FadeStep would not succeed and the fade would not
    // finish.
    if (std::fabs(m_FadeSpeed) < 0.0001F)
        m_FadeSpeed = 100000.0F;
    m_FadeTarget = target;
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kFadeOutStarted, false);
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading | kFadeOutStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

bool AnimationState::FadeStep(float delta, bool snap)
{
    m_Weight += delta * m_FadeSpeed;
    // The fade ends by passing its target, so a weight landing exactly on it finishes on a later
    // step.
    const bool done = snap || (m_FadeSpeed > 0.0F && m_Weight > m_FadeTarget) ||
                      (m_FadeSpeed <= 0.0F && m_Weight < m_FadeTarget);
    if (!done)
        return false;
    m_Weight = m_FadeTarget;
    SetFlag(kFading | kFadeOutStarted, false);
    if ((m_Flags & kStopWhenFaded) != 0)
    {
        // Stop puts the wrapped time back to the start, so the position is saved first;
        // SwapStopSampleTime brings it back for a last sample.
        m_StopSampleTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

// Fires events from the kept index up to target, in wrapped time. False means that an event moved
// the time or halted or turned play, and the caller must then leave the wrapped time alone.
bool AnimationState::FireEvents(float target, bool forward, double targetTime, Object* receiver)
{
    if (m_Clip == nullptr || receiver == nullptr)
        return true;
    const AnimationClip::Events& events = m_Clip->GetEvents();
    const int count = int(events.size());
    if (GetEventSearch() == kEventSearchRequested)
    {
        m_NextEvent = -1;
        if (forward)
        {
            // Takes the first event at or after the current position, so one exactly at the start
            // still fires. Both searches rely on events being sorted by time.
            for (int i = 0; i < count; ++i)
                if (events[size_t(i)].time >= m_WrappedTime)
                {
                    m_NextEvent = i;
                    break;
                }
        }
        else
        {
            for (int i = count - 1; i >= 0; --i)
                if (events[size_t(i)].time <= m_WrappedTime)
                {
                    m_NextEvent = i;
                    break;
                }
        }
        SetEventSearch(m_NextEvent < 0 ? kNoEventAhead : kEventSearchNone);
    }
    if (GetEventSearch() == kNoEventAhead)
        return true;
    // Whether the wrapped time runs with the time (it runs against it on the way back of a
    // ping-pong).
    const double alongTime = forward == (m_Speed >= 0.0F) ? 1.0 : -1.0;
    while (m_NextEvent >= 0 && m_NextEvent < int(m_Clip->GetEvents().size()))
    {
        AnimationEvent& event = m_Clip->GetEventsForEditing()[size_t(m_NextEvent)];
        // An event exactly at the target fires in this step; the index then moves on, so the next
        // step does not repeat it.
        if (forward ? event.time > target : event.time < target)
            break;
        m_TimeSetByEvent = false;
        m_SpeedChangedByEvent = false;
        const float eventTime = event.time;
        const float speedBefore = m_Speed;
        event.stateSender = this;
        FireAnimationEvent(event, this, *receiver);
        event.stateSender = nullptr;
        // SetTime has already placed both times and reset the search, so the rest of this step no
        // longer applies.
        if (m_TimeSetByEvent)
            return false;
        // A halt or turn takes effect at the event, not at the end of the step. Example: running
        // forward with target 1.2 and time 5.2, an event at 1.0 sets the time to 5.2 - 0.2 = 5.0
        // and the wrapped time to 1.0.
        const bool reversed = m_Speed == 0.0F || (m_Speed > 0.0F) != (speedBefore > 0.0F);
        if (m_SpeedChangedByEvent && reversed)
        {
            // Play turns round at the event.
            m_Time = targetTime - alongTime * (double(target) - double(eventTime));
            m_WrappedTime = eventTime;
            // The index stays on the fired event; SetSpeed moves it when a new speed is set.
            if (m_Speed == 0.0F)
                SetEventSearch(kRestingOnEvent);
            else
            {
                m_NextEvent += forward ? -1 : 1;
                SetEventSearch(kEventSearchNone);
            }
            return false;
        }
        m_NextEvent += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double globalTime, Object* receiver)
{
    // Subtracting in double before narrowing keeps small steps exact when the global time is
    // large.
    const float dt = float(globalTime - m_LastUpdateTime);
    m_LastUpdateTime = globalTime;
    const float step = dt * m_Speed;
    bool stopped = false;
    // With no step, time and events stand still, but the fades below still run.
    if (step != 0.0F)
    {
        const double before = m_Time;
        m_Time += step;
        const float a = m_StartRange, b = m_StopRange;
        const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr && receiver != nullptr;
        const bool forward = m_Speed >= 0.0F;
        float w = m_WrappedTime + step;
        bool completed = true;
        // Sets the next event to the one at an end of the list (after a wrap or a turn).
        auto restartAt = [this](bool first) {
            const int count = int(m_Clip->GetEvents().size());
            m_NextEvent = count == 0 ? -1 : first ? 0 : count - 1;
            SetEventSearch(m_NextEvent < 0 ? kNoEventAhead : kEventSearchNone);
        };
        switch (m_WrapMode)
        {
        case kWrapDefault:
        case kWrapOnce:
        case kWrapClampForever:
            // The upper bound is at least a, because std::clamp needs ordered bounds. The default
            // mode skips the clamp and lets the time run past the range.
            if (m_WrapMode != kWrapDefault)
                w = std::clamp(float(m_Time), a, std::max(a, b));
            if (events)
                completed = FireEvents(w, forward, m_Time, receiver);
            break;
        case kWrapLoop:
        {
            const bool crosses = m_WrappedTime + step >= b || m_WrappedTime + step < a;
            if (crosses)
                w = WrapTime(m_Time);
            if (!events)
                break;
            if (!crosses)
            {
                completed = FireEvents(w, forward, m_Time, receiver);
                break;
            }
            // Up to the end the step crosses, then on from the other end.
            const double atEnd = forward ? m_Time - (double(w) - a) : m_Time + (double(b) - w);
            // atEnd is the unwrapped time at the crossing, which FireEvents needs if an event
            // halts or turns play there. Example: over 0 to 2, a step from 1.9 to 2.3 has w = 0.3
            // and atEnd = 2.0.
            completed = FireEvents(forward ? b : a, forward, atEnd, receiver);
            if (completed)
            {
                restartAt(forward);
                completed = FireEvents(w, forward, m_Time, receiver);
            }
            break;
        }
        case kWrapPingPong:
        {
            w = WrapTime(m_Time);
            if (!events)
                break;
            const double len = double(b) - double(a);
            // Numbers the legs before and after the step; on odd legs the wrapped time runs
            // against the time. Example: over 0 to 2, going from 1.5 to 2.5 changes the leg from 0
            // to 1, so events fire up to the turn at 2 and then back down to 1.5.
            const double c0 = len > 0.0 ? std::floor((before - a) / len) : 0.0;
            const double c1 = len > 0.0 ? std::floor((m_Time - a) / len) : 0.0;
            const bool odd0 = std::fmod(std::fabs(c0), 2.0) == 1.0;
            const bool dir0 = odd0 ? !forward : forward;
            if (c0 == c1)
            {
                completed = FireEvents(w, dir0, m_Time, receiver);
                break;
            }
            // To the turning end, then back from the event at that end.
            const double turn = a + std::max(c0, c1) * len;
            completed = FireEvents(dir0 ? b : a, dir0, turn, receiver);
            if (completed)
            {
                restartAt(!dir0);
                completed = FireEvents(w, !dir0, m_Time, receiver);
            }
            break;
        }
        default:
            ZZ_LOG_ERROR("Unknown wrapMode");
            break;
        }
        // Otherwise SetTime or the halt in FireEvents has already written the wrapped time, and w
        // would undo it.
        if (completed)
            m_WrappedTime = w;
    }

    // The flag keeps the fade-out from being started anew on each update. FadeTo clears it, so it
    // is set after that call.
    if ((m_Flags & kFadeOutStarted) == 0 && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        const float over = m_Speed >= 0.0F ? float(m_Time) - (m_StopTime - m_FadeOutLength)
                                           : (m_StopTime + m_FadeOutLength) - float(m_Time);
        if (over > 0.0F)
        {
            FadeTo(0.0F, m_FadeOutLength, true);
            SetFlag(kFadeOutStarted, true);
            // The fade is advanced by the time already gone since it was due. Example: stop time
            // 2, length 0.5 and time 1.6 give over = 0.1, and at speed -2 a weight of 1 drops to
            // 0.8. A zero length snaps to 0 and stops at once.
            stopped = FadeStep(over, m_FadeOutLength == 0.0F) || stopped;
        }
    }
    if (IsFading())
        stopped = FadeStep(dt, false) || stopped;
    return stopped;
}

// Calling it a second time puts both values back.
void AnimationState::SwapStopSampleTime()
{
    std::swap(m_WrappedTime, m_StopSampleTime);
}

// Puts in a tiny nonzero weight until RestoreWeightAfterFinalSample. The calls must be paired and
// not nested, as there is one saved value.
void AnimationState::SaveWeightForFinalSample()
{
    m_SavedWeight = m_Weight;
    m_Weight = 0.0001001F;
}

void AnimationState::RestoreWeightAfterFinalSample()
{
    m_Weight = m_SavedWeight;
}

void AnimationState::OnClipModified(AnimationClip* clip)
{
    if (clip != nullptr)
    {
        // The state holds its own copy of the range, so it is read again here, and the stop time
        // derived from it follows.
        const std::pair<float, float> range = clip->GetRange();
        m_StartRange = range.first;
        m_StopRange = range.second;
        SetFlag(kHasEvents, clip->HasEvents());
        UpdateStopTime();
    }
    else
    {
        // A null clip detaches the state; the range keeps its last values.
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    m_ChangeFlags |= kRebind;
}

// The old table is released first, so an owned table must not be passed in again. An owned one
// must come from new[], as ReleaseCurves uses delete[].
void AnimationState::SetCurves(void** curves, bool owned)
{
    ReleaseCurves();
    m_Curves = curves;
    SetFlag(kOwnsCurves, owned);
}

void AnimationState::ReleaseCurves()
{
    // Only the pointer array is deleted, not what its entries point to. Clearing the flag and
    // pointer makes a second call harmless.
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

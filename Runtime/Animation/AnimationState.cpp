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
        if (ScriptingObjectPtr object = scripting_gchandle_get_target(m_ScriptHandle))
            *reinterpret_cast<void**>(reinterpret_cast<char*>(object) + Managed::kNativeHandleOffset) = nullptr;
        scripting_gchandle_free(m_ScriptHandle);
        m_ScriptHandle = 0;
    }
    m_ClipUserNode.Unlink();
    ReleaseCurves();
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone)
{
    m_Clip = clip;
    m_Flags = 0;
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
    m_LastUpdateTime = globalTime;
    m_Layer = 0;
    m_Speed = 1.0F;
    SetEventSearch(kEventSearchRequested);
    SetWrapMode(wrapMode);
    m_WrappedTime = WrapTime(0.0F);
    m_ChangeFlags = kRebind | kResort;
}

float AnimationState::WrapTime(float t) const
{
    const float a = m_StartRange, b = m_StopRange;
    if (t >= a && t < b)
        return t;
    const double len = double(b) - double(a);
    // A range of zero (or negative) length has nothing to wrap over: clamp.
    if (!(len > 0.0))
        return t < a ? a : std::max(a, b);
    switch (m_WrapMode)
    {
    case kWrapOnce:
    case kWrapClampForever:
        return t >= b ? b : a;
    case kWrapLoop:
    {
        const double x = double(t) - a;
        return float(a + (x - len * std::floor(x / len)));
    }
    case kWrapPingPong:
    {
        const double x = double(t) - a;
        const double u = x - 2.0 * len * std::floor(x / (2.0 * len)) - len;
        return float(a + (len - std::fabs(u)));
    }
    default:
        return t;
    }
}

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
    if (enabled && !GetEnabled())
        m_LastUpdateTime = globalTime;
    SetFlag(kEnabled, enabled);
}

void AnimationState::Stop()
{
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
    float speed = length > 0.001F ? (target - m_Weight) / length : (target - m_Weight) * 100000.0F;
    const bool keepRunning = IsFading() && std::fabs(m_FadeTarget - target) < 0.0001F &&
                             std::fabs(m_FadeSpeed) > std::fabs(speed);
    if (!keepRunning)
        m_FadeSpeed = speed;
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
    const bool done = snap || (m_FadeSpeed > 0.0F && m_Weight > m_FadeTarget) ||
                      (m_FadeSpeed <= 0.0F && m_Weight < m_FadeTarget);
    if (!done)
        return false;
    m_Weight = m_FadeTarget;
    SetFlag(kFading | kFadeOutStarted, false);
    if ((m_Flags & kStopWhenFaded) != 0)
    {
        m_StopSampleTime = m_WrappedTime;
        Stop();
        return true;
    }
    return false;
}

bool AnimationState::FireEvents(float target, bool forward, Object* receiver)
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
    while (m_NextEvent >= 0 && m_NextEvent < int(m_Clip->GetEvents().size()))
    {
        AnimationEvent& event = m_Clip->GetEventsForEditing()[size_t(m_NextEvent)];
        if (forward ? event.time > target : event.time < target)
            break;
        m_TimeSetByEvent = false;
        m_SpeedChangedByEvent = false;
        const float eventTime = event.time;
        event.stateSender = this;
        FireAnimationEvent(event, this, *receiver);
        event.stateSender = nullptr;
        if (m_TimeSetByEvent)
            return false;
        if (m_SpeedChangedByEvent && (forward ? m_Speed <= 0.0F : m_Speed >= 0.0F))
        {
            m_Time -= double(target) - double(eventTime);
            m_WrappedTime = eventTime;
            if (m_Speed == 0.0F)
                SetEventSearch(kRestingOnEvent);
            else
                m_NextEvent += m_Speed > 0.0F ? 1 : -1;
            return false;
        }
        m_NextEvent += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateAnimationState(double globalTime, Object* receiver)
{
    const float dt = float(globalTime - m_LastUpdateTime);
    m_LastUpdateTime = globalTime;
    const float step = dt * m_Speed;
    bool stopped = false;
    if (step != 0.0F)
    {
        const double before = m_Time;
        m_Time += step;
        const float a = m_StartRange, b = m_StopRange;
        const bool events = (m_Flags & kHasEvents) != 0 && m_Clip != nullptr && receiver != nullptr;
        const bool forward = m_Speed >= 0.0F;
        float w = m_WrappedTime + step;
        bool completed = true;
        switch (m_WrapMode)
        {
        case kWrapDefault:
        case kWrapOnce:
        case kWrapClampForever:
            if (m_WrapMode != kWrapDefault)
                w = std::clamp(float(m_Time), a, std::max(a, b));
            if (events)
                completed = FireEvents(w, forward, receiver);
            break;
        case kWrapLoop:
        {
            const bool crosses = m_WrappedTime + step >= b || m_WrappedTime + step < a;
            if (crosses)
                w = WrapTime(float(m_Time));
            if (events)
            {
                if (crosses)
                {
                    completed = FireEvents(forward ? b : a, forward, receiver);
                    if (completed && !m_Clip->GetEvents().empty())
                    {
                        m_NextEvent = forward ? 0 : int(m_Clip->GetEvents().size()) - 1;
                        completed = FireEvents(w, forward, receiver);
                    }
                }
                else
                    completed = FireEvents(w, forward, receiver);
            }
            break;
        }
        case kWrapPingPong:
        {
            w = WrapTime(float(m_Time));
            if (events)
            {
                const double len = double(b) - double(a);
                const double c0 = len > 0.0 ? std::floor((before - a) / len) : 0.0;
                const double c1 = len > 0.0 ? std::floor((m_Time - a) / len) : 0.0;
                const bool odd0 = std::fmod(std::fabs(c0), 2.0) == 1.0;
                const bool dir0 = odd0 ? !forward : forward;
                if (c0 == c1)
                    completed = FireEvents(w, dir0, receiver);
                else
                {
                    completed = FireEvents(dir0 ? b : a, dir0, receiver);
                    if (completed)
                    {
                        // Back from the turning end, past the events fired on the way to it.
                        const AnimationClip::Events& list = m_Clip->GetEvents();
                        const float end = dir0 ? b : a;
                        m_NextEvent = -1;
                        if (dir0)
                        {
                            for (int i = int(list.size()) - 1; i >= 0 && m_NextEvent < 0; --i)
                                if (list[size_t(i)].time < end)
                                    m_NextEvent = i;
                        }
                        else
                        {
                            for (int i = 0; i < int(list.size()) && m_NextEvent < 0; ++i)
                                if (list[size_t(i)].time > end)
                                    m_NextEvent = i;
                        }
                        SetEventSearch(m_NextEvent < 0 ? kNoEventAhead : kEventSearchNone);
                        completed = FireEvents(w, !dir0, receiver);
                    }
                }
            }
            break;
        }
        default:
            ZZ_LOG_ERROR("Unknown wrapMode");
            break;
        }
        if (completed)
            m_WrappedTime = w;
    }

    if ((m_Flags & kFadeOutStarted) == 0 && (m_WrapMode == kWrapDefault || m_WrapMode == kWrapOnce))
    {
        const float over = m_Speed >= 0.0F ? float(m_Time) - (m_StopTime - m_FadeOutLength)
                                           : (m_StopTime + m_FadeOutLength) - float(m_Time);
        if (over > 0.0F && GetEnabled())
        {
            FadeTo(0.0F, m_FadeOutLength, true);
            SetFlag(kFadeOutStarted, true);
            stopped = FadeStep(over, m_FadeOutLength == 0.0F) || stopped;
        }
    }
    if (IsFading() && GetEnabled())
        stopped = FadeStep(dt, false) || stopped;
    return stopped;
}

void AnimationState::SwapStopSampleTime()
{
    std::swap(m_WrappedTime, m_StopSampleTime);
}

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
        const std::pair<float, float> range = clip->GetRange();
        m_StartRange = range.first;
        m_StopRange = range.second;
        SetFlag(kHasEvents, clip->HasEvents());
        UpdateStopTime();
    }
    else
    {
        m_Clip = nullptr;
        SetFlag(kHasEvents, false);
    }
    m_ChangeFlags |= kRebind;
}

void AnimationState::SetCurves(void** curves, bool owned)
{
    ReleaseCurves();
    m_Curves = curves;
    SetFlag(kOwnsCurves, owned);
}

void AnimationState::ReleaseCurves()
{
    if ((m_Flags & kOwnsCurves) != 0)
        delete[] m_Curves;
    m_Curves = nullptr;
    SetFlag(kOwnsCurves, false);
}

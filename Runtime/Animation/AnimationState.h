#pragma once
// One clip playing inside an Animation component: name, time, speed, wrap mode, weight
// and fade, and the place in the clip's event list. Created, owned and deleted by the
// component. Main thread.

#include "Runtime/Utilities/IntrusiveList.h"

#include <cstdint>
#include <string>

class AnimationClip;
class Object;

// Wrap modes shared by clips, states and curve ends.
enum AnimationWrapMode : int32_t
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

class AnimationState
{
public:
    // Flag bits.
    enum : uint16_t
    {
        kFading = 1 << 0,
        kEnabled = 1 << 1,
        kStopWhenFaded = 1 << 2,
        kAutoCleanup = 1 << 3,
        kOwnsCurves = 1 << 4,
        kFadeOutStarted = 1 << 5,
        kShouldCleanup = 1 << 6,
        kHasEvents = 1 << 7,
        kIsClone = 1 << 8,
        kEventSearchShift = 9,
        kEventSearchMask = 3 << kEventSearchShift,
    };
    enum EventSearch : uint16_t
    {
        kEventSearchNone = 0,
        kEventSearchRequested = 1,
        kNoEventAhead = 2,
        kRestingOnEvent = 3,
    };
    // Change flags collected by the component.
    enum : int32_t
    {
        kRebind = 1,
        kResort = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool isClone);

    // Maps t into [start, stop) by the wrap mode; Loop and PingPong over a range of zero
    // length give its start.
    float WrapTime(float t) const;
    // The same in double precision (the loop and ping-pong wrap of an advancing state).
    float WrapTime(double t) const;

    // Enabling a disabled state restarts its clock at the time manager's current time
    // (or globalTime), so a pause is not played through.
    void SetEnabled(bool enabled);
    void SetEnabled(bool enabled, double globalTime);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void Stop();
    void SetTime(float seconds);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetNormalizedTime(float fraction) { SetTime(fraction * m_StopRange); }
    float GetNormalizedTime() const { return m_StopRange != 0.0F ? float(m_Time) / m_StopRange : 0.0F; }
    void SetWrapMode(int mode);
    int GetWrapMode() const { return m_WrapMode; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetWeight() const { return m_Weight; }
    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    void SetFadeOutLength(float seconds) { m_FadeOutLength = seconds; }
    float GetFadeOutLength() const { return m_FadeOutLength; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }

    // Advances an enabled state to globalTime, firing events into receiver; true when the
    // state stopped at its end in this step.
    bool UpdateAnimationState(double globalTime, Object* receiver);

    // The last pose of a clip that ran out (the component's final sample).
    void SwapStopSampleTime();
    void SaveWeightForFinalSample();
    void RestoreWeightAfterFinalSample();

    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetSourceName() const { return m_SourceName; }
    AnimationClip* GetClip() const { return m_Clip; }
    // From the clip hook: the clip changed (refresh range and events) or died (null).
    void OnClipModified(AnimationClip* clip);
    float GetLength() const { return m_StopRange; }
    float GetRangeStart() const { return m_StartRange; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    uint16_t GetFlags() const { return m_Flags; }
    void SetFlag(uint16_t flag, bool on) { m_Flags = on ? uint16_t(m_Flags | flag) : uint16_t(m_Flags & ~flag); }
    bool ShouldCleanup() const { return (m_Flags & kShouldCleanup) != 0; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    int32_t TakeChangeFlags()
    {
        const int32_t flags = m_ChangeFlags;
        m_ChangeFlags = 0;
        return flags;
    }
    void SetChangeFlags(int32_t flags) { m_ChangeFlags = flags; }

    // The component's per-bound-curve table: owned unless shared from a clone's source.
    void** GetCurves() const { return m_Curves; }
    void SetCurves(void** curves, bool owned);
    void ReleaseCurves();

private:
    EventSearch GetEventSearch() const { return EventSearch((m_Flags & kEventSearchMask) >> kEventSearchShift); }
    void SetEventSearch(EventSearch value)
    {
        m_Flags = uint16_t((m_Flags & ~kEventSearchMask) | (uint16_t(value) << kEventSearchShift));
    }
    void UpdateStopTime();
    bool FadeStep(float delta, bool snap);
    // Fires events from the wrapped time towards target (reached at the unwrapped
    // targetTime); false when a handler set the time (or reversed the speed) and firing
    // stopped. forward is the direction of the wrapped time.
    bool FireEvents(float target, bool forward, double targetTime, Object* receiver);
    void ResetEventSearch() { SetEventSearch(kEventSearchRequested); }

public:
    // The managed wrapper's handle (0 when none was made).
    uint32_t m_ScriptHandle = 0;

private:
    void** m_Curves = nullptr;
    float m_Weight = 0.0F;
    float m_WrappedTime = 0.0F;
    double m_Time = 0.0;
    double m_LastUpdateTime = 0.0;
    int32_t m_Layer = 0;
    float m_Speed = 1.0F;
    float m_StopTime = 0.0F;
    float m_FadeOutLength = 0.0F;
    float m_FadeTarget = 0.0F;
    uint16_t m_Flags = 0;
    int32_t m_NextEvent = -1;
    int32_t m_ChangeFlags = 0;
    int32_t m_WrapMode = 0;
    float m_FadeSpeed = 0.0F;
    float m_StopSampleTime = 0.0F;
    float m_SavedWeight = 0.0F;
    float m_StartRange = 0.0F;
    float m_StopRange = 0.0F;
    AnimationClip* m_Clip = nullptr;

public:
    IntrusiveListNode<AnimationState> m_ClipUserNode;

private:
    std::string m_Name;
    std::string m_SourceName;
    bool m_TimeSetByEvent = false;
    bool m_SpeedChangedByEvent = false;

    friend class Animation;
};

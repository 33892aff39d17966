/*
 * Keeps a clip's curves, events, cached time range and muscle data in step. AddEvent, SetEvents,
 * ClearCurves and AwakeFromLoad end in ClipWasModified, which notifies object users, drops the
 * cached range and calls the process-wide clip hook. GetRange then rebuilds the range on the next
 * request. The muscle records live in the clip's own allocator, so the pointer to them and that
 * memory are dropped together. The hook and the event dispatch are plain globals installed from
 * outside, and either may be null.
 */
#include "Runtime/Animation/AnimationClip.h"

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "foundation/Logging/LogAssert.h"
#include "Runtime/Motive/MuscleClip.h"
#include "Runtime/Motive/BlobTransfer.h"

#include <algorithm>
#include <limits>

ZZ_IMPLEMENT_OBJECT_CLASS(AnimationClip, false)

namespace
{
AnimationClip::DidModifyClipCallback g_DidModifyClip = nullptr;
AnimationEventDispatch g_EventDispatch = nullptr;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

void Widen(std::pair<float, float> range, float& start, float& stop)
{
    // An empty range of (infinity, -infinity) changes neither bound, so it needs no special case.
    start = std::min(start, range.first);
    stop = std::max(stop, range.second);
}
} // namespace

void SetAnimationEventDispatch(AnimationEventDispatch dispatch)
{
    g_EventDispatch = dispatch;
}

int FireAnimationEvent(AnimationEvent& event, AnimationState* state, Object& receiver)
{
    return g_EventDispatch != nullptr ? g_EventDispatch(event, state, receiver) : 0;
}

AnimationClip::AnimationClip(MemoryLabel label) : Motion(label), m_ClipAllocator(4096)
{
}

AnimationClip::~AnimationClip()
{
    // The hook must run before the list is cleared: it gets a null clip and the remaining users,
    // its last chance to detach them.
    if (g_DidModifyClip != nullptr)
        g_DidModifyClip(nullptr, m_LegacyUsers);
    m_LegacyUsers.Clear();
    ClearMotiveData();
    NotifyObjectUsers(kOnDidModifyMotion);
}

void AnimationClip::SetDidModifyClipCallback(DidModifyClipCallback callback)
{
    g_DidModifyClip = callback;
}

AnimationClip::DidModifyClipCallback AnimationClip::GetDidModifyClipCallback()
{
    return g_DidModifyClip;
}

void AnimationClip::InvalidateRange()
{
    // This inverted pair means "not computed"; GetRange tests for exactly these two values.
    m_CachedRange = {kInfinity, -kInfinity};
}

void AnimationClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Passes false because the muscle data has just been loaded and must survive.
    ClipWasModified(false);
}

void AnimationClip::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_AnimationType < kLegacy || m_AnimationType > kHumanoid)
    {
        // A type outside 1 to 3 falls back to legacy without muscle data, so GetLength then uses
        // the curve range.
        ClearMotiveData();
        m_AnimationType = kLegacy;
    }
}

std::pair<float, float> AnimationClip::GetRange()
{
    if (!(m_CachedRange.first == kInfinity && m_CachedRange.second == -kInfinity))
        return m_CachedRange;
    float start = kInfinity, stop = -kInfinity;
    for (const QuaternionCurve& c : m_RotationCurves)
        Widen(c.curve.GetRange(), start, stop);
    for (const Vector3Curve& c : m_PositionCurves)
        Widen(c.curve.GetRange(), start, stop);
    for (const Vector3Curve& c : m_ScaleCurves)
        Widen(c.curve.GetRange(), start, stop);
    for (const FloatCurve& c : m_FloatCurves)
        Widen(c.curve.GetRange(), start, stop);
    for (const PPtrCurve& c : m_PPtrCurves)
    {
        // Front and Back need at least one key. With a last key at 1.0 and a rate of 60, the stop
        // becomes about 1.0167.
        if (c.curve.Empty())
            continue;
        // The last object stays shown for one frame.
        Widen({c.curve.Front().time, c.curve.Back().time + 1.0F / m_SampleRate}, start, stop);
    }
    // The first and last events bound the others only because the list is kept in time order.
    if (!m_Events.empty())
        Widen({m_Events.front().time, m_Events.back().time}, start, stop);
    if (start == kInfinity && stop == -kInfinity)
        start = 0.0F, stop = 1.0F;
    m_CachedRange = {start, stop};
    return m_CachedRange;
}

float AnimationClip::GetLength()
{
    // A muscle clip from 1 to 3 lasts 2 seconds, while a legacy range of (1, 3) gives 3, since its
    // start is not subtracted.
    if (m_AnimationType != kLegacy && GetMuscleClip() != nullptr)
        return m_MuscleClip->m_StopTime - m_MuscleClip->m_StartTime;
    return GetRange().second;
}

void AnimationClip::AddEvent(const AnimationEvent& event)
{
    // First event not earlier than the new one: equal times put the new event first.
    auto at = std::lower_bound(m_Events.begin(), m_Events.end(), event.time,
                               [](const AnimationEvent& e, float time) { return e.time < time; });
    m_Events.insert(at, event);
    ClipWasModified(false);
}

void AnimationClip::SetEvents(const Events& events)
{
    m_Events.clear();
    for (const AnimationEvent& e : events)
    {
        // Equal times keep their incoming order here, unlike AddEvent: setting A and B at time 1
        // gives A, B, and adding C at 1 then gives C, A, B.
        auto at = std::upper_bound(m_Events.begin(), m_Events.end(), e.time,
                                   [](float time, const AnimationEvent& other) { return time < other.time; });
        m_Events.insert(at, e);
    }
    ClipWasModified(false);
}

void AnimationClip::FireAnimationEvents(float previous, float current, Object& receiver)
{
    if (previous == current || m_Events.empty())
        return;
    // Indexes, not iterators: a handler may add events to the clip.
    if (previous < current)
    {
        // The loop below excludes previous itself, so an event at time 0 would be missed when
        // playback starts from 0.
        if (previous == 0.0F && m_Events.front().time == 0.0F)
            FireAnimationEvent(m_Events.front(), nullptr, receiver);
        // Going from 0.2 to 0.5 fires an event at 0.5 but not one at 0.2.
        for (size_t i = 0; i < m_Events.size(); ++i)
            if (m_Events[i].time > previous && m_Events[i].time <= current)
                FireAnimationEvent(m_Events[i], nullptr, receiver);
        return;
    }
    // Wrapped: the tail fires first, then the head. From 0.9 to 0.1, an event at 0.95 comes before
    // one at 0.05.
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time > previous)
            FireAnimationEvent(m_Events[i], nullptr, receiver);
    for (size_t i = 0; i < m_Events.size(); ++i)
        if (m_Events[i].time < current)
            FireAnimationEvent(m_Events[i], nullptr, receiver);
}

void AnimationClip::ClearCurves()
{
    m_RotationCurves.clear();
    m_PositionCurves.clear();
    m_ScaleCurves.clear();
    m_FloatCurves.clear();
    m_PPtrCurves.clear();
    ClipWasModified(true);
}

void AnimationClip::ClipWasModified(bool clearMotiveData)
{
    if (clearMotiveData)
        ClearMotiveData();
    NotifyObjectUsers(kOnDidModifyMotion);
    // Reset before the hook runs, so a hook that asks for the range gets a newly computed one.
    InvalidateRange();
    if (g_DidModifyClip != nullptr)
        g_DidModifyClip(this, m_LegacyUsers);
}

void AnimationClip::ClearMotiveData()
{
    // The record lies in the memory released below, so the pointer must not outlive it.
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
    m_ClipAllocator.Release();
    m_GenericBindings.Clear();
    m_PPtrCurveMapping.Clear();
}

motive::ClipMuscleConstant& AnimationClip::CreateMuscleClip()
{
    ClearMotiveData();
    m_MuscleClip = motive::blob::NewRecord<motive::ClipMuscleConstant>(&m_ClipAllocator, 16);
    m_MuscleClip->m_Clip.Set(motive::blob::NewRecord<motive::Clip>(&m_ClipAllocator, 16));
    // GetMuscleClip returns null while the size is 0, so a new record needs a size to be visible.
    m_MuscleClipSize = uint32_t(sizeof(motive::ClipMuscleConstant) + sizeof(motive::Clip));
    return *m_MuscleClip;
}

motive::ClipMuscleConstant* AnimationClip::GetMuscleClip() const
{
    return m_MuscleClip != nullptr && m_MuscleClipSize != 0 ? m_MuscleClip : nullptr;
}

AnimationClip* PPtrToAnimationClip(int32_t instanceID)
{
    return dynamic_cast<AnimationClip*>(PPtrToObject(instanceID));
}

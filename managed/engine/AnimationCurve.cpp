/*
 * Bridges a script's curve to the engine's native one and builds two ready-made curve shapes. Init
 * must have run before the other members are used, since they work on the native curve it makes;
 * New takes care of that order. Keys, wrap modes and evaluation are not cached here, so each query
 * goes to the engine. Linear and EaseInOut only fill a two-key array and pass it through New.
 */
#include "managed/engine/AnimationCurve.h"

#include "managed/engine/calls/AnimationCalls.h"

namespace ZozezEngine
{
// The engine finds the native curve by offset, so a field placed ahead of m_Ptr must stop the
// build here instead of making the engine read the wrong bytes.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationCurve, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native curve from the first field");
ZZ_OFFSETOF_END
static_assert(sizeof(Keyframe) == 16, "a key crosses to the engine as its 16-byte record");

AnimationCurve* AnimationCurve::New(Managed::Array<Keyframe>* keys)
{
    AnimationCurve* curve = Managed::New<AnimationCurve>();
    // Init is called directly so that the keys can be passed on; with the default null it does the
    // same as Ctor.
    curve->Init(keys);
    return curve;
}

void AnimationCurve::Init(Managed::Array<Keyframe>* keys)
{
    Calls::AnimationCurve_Init(this, keys);
}

void AnimationCurve::Cleanup()
{
    Calls::AnimationCurve_Cleanup(this);
}

float AnimationCurve::Evaluate(float time)
{
    return Calls::AnimationCurve_Evaluate(this, time);
}

Managed::Array<Keyframe>* AnimationCurve::get_keys()
{
    return Calls::AnimationCurve_GetKeys(this);
}

void AnimationCurve::set_keys(Managed::Array<Keyframe>* keys)
{
    Calls::AnimationCurve_SetKeys(this, keys);
}

int32_t AnimationCurve::AddKey(float time, float value)
{
    return Calls::AnimationCurve_AddKey(this, time, value);
}

int32_t AnimationCurve::INTERNAL_CALL_AddKey_Internal(AnimationCurve* self, Keyframe& key)
{
    return Calls::AnimationCurve_INTERNAL_CALL_AddKey_Internal(self, &key);
}

int32_t AnimationCurve::INTERNAL_CALL_MoveKey(AnimationCurve* self, int32_t index, Keyframe& key)
{
    // The engine receives the key's address. When called through MoveKey that is the address of a
    // by-value parameter, so nothing written through it would reach the caller's key.
    return Calls::AnimationCurve_INTERNAL_CALL_MoveKey(self, index, &key);
}

void AnimationCurve::RemoveKey(int32_t index)
{
    Calls::AnimationCurve_RemoveKey(this, index);
}

Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    return Calls::AnimationCurve_GetKey_Internal(this, index);
}

int32_t AnimationCurve::get_length()
{
    return Calls::AnimationCurve_get_length(this);
}

void AnimationCurve::SmoothTangents(int32_t index, float weight)
{
    Calls::AnimationCurve_SmoothTangents(this, index, weight);
}

WrapMode AnimationCurve::get_preWrapMode()
{
    return WrapMode(Calls::AnimationCurve_get_preWrapMode(this));
}

void AnimationCurve::set_preWrapMode(WrapMode mode)
{
    Calls::AnimationCurve_set_preWrapMode(this, int32_t(mode));
}

WrapMode AnimationCurve::get_postWrapMode()
{
    return WrapMode(Calls::AnimationCurve_get_postWrapMode(this));
}

void AnimationCurve::set_postWrapMode(WrapMode mode)
{
    Calls::AnimationCurve_set_postWrapMode(this, int32_t(mode));
}

AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // Value change per unit of time, for example (5 - 1) / (2 - 0) = 2 for a line from (0, 1) to
    // (2, 5). The two times must differ, because their difference is the divisor.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The slope goes on the two tangents that face each other, the first key's outgoing and the
    // second key's incoming one, which makes the segment between them straight.
    auto* keys = Managed::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0F, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0F);
    return New(keys);
}

AnimationCurve* AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    // The two-argument Keyframe constructor leaves the tangents at 0, so the curve leaves the
    // first value and reaches the second one flat.
    auto* keys = Managed::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart);
    (*keys)[1] = Keyframe(timeEnd, valueEnd);
    return New(keys);
}

// The cast is unchecked, so this finaliser may only be attached to AnimationCurve objects.
void AnimationCurve::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the native curve behind.
    Calls::AnimationCurve_Cleanup_IfRegistered(static_cast<AnimationCurve*>(object));
}
} // namespace ZozezEngine

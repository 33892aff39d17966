#include "managed/engine/AnimationCurve.h"

#include "managed/engine/InternalCall.h"

namespace ZozezEngine
{
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationCurve, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native curve from the first field");
ZZ_OFFSETOF_END
static_assert(sizeof(Keyframe) == 16, "a key crosses to the engine as its 16-byte record");

namespace
{
constexpr const char* kCurveCleanupInternalCall = "ZozezEngine.AnimationCurve::Cleanup()";
} // namespace

AnimationCurve* AnimationCurve::New(Managed::Array<Keyframe>* keys)
{
    AnimationCurve* curve = Managed::New<AnimationCurve>();
    curve->Init(keys);
    return curve;
}

void AnimationCurve::Init(Managed::Array<Keyframe>* keys)
{
    using Fn = void (*)(AnimationCurve*, Managed::Array<Keyframe>*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::Init(ZozezEngine.Keyframe[])")(this, keys);
}

void AnimationCurve::Cleanup()
{
    using Fn = void (*)(AnimationCurve*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::Cleanup()")(this);
}

float AnimationCurve::Evaluate(float time)
{
    using Fn = float (*)(AnimationCurve*, float);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::Evaluate(System.Single)")(this, time);
}

Managed::Array<Keyframe>* AnimationCurve::get_keys()
{
    using Fn = Managed::Array<Keyframe>* (*)(AnimationCurve*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::GetKeys()")(this);
}

void AnimationCurve::set_keys(Managed::Array<Keyframe>* keys)
{
    using Fn = void (*)(AnimationCurve*, Managed::Array<Keyframe>*);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::SetKeys(ZozezEngine.Keyframe[])")(this, keys);
}

int32_t AnimationCurve::AddKey(float time, float value)
{
    using Fn = int32_t (*)(AnimationCurve*, float, float);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::AddKey(System.Single,System.Single)")(this, time, value);
}

int32_t AnimationCurve::INTERNAL_CALL_AddKey_Internal(AnimationCurve* self, Keyframe& key)
{
    using Fn = int32_t (*)(AnimationCurve*, Keyframe*);
    return ZZ_ENGINE_CALL(
        Fn, "ZozezEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal(ZozezEngine.AnimationCurve,ZozezEngine.Keyframe&)")(
        self, &key);
}

int32_t AnimationCurve::INTERNAL_CALL_MoveKey(AnimationCurve* self, int32_t index, Keyframe& key)
{
    using Fn = int32_t (*)(AnimationCurve*, int32_t, Keyframe*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::INTERNAL_CALL_MoveKey(ZozezEngine.AnimationCurve,"
                              "System.Int32,ZozezEngine.Keyframe&)")(self, index, &key);
}

void AnimationCurve::RemoveKey(int32_t index)
{
    using Fn = void (*)(AnimationCurve*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::RemoveKey(System.Int32)")(this, index);
}

Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    using Fn = Keyframe (*)(AnimationCurve*, int32_t);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::GetKey_Internal(System.Int32)")(this, index);
}

int32_t AnimationCurve::get_length()
{
    using Fn = int32_t (*)(AnimationCurve*);
    return ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::get_length()")(this);
}

void AnimationCurve::SmoothTangents(int32_t index, float weight)
{
    using Fn = void (*)(AnimationCurve*, int32_t, float);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::SmoothTangents(System.Int32,System.Single)")(this, index, weight);
}

WrapMode AnimationCurve::get_preWrapMode()
{
    using Fn = int32_t (*)(AnimationCurve*);
    return WrapMode(ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::get_preWrapMode()")(this));
}

void AnimationCurve::set_preWrapMode(WrapMode mode)
{
    using Fn = void (*)(AnimationCurve*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::set_preWrapMode(ZozezEngine.WrapMode)")(this, int32_t(mode));
}

WrapMode AnimationCurve::get_postWrapMode()
{
    using Fn = int32_t (*)(AnimationCurve*);
    return WrapMode(ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::get_postWrapMode()")(this));
}

void AnimationCurve::set_postWrapMode(WrapMode mode)
{
    using Fn = void (*)(AnimationCurve*, int32_t);
    ZZ_ENGINE_CALL(Fn, "ZozezEngine.AnimationCurve::set_postWrapMode(ZozezEngine.WrapMode)")(this, int32_t(mode));
}

AnimationCurve* AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    auto* keys = Managed::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart, 0.0F, slope);
    (*keys)[1] = Keyframe(timeEnd, valueEnd, slope, 0.0F);
    return New(keys);
}

AnimationCurve* AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd)
{
    auto* keys = Managed::Array<Keyframe>::New(2);
    (*keys)[0] = Keyframe(timeStart, valueStart);
    (*keys)[1] = Keyframe(timeEnd, valueEnd);
    return New(keys);
}

void AnimationCurve::ZzFinalize(System::Object* object)
{
    // Finalisers must not raise: an unregistered call leaves the native curve behind.
    using Fn = void (*)(System::Object*);
    auto cleanup = reinterpret_cast<Fn>(Managed::ResolveInternalCall(kCurveCleanupInternalCall));
    if (cleanup != nullptr)
        cleanup(object);
}
} // namespace ZozezEngine

// Internal calls of ZozezEngine.AnimationEvent, AnimationClip, AnimationCurve, Animation,
// AnimationState and AnimationInfo. Events, curves and states are script objects holding a
// plain native pointer in their first field; their calls check that pointer themselves.
// Main thread (Destroy and Cleanup also from the finaliser).

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationCurveEditing.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/MonoManager.h"
#include "platform/runtime/GCHandle.h"
#include "platform/runtime/ObjectLayout.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kEventOutOfScope = "Animation Event is out of scope";
constexpr const char* kGetRef = "GetRef";

void** NativeSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + Managed::kNativeHandleOffset);
}

template <class T> T* NativeOrNull(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<T*>(*NativeSlot(self)) : nullptr;
}

template <class T> T& NativeChecked(ScriptingObjectPtr self, const char* message)
{
    T* native = NativeOrNull<T>(self);
    if (native == nullptr)
        RaiseNullReferenceException("%s", message);
    return *native;
}

AnimationEvent& EventSelf(ScriptingObjectPtr self)
{
    return NativeChecked<AnimationEvent>(self, kEventOutOfScope);
}

AnimationCurve& CurveSelf(ScriptingObjectPtr self)
{
    return NativeChecked<AnimationCurve>(self, kGetRef);
}

AnimationState& StateSelf(ScriptingObjectPtr self)
{
    return NativeChecked<AnimationState>(self, kGetRef);
}

Animation& AnimationSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Animation>(self);
}

ScriptingStringPtr NewString(const std::string& text)
{
    return scripting_string_new_len(text.data(), text.size());
}

// The one script object of a state: reused while alive, else made without a constructor
// and remembered through a weak handle.
ScriptingObjectPtr StateWrapper(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    if (state->m_ScriptHandle != 0)
    {
        if (ScriptingObjectPtr alive = scripting_gchandle_get_target(state->m_ScriptHandle))
            return alive;
        scripting_gchandle_free(state->m_ScriptHandle);
        state->m_ScriptHandle = 0;
    }
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr klass = manager != nullptr ? manager->GetCommonClasses().animationState : nullptr;
    if (klass == nullptr)
        return nullptr;
    ScriptingObjectPtr object = scripting_object_new(klass);
    *NativeSlot(object) = state;
    state->m_ScriptHandle = Managed::NewGCHandle(object, Managed::GCHandleKind::Weak);
    return object;
}

// Keys by index: a negative index raises before the pointer check, one past the end after it.
AnimationCurve& CurveWithKey(ScriptingObjectPtr self, int32_t index, const char* operation)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("%s", operation);
    AnimationCurve& curve = CurveSelf(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", operation);
    return curve;
}

void AssignKeys(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    curve.m_Curve.Clear();
    if (keys != nullptr)
    {
        const int32_t count = scripting_array_length(keys);
        if (count > 0)
        {
            const auto* first = static_cast<const Keyframe*>(scripting_array_element_ptr(keys, 0, sizeof(Keyframe)));
            curve.m_Curve.Assign(first, first + count);
        }
    }
    curve.Init();
    // begin/end: an empty curve has no first key to take the address of.
    std::sort(curve.m_Curve.begin(), curve.m_Curve.end(),
              [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.Init();
}

// --- AnimationEvent ---
void AnimationEvent_CUSTOM_Create(ScriptingObjectPtr self)
{
    *NativeSlot(ScriptingNullCheck(self)) = new AnimationEvent();
}

// The freed pointer is cleared, so a later call raises instead of reading freed memory.
void AnimationEvent_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    if (AnimationEvent* event = NativeOrNull<AnimationEvent>(self))
    {
        delete event;
        *NativeSlot(self) = nullptr;
    }
}

ScriptingStringPtr AnimationEvent_Get_Custom_PropData(ScriptingObjectPtr self)
{
    return NewString(EventSelf(self).data);
}

void AnimationEvent_Set_Custom_PropData(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    EventSelf(self).data = MonoStringToCpp(value);
}

// The string parameter is the data text.
ScriptingStringPtr AnimationEvent_Get_Custom_PropStringParameter(ScriptingObjectPtr self)
{
    return AnimationEvent_Get_Custom_PropData(self);
}

void AnimationEvent_Set_Custom_PropStringParameter(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    AnimationEvent_Set_Custom_PropData(self, value);
}

float AnimationEvent_Get_Custom_PropFloatParameter(ScriptingObjectPtr self)
{
    return EventSelf(self).floatParameter;
}

void AnimationEvent_Set_Custom_PropFloatParameter(ScriptingObjectPtr self, float value)
{
    EventSelf(self).floatParameter = value;
}

int32_t AnimationEvent_Get_Custom_PropIntParameter(ScriptingObjectPtr self)
{
    return EventSelf(self).intParameter;
}

void AnimationEvent_Set_Custom_PropIntParameter(ScriptingObjectPtr self, int32_t value)
{
    EventSelf(self).intParameter = value;
}

ScriptingObjectPtr AnimationEvent_Get_Custom_PropObjectReferenceParameter(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(EventSelf(self).objectReferenceParameter.Get());
}

void AnimationEvent_Set_Custom_PropObjectReferenceParameter(ScriptingObjectPtr self, ScriptingObjectPtr value)
{
    AnimationEvent& event = EventSelf(self);
    ::Object* object = ScriptingObjectToNative<::Object>(value);
    event.objectReferenceParameter = object;
}

ScriptingStringPtr AnimationEvent_Get_Custom_PropFunctionName(ScriptingObjectPtr self)
{
    return NewString(EventSelf(self).functionName);
}

void AnimationEvent_Set_Custom_PropFunctionName(ScriptingObjectPtr self, ScriptingStringPtr value)
{
    EventSelf(self).functionName = MonoStringToCpp(value);
}

float AnimationEvent_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    return EventSelf(self).time;
}

void AnimationEvent_Set_Custom_PropTime(ScriptingObjectPtr self, float value)
{
    EventSelf(self).time = value;
}

int32_t AnimationEvent_Get_Custom_PropMessageOptions(ScriptingObjectPtr self)
{
    return EventSelf(self).messageOptions;
}

void AnimationEvent_Set_Custom_PropMessageOptions(ScriptingObjectPtr self, int32_t value)
{
    EventSelf(self).messageOptions = value;
}

ScriptingObjectPtr AnimationEvent_Get_Custom_PropAnimationState(ScriptingObjectPtr self)
{
    return StateWrapper(EventSelf(self).stateSender);
}

// --- AnimationClip ---
float AnimationClip_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<AnimationClip>(self).GetLength();
}

void AnimationClip_CUSTOM_AddEvent(ScriptingObjectPtr self, ScriptingObjectPtr event)
{
    AnimationEvent* native = NativeOrNull<AnimationEvent>(event);
    if (native == nullptr)
        RaiseNullGuardException();
    ScriptingObjectToNativeChecked<AnimationClip>(self).AddEvent(*native);
}

void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectPtr mono)
{
    auto* clip = static_cast<AnimationClip*>(Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (clip == nullptr)
        return;
    clip->Reset();
    clip->AwakeFromLoad(kAwakeCreatedFromCode);
    BindScriptingWrapper(mono, clip);
}

// Component index and curve list of a transform property ("localPosition.x" and the like, with
// or without the stored "m_" prefix); -1 when it is not one.
enum class TransformCurveKind
{
    Position,
    Rotation,
    Scale
};

int TransformComponent(const std::string& property, TransformCurveKind& kind)
{
    std::string name = property.rfind("m_", 0) == 0 ? property.substr(2) : property;
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 2 != name.size())
        return -1;
    const std::string base = name.substr(0, dot);
    const char axis = name[dot + 1];
    if (base == "localPosition" || base == "LocalPosition")
        kind = TransformCurveKind::Position;
    else if (base == "localScale" || base == "LocalScale")
        kind = TransformCurveKind::Scale;
    else if (base == "localRotation" || base == "LocalRotation")
        kind = TransformCurveKind::Rotation;
    else
        return -1;
    const int component = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : axis == 'w' ? 3 : -1;
    return kind != TransformCurveKind::Rotation && component == 3 ? -1 : component;
}

float SourceSlope(const AnimationCurve& source, float time)
{
    constexpr float kStep = 1e-3F;
    return (source.Evaluate(time + kStep) - source.Evaluate(time - kStep)) / (2.0F * kStep);
}

// Writes one component of a vector or rotation curve from a float curve. Keys sit at the union
// of both curves' times; the other components keep their values (their own curve evaluated
// where it has no key), the written one takes the float curve's values and tangents.
template <class T>
void MergeComponent(AnimationCurveTpl<T>& target, const AnimationCurve& source, int component, const T& rest)
{
    std::vector<float> times;
    for (size_t i = 0; i < target.m_Curve.Size(); ++i)
        times.push_back(target.m_Curve[i].time);
    for (size_t i = 0; i < source.m_Curve.Size(); ++i)
        times.push_back(source.m_Curve[i].time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<KeyframeTpl<T>> merged;
    for (float time : times)
    {
        KeyframeTpl<T> key(time, rest);
        bool found = false;
        for (size_t i = 0; i < target.m_Curve.Size() && !found; ++i)
            if (target.m_Curve[i].time == time)
            {
                key = target.m_Curve[i];
                found = true;
            }
        if (!found && target.GetKeyCount() > 0)
        {
            // A new key on the existing curve keeps its shape: value and slope where it falls.
            constexpr float kStep = 1e-3F;
            key.value = target.EvaluateClamp(time);
            const T before = target.EvaluateClamp(time - kStep);
            const T after = target.EvaluateClamp(time + kStep);
            for (int c = 0; c < int(sizeof(T) / sizeof(float)); ++c)
                key.inSlope[c] = key.outSlope[c] = (after[c] - before[c]) / (2.0F * kStep);
        }
        bool sourceKey = false;
        for (size_t i = 0; i < source.m_Curve.Size() && !sourceKey; ++i)
            if (source.m_Curve[i].time == time)
            {
                key.value[component] = source.m_Curve[i].value;
                key.inSlope[component] = source.m_Curve[i].inSlope;
                key.outSlope[component] = source.m_Curve[i].outSlope;
                sourceKey = true;
            }
        if (!sourceKey)
        {
            key.value[component] = source.Evaluate(time);
            key.inSlope[component] = key.outSlope[component] = SourceSlope(source, time);
        }
        merged.push_back(key);
    }
    target.m_Curve.Clear();
    for (const KeyframeTpl<T>& key : merged)
        target.m_Curve.PushBack(key);
    target.Init();
}

template <class Curves, class T>
void SetTransformComponent(Curves& curves, const std::string& path, const AnimationCurve* source, int component,
                           const T& rest)
{
    auto it = std::find_if(curves.begin(), curves.end(), [&](const auto& c) { return c.path == path; });
    if (source == nullptr || source->GetKeyCount() == 0)
    {
        // Removing one component drops the whole curve of that path.
        if (it != curves.end())
            curves.erase(it);
        return;
    }
    if (it == curves.end())
    {
        curves.emplace_back();
        curves.back().path = path;
        it = curves.end() - 1;
    }
    MergeComponent(it->curve, *source, component, rest);
}

// Sets (or with a null curve removes) the clip's curve of a property of the component class on
// the object at path. Transform positions, rotations and scales go into the clip's vector and
// rotation curves one component at a time; anything else is a float curve.
void AnimationClip_CUSTOM_SetCurve(ScriptingObjectPtr self, ScriptingStringPtr relativePath, ScriptingObjectPtr type,
                                   ScriptingStringPtr propertyName, ScriptingObjectPtr curve)
{
    AnimationClip& clip = ScriptingObjectToNativeChecked<AnimationClip>(self);
    ScriptingClassPtr klass = scripting_class_from_system_type(ScriptingNullCheck(type));
    const int32_t classID = klass != nullptr ? ClassNameToID(scripting_class_get_name(klass)) : -1;
    if (classID == -1)
        RaiseArgumentException("The type of an animation curve must be an engine component class");
    const std::string path = MonoStringToCpp(relativePath);
    const std::string property = MonoStringToCpp(propertyName);
    const AnimationCurve* source = curve != nullptr ? &CurveSelf(curve) : nullptr;
    TransformCurveKind kind = TransformCurveKind::Position;
    const int component = classID == kClassIDTransform ? TransformComponent(property, kind) : -1;
    if (component >= 0)
    {
        if (kind == TransformCurveKind::Position)
            SetTransformComponent(clip.GetPositionCurves(), path, source, component, Vector3f::zero);
        else if (kind == TransformCurveKind::Scale)
            SetTransformComponent(clip.GetScaleCurves(), path, source, component, Vector3f::one);
        else
            SetTransformComponent(clip.GetRotationCurves(), path, source, component, Quaternionf::identity());
    }
    else
    {
        AnimationClip::FloatCurves& curves = clip.GetFloatCurves();
        auto it = std::find_if(curves.begin(), curves.end(), [&](const FloatCurve& c)
                               { return c.path == path && c.classID == classID && c.attribute == property; });
        if (source == nullptr)
        {
            if (it != curves.end())
                curves.erase(it);
        }
        else
        {
            if (it == curves.end())
            {
                curves.emplace_back();
                it = curves.end() - 1;
                it->path = path;
                it->attribute = property;
                it->classID = classID;
            }
            it->curve.m_Curve.Assign(&source->m_Curve[0], &source->m_Curve[0] + source->m_Curve.Size());
            it->curve.m_PreInfinity = source->m_PreInfinity;
            it->curve.m_PostInfinity = source->m_PostInfinity;
            it->curve.Init();
            it->hash = 0;
        }
    }
    clip.ClipWasModified();
}

// --- AnimationCurve ---
void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    if (AnimationCurve* curve = NativeOrNull<AnimationCurve>(self))
    {
        delete curve;
        *NativeSlot(self) = nullptr;
    }
}

float AnimationCurve_CUSTOM_Evaluate(ScriptingObjectPtr self, float time)
{
    return CurveSelf(self).Evaluate(time);
}

int32_t AnimationCurve_CUSTOM_AddKey(ScriptingObjectPtr self, float time, float value)
{
    return AnimationCurveEditing::AddKeyWithAutoTangents(CurveSelf(self), time, value);
}

int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const Keyframe* key)
{
    AnimationCurve& curve = CurveSelf(self);
    Keyframe copy;
    std::memcpy(static_cast<void*>(&copy), ScriptingNullCheck(key), sizeof(Keyframe));
    return curve.AddKey(copy);
}

int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int32_t index, const Keyframe* key)
{
    AnimationCurve& curve = CurveWithKey(self, index, "MoveKey");
    return AnimationCurveEditing::MoveKey(curve, index, *ScriptingNullCheck(key));
}

void AnimationCurve_CUSTOM_RemoveKey(ScriptingObjectPtr self, int32_t index)
{
    CurveWithKey(self, index, "RemoveKey").RemoveKeys(index, index + 1);
}

int32_t AnimationCurve_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return CurveSelf(self).GetKeyCount();
}

void AnimationCurve_CUSTOM_SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    AssignKeys(CurveSelf(self), keys);
}

Keyframe AnimationCurve_CUSTOM_GetKey_Internal(ScriptingObjectPtr self, int32_t index)
{
    return CurveWithKey(self, index, "GetKey").GetKey(index);
}

ScriptingArrayPtr AnimationCurve_CUSTOM_GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve& curve = CurveSelf(self);
    const int32_t count = curve.GetKeyCount();
    ScriptingArrayPtr keys = scripting_array_new(GetMonoManager().GetCommonClasses().keyframe, count);
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(keys, 0, sizeof(Keyframe)), &curve.m_Curve[0],
                    size_t(count) * sizeof(Keyframe));
    return keys;
}

void AnimationCurve_CUSTOM_SmoothTangents(ScriptingObjectPtr self, int32_t index, float weight)
{
    AnimationCurveEditing::SmoothTangents(CurveWithKey(self, index, "SmoothTangents"), index, weight);
}

int32_t AnimationCurve_Get_Custom_PropPreWrapMode(ScriptingObjectPtr self)
{
    return CurveSelf(self).GetPreInfinity();
}

void AnimationCurve_Set_Custom_PropPreWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    CurveSelf(self).SetPreInfinity(mode);
}

int32_t AnimationCurve_Get_Custom_PropPostWrapMode(ScriptingObjectPtr self)
{
    return CurveSelf(self).GetPostInfinity();
}

void AnimationCurve_Set_Custom_PropPostWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    CurveSelf(self).SetPostInfinity(mode);
}

void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = new AnimationCurve();
    *NativeSlot(ScriptingNullCheck(self)) = curve;
    if (keys != nullptr)
        AssignKeys(*curve, keys);
}

// --- Animation ---
ScriptingObjectPtr Animation_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(AnimationSelf(self).GetClip());
}

void Animation_Set_Custom_PropClip(ScriptingObjectPtr self, ScriptingObjectPtr clip)
{
    AnimationSelf(self).SetClip(ScriptingObjectToNative<AnimationClip>(clip));
}

void Animation_Set_Custom_PropPlayAutomatically(ScriptingObjectPtr self, int32_t value)
{
    AnimationSelf(self).SetPlayAutomatically(value != 0);
}

void Animation_Set_Custom_PropWrapMode(ScriptingObjectPtr self, int32_t mode)
{
    AnimationSelf(self).SetWrapMode(mode);
}

void Animation_CUSTOM_INTERNAL_CALL_Stop(ScriptingObjectPtr self)
{
    AnimationSelf(self).Stop();
}

void Animation_CUSTOM_INTERNAL_CALL_Rewind(ScriptingObjectPtr self)
{
    AnimationSelf(self).Rewind();
}

void Animation_CUSTOM_INTERNAL_CALL_Sample(ScriptingObjectPtr self)
{
    AnimationSelf(self).Sample();
}

bool Animation_Get_Custom_PropIsPlaying(ScriptingObjectPtr self)
{
    return AnimationSelf(self).IsPlaying();
}

bool Animation_CUSTOM_IsPlaying(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return AnimationSelf(self).IsPlayingState(MonoStringToCpp(name));
}

bool Animation_CUSTOM_Play(ScriptingObjectPtr self, ScriptingStringPtr name, int32_t mode)
{
    return AnimationSelf(self).Play(MonoStringToCpp(name), mode);
}

void Animation_CUSTOM_CrossFade(ScriptingObjectPtr self, ScriptingStringPtr name, float fadeLength, int32_t mode)
{
    AnimationSelf(self).CrossFade(MonoStringToCpp(name), fadeLength, mode);
}

void Animation_CUSTOM_AddClip(ScriptingObjectPtr self, ScriptingObjectPtr clip, ScriptingStringPtr newName,
                              int32_t firstFrame, int32_t lastFrame, int32_t addLoopFrame)
{
    Animation& animation = AnimationSelf(self);
    animation.AddClip(ScriptingObjectToNativeChecked<AnimationClip>(clip), MonoStringToCpp(newName), firstFrame,
                      lastFrame, addLoopFrame != 0);
}

bool Animation_CUSTOM_PlayDefaultAnimation(ScriptingObjectPtr self, int32_t mode)
{
    return AnimationSelf(self).PlayDefaultAnimation(mode);
}

ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    return StateWrapper(AnimationSelf(self).GetState(MonoStringToCpp(name)));
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation& animation = AnimationSelf(self);
    animation.BuildAnimationStates();
    if (index < 0 || index >= animation.GetStateCount())
        RaiseZozezException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}

int32_t Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self)
{
    Animation& animation = AnimationSelf(self);
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}

// --- AnimationState ---
void AnimationState_Set_Custom_PropEnabled(ScriptingObjectPtr self, int32_t value)
{
    StateSelf(self).SetEnabled(value != 0);
}

void AnimationState_Set_Custom_PropWeight(ScriptingObjectPtr self, float value)
{
    StateSelf(self).SetWeight(value);
}

float AnimationState_Get_Custom_PropTime(ScriptingObjectPtr self)
{
    return float(StateSelf(self).GetTime());
}

void AnimationState_Set_Custom_PropTime(ScriptingObjectPtr self, float value)
{
    StateSelf(self).SetTime(value);
}

void AnimationState_Set_Custom_PropNormalizedTime(ScriptingObjectPtr self, float value)
{
    AnimationState& state = StateSelf(self);
    state.SetTime(value * state.GetLength());
}

void AnimationState_Set_Custom_PropSpeed(ScriptingObjectPtr self, float value)
{
    StateSelf(self).SetSpeed(value);
}

float AnimationState_Get_Custom_PropLength(ScriptingObjectPtr self)
{
    return StateSelf(self).GetLength();
}

ScriptingObjectPtr AnimationState_Get_Custom_PropClip(ScriptingObjectPtr self)
{
    return ScriptingWrapperFor(StateSelf(self).GetClip());
}

// --- AnimationInfo ---
ScriptingObjectPtr AnimationInfo_CUSTOM_ClipInstanceToScriptingObject(int32_t instanceID)
{
    return ScriptingWrapperFor(dynamic_cast<AnimationClip*>(::Object::IDToPointer(instanceID)));
}
} // namespace

#define ZZ_ANIMATION_INTERNAL_CALLS(X)                                                                                 \
    X("ZozezEngine.AnimationEvent::Create", AnimationEvent_CUSTOM_Create)                                              \
    X("ZozezEngine.AnimationEvent::Destroy", AnimationEvent_CUSTOM_Destroy)                                            \
    X("ZozezEngine.AnimationEvent::get_data", AnimationEvent_Get_Custom_PropData)                                      \
    X("ZozezEngine.AnimationEvent::set_data", AnimationEvent_Set_Custom_PropData)                                      \
    X("ZozezEngine.AnimationEvent::get_stringParameter", AnimationEvent_Get_Custom_PropStringParameter)                \
    X("ZozezEngine.AnimationEvent::set_stringParameter", AnimationEvent_Set_Custom_PropStringParameter)                \
    X("ZozezEngine.AnimationEvent::get_floatParameter", AnimationEvent_Get_Custom_PropFloatParameter)                  \
    X("ZozezEngine.AnimationEvent::set_floatParameter", AnimationEvent_Set_Custom_PropFloatParameter)                  \
    X("ZozezEngine.AnimationEvent::get_intParameter", AnimationEvent_Get_Custom_PropIntParameter)                      \
    X("ZozezEngine.AnimationEvent::set_intParameter", AnimationEvent_Set_Custom_PropIntParameter)                      \
    X("ZozezEngine.AnimationEvent::get_objectReferenceParameter",                                                      \
      AnimationEvent_Get_Custom_PropObjectReferenceParameter)                                                          \
    X("ZozezEngine.AnimationEvent::set_objectReferenceParameter",                                                      \
      AnimationEvent_Set_Custom_PropObjectReferenceParameter)                                                          \
    X("ZozezEngine.AnimationEvent::get_functionName", AnimationEvent_Get_Custom_PropFunctionName)                      \
    X("ZozezEngine.AnimationEvent::set_functionName", AnimationEvent_Set_Custom_PropFunctionName)                      \
    X("ZozezEngine.AnimationEvent::get_time", AnimationEvent_Get_Custom_PropTime)                                      \
    X("ZozezEngine.AnimationEvent::set_time", AnimationEvent_Set_Custom_PropTime)                                      \
    X("ZozezEngine.AnimationEvent::get_messageOptions", AnimationEvent_Get_Custom_PropMessageOptions)                  \
    X("ZozezEngine.AnimationEvent::set_messageOptions", AnimationEvent_Set_Custom_PropMessageOptions)                  \
    X("ZozezEngine.AnimationEvent::get_animationState", AnimationEvent_Get_Custom_PropAnimationState)                  \
    X("ZozezEngine.AnimationClip::get_length", AnimationClip_Get_Custom_PropLength)                                    \
    X("ZozezEngine.AnimationClip::AddEvent", AnimationClip_CUSTOM_AddEvent)                                            \
    X("ZozezEngine.AnimationClip::Internal_CreateAnimationClip", AnimationClip_CUSTOM_Internal_CreateAnimationClip)    \
    X("ZozezEngine.AnimationClip::SetCurve", AnimationClip_CUSTOM_SetCurve)                                            \
    X("ZozezEngine.AnimationCurve::Cleanup", AnimationCurve_CUSTOM_Cleanup)                                            \
    X("ZozezEngine.AnimationCurve::Evaluate", AnimationCurve_CUSTOM_Evaluate)                                          \
    X("ZozezEngine.AnimationCurve::AddKey", AnimationCurve_CUSTOM_AddKey)                                              \
    X("ZozezEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal) \
    X("ZozezEngine.AnimationCurve::INTERNAL_CALL_MoveKey", AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey)                \
    X("ZozezEngine.AnimationCurve::RemoveKey", AnimationCurve_CUSTOM_RemoveKey)                                        \
    X("ZozezEngine.AnimationCurve::get_length", AnimationCurve_Get_Custom_PropLength)                                  \
    X("ZozezEngine.AnimationCurve::SetKeys", AnimationCurve_CUSTOM_SetKeys)                                            \
    X("ZozezEngine.AnimationCurve::GetKey_Internal", AnimationCurve_CUSTOM_GetKey_Internal)                            \
    X("ZozezEngine.AnimationCurve::GetKeys", AnimationCurve_CUSTOM_GetKeys)                                            \
    X("ZozezEngine.AnimationCurve::SmoothTangents", AnimationCurve_CUSTOM_SmoothTangents)                              \
    X("ZozezEngine.AnimationCurve::get_preWrapMode", AnimationCurve_Get_Custom_PropPreWrapMode)                        \
    X("ZozezEngine.AnimationCurve::set_preWrapMode", AnimationCurve_Set_Custom_PropPreWrapMode)                        \
    X("ZozezEngine.AnimationCurve::get_postWrapMode", AnimationCurve_Get_Custom_PropPostWrapMode)                      \
    X("ZozezEngine.AnimationCurve::set_postWrapMode", AnimationCurve_Set_Custom_PropPostWrapMode)                      \
    X("ZozezEngine.AnimationCurve::Init", AnimationCurve_CUSTOM_Init)                                                  \
    X("ZozezEngine.Animation::get_clip", Animation_Get_Custom_PropClip)                                                \
    X("ZozezEngine.Animation::set_clip", Animation_Set_Custom_PropClip)                                                \
    X("ZozezEngine.Animation::set_playAutomatically", Animation_Set_Custom_PropPlayAutomatically)                      \
    X("ZozezEngine.Animation::set_wrapMode", Animation_Set_Custom_PropWrapMode)                                        \
    X("ZozezEngine.Animation::INTERNAL_CALL_Stop", Animation_CUSTOM_INTERNAL_CALL_Stop)                                \
    X("ZozezEngine.Animation::INTERNAL_CALL_Rewind", Animation_CUSTOM_INTERNAL_CALL_Rewind)                            \
    X("ZozezEngine.Animation::INTERNAL_CALL_Sample", Animation_CUSTOM_INTERNAL_CALL_Sample)                            \
    X("ZozezEngine.Animation::get_isPlaying", Animation_Get_Custom_PropIsPlaying)                                      \
    X("ZozezEngine.Animation::IsPlaying", Animation_CUSTOM_IsPlaying)                                                  \
    X("ZozezEngine.Animation::Play", Animation_CUSTOM_Play)                                                            \
    X("ZozezEngine.Animation::CrossFade", Animation_CUSTOM_CrossFade)                                                  \
    X("ZozezEngine.Animation::AddClip", Animation_CUSTOM_AddClip)                                                      \
    X("ZozezEngine.Animation::PlayDefaultAnimation", Animation_CUSTOM_PlayDefaultAnimation)                            \
    X("ZozezEngine.Animation::GetState", Animation_CUSTOM_GetState)                                                    \
    X("ZozezEngine.Animation::GetStateAtIndex", Animation_CUSTOM_GetStateAtIndex)                                      \
    X("ZozezEngine.Animation::GetStateCount", Animation_CUSTOM_GetStateCount)                                          \
    X("ZozezEngine.AnimationState::set_enabled", AnimationState_Set_Custom_PropEnabled)                                \
    X("ZozezEngine.AnimationState::set_weight", AnimationState_Set_Custom_PropWeight)                                  \
    X("ZozezEngine.AnimationState::get_time", AnimationState_Get_Custom_PropTime)                                      \
    X("ZozezEngine.AnimationState::set_time", AnimationState_Set_Custom_PropTime)                                      \
    X("ZozezEngine.AnimationState::set_normalizedTime", AnimationState_Set_Custom_PropNormalizedTime)                  \
    X("ZozezEngine.AnimationState::set_speed", AnimationState_Set_Custom_PropSpeed)                                    \
    X("ZozezEngine.AnimationState::get_length", AnimationState_Get_Custom_PropLength)                                  \
    X("ZozezEngine.AnimationState::get_clip", AnimationState_Get_Custom_PropClip)                                      \
    X("ZozezEngine.AnimationInfo::ClipInstanceToScriptingObject", AnimationInfo_CUSTOM_ClipInstanceToScriptingObject)
ZZ_INTERNAL_CALL_AREA(Animation, ZZ_ANIMATION_INTERNAL_CALLS)

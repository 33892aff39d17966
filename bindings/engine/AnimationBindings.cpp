// Internal calls of ZozezEngine.AnimationEvent, AnimationClip, AnimationCurve, Animation,
// AnimationState and AnimationInfo. Events, curves and states are script objects holding a
// plain native pointer in their first field; their calls check that pointer themselves.
// Main thread (Destroy and Cleanup also from the finaliser).

#include "bindings/engine/BindingConventions.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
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

// Address of the field, not its value, so callers can both read and replace the pointer. It does
// not check self: a caller has to rule out null first, as NativeOrNull and the Create calls do.
void** NativeSlot(ScriptingObjectPtr self)
{
    return reinterpret_cast<void**>(reinterpret_cast<char*>(self) + Managed::kNativeHandleOffset);
}

// Gives null both for a null script object and for one whose native side was never made or is
// already destroyed. Callers cannot tell the cases apart.
template <class T> T* NativeOrNull(ScriptingObjectPtr self)
{
    return self != nullptr ? static_cast<T*>(*NativeSlot(self)) : nullptr;
}

template <class T> T& NativeChecked(ScriptingObjectPtr self, const char* message)
{
    T* native = NativeOrNull<T>(self);
    // The raise must not return, as the next statement dereferences the pointer. The text is
    // passed as an argument and not as the format, so a percent sign in it would do no harm.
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

// An Animation is an engine object, so it goes through the general checked conversion and not
// through the raw slot used for events, curves and states.
Animation& AnimationSelf(ScriptingObjectPtr self)
{
    return ScriptingObjectToNativeChecked<Animation>(self);
}

// The length is passed along, so a zero byte inside the text does not cut it short.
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
        // A handle that is set but has no target means the script object was collected. The old
        // handle is freed before a new one takes its place, or handles would pile up as scripts
        // drop and ask for the same state.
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
    // The handle is weak so that the state does not keep its script object alive. While scripts
    // hold the object, they get the same one back from each call, so comparing references works.
    state->m_ScriptHandle = Managed::NewGCHandle(object, Managed::GCHandleKind::Weak);
    return object;
}

// Keys by index: a negative index raises before the pointer check, one past the end after it.
AnimationCurve& CurveWithKey(ScriptingObjectPtr self, int32_t index, const char* operation)
{
    // With 3 keys the valid indices are 0 to 2. Index -1 raises the index error even on a curve
    // whose pointer is gone, while index 3 on such a curve raises the null reference instead.
    if (index < 0)
        RaiseIndexOutOfRangeException("%s", operation);
    AnimationCurve& curve = CurveSelf(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", operation);
    return curve;
}

// Replaces the whole key list; a null or empty array leaves the curve without keys. The elements
// are read directly as Keyframe, so the script struct must keep the same layout as the native one.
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
    // Scripts may pass keys in any order: times 2, 0, 1 become 0, 1, 2. The sort is not stable, so
    // keys with equal times may end up in either order. Init runs again because the keys have
    // moved since the first call.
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
    // Does nothing for a null object or an empty slot, so an explicit destroy followed by the
    // finaliser deletes the event once.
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

// An event without a sending state gives null, through the null check in StateWrapper.
ScriptingObjectPtr AnimationEvent_Get_Custom_PropAnimationState(ScriptingObjectPtr self)
{
    return StateWrapper(EventSelf(self).stateSender);
}

void AnimationClip_CUSTOM_AddEvent(ScriptingObjectPtr self, ScriptingObjectPtr event)
{
    AnimationEvent* native = NativeOrNull<AnimationEvent>(event);
    // The event is checked before the clip, so a missing or destroyed event raises first, whatever
    // the state of the clip.
    if (native == nullptr)
        RaiseNullGuardException();
    ScriptingObjectToNativeChecked<AnimationClip>(self).AddEvent(*native);
}

void AnimationClip_CUSTOM_Internal_CreateAnimationClip(ScriptingObjectPtr mono)
{
    auto* clip = static_cast<AnimationClip*>(Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // When no clip can be produced, the script object is left unbound. Otherwise it is bound last,
    // so that it gets a clip that has been reset and awakened.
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

// "m_LocalPosition.y" loses its prefix and splits into "LocalPosition" and y, giving Position and
// 1. The kind may already be set when the axis turns out wrong, so callers must look at the result
// before using it.
int TransformComponent(const std::string& property, TransformCurveKind& kind)
{
    std::string name = property.rfind("m_", 0) == 0 ? property.substr(2) : property;
    const size_t dot = name.rfind('.');
    // Exactly one character must follow the last dot: "localPosition.xy" and a name ending in the
    // dot are both refused.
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
    // A w axis exists just for rotations: "localRotation.w" gives 3 and "localPosition.w" gives
    // -1.
    return kind != TransformCurveKind::Rotation && component == 3 ? -1 : component;
}

// Slope by central difference, from two samples 0.002 apart. On a line that rises 2 per unit of
// time, the samples differ by 0.004, which gives 2.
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
    // Sorting comes first because unique drops only neighbours. Times are compared exactly: target
    // keys at 0 and 1 with source keys at 0, 0.5 and 1 give 0, 0.5, 1, but two times that differ
    // by a rounding error stay separate keys.
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // The result is collected apart from the target, because the loop still evaluates the target
    // at times without a key. Changing it on the way would bend the later samples.
    std::vector<KeyframeTpl<T>> merged;
    for (float time : times)
    {
        // If the target has no keys yet, the unwritten components stay at the rest value. Setting
        // just the x scale on a new path thus leaves y and z at 1 and does not flatten the object.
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
            // The component count comes from the size: 3 for Vector3f, 4 for Quaternionf. This
            // holds as long as T is nothing but floats.
            for (int c = 0; c < int(sizeof(T) / sizeof(float)); ++c)
                key.inSlope[c] = key.outSlope[c] = (after[c] - before[c]) / (2.0F * kStep);
        }
        bool sourceKey = false;
        for (size_t i = 0; i < source.m_Curve.Size() && !sourceKey; ++i)
            if (source.m_Curve[i].time == time)
            {
                // Where several keys share this time, the first one found is taken, here as in the
                // target search above, so duplicates shrink to one key.
                key.value[component] = source.m_Curve[i].value;
                key.inSlope[component] = source.m_Curve[i].inSlope;
                key.outSlope[component] = source.m_Curve[i].outSlope;
                sourceKey = true;
            }
        if (!sourceKey)
        {
            // The source has no key here but the target does, so the source is sampled. Value and
            // slope together keep its shape close to the original between its own keys.
            key.value[component] = source.Evaluate(time);
            key.inSlope[component] = key.outSlope[component] = SourceSlope(source, time);
        }
        merged.push_back(key);
    }
    target.m_Curve.Clear();
    // The times were sorted, so the keys go in already in order.
    for (const KeyframeTpl<T>& key : merged)
        target.m_Curve.PushBack(key);
    target.Init();
}

template <class Curves, class T>
void SetTransformComponent(Curves& curves, const std::string& path, const AnimationCurve* source, int component,
                           const T& rest)
{
    // The path alone identifies a curve, because the caller passes a list that holds one kind of
    // property.
    auto it = std::find_if(curves.begin(), curves.end(), [&](const auto& c) { return c.path == path; });
    // An empty curve counts as a removal, the same as a null one.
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
        // Adding an element may move the list's storage and make the old iterator invalid, so it
        // is taken again from the end.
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
    // The clip, the type and the curve are all checked before any list is touched, so a call that
    // raises leaves the clip as it was.
    AnimationClip& clip = ScriptingObjectToNativeChecked<AnimationClip>(self);
    ScriptingClassPtr klass = scripting_class_from_system_type(ScriptingNullCheck(type));
    // The lookup goes by the class name without its namespace. An unresolved type and an unknown
    // name both end as -1 and raise the same error.
    const int32_t classID = klass != nullptr ? ClassNameToID(scripting_class_get_name(klass)) : -1;
    if (classID == -1)
        RaiseArgumentException("The type of an animation curve must be an engine component class");
    const std::string path = MonoStringToCpp(relativePath);
    const std::string property = MonoStringToCpp(propertyName);
    const AnimationCurve* source = curve != nullptr ? &CurveSelf(curve) : nullptr;
    TransformCurveKind kind = TransformCurveKind::Position;
    // A Transform property that TransformComponent refuses, such as "localPosition.w", is not an
    // error: it falls through to the float curves like a property of any other class.
    const int component = classID == kClassIDTransform ? TransformComponent(property, kind) : -1;
    if (component >= 0)
    {
        // The last argument is the rest value for components that have no curve yet: zero for
        // positions, one for scales, identity for rotations.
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
        // Path, class and property must all match, as one object may have the same property name
        // on two components.
        auto it = std::find_if(curves.begin(), curves.end(),
                               [&](const FloatCurve& c)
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
            // Assign copies the keys alone, so the behaviour before the first and after the last
            // key has to be carried over separately.
            it->curve.m_PreInfinity = source->m_PreInfinity;
            it->curve.m_PostInfinity = source->m_PostInfinity;
            it->curve.Init();
            it->hash = 0;
        }
    }
    // Runs on every path that gets this far, including a removal that found nothing to remove.
    clip.ClipWasModified();
}

// --- AnimationCurve ---
void AnimationCurve_CUSTOM_Cleanup(ScriptingObjectPtr self)
{
    // Also reached from the finaliser. Clearing the slot makes a second call do nothing, and later
    // use of the curve raises through CurveSelf.
    if (AnimationCurve* curve = NativeOrNull<AnimationCurve>(self))
    {
        delete curve;
        *NativeSlot(self) = nullptr;
    }
}

int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_AddKey_Internal(ScriptingObjectPtr self, const Keyframe* key)
{
    AnimationCurve& curve = CurveSelf(self);
    Keyframe copy;
    // The curve is checked first, then the key pointer. The key is copied to a local, so AddKey
    // works on native memory and not on the script's own struct.
    std::memcpy(static_cast<void*>(&copy), ScriptingNullCheck(key), sizeof(Keyframe));
    return curve.AddKey(copy);
}

int32_t AnimationCurve_CUSTOM_INTERNAL_CALL_MoveKey(ScriptingObjectPtr self, int32_t index, const Keyframe* key)
{
    AnimationCurve& curve = CurveWithKey(self, index, "MoveKey");
    return curve.MoveKey(index, *ScriptingNullCheck(key));
}

void AnimationCurve_CUSTOM_RemoveKey(ScriptingObjectPtr self, int32_t index)
{
    // The range is given as begin and end, so index 2 passes 2 and 3 to remove a single key.
    CurveWithKey(self, index, "RemoveKey").RemoveKeys(index, index + 1);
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
    // An empty curve has no first key to take the address of, so the copy is skipped and an array
    // of length 0 is returned. The array is a snapshot: changing its elements does not change the
    // curve.
    if (count > 0)
        std::memcpy(scripting_array_element_ptr(keys, 0, sizeof(Keyframe)), &curve.m_Curve[0],
                    size_t(count) * sizeof(Keyframe));
    return keys;
}

void AnimationCurve_CUSTOM_SmoothTangents(ScriptingObjectPtr self, int32_t index, float weight)
{
    CurveWithKey(self, index, "SmoothTangents").SmoothTangents(index, weight);
}

void AnimationCurve_CUSTOM_Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    auto* curve = new AnimationCurve();
    *NativeSlot(ScriptingNullCheck(self)) = curve;
    // Null keys are allowed and leave the new curve empty; otherwise AssignKeys sorts them by
    // time.
    if (keys != nullptr)
        AssignKeys(*curve, keys);
}

ScriptingObjectPtr Animation_CUSTOM_GetState(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // When the lookup yields no state, the script gets null and no exception, unlike the access by
    // index below.
    return StateWrapper(AnimationSelf(self).GetState(MonoStringToCpp(name)));
}

ScriptingObjectPtr Animation_CUSTOM_GetStateAtIndex(ScriptingObjectPtr self, int32_t index)
{
    Animation& animation = AnimationSelf(self);
    // The states are built before the range check, so the index is tested against the current
    // list. With 3 states, 0 to 2 pass, and -1 and 3 raise.
    animation.BuildAnimationStates();
    if (index < 0 || index >= animation.GetStateCount())
        RaiseZozezException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}

int32_t Animation_CUSTOM_GetStateCount(ScriptingObjectPtr self)
{
    Animation& animation = AnimationSelf(self);
    // Builds the states first, as GetStateAtIndex does, so a script looping from 0 to this count
    // stays within the indices accepted there.
    animation.BuildAnimationStates();
    return animation.GetStateCount();
}
} // namespace

#include "bindings/engine/AnimationCalls.inc"

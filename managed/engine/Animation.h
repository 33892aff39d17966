/*
 * Declares the script-facing component and an index-based enumerator over its states. Short
 * overloads are inline and supply the missing arguments to a fuller overload, except that the two
 * Play forms without a name go straight to PlayDefaultAnimation. Stop, Rewind and Sample hand the
 * instance to static INTERNAL_CALL methods as an explicit argument. Registration lines stand
 * directly after the member they describe, with attributes and default values after those, so a
 * moved member must take its lines along.
 */
#pragma once
// ZozezEngine.Animation: the legacy animation component: plays, cross-fades, samples and
// adds clips by state name, and walks its states. A null or destroyed component raises
// NullReferenceException from the engine. Main thread.

#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationState.h"
#include "managed/engine/Attributes.h"
#include "managed/engine/Behaviour.h"
#include "managed/engine/EngineEnums.h"

namespace ZozezEngine
{
// The enumerator is defined before the component yet stores a pointer to it, so Animation has to
// be named here first. The clip and state headers include each other in a ring through the event
// header, and these declarations keep the pointer types usable whichever header is entered first.
class Animation;
class AnimationClip;
class AnimationState;

// Walks an animation's states by index; -1 before the first.
class AnimationStateEnumerator : public System::Object
{
    ZZ_CLASS_EX(AnimationStateEnumerator, System::Object, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    ZZ_IMPLEMENTS(System::Collections::IEnumerator);
    // The enumerator keeps the component itself, not a list of states taken at the start.
    ZZ_PRIVATE_FIELD(Animation*, m_Outer);
    ZZ_PRIVATE_FIELD(int32_t, m_CurrentIndex);

    void Ctor(Animation* outer)
    {
        m_Outer = outer;
        // Index 0 is a real state, so the start must be set to -1; with 0 the walk would already
        // stand on the first state before any step.
        m_CurrentIndex = -1;
    }
    // Registered by explicit name because the runtime calls a constructor ".ctor", which cannot be
    // a C++ identifier.
    ZZ_METHOD_NAMED(".ctor", Ctor);
    System::Object* get_Current();
    ZZ_METHOD(get_Current);
    bool MoveNext();
    ZZ_METHOD(MoveNext);
    // Only the index goes back; m_Outer stays, so the same enumerator can walk the same component
    // again.
    void Reset() { m_CurrentIndex = -1; }
    ZZ_METHOD(Reset);
};

class Animation : public Behaviour
{
    ZZ_CLASS_EX(Animation, Behaviour, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    AnimationClip* get_clip();
    ZZ_METHOD(get_clip);
    void set_clip(AnimationClip* value);
    ZZ_METHOD(set_clip);
    void set_playAutomatically(bool value);
    ZZ_METHOD(set_playAutomatically);
    void set_wrapMode(WrapMode value);
    ZZ_METHOD(set_wrapMode);
    // The instance travels as an ordinary first argument because the target is static; Rewind and
    // Sample follow the same pattern.
    void Stop() { INTERNAL_CALL_Stop(this); }
    ZZ_METHOD(Stop);
    static void INTERNAL_CALL_Stop(Animation* self);
    ZZ_METHOD(INTERNAL_CALL_Stop);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void Rewind() { INTERNAL_CALL_Rewind(this); }
    ZZ_METHOD(Rewind);
    static void INTERNAL_CALL_Rewind(Animation* self);
    ZZ_METHOD(INTERNAL_CALL_Rewind);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    void Sample() { INTERNAL_CALL_Sample(this); }
    ZZ_METHOD(Sample);
    static void INTERNAL_CALL_Sample(Animation* self);
    ZZ_METHOD(INTERNAL_CALL_Sample);
    ZZ_ATTRIBUTE(WrapperlessIcall);
    bool get_isPlaying();
    ZZ_METHOD(get_isPlaying);
    bool IsPlaying(System::String* name);
    ZZ_METHOD(IsPlaying);
    // The state of that name, or null.
    AnimationState* get_Item(System::String* name) { return GetState(name); }
    ZZ_METHOD(get_Item);
    // The clip of the named state; null without a state.
    AnimationClip* GetClip(System::String* name);
    ZZ_METHOD(GetClip);

    bool Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
    // Play is overloaded, so each registration spells out its signature to pick one overload; the
    // name alone would be ambiguous.
    ZZ_METHOD_SIG(Play, bool());
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    bool Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
    ZZ_METHOD_SIG(Play, bool(PlayMode));
    // The first argument is the zero-based parameter position and the text is the default recorded
    // for it. It agrees with the mode the parameterless overload passes, and the two must change
    // together.
    ZZ_DEFAULT_VALUE(0, "PlayMode.StopSameLayer");
    // False when there is no state of that name.
    bool Play(System::String* name, PlayMode mode);
    ZZ_METHOD_SIG(Play, bool(System::String*, PlayMode));
    ZZ_DEFAULT_VALUE(1, "PlayMode.StopSameLayer");
    bool Play(System::String* name) { return Play(name, PlayMode::StopSameLayer); }
    ZZ_METHOD_SIG(Play, bool(System::String*));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void CrossFade(System::String* name, float fadeLength, PlayMode mode);
    ZZ_METHOD_SIG(CrossFade, void(System::String*, float, PlayMode));
    // This records a default for fadeLength but gives C++ callers none: both CrossFade overloads
    // here still require a fade length.
    ZZ_DEFAULT_VALUE(1, "0.3F");
    ZZ_DEFAULT_VALUE(2, "PlayMode.StopSameLayer");
    void CrossFade(System::String* name, float fadeLength) { CrossFade(name, fadeLength, PlayMode::StopSameLayer); }
    ZZ_METHOD_SIG(CrossFade, void(System::String*, float));
    ZZ_ATTRIBUTE(ExcludeFromDocsAttribute);
    void AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame,
                 bool addLoopFrame);
    ZZ_METHOD_SIG(AddClip, void(AnimationClip*, System::String*, int32_t, int32_t, bool));
    void AddClip(AnimationClip* clip, System::String* newName, int32_t firstFrame, int32_t lastFrame)
    {
        AddClip(clip, newName, firstFrame, lastFrame, false);
    }
    ZZ_METHOD_SIG(AddClip, void(AnimationClip*, System::String*, int32_t, int32_t));
    void AddClip(AnimationClip* clip, System::String* newName)
    {
        // The widest int32_t range stands for the whole clip: any frame number, such as 0 or 30,
        // lies between the two limits, so no frame falls outside it.
        AddClip(clip, newName, INT32_MIN, INT32_MAX, false);
    }
    ZZ_METHOD_SIG(AddClip, void(AnimationClip*, System::String*));
    bool PlayDefaultAnimation(PlayMode mode);
    ZZ_METHOD(PlayDefaultAnimation);
    // Lookup behind get_Item, which returns this result unchanged, null included.
    AnimationState* GetState(System::String* name);
    ZZ_METHOD(GetState);
    // Raises ZozezException "Animation State out of bounds!" outside 0 .. count - 1.
    AnimationState* GetStateAtIndex(int32_t index);
    ZZ_METHOD(GetStateAtIndex);
    // Upper bound for GetStateAtIndex: with a count of 3 the valid indices are 0, 1 and 2, and
    // with 0 there is none.
    int32_t GetStateCount();
    ZZ_METHOD(GetStateCount);
    AnimationStateEnumerator* GetEnumerator();
    ZZ_METHOD(GetEnumerator);
};
} // namespace ZozezEngine

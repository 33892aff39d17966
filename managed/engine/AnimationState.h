#pragma once
// ZozezEngine.AnimationState: one clip's playback inside an animation component, a tracked
// reference whose pointer is the engine's state; the engine makes at most one script object per state
// and clears the pointer when the state goes, after which members raise
// NullReferenceException "GetRef". Main thread.

#include "managed/engine/TrackedReference.h"

namespace ZozezEngine
{
class AnimationClip;

class AnimationState : public TrackedReference
{
    ZZ_CLASS_EX(AnimationState, TrackedReference, Managed::kTypeAttrPublic | Managed::kTypeAttrSealed);

public:
    AnimationClip* get_clip();
    ZZ_METHOD(get_clip);
    void set_enabled(bool value);
    ZZ_METHOD(set_enabled);
    void set_weight(float value);
    ZZ_METHOD(set_weight);
    float get_time();
    ZZ_METHOD(get_time);
    void set_time(float value);
    ZZ_METHOD(set_time);
    void set_normalizedTime(float value);
    ZZ_METHOD(set_normalizedTime);
    void set_speed(float value);
    ZZ_METHOD(set_speed);
    float get_length();
    ZZ_METHOD(get_length);
};

// ZozezEngine.AnimationInfo: a clip and its weight as the animator reports them.
struct AnimationInfo
{
    ZZ_STRUCT(AnimationInfo);

public:
    ZZ_FIELD(int32_t, m_ClipInstanceID);
    ZZ_FIELD(float, m_Weight);

    // Null for identifier 0, without asking the engine.
    AnimationClip* get_clip() const;
    ZZ_METHOD(get_clip);
    float get_weight() const { return m_Weight; }
    ZZ_METHOD(get_weight);
    static AnimationClip* ClipInstanceToScriptingObject(int32_t instanceID);
    ZZ_METHOD(ClipInstanceToScriptingObject);
};
} // namespace ZozezEngine

// After the classes: the clip's header leads back here.
#include "managed/engine/AnimationClip.h"

/*
 * Passes playback reads and writes for a state to the engine, and turns an animation info's clip
 * identifier into a clip object. State members go through the tracked native pointer, while
 * AnimationInfo is a plain record holding only an identifier and a weight.
 */
#include "managed/engine/AnimationState.h"

#include "managed/engine/AnimationClip.h"
#include "managed/engine/InternalCall.h"
#include "managed/engine/calls/AnimationCalls.h"

namespace ZozezEngine
{
// m_Ptr is inherited from TrackedReference, so a layout change in that base can also trip this
// check.
ZZ_OFFSETOF_BEGIN
static_assert(offsetof(AnimationState, m_Ptr) == Managed::kNativeHandleOffset,
              "the engine reads the native state from the first field");
ZZ_OFFSETOF_END

AnimationClip* AnimationState::get_clip()
{
    return Calls::AnimationState_get_clip(this);
}

void AnimationState::set_enabled(bool value)
{
    // The flag crosses to the engine as an integer, exactly 1 or 0.
    Calls::AnimationState_set_enabled(this, value ? 1 : 0);
}

void AnimationState::set_weight(float value)
{
    Calls::AnimationState_set_weight(this, value);
}

float AnimationState::get_time()
{
    return Calls::AnimationState_get_time(this);
}

void AnimationState::set_time(float value)
{
    Calls::AnimationState_set_time(this, value);
}

void AnimationState::set_normalizedTime(float value)
{
    Calls::AnimationState_set_normalizedTime(this, value);
}

void AnimationState::set_speed(float value)
{
    Calls::AnimationState_set_speed(this, value);
}

float AnimationState::get_length()
{
    return Calls::AnimationState_get_length(this);
}

AnimationClip* AnimationInfo::get_clip() const
{
    // Identifier 0 means no clip and ends here with null; any other value, negative ones included,
    // is looked up by the engine.
    return m_ClipInstanceID == 0 ? nullptr : ClipInstanceToScriptingObject(m_ClipInstanceID);
}

AnimationClip* AnimationInfo::ClipInstanceToScriptingObject(int32_t instanceID)
{
    return Calls::AnimationInfo_ClipInstanceToScriptingObject(instanceID);
}
} // namespace ZozezEngine

#pragma once
// Edits of animation curve keys (smoothing tangents, adding a key with automatic
// tangents, moving a key) and the cutting of a clip's curves to a time range with an
// optional loop frame. Each edit ends with the curve's caches reset. Main thread.

#include "Runtime/Math/AnimationCurve.h"

class AnimationClip;

namespace AnimationCurveEditing
{
// Nothing with fewer than 2 keys.
void SmoothTangents(AnimationCurve& curve, int index, float weight);
// The new key's index, or -1 when a key has exactly that time.
int AddKeyWithAutoTangents(AnimationCurve& curve, float time, float value);
// The index of the key after the move; a move onto an end key's time keeps the old time.
int MoveKey(AnimationCurve& curve, int index, const Keyframe& key);

template <class T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);
template <class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);
} // namespace AnimationCurveEditing

// Fills destination's rotation, position, scale and float curves with source's cut to
// [start, end] (either order) and shifted to 0, with a loop frame when asked.
void CopyClipCurvesRange(AnimationClip& source, AnimationClip& destination, float start, float end, bool addLoopFrame);

#pragma once
// The cutting of a clip's curves to a time range with an optional loop frame, as
// Animation::AddClip uses it. Each cut ends with the curve's caches reset. Main thread.

#include "Runtime/Math/AnimationCurve.h"

class AnimationClip;

// Cuts source to [start, end] clamped to its keys, shifted by start; false (nothing
// written) with fewer than 2 keys or a clamped range under 0.001. Float, Vector3f and
// Quaternionf curves.
template <class T>
bool CopyCurveRange(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& destination, float start, float end);
// Appends a key at `time` repeating the first key and smooths both ends as a loop.
template <class T>
void AddLoopFrame(AnimationCurveTpl<T>& curve, float time);

// Appends to destination's rotation, position, scale and float curves source's cut to
// [start, end] (either order) and shifted to 0, with a loop frame when asked; curves
// whose cut fails are left out.
void CopyClipCurvesRange(AnimationClip& source, AnimationClip& destination, float start, float end, bool addLoopFrame);

#pragma once
// Shared fixtures of the animation tests: the object model with the animation classes
// started, and small clips.

#include "Runtime/Animation/AnimationClip.h"
#include "tests/support/TestObjectScope.h"

// A rotation curve on path with keys (time, angle about y in radians).
QuaternionCurve MakeRotationCurve(const char* path, std::initializer_list<std::pair<float, float>> keys);
Vector3Curve MakeVector3Curve(const char* path, std::initializer_list<std::pair<float, Vector3f>> keys);
FloatCurve MakeFloatCurve(const char* path, const char* attribute, int classID,
                          std::initializer_list<std::pair<float, float>> keys);

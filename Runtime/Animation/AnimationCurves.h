#pragma once
// The curve records of animation clips: rotation, position and scale curves of
// transform paths, float curves of component properties and object-reference curves.
// The hash caches the legacy binding's curve identifier (0 until computed; not stored).

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Meshes/CompressedAnimationCurve.h"
#include "foundation/Allocator/DynamicArray.h"

#include <cstdint>
#include <string>
#include <vector>

class MonoScript;

struct Vector3Curve
{
    std::string path;
    AnimationCurveTpl<Vector3f> curve;
    uint32_t hash = 0;
};

struct FloatCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    uint32_t hash = 0;
};

struct PPtrKeyframe
{
    float time = 0.0F;
    PPtr<Object> value;
};

struct PPtrCurve
{
    std::string path;
    std::string attribute;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    DynamicArray<PPtrKeyframe> curve; // sorted by time; under the dynamic-array label
};

#pragma once
// The record by which an animator clip names one animated property (stored with the
// clip), the custom binding types and the value types a binding answers.

#include <cstdint>

// Binding-type numbers of the custom bindings ("customType" of a GenericBinding).
enum AnimationBindingType : int32_t
{
    kAnimationBindingBlendShape = 20,
    kAnimationBindingRenderer = 21,
    kAnimationBindingRendererMaterial = 22,
    kAnimationBindingSpriteRenderer = 23,
    kAnimationBindingScriptProperty = 24,
};

// Value types a bind operation answers (else a class identifier of an object reference).
constexpr int32_t kBoundValueInt = 100000;
constexpr int32_t kBoundValueBool = 100001;
constexpr int32_t kBoundValueFloat = 100002;
constexpr int32_t kBindingFailed = -1;

// One curve's binding as animation clips store it.
struct GenericBinding
{
    uint32_t path = 0;      // hash of the transform path
    uint32_t attribute = 0; // for custom bindings, chosen by the binding
    int32_t script = 0;     // instance identifier of the script, or 0
    uint16_t classID = 0;
    uint8_t customType = 0;
    uint8_t isPPtrCurve = 0;
};

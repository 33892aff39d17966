#pragma once
// Binding of animator curves (GenericBinding: path and property hashes, class, custom
// type) to the properties of a game object below an animator: plain float and bool fields
// found through the component's type tree (by CRC-32 of the "."-joined field path), the
// float, bool and object-reference fields of the script a binding names (through its
// serialized fields), a child's activity, and the custom bindings registered per binding
// type. Values are read
// and written through the bound curve. Property tables are built per class on first use
// and kept for the process. Main thread.

#include "Runtime/Meshes/AnimationBinding.h"

#include <cstdint>

class Object;
class Transform;

enum GenericBindType : int32_t
{
    kGenericUnbound = 0,
    kGenericBindFloat = 5,
    kGenericBindBool = 6,
    kGenericBindGameObjectActive = 7,
    kGenericBindObjectReference = 9,
};

struct GenericBoundCurve
{
    // The field's address, or the custom binding's own value (a shape or material index).
    intptr_t target = 0;
    int32_t bindType = kGenericUnbound;
    const IAnimationBinding* customBinding = nullptr;
    Object* targetObject = nullptr;
    // An object-reference field's class: only objects of it are stored.
    int32_t referencedClassID = -1;
};

namespace GenericAnimationBindings
{
// The value type bound (kBoundValueFloat, kBoundValueBool, a referenced class) or
// kBindingFailed with the curve cleared. target is the transform the path names.
int32_t BindGenericFloat(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);
int32_t BindGenericPPtr(const GenericBinding& binding, Transform& target, GenericBoundCurve& out);

float GetFloatValue(const GenericBoundCurve& bound);
// True when a plain field's stored value changed.
bool SetFloatValue(const GenericBoundCurve& bound, float value);
int32_t GetPPtrValue(const GenericBoundCurve& bound);
bool SetPPtrValue(const GenericBoundCurve& bound, int32_t instanceID);

// The CRC-32 of a "."-joined property path, as the property tables hash it.
uint32_t PropertyPathHash(const char* path);
// Frees the property tables (module clean-up).
void ReleasePropertyTables();
} // namespace GenericAnimationBindings
